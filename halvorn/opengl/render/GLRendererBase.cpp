/*
 * Supplies neutral defaults for the optional part of the renderer contract, so a subclass
 * overrides just what it reacts to. Input events are ignored, pans are left to the camera and
 * measuring is allowed. The one default that passes something on is onUpdate, which turns a slot
 * call into the update signal.
 */
#include "opengl/render/GLRendererBase.h"

namespace opengl {

GLRendererBase::GLRendererBase(QObject* parent) : QObject(parent) {}
GLRendererBase::~GLRendererBase() = default;

void GLRendererBase::prepareGL(GLContext&) {}
void GLRendererBase::resizeGL(GLContext&, int, int) {}
QString GLRendererBase::getStatusInfoAt(QVector3D) { return QString(); }
QVector3D GLRendererBase::getGeographicPointAt(QVector3D)
{
    // Each value is one past its valid range, which ends at 180 and 90 degrees, so no real
    // position equals this.
    return QVector3D(kNoGeographicLongitude, kNoGeographicLatitude, 0.0f);
}
void GLRendererBase::mousePressEvent(QMouseEvent*, QVector3D, QVector3D, double, Qt::CursorShape&) {}
void GLRendererBase::mouseDoubleClickEvent(QMouseEvent*, QVector3D) {}
void GLRendererBase::mouseMoveEvent(QMouseEvent*, QVector3D, QVector3D, double, Qt::CursorShape&) {}
void GLRendererBase::mouseReleaseEvent(QMouseEvent*, Qt::CursorShape&) {}
void GLRendererBase::mouseFocusRelease() {}
void GLRendererBase::mouseWheelEvent(QWheelEvent*, QVector3D, double) {}
bool GLRendererBase::mousePanEvent(QPoint, QPoint) { return false; }
QString GLRendererBase::getLabel() { return QString(); }
bool GLRendererBase::measurementToolSupported() { return true; }
void GLRendererBase::onPropertyChanged(int, QVariant) {}
void GLRendererBase::onUpdate() { emit update(); }
void GLRendererBase::onRendererListUpdated(QList<GLRendererBase*>) {}

} // namespace opengl
