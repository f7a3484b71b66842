/*
 * Draws one scanning sonar and answers picking, status and position queries by delegating to
 * smaller part renderers. The constructor settles which zoom part exists from the view and the
 * device type, and the later calls only test whether that part is there. Signals from the device
 * model keep the latest position and heading, which getGeographicPointAt combines with a point in
 * the sonar's plane. Painting, bounds and hit tests give up early when there is no device or it is
 * disabled.
 */
#include "devices/mechanical/render/DeviceMechanicalSonarRenderer.h"

#include "devices/mechanical/render/DeviceMechanicalSonarGridRenderer.h"
#include "devices/mechanical/render/MechanicalSonarAcousticZoomRenderer.h"
#include "devices/mechanical/render/MechanicalSonarRenderer.h"
#include "devices/mechanical/render/MechanicalSonarSweepRenderer.h"
#include "devices/mechanical/render/MechanicalSonarZoomOverlayRenderer.h"

#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/scan/ScanTiming.h"

#include "application/project/ProjectSettings.h"
#include "charts/geodesy/TransverseMercator.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWheelEvent>

#include <cmath>

namespace opengl {

namespace {

constexpr double kRendererPi = 3.14159265358979323846;
constexpr int kWgs84 = 9;

// With no project open the answer is false, so positions are then handled as longitude and
// latitude.
bool gridCoordinates()
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project && project->coordinates.coordType == app::coordUtm;
}

} // namespace

// The parts are built from m_device, not from the parameter, which has been moved from by then.
// This works because m_device is declared before them in the class and so is initialised first.
DeviceMechanicalSonarRenderer::DeviceMechanicalSonarRenderer(std::shared_ptr<gui::DeviceMechanicalSonar> device,
                                                             bool acousticZoom)
    : m_device(std::move(device)),
      m_grid(std::make_unique<DeviceMechanicalSonarGridRenderer>(m_device, 720)),
      m_sweep(std::make_unique<MechanicalSonarSweepRenderer>(m_device)),
      m_scan(std::make_unique<MechanicalSonarRenderer>(m_device))
{
    // At most one of the two zoom parts exists. The other methods rely on that and use a null
    // pointer to mean that the part does not apply to this view or device.
    if (acousticZoom)
        m_zoom = std::make_unique<MechanicalSonarAcousticZoomRenderer>(m_device);
    else if (m_device && mechsonar::deviceSupportsFeature(m_device->typeId(), 1))
        m_zoomOverlay = std::make_unique<MechanicalSonarZoomOverlayRenderer>(m_device);
    if (!m_device)
        return;
    gui::DeviceMechanicalSonar* model = m_device.get();
    connect(model, &gui::DeviceBase::updated, this, &DeviceMechanicalSonarRenderer::onUpdate);
    // x holds easting or longitude and y holds northing or latitude; getGeographicPointAt reads
    // them back in that order. Passing this as the context object ends the connection when the
    // renderer is destroyed.
    connect(model, &gui::DeviceMechanicalSonar::processGPSRec, this,
            [this](VQF::GpsDataRecord record, mechsonar::TP3S) {
                if (gridCoordinates())
                    m_gpsPosition = QVector3D(float(record.easting), float(record.northing), float(record.gridHeight));
                else
                    m_gpsPosition =
                        QVector3D(float(record.longitudeDeg), float(record.latitudeDeg), float(record.heightM));
                m_haveFix = true;
            });
    // The heading is kept in degrees and turned into radians only where it is used.
    connect(model, &gui::DeviceMechanicalSonar::processCompassRec, this,
            [this](VQF::CompassDataRecord record) { m_heading = record.heading; });
}

DeviceMechanicalSonarRenderer::~DeviceMechanicalSonarRenderer() = default;

void DeviceMechanicalSonarRenderer::initialiseGL(GLContext& gl)
{
    m_grid->initialiseGL(gl);
    m_sweep->initialiseGL(gl);
    m_scan->initialiseGL(gl);
    if (m_zoom)
        m_zoom->initialiseGL(gl);
    if (m_zoomOverlay)
        m_zoomOverlay->initialiseGL(gl);
}

void DeviceMechanicalSonarRenderer::cleanup(GLContext& gl)
{
    m_sweep->cleanup(gl);
    m_grid->cleanup(gl);
    m_scan->cleanup(gl);
    if (m_zoom)
        m_zoom->cleanup(gl);
    if (m_zoomOverlay)
        m_zoomOverlay->cleanup(gl);
}

void DeviceMechanicalSonarRenderer::paintGL(GLContext& gl)
{
    if (!m_device || !m_device->getStatus().isEnabled())
        return;
    // In the zoom view the scan is not drawn even while the zoom is off; only the grid and the
    // sweep are then painted. Both come after the image in either view.
    if (!m_zoom)
        m_scan->paintGL(gl);
    else if (m_device->zoomIsOn())
        m_zoom->paintGL(gl);
    if (m_zoomOverlay && m_device->zoomIsOn())
        m_zoomOverlay->paintGL(gl);
    m_grid->paintGL(gl);
    m_sweep->paintGL(gl);
}

