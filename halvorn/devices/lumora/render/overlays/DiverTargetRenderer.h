#pragma once
// The diver target: a cross set by a left click inside the sonar sector and
// sent to the other side, and the cross the other side sent, both drawn over
// the fan in the first and last colours of the sonar's palette. Exists only
// in the main fan view in a minified mode, owned by the fan renderer.

#include "devices/lumora/render/overlays/LumoraViewPlane.h"

#include <QMatrix4x4>
#include <QObject>
#include <QRectF>
#include <QString>

#include <QtGui/qopengl.h>

#include <memory>
#include <vector>

class QMouseEvent;

namespace opengl {
struct GLContext;
}

namespace gui {

class DiverTargetModel : public LumoraViewPlane {
public:
    // The rectangle that bounds the sonar sector, in the sonar plane.
    virtual QRectF getSectorRect() const = 0;
    virtual void sendDiverTarget(double x, double y, double z) = 0;
    virtual void clearDiverTarget() = 0;
    virtual double range() const = 0;   // metres
    virtual QString paletteName() const = 0;
};

class DiverTargetRenderer : public QObject {
    Q_OBJECT
public:
    explicit DiverTargetRenderer(std::shared_ptr<DiverTargetModel> model, QObject* parent = nullptr);

    // Four arms from 0.2 to 1 along -x, +x, -y, +y.
    static std::vector<float> crossVertices();
    // Where a cross of a target is drawn, before the camera and model-view.
    static QMatrix4x4 crossMatrix(QVector3D target, double range);

    void initialise(opengl::GLContext& gl);
    void render(opengl::GLContext& gl, const QMatrix4x4& modelView);
    void cleanup(opengl::GLContext& gl);
    void mousePressEvent(QMouseEvent* event, QVector3D point, QVector3D cameraPos);

    bool hasLocalTarget() const { return m_localSet; }
    QVector3D localTarget() const { return m_local; }
    bool hasReceivedTarget() const { return m_receivedValid; }

public slots:
    void onDiverTargetEnabled(bool enabled);
    void onDiverTargetReceived(double x, double y, double z);
    void onAppClosing();

private:
    void drawCross(opengl::GLContext& gl, const QMatrix4x4& modelView, QVector3D target, const QColor& first,
                   const QColor& last);

    std::shared_ptr<DiverTargetModel> m_model;
    GLuint m_program = 0;
    GLint m_modelView = -1;
    GLint m_projection = -1;
    GLint m_colour = -1;
    GLuint m_position = 0;
    std::vector<float> m_cross;
    QVector3D m_local;
    bool m_localSet = false;
    bool m_enabled = false;
    QVector3D m_received;
    bool m_receivedValid = false;
};

} // namespace gui
