#pragma once
// The imaging-sonar model as its chart and 3-D scene renderers see it: the
// frame to lay down, its configured sector, the GPS antenna's offset and
// the grid and name switches. GUI thread.

#include "devices/lumora/render/chart/LumoraSources.h"

#include <memory>

namespace gui {

class DeviceLumora;

class DeviceLumoraPlaceSource : public opengl::LumoraSource {
public:
    explicit DeviceLumoraPlaceSource(std::shared_ptr<DeviceLumora> model);

    bool isEnabled() const override;
    const CTgtImg* currentImage() const override;
    std::uint64_t imageSerial() const override;
    double range() const override;
    void aperture(double& start, double& end) const override;
    QVector3D gpsOffset() const override;
    bool useFixedReference() const override;
    bool drawGrid() const override;
    void bearingLimits(double& fovMin, double& fovMax) const override;
    QString labelText() const override;
    QString carrierKey() const override;
    QRectF sectorRect() const override;

private:
    std::shared_ptr<DeviceLumora> m_model;
};

} // namespace gui
