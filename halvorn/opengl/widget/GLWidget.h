#pragma once
// The OpenGL drawing surface of every device view. It owns the device
// renderers and the tool renderers (each a layer-ordered list), the camera,
// the projection and the gradient background; it repaints only after an
// update request, at most once per 16 ms of refresh ticks; it turns mouse
// positions into points on the plane z = 0 and hands mouse events to the
// renderer under the mouse and to its measurement tool. Property 78 adds a
// distance marker renderer for the tool it carries (one per view), 79 removes
// it. GUI thread only.

#include "opengl/background/GLBackground.h"
#include "opengl/camera/Camera3D.h"
#include "opengl/render/GLRenderers.h"
#include "opengl/render/ViewProperties.h"
#include "opengl/render/ViewZoomHandler.h"

#include <QMatrix4x4>
#include <QOpenGLWidget>
#include <QPointer>
#include <QSizeF>

namespace gui {
class MeasurementToolRenderer;
}

namespace opengl {

struct GLContext;
class RefreshTick;

class GLWidget : public QOpenGLWidget {
    Q_OBJECT
public:
    static constexpr float kProjectionPerspectiveAngle = 45.0f;
    static constexpr float kBoundingBoxBorder = 0.05f;
    static constexpr qint64 kRepaintIntervalMs = 1000 / 60;
    // The profiler's view: its zoom commands zoom the renderers' own axes.
    static constexpr const char* kProfilerViewName = "subbottomprofiler_glWidget";

    // tick: the refresh tick to follow; the program's shared one when null.
    explicit GLWidget(QWidget* parent = nullptr, RefreshTick* tick = nullptr);
    ~GLWidget() override;

    virtual void addRenderer(GLRendererBase* renderer);
    virtual void removeRenderer(GLRendererBase* renderer);
    void removeRenderer(const QString& label);
    virtual void requestUpdate();
    // While images flow the view keeps a repaint it was asked for until the
    // window's frame pacer gives it a turn; takeTurn asks for the repaint
    // then and records the turn's number.
    bool keepsRepaint() const { return m_updateRequested; }
    int lastTurn() const { return m_lastTurn; }
    void takeTurn(int turn);
    virtual void cleanup();

    GLRenderers& getRenderers() { return m_renderers; }
    // The view's own measurement tool renderer (built with the view).
    gui::MeasurementToolRenderer* getMeasurementToolRenderer() const { return m_measurementToolRenderer; }
    Camera3D& getCamera() { return m_camera3D; }
    const QMatrix4x4& getProjection() const { return m_projection; }
    ToolType toolType() const { return m_toolType; }
    GLRendererBase* focusedRenderer() const { return m_pFocusedRenderer; }
    double renderTime() const { return m_renderTime; }
    bool updateRequested() const { return m_updateRequested; }
    int scheduledRepaints() const { return m_scheduledRepaints; }

    void lockCamera(bool lock);
    void lockMeasurements(bool lock) { m_lockMeasurements = lock; }
    void lockCameraZoom(bool lock) { m_LockCameraZoom = lock; }
    void setFarPlane(double distance) { m_farPlane = distance; }

    bool getWorldCoordinate(float x, float y, QVector3D& world) const;
    float getViewScale() const;
    QSizeF getVisibleExtents() const;
    QRectF getVisibleArea() const;
    void setCameraFromViewWidget(const QRectF& box);
    void validateZoom(const QRectF& box);
    void initGLContext(GLContext& gl);
    // The view's share of its top-level window, as fractions.
    QRectF windowShare() const;

signals:
    void cursorCoordinateChanged(QVector3D world);
    void geographicCoordinateChanged(QVector3D geo);
    void cursorCoordinateOutput(QVector3D rel1, QVector3D rel2, QVector3D geo);
    void cursorInfoChanged(QString info);
    void toolCoordinateChanged(QVector3D world);
    void toolCoordinateDragged(QVector3D world);
    void viewAreaChanged(QRectF area);
    void mouseDoubleClicked(QMouseEvent* event);
    void mousePressed(QMouseEvent* event, QVector3D& world);
    void zoomReset();
    // Passed before it is applied: a receiver may change the position.
    void cameraPosUpdate(QVector3D& cameraPos);

public slots:
    void onZoomReset();
    void onZoomIn();
    void onZoomOut();
    void onZoomScroll(QVector3D world, int delta);
    void onPanCamera(QVector3D offset);
    void onSetToolType(opengl::ToolType tool);
    void onSetTime(double time);
    virtual void onPropertyChanged(int key, QVariant value);
    void onRefreshTimeout(qint64 msecsElapsed);

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

    void askForRepaint();
    void setFocusedRenderer(GLRendererBase* renderer);
    void moveCamera(QVector3D translation);
    // In the profiler's view, hands a zoom command to every renderer that
    // zooms itself and returns true; elsewhere returns false.
    bool forwardZoom(void (ViewZoomHandler::*zoom)());
    void clampCameraPosition(QVector3D& position) const;
    bool measurementToolAvailable() const;
    double hitRadius() const;
    // The geographic point of a renderer when it has a real one.
    bool geographicPoint(GLRendererBase* renderer, const QVector3D& world, QVector3D& geo) const;

    bool m_transparent = false;
    QPoint m_lastMousePos;
    QVector3D m_firstWorldPos;
    QVector3D m_lastWorldPos;
    bool m_mouseOver = false;
    bool m_lockCamera = false;
    bool m_isUpdatingArea = false;
    bool m_lockMeasurements = false;
    bool m_LockCameraZoom = false;
    Camera3D m_camera3D;
    QMatrix4x4 m_projection;
    double m_nearPlane = 0.1;
    double m_farPlane = 10000.0;
    GLRenderers m_renderers;
    GLRenderers m_toolRenderers;
    QPointer<GLRendererBase> m_pFocusedRenderer;   // not owned
    gui::MeasurementToolRenderer* m_measurementToolRenderer = nullptr;   // owned by m_toolRenderers once initialised
    ToolType m_toolType = ToolType::select;
    GLBackground m_background;
    double m_renderTime = 0.0;
    Qt::CursorShape m_currCursor = Qt::ArrowCursor;
    bool m_updateRequested = false;
    qint64 m_refreshTimeElapsed = 0;
    int pixRatio = 1;
    int m_scheduledRepaints = 0;
    int m_lastTurn = 0;
    QOpenGLContext* m_connectedContext = nullptr;
};

} // namespace opengl