QRectF DeviceMechanicalSonarRenderer::boundingBox()
{
    if (!m_device || !m_device->getStatus().isEnabled())
        return QRectF();
    if (m_zoom && m_device->isPassive())
        return m_device->zoomArea();
    const mechsonar::Rect r = m_device->getScanBoundingRect();
    // QRectF takes its smallest y as the origin, so the rectangle starts at bottom and grows
    // upwards by the height.
    return QRectF(r.left, r.bottom, r.width(), r.height());
}

bool DeviceMechanicalSonarRenderer::hitTest(QVector3D point, QVector3D, double, double& distance)
{
    if (!m_device || !m_device->getStatus().isEnabled())
        return false;
    // The device's own test comes first and is the one that receives distance. A hit on the zoom
    // area alone leaves distance as that test left it.
    if (m_device->hitTest(point, distance))
        return true;
    return m_zoomOverlay && m_zoomOverlay->hitZoomArea(point);
}

QString DeviceMechanicalSonarRenderer::getStatusInfoAt(QVector3D point)
{
    return m_device ? m_device->statusTextAt(point) : QString();
}

// Turns the point by the heading, clockwise from north, and adds it to the last position. With a
// heading of 90, h is -90 degrees and the point (0, 10) becomes x = 10, y = 0: ten units ahead lie
// due east. Before the first position arrives the point comes back unchanged.
QVector3D DeviceMechanicalSonarRenderer::getGeographicPointAt(QVector3D point)
{
    if (!m_haveFix)
        return point;
    const double h = -m_heading * kRendererPi / 180.0;
    const double x = point.x() * std::cos(h) - point.y() * std::sin(h);
    const double y = point.y() * std::cos(h) + point.x() * std::sin(h);
    const QVector3D p = m_gpsPosition;
    if (gridCoordinates())
        return QVector3D(float(p.x() + x), float(p.y() + y), p.z() + point.z());
    // CLatLong takes latitude first, while the stored position has longitude in x, hence the
    // swapped order here and again in the result. The height is that of the position alone; the
    // point's z is added only in the grid case.
    const ::CLatLong fix(p.y(), p.x(), p.z());
    const ::CLatLong moved = offsetLatLong(fix, x, y, kWgs84);
    return QVector3D(float(moved.longitude), float(moved.latitude), p.z());
}

void DeviceMechanicalSonarRenderer::mousePressEvent(QMouseEvent*, QVector3D world, QVector3D, double,
                                                    Qt::CursorShape& cursor)
{
    if (m_zoomOverlay) {
        m_zoomOverlay->mousePressEvent(world);
        const QCursor* overriding = QGuiApplication::overrideCursor();
        // Override cursors form a stack, and the release pops just one. Pushing a second closed
        // hand would leave one behind after the drag.
        if (m_zoomOverlay->isDragging() && !(overriding && overriding->shape() == Qt::ClosedHandCursor))
            QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);
    }
    // The grid gets the press even when the zoom area has taken it, and it alone is handed the
    // cursor to change.
    m_grid->mousePressEvent(world, cursor);
}

void DeviceMechanicalSonarRenderer::mouseMoveEvent(QMouseEvent*, QVector3D world, QVector3D, double,
                                                   Qt::CursorShape& cursor)
{
    if (m_zoomOverlay)
        m_zoomOverlay->mouseMoveEvent(world);
    m_grid->mouseMoveEvent(world, cursor);
}

void DeviceMechanicalSonarRenderer::mouseReleaseEvent(QMouseEvent*, Qt::CursorShape&)
{
    // The closed hand is the zoom drag's own; another owner's cursor (a wait cursor) is left alone.
    const QCursor* overriding = QGuiApplication::overrideCursor();
    if (overriding && overriding->shape() == Qt::ClosedHandCursor)
        QGuiApplication::restoreOverrideCursor();
    if (m_zoomOverlay)
        m_zoomOverlay->mouseReleaseEvent();
    m_grid->mouseReleaseEvent();
}

void DeviceMechanicalSonarRenderer::mouseFocusRelease()
{
    if (m_zoomOverlay)
        m_zoomOverlay->mouseFocusRelease();
    m_grid->mouseFocusRelease();
}

void DeviceMechanicalSonarRenderer::mouseWheelEvent(QWheelEvent* event, QVector3D world, double)
{
    // angleDelta is in eighths of a degree, so one notch of a common mouse wheel gives 120 or
    // -120.
    if (m_zoomOverlay && event)
        m_zoomOverlay->mouseWheelEvent(world, event->angleDelta().y());
}

QString DeviceMechanicalSonarRenderer::getLabel() { return m_device ? m_device->displayName(true) : QString(); }

} // namespace opengl
