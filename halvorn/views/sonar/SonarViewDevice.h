#pragma once
// The device side of the sonar device view: the layout entry that carries a
// device model, and what the view asks of the sonar models beyond DeviceBase.
//
// The view connects these signals of a model by name when the model has them:
// imaging sonars: showDepthGauge(bool), setMountingMode(int), newImageUpdate(),
// pipeGraphicToggled(bool), setFreezeDisplay(bool),
// measurementToolCoordinateReceived(std::vector<QVector3D>,char,char) and the
// slot onMeasurementToolCoordinateChanged(std::vector<QVector3D>,QVector3D,char,char).

#include "views/ViewWidget.h"

#include "devices/base/DeviceBase.h"

namespace views {

// A listed device as the view grid and the layouts see it.
class DeviceModelEntry : public ViewDevice {
public:
    explicit DeviceModelEntry(gui::DeviceBasePtr model) : m_model(std::move(model)) {}
    int deviceType() const override { return m_model ? m_model->typeId() : -1; }
    unsigned deviceId() const override { return m_model ? m_model->getDeviceID() : 0u; }
    const gui::DeviceBasePtr& model() const { return m_model; }

private:
    gui::DeviceBasePtr m_model;
};

// The model behind an entry; empty for entries that carry none.
gui::DeviceBasePtr modelOf(const ViewDevicePtr& device);

// Implemented by the imaging sonar models.
class SonarCapabilities {
public:
    static constexpr int kOwnViewCapability = 20;   // the sonar keeps its view to itself
    virtual ~SonarCapabilities() = default;
    virtual bool supportsFeature(int capability) const = 0;
};

// Implemented by the imaging sonar group device.
class SonarGroupMembers {
public:
    virtual ~SonarGroupMembers() = default;
    virtual bool contains(const gui::DeviceBasePtr& device) const = 0;
};

} // namespace views
