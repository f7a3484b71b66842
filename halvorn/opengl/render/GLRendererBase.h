/*
 * Defines the calls through which a view drives its drawables: OpenGL setup, painting and cleanup,
 * hit tests, input events and keyed properties. Calls come in from the owning list or view, and
 * requests go back out through the update and setTime signals. The pure virtual calls are the
 * minimum a renderer must supply; the others have defaults that do nothing or return a neutral
 * answer.
 */
#pragma once
// The contract of everything drawn in an OpenGL view. A renderer touches
// OpenGL only inside the calls that hand it a GLContext.

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVector3D>

class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace opengl {

struct GLContext;

class GLRendererBase : public QObject {
    Q_OBJECT
public:
    explicit GLRendererBase(QObject* parent = nullptr);
    ~GLRendererBase() override;

    virtual void initialiseGL(GLContext& gl) = 0;
    virtual void prepareGL(GLContext& gl);
    virtual void paintGL(GLContext& gl) = 0;
    virtual void resizeGL(GLContext& gl, int width, int height);
    // Releases OpenGL objects here, not in the destructor, which is handed no GLContext.
    virtual void cleanup(GLContext& gl) = 0;
    virtual QRectF boundingBox() = 0;
    // The caller reads `distance` after a true result; among hits on one layer the smallest wins.
    virtual bool hitTest(QVector3D point, QVector3D cameraPos, double hitRadius, double& distance) = 0;
    virtual QString getStatusInfoAt(QVector3D point);
    // (181, 91, 0) when the point has no geographic position.
    virtual QVector3D getGeographicPointAt(QVector3D point);
    virtual void mousePressEvent(QMouseEvent* event, QVector3D world, QVector3D cameraPos, double hitRadius,
                                 Qt::CursorShape& cursor);
    virtual void mouseDoubleClickEvent(QMouseEvent* event, QVector3D world);
    virtual void mouseMoveEvent(QMouseEvent* event, QVector3D world, QVector3D cameraPos, double hitRadius,
                                Qt::CursorShape& cursor);
    virtual void mouseReleaseEvent(QMouseEvent* event, Qt::CursorShape& cursor);
    virtual void mouseFocusRelease();
    virtual void mouseWheelEvent(QWheelEvent* event, QVector3D world, double hitRadius);
    // True when the renderer took the pan and the camera must not move.
    virtual bool mousePanEvent(QPoint mousePoint, QPoint lastMousePoint);
    virtual QString getLabel();
    virtual bool measurementToolSupported();
    virtual void onPropertyChanged(int key, QVariant value);

    // Set this before adding the renderer to GLRenderers: its place in the paint order is chosen
    // on insertion, and a later change affects hit tests without moving it.
    void setLayer(uchar layer) { m_layer = layer; }
    uchar getLayer() const { return m_layer; }
    // Separate from the QObject parent, which decides ownership and drawing order.
    void setParentWidget(QWidget* widget) { m_pParentWidget = widget; }
    QWidget* parentWidget() const { return m_pParentWidget; }

signals:
    void update();
    void setTime(double time);

public slots:
    virtual void onUpdate();
    virtual void onRendererListUpdated(QList<opengl::GLRendererBase*> renderers);

protected:
    QWidget* m_pParentWidget = nullptr;
    uchar m_layer = 0;
};

constexpr float kNoGeographicLongitude = 181.0f;
constexpr float kNoGeographicLatitude = 91.0f;

} // namespace opengl
