// The sonar view's camera: zoom limits, fitting, shown areas, the fixed view
// and its mouse rules.

#include "opengl/sonar/SonarGLWidget.h"

#include "opengl/sonar/SonarZoomLimits.h"
#include "opengl/text/GLText.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

namespace opengl {

SonarGLWidget::SonarGLWidget(QWidget* parent, RefreshTick* tick)
    : GLWidget(parent, tick),
      m_trackerFactory(tracking::defaultTrackerFactory()),
      m_text(std::make_unique<GLText>()),
      m_pictureWriter(std::make_unique<PictureWriter>())
{
    // Arguments of queued signals must be registered types; the status crosses from the worker's
    // thread that way.
    qRegisterMetaType<tracking::TargetTrackingStatus>();
    qRegisterMetaType<tracking::TargetTrackingSettings>();
    // Emitted from the tracker's worker; delivered here in the GUI thread.
    connect(this, &SonarGLWidget::setTargetTrackingStatus, this, &SonarGLWidget::onSetTargetTrackingStatus);
    connect(this, &GLWidget::zoomReset, this, &SonarGLWidget::onZoomReset);
    // Direct: the receiver changes the position before it is applied.
    connect(this, &GLWidget::cameraPosUpdate, this, &SonarGLWidget::onCameraPosUpdate, Qt::DirectConnection);
}

SonarGLWidget::~SonarGLWidget()
{
    // The tracker joins its worker here, so no status is emitted into a
    // half-destroyed view.
    m_tracker.reset();
    cleanup();
}

void SonarGLWidget::addRenderer(GLRendererBase* renderer)
{
    // Tested before the base class adds the renderer, while the list is still empty for the first
    // one. An area already shown is kept instead of being replaced by a fit.
    if (renderer && m_renderers.renderers().isEmpty() && !m_areaShown)
        m_zoomResetPending = true;
    GLWidget::addRenderer(renderer);
}

void SonarGLWidget::setGeoRefDevice(const std::shared_ptr<GeoRefSource>& device, QObject* notifier)
{
    if (!device)
        return;
    // The first device makes the markers; later ones reuse them and only connect and set the
    // enabled state.
    if (!m_markers)
        m_markers = device->createGeoRefMarkers();
    // A notifier without this signal is skipped, and the unique connection keeps a second call
    // with the same notifier from delivering twice.
    if (notifier && notifier->metaObject()->indexOfSignal("enableGeoRefMarkers(bool)") >= 0)
        connect(notifier, SIGNAL(enableGeoRefMarkers(bool)), this, SLOT(onEnableGeoRefMarkers(bool)),
                Qt::UniqueConnection);
    onEnableGeoRefMarkers(device->positionReferenceMode() == GeoRefSource::kMarkerReferenceMode);
}

void SonarGLWidget::onEnableGeoRefMarkers(bool enable)
{
    if (m_markers)
        m_markers->setEnabled(enable);
    requestUpdate();
    emit geoRefMarkersEnabled(enable);
}

void SonarGLWidget::updateZoomLimits()
{
    const SonarZoomLimits limits = computeSonarZoomLimits(m_camera3D, m_renderers.boundingBox(), m_fixedView,
                                                          m_lockCamera, width(), height(), m_nearPlane);
    // Nothing shown yet: the last limits stay.
    if (limits.fitZ <= 0.0f)
        return;
    m_minZoomZ = limits.minZ;
    m_maxZoomZ = limits.maxZ;
    if (m_lockCamera && !m_fixedView) {
        // The first renderer fits the view: the middle of what it shows, as
        // far out as the locked camera may go, reported like any move.
        if (m_zoomResetPending) {
            m_camera3D.showAll(limits.box, kProjectionPerspectiveAngle, width(), height());
            moveCamera(m_camera3D.translation());
        }
        validateZoom(limits.box);
        return;
    }
    // A fixed view is refitted on each update while the camera is locked and left alone when it is
    // not; an unlocked free view is fitted while a reset is pending.
    if (m_fixedView ? m_lockCamera : m_zoomResetPending)
        m_camera3D.showAll(limits.box, kProjectionPerspectiveAngle, width(), height());
}

// Changes the position in place, before the base class applies it. A position has now been chosen,
// so the pending fit is dropped and later limit updates do not replace it.
void SonarGLWidget::onCameraPosUpdate(QVector3D& cameraPos)
{
    cameraPos.setZ(clampZoom(cameraPos.z(), m_minZoomZ, m_maxZoomZ));
    m_zoomResetPending = false;
}

void SonarGLWidget::onZoomReset()
{
    // Set first, because updateZoomLimits() reads it to decide whether to fit.
    m_zoomResetPending = true;
    updateZoomLimits();
    requestUpdate();
}

void SonarGLWidget::onShowArea(QRectF rect)
{
    // Ignored while the camera is unlocked. The flag stops a receiver of viewAreaChanged that sets
    // the area again from coming back in here.
    if (!m_lockCamera || m_isUpdatingArea)
        return;
    m_isUpdatingArea = true;
    setCameraFromViewWidget(rect);
    // Keeps the first renderer, if it is added later, from replacing this area with a fit.
    m_areaShown = true;
    if (!m_fixedView)
        emit viewAreaChanged(getVisibleArea());
    requestUpdate();
    m_isUpdatingArea = false;
}

void SonarGLWidget::onValidateRegion()
{
    if (m_fixedView)
        return;
    QVector3D t = m_camera3D.translation();
    // The position is clamped first and the zoom after it. When fitZ is 0 or less the old limits
    // stay, but the clamped position is still applied and reported.
    clampCameraPosition(t);
    const SonarZoomLimits limits =
        computeRegionLimits(m_camera3D, m_renderers.boundingBox(), width(), height(), m_nearPlane);
    if (limits.fitZ > 0.0f) {
        m_minZoomZ = limits.minZ;
        m_maxZoomZ = limits.maxZ;
        // The lower limit is applied last, so it wins if the two cross.
        t.setZ(std::max(std::min(t.z(), m_maxZoomZ), m_minZoomZ));
    }
    m_camera3D.setTranslation(t);
    m_zoomResetPending = false;
    emit viewAreaChanged(getVisibleArea());
}

void SonarGLWidget::onSetIsZephalLumora(bool isConnected) { m_camera3D.setIsZephalLumora(isConnected); }

void SonarGLWidget::onSetMountingMode(int mode) { m_camera3D.setMountingMode(mode); }

void SonarGLWidget::onPropertyChanged(int key, QVariant value)
{
    switch (key) {
    // An area is passed on in a fixed view too, while the zoom steps and the reset are ignored
    // there.
    case ePropertyShowArea:
        onShowArea(value.toRectF());
        break;
    case ePropertyZoomIn:
        if (!m_fixedView)
            onZoomIn();
        break;
    case ePropertyZoomOut:
        if (!m_fixedView)
            onZoomOut();
        break;
    case ePropertyZoomReset:
        if (!m_fixedView)
            onZoomReset();
        break;
    case ePropertyTargetTracking:
        // An invalid value would convert to false and switch tracking off.
        if (value.isValid())
            setTrackingEnabled(value.toBool());
        break;
    default:
        GLWidget::onPropertyChanged(key, value);
        break;
    }
}

void SonarGLWidget::mousePressEvent(QMouseEvent* event)
{
    // Ignoring the event lets it pass to the parent widget. A press with the camera tool still
    // goes on from here, while its moves and releases are refused below.
    if (m_fixedView && m_toolType == ToolType::select) {
        event->ignore();
        return;
    }
    QVector3D world;
    // Markers come before the tools, and need a world position under the pointer.
    if (m_markers && getWorldCoordinate(event->x(), event->y(), world) && m_markers->mousePressEvent(event, world)) {
        requestUpdate();
        return;
    }
    GLWidget::mousePressEvent(event);
}

void SonarGLWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_fixedView && (m_toolType == ToolType::select || m_toolType == ToolType::camera)) {
        event->ignore();
        return;
    }
    QVector3D world;
    if (m_markers && getWorldCoordinate(event->x(), event->y(), world) && m_markers->mouseMoveEvent(event, world)) {
        requestUpdate();
        return;
    }
    GLWidget::mouseMoveEvent(event);
}

void SonarGLWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_fixedView && (m_toolType == ToolType::select || m_toolType == ToolType::camera)) {
        event->ignore();
        return;
    }
    // No world position is needed here, so enabled or not, the markers are asked about a release
    // wherever it happens.
    if (m_markers && m_markers->mouseReleaseEvent(event)) {
        requestUpdate();
        return;
    }
    GLWidget::mouseReleaseEvent(event);
}

// The wheel never zooms a sonar view.
void SonarGLWidget::wheelEvent(QWheelEvent* event) { event->accept(); }

} // namespace opengl
