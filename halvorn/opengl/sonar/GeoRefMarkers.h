#pragma once
// What the sonar view uses of a scanning sonar's geo-referencing markers:
// the markers draw and take mouse input in the view; the sonar makes them
// and says how its position is referenced. Built with the scanning sonar.

#include <QVector3D>

#include <memory>

class QMouseEvent;

namespace opengl {

struct GLContext;

class GeoRefMarkers {
public:
    virtual ~GeoRefMarkers() = default;   // never touches OpenGL
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
    virtual void paintGL(GLContext& gl) = 0;
    virtual void cleanup(GLContext& gl) = 0;
    // True when the markers took the event.
    virtual bool mousePressEvent(QMouseEvent* event, QVector3D world) = 0;
    virtual bool mouseMoveEvent(QMouseEvent* event, QVector3D world) = 0;
    virtual bool mouseReleaseEvent(QMouseEvent* event) = 0;
};

class GeoRefSource {
public:
    // The mode in which the markers reference the sonar's position.
    static constexpr int kMarkerReferenceMode = 2;
    virtual ~GeoRefSource() = default;
    virtual std::unique_ptr<GeoRefMarkers> createGeoRefMarkers() = 0;
    virtual int positionReferenceMode() const = 0;
};

} // namespace opengl
