#pragma once
// The acoustic zoom area drawn as an outline in the main fan view. Dragging
// it pans the zoom view's camera and wheeling over it zooms that camera,
// both through the sonar model. Owned by the fan view renderer, which calls
// it with points already relative to its overlay origin. GUI thread only.

#include "devices/lumora/render/overlays/LumoraViewPlane.h"

#include <QObject>
#include <QRectF>
#include <QVariant>

#include <QtGui/qopengl.h>

#include <memory>
#include <vector>

class QMouseEvent;
class QWheelEvent;

namespace opengl {
struct GLContext;
}

namespace gui {

class AcousticZoomOverlayModel : public LumoraViewPlane {
public:
    // The rectangle the zoom view shows, in the fan view's world metres.
    virtual QRectF zoomArea() const = 0;
    // The enabled flag of the model's acoustic zoom settings.
    virtual bool acousticZoomEnabled() const = 0;
    virtual void onZoomPan(QVector3D offset) = 0;
    virtual void onZoomScroll(QVector3D world, int delta) = 0;
};

class AcousticZoomOverlayRenderer : public QObject {
    Q_OBJECT
public:
    explicit AcousticZoomOverlayRenderer(std::shared_ptr<AcousticZoomOverlayModel> model,
                                         QObject* parent = nullptr);

    // Corners of an area in drawing order; bottom is y + height.
    static std::vector<float> outlineOf(const QRectF& area);

    virtual void initialise(opengl::GLContext& gl);
    virtual void render(opengl::GLContext& gl, const float* modelViewMatrix);
    virtual void clear();

    bool hitTest(QVector3D point, QVector3D cameraPos);
    void mousePressEvent(QMouseEvent* event, QVector3D point, QVector3D cameraPos);
    void mouseMoveEvent(QMouseEvent* event, QVector3D point, QVector3D cameraPos);
    void mouseReleaseEvent();
    void mouseFocusRelease();
    void mouseWheelEvent(QWheelEvent* event, QVector3D point);

    bool isDragging() const { return m_dragging; }
    bool isHovering() const { return m_hover; }
    const std::vector<float>& vertices() const { return m_vertices; }

public slots:
    void onPropertyChanged(int key, QVariant value);

private:
    bool inside(QVector3D point, QVector3D cameraPos, QVector3D& sonarPoint) const;

    std::shared_ptr<AcousticZoomOverlayModel> m_model;
    GLuint m_program = 0;
    GLint m_modelView = -1;
    GLint m_projection = -1;
    GLint m_colour = -1;
    GLuint m_position = 0;
    std::vector<float> m_vertices;
    QVector3D m_lastPoint;
    bool m_dragging = false;
    bool m_hover = false;
};

} // namespace gui
