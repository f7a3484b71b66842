#pragma once
// A scanning sonar's two geo-reference markers in its sonar view: drawn in
// the view's world plane (the camera alone: no mounting, no north-up), picked
// within their size and dragged over the scan. Only while the sonar's
// position reference is the markers. GUI thread only.

#include "opengl/sonar/GeoRefMarkers.h"

#include <QtGui/qopengl.h>

#include <memory>

namespace gui {
class DeviceMechanicalSonar;
}

namespace opengl {

class MechanicalSonarGeoRefMarkers : public GeoRefMarkers {
public:
    explicit MechanicalSonarGeoRefMarkers(std::shared_ptr<gui::DeviceMechanicalSonar> device);

    // Half the drawn size and the pick radius, metres: range / 15 x 0.65.
    float markerSize() const;
    int picked() const { return m_picked; }

    bool mousePressed(QVector3D world);
    bool mouseMoved(QVector3D world);
    bool mouseReleased();
    void draw(GLContext& gl);

    void setEnabled(bool enabled) override { m_enabled = enabled; }
    bool isEnabled() const override { return m_enabled; }
    void paintGL(GLContext& gl) override { draw(gl); }
    void cleanup(GLContext&) override { m_program = 0; }
    bool mousePressEvent(QMouseEvent*, QVector3D world) override { return mousePressed(world); }
    bool mouseMoveEvent(QMouseEvent*, QVector3D world) override { return mouseMoved(world); }
    bool mouseReleaseEvent(QMouseEvent*) override { return mouseReleased(); }

private:
    bool m_enabled = false;
    std::shared_ptr<gui::DeviceMechanicalSonar> m_device;
    int m_picked = -1;
    GLuint m_program = 0;
    int m_modelViewLocation = -1;
    int m_projLocation = -1;
    int m_colourLocation = -1;
};

} // namespace opengl
