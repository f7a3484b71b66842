#pragma once
// The outline of a scanning sonar's acoustic-zoom area in its sonar view,
// dragged to pan the zoom view and wheeled to scale it; nothing of that
// while the sonar is passive. A component of the sonar-view renderer.
// GUI thread only.

#include <QVector3D>

#include <QtGui/qopengl.h>

#include <memory>
#include <vector>

namespace gui {
class DeviceMechanicalSonar;
}

namespace opengl {

struct GLContext;

class MechanicalSonarZoomOverlayRenderer {
public:
    explicit MechanicalSonarZoomOverlayRenderer(std::shared_ptr<gui::DeviceMechanicalSonar> device);
    virtual ~MechanicalSonarZoomOverlayRenderer() = default;

    virtual void initialiseGL(GLContext& gl);
    virtual void paintGL(GLContext& gl);
    virtual void cleanup(GLContext& gl);

    bool hitZoomArea(QVector3D point) const;
    void mousePressEvent(QVector3D point);
    void mouseMoveEvent(QVector3D point);
    void mouseReleaseEvent() { m_dragging = false; }
    void mouseFocusRelease() { m_dragging = m_hovering = false; }
    void mouseWheelEvent(QVector3D world, int delta);

    bool isDragging() const { return m_dragging; }
    bool isHovering() const { return m_hovering; }
    const std::vector<float>& outline() const { return m_vertices; }

private:
    std::shared_ptr<gui::DeviceMechanicalSonar> m_device;
    GLuint m_program = 0;
    int m_modelViewLocation = -1;
    int m_projLocation = -1;
    int m_colourLocation = -1;
    std::vector<float> m_vertices;
    QVector3D m_last;
    bool m_dragging = false;
    bool m_hovering = false;
};

} // namespace opengl
