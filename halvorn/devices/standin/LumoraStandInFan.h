#pragma once
// STAND-IN: the stand-in head as the sonar fan renderers see it, so that the
// sonar view draws the frames the head is given until the imaging-sonar
// model takes its place.

#include "devices/base/DeviceBase.h"

#include "opengl/lumora/LumoraFanSource.h"

#include <memory>

class QObject;

namespace gui {

class LumoraHeadStandIn;

class LumoraStandInFanSource : public opengl::LumoraFanSource {
public:
    explicit LumoraStandInFanSource(std::shared_ptr<LumoraHeadStandIn> head);

    bool fanEnabled() const override;
    const CTgtImg* frameToShow() const override;
    std::uint64_t frameSerial() const override;
    QString palette() const override;
    int fanResolution() const override { return 8; }
    double rendererValue() const override;
    bool pingBroadcast() const override { return false; }
    bool gainAssist() const override { return false; }
    bool acousticZoomEnabled() const override { return false; }
    bool dynamicRangeEnabled() const override { return false; }
    unsigned dynamicLowerBound(unsigned) override { return 0; }
    unsigned dynamicUpperBound(float) override { return 255; }
    double range() const override;
    double startAngle() const override { return 60.0; }
    double endAngle() const override { return -60.0; }
    QPointF origin() const override { return QPointF(); }
    double mountingRotation() const override { return 0.0; }
    bool drawInvertX() const override { return false; }
    void setScreenLockPixels(unsigned) override {}
    bool drawGrid() const override { return true; }
    bool drawLabels() const override { return true; }
    QString displayName() const override;
    unsigned deviceId() const override;
    bool isSlaveHead() const override;
    int groupPosition() const override;
    double fovMin() const override { return -60.0; }
    double fovMax() const override { return 60.0; }
    bool minifiedMode() const override { return false; }

private:
    std::shared_ptr<LumoraHeadStandIn> m_head;
};

// The fan view renderer of a stand-in head; null for any other device.
QObject* makeLumoraStandInRenderer(const DeviceBasePtr& device);

} // namespace gui
