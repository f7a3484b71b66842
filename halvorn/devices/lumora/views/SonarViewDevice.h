#pragma once
// The device side of the sonar device view: what the view asks of the sonar
// models beyond DeviceBase.
//
// The view connects these signals of a model by name when the model has them:
// imaging sonars: showDepthGauge(bool), setMountingMode(int), newImageUpdate(),
// imageReceived(CTgtImg) (an image arrives, before it replaces the last),
// pipeGraphicToggled(bool), setFreezeDisplay(bool),
// measurementToolCoordinateReceived(std::vector<QVector3D>,char,char) and the
// slot onMeasurementToolCoordinateChanged(std::vector<QVector3D>,QVector3D,char,char).

#include <memory>

namespace gui {
class DeviceBase;
using DeviceBasePtr = std::shared_ptr<DeviceBase>;
} // namespace gui

namespace views {

// Implemented by the imaging sonar models.
class SonarCapabilities {
public:
    static constexpr int kOwnViewCapability = 20;   // the sonar keeps its view to itself
    virtual ~SonarCapabilities() = default;
    virtual bool supportsFeature(int capability) const = 0;
};

// Implemented by the imaging sonar group device: its heads.
class SonarGroupMembers {
public:
    virtual ~SonarGroupMembers() = default;
    virtual bool contains(const gui::DeviceBasePtr& device) const = 0;
};

} // namespace views
