#pragma once
// What the imaging sonar's chart and scene renderers need from outside: the
// sonar model's values they read while painting, and the image renderer that
// draws a frame as a fan (a LumoraRenderer without screen-lock pixels).

#include <QRectF>
#include <QString>
#include <QVector3D>

#include <cstdint>
#include <functional>
#include <memory>

class CTgtImg;
class QMatrix4x4;

namespace opengl {

struct GLContext;

class LumoraSource {
public:
    virtual ~LumoraSource() = default;
    // The sonar's DeviceStatus is enabled.
    virtual bool isEnabled() const = 0;
    // The current image; nullptr when there is none. Valid until the paint returns.
    virtual const CTgtImg* currentImage() const = 0;
    // A number that changes with every image the sonar shows.
    virtual std::uint64_t imageSerial() const = 0;
    virtual double range() const = 0;   // metres
    // The aperture's start and end bearings, degrees.
    virtual void aperture(double& start, double& end) const = 0;
    // The GPS antenna's offset from the sonar, metres.
    virtual QVector3D gpsOffset() const = 0;
    virtual bool useFixedReference() const = 0;
    virtual bool drawGrid() const = 0;
    // The sonar type's bearing limits (fovMin, fovMax), degrees.
    virtual void bearingLimits(double& fovMin, double& fovMax) const = 0;
    // The name label: the display name's suffix, or "ID n".
    virtual QString labelText() const = 0;
    // What a vehicle's imaging-sonar source names the sonar by: the display
    // name's suffix as it is, the bare ID of an unlabelled sonar included.
    virtual QString carrierKey() const = 0;
    // The sector's rectangle in sonar metres.
    virtual QRectF sectorRect() const = 0;
};
using LumoraSourcePtr = std::shared_ptr<LumoraSource>;

class LumoraImageDrawer {
public:
    virtual ~LumoraImageDrawer() = default;
    virtual void initialiseGL(GLContext& gl) = 0;
    virtual void paintGL(GLContext& gl, const CTgtImg& image, const QMatrix4x4& modelView,
                         const QMatrix4x4& projection, float alpha) = 0;
    virtual void releaseGL(GLContext& gl) = 0;
};

// The range-ring spacing in metres that the fan view's grid chooses for a
// range in metres (in the current unit system).
using RingSpacing = std::function<double(double range)>;

} // namespace opengl
