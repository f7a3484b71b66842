// The fan view's parts beyond the fan and its grid: the tracker's marks and
// the pipe display, the minified modes' compass, diver target and widgets,
// and what the view asks about a point (read-out, geographic position).

#include "devices/lumora/render/DeviceLumoraRenderer.h"

#include "devices/lumora/render/AcousticZoomRenderer.h"
#include "devices/lumora/render/CursorReadout.h"
#include "devices/lumora/render/DeviceLumoraGridRenderer.h"
#include "devices/lumora/render/LumoraFanSource.h"
#include "devices/lumora/render/overlays/AlertMessages.h"
#include "opengl/tools/AreaDefinitionToolRenderer.h"
#include "devices/lumora/render/overlays/CompassOverlay.h"
#include "devices/lumora/render/overlays/DeviceLumoraTrackingRenderer.h"
#include "devices/lumora/render/overlays/DiagnosticsDisplay.h"
#include "devices/lumora/render/overlays/DiverModeDisplay.h"
#include "devices/lumora/render/overlays/DiverTargetRenderer.h"
#include "devices/lumora/render/pipe/PipeDetectionRenderer.h"
#include "opengl/render/GLContext.h"
#include "opengl/render/ViewProperties.h"

#include "charts/geodesy/TransverseMercator.h"

#include <QMouseEvent>

#include <cmath>

namespace opengl {

namespace {
// The ellipsoid a view point's offset from the sonar is taken on (WGS 84).
constexpr int kGeographicEllipsoid = 9;
// Radians per degree; the heading is kept in degrees.
constexpr double kRadians = 3.14159265358979323846 / 180.0;
} // namespace

// Hiding the overlays also lifts the stinger and database views' claim, so the fan returns; the
// pipe graphic blocks it regardless. The view is recognised by class name, and a property that was
// never set reads as false.
bool DeviceLumoraRenderer::fanBlocked() const
{
    if ((m_device->stingerView() || m_device->databaseView()) && !m_hideOverlays)
        return true;
    const QWidget* view = parentWidget();
    return view && view->inherits("opengl::SonarGLWidget") && view->property("pipeGraphicEnabled").toBool();
}

gui::DiverModeDisplay* DeviceLumoraRenderer::diverModeDisplay() const
{
    // Only createMinifiedWidgets fills this pointer, with a DiverModeDisplay, so the downcast
    // holds; it gives null once the view has deleted the widget.
    return static_cast<gui::DiverModeDisplay*>(m_diverDisplay.data());
}

gui::AlertMessages* DeviceLumoraRenderer::alertMessages() const
{
    return static_cast<gui::AlertMessages*>(m_alerts.data());
}

gui::DiagnosticsDisplay* DeviceLumoraRenderer::diagnosticsDisplay() const
{
    return static_cast<gui::DiagnosticsDisplay*>(m_diagnosticsDisplay.data());
}

bool DeviceLumoraRenderer::bothViews() const { return m_device->stingerView() && m_device->databaseView(); }

// Reached only for a normal view, as createRenderers returns earlier for the zoom view. It may run
// again after a mode change, hence the tests for what already exists.
void DeviceLumoraRenderer::createMinifiedRenderers(GLContext& gl)
{
    if (!m_device->minifiedMode())
        return;
    if (m_compassDisplay && !m_compass) {
        m_compass = std::make_unique<gui::CompassOverlay>();
        m_compass->reset();
        m_compass->initialise(gl);
    }
    if (!m_diverTargets) {
        if (auto model = m_device->diverTargetModel()) {
            m_diverTargets = std::make_unique<gui::DiverTargetRenderer>(std::move(model), this);
            m_diverTargets->initialise(gl);
        }
    }
}

void DeviceLumoraRenderer::createMinifiedWidgets()
{
    QWidget* view = parentWidget();
    if (m_zoomView || !view || !m_device->minifiedMode())
        return;
    const auto status = m_device->statusOverlayModel();
    // Without a status model neither alert list nor diagnostics box is made, while the banner
    // needs none. Untethered mode leaves out the alert list only.
    if (status && !m_device->untetheredMode() && !m_alerts) {
        m_alerts = new gui::AlertMessages(status, view);
        m_alerts->show();
    }
    // The banner shows collapsed until a menu item opens it.
    if (!m_diverDisplay) {
        m_diverDisplay = new gui::DiverModeDisplay(view);
        m_diverDisplay->show();
    }
    // Hidden until the diver menu's diagnostics item shows it.
    if (status && !m_diagnosticsDisplay)
        m_diagnosticsDisplay = new gui::DiagnosticsDisplay(status, view);
    placeMinifiedWidgets();
}

void DeviceLumoraRenderer::followWindow()
{
    // The main window's announcements, by name: a log set that starts again
    // empties the pipe display's history, closing clears the diver target.
    QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    // Setting up GL again in the same window must not connect a second time, or each announcement
    // would run its slot twice.
    if (!window || window == m_window)
        return;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    const QMetaObject* meta = window->metaObject();
    // Looked up by name, so the window's class need not be known here and a window without the
    // signal is passed over.
    if (m_pipe && meta->indexOfSignal("logRepeating()") >= 0)
        connect(window, SIGNAL(logRepeating()), m_pipe.get(), SLOT(onLogRepeating()));
    if (meta->indexOfSignal("closing()") >= 0)
        connect(window, SIGNAL(closing()), this, SLOT(onWindowClosing()));
}

void DeviceLumoraRenderer::onWindowClosing()
{
    if (m_diverTargets)
        m_diverTargets->onAppClosing();
}

// Runs on each resize and after the widgets are made. The accessors give null for missing widgets,
// so it can be called before any exist.
void DeviceLumoraRenderer::placeMinifiedWidgets()
{
    if (gui::AlertMessages* alerts = alertMessages())
        alerts->place();
    if (m_device->diverOrUntetheredMode()) {
        if (gui::DiverModeDisplay* display = diverModeDisplay())
            display->centreOnParent(false);
        if (gui::DiagnosticsDisplay* display = diagnosticsDisplay())
            display->place();
    }
}

// Later calls paint over earlier ones, so the order here is the stacking order, with the area tool
// on top.
void DeviceLumoraRenderer::drawOverlays(GLContext& gl, const QMatrix4x4& model, const QMatrix4x4& view,
                                        const QMatrix4x4& modelView, const CTgtImg& frame)
{
    if (m_zoomImageRenderer)
        m_zoomImageRenderer->paintGL(gl, *m_device, modelView, gl.m_projection, frame, 1.0f);
    if (m_zoomOutline)
        drawZoomOutline(gl, modelView);
    if (m_compass)
        m_compass->render(gl);
    if (m_diverTargets)
        m_diverTargets->render(gl, model);
    if (m_tracking)
        m_tracking->draw(gl);
    // Needs no null test: drawing starts only with an image renderer present, and createRenderers
    // makes the grid together with it.
    m_grid->paintGL(gl, model, view, &frame);
    if (m_areaRenderer)
        m_areaRenderer->paintGL(gl);
}

void DeviceLumoraRenderer::onCompassReading(bool headingValid, const gui::CompassReading& reading)
{
    // Kept even when there is no compass overlay, because getGeographicPointAt turns points by it.
    // An invalid heading leaves the last good one in place.
    if (headingValid)
        m_heading = reading.heading;
    if (!m_compass)
        return;
    m_compass->visible = m_compassDisplay;
    if (m_compassDisplay)
        m_compass->setReading(reading);
}

// The new state does not matter, as switching either way resets the zoom. The view is called by
// name, so its class is not needed here.
void DeviceLumoraRenderer::onDualDisplayUpdated(bool)
{
    QWidget* view = parentWidget();
    if (view && view->inherits("opengl::SonarGLWidget"))
        QMetaObject::invokeMethod(view, "onPropertyChanged", Q_ARG(int, ePropertyZoomReset), Q_ARG(QVariant, true));
}

void DeviceLumoraRenderer::onPropertyChanged(int key, QVariant value)
{
    // The grid hears every key, including those handled below.
    if (m_grid)
        m_grid->onPropertyChanged(key, value);
    switch (key) {
    case ePropertyHideOverlays:
        m_hideOverlays = value.toBool();
        break;
    case ePropertyCompassOnline:
        if (m_compass) {
            m_compass->visible = value.toBool();
            m_compassDisplay = value.toBool();
        }
        break;
    case ePropertyUntethered:
        if (value.toBool() && m_alerts)
            delete m_alerts.data();
        break;
    case ePropertyCompassOverlay:
        // An existing compass picks this up with its next reading, when onCompassReading copies it
        // to the overlay's visible flag.
        m_compassDisplay = value.toBool();
        break;
    default:
        break;
    }
}

void DeviceLumoraRenderer::onDeviceNamed()
{
    // The grid's name label is built with its geometry.
    if (m_grid)
        m_grid->onDeviceLabelChanged();
}

QString DeviceLumoraRenderer::getStatusInfoAt(QVector3D point) { return formatCursorReadout(*m_device, point.toPointF()); }

// Turns a view point, taken as an offset in metres from the sonar, into a position by rotating it
// to north and adding it to the last fix.
QVector3D DeviceLumoraRenderer::getGeographicPointAt(QVector3D point)
{
    // A zero in either coordinate counts as having no fix, and the point comes back unchanged;
    // mouseDoubleClickEvent relies on that.
    if (m_lastPosition.x() == 0.0f || m_lastPosition.y() == 0.0f)
        return point;
    double x = point.x(), y = point.y();
    if (m_heading != 0.0) {
        // Headings run clockwise and the rotation formula anticlockwise, hence the minus. At
        // heading 90 a point 10 m ahead, (0, 10), becomes (10, 0), due east.
        const double a = -m_heading * kRadians;
        // Held apart from x because the next line still needs the unturned x.
        const double turnedX = x * std::cos(a) - y * std::sin(a);
        y = y * std::cos(a) + x * std::sin(a);
        x = turnedX;
    }
    // Easting and northing are already in metres, so the offset is simply added.
    if (m_device->gridCoordinates())
        return QVector3D(float(m_lastPosition.x() + x), float(m_lastPosition.y() + y),
                         point.z() + m_lastPosition.z());
    // CLatLong takes latitude first, while the stored position has longitude in x; the result is
    // swapped back on return.
    const CLatLong at = offsetLatLong(CLatLong(m_lastPosition.y(), m_lastPosition.x(), m_lastPosition.z()), x, y,
                                      kGeographicEllipsoid);
    return QVector3D(float(at.longitude), float(at.latitude), m_lastPosition.z());
}

void DeviceLumoraRenderer::mouseDoubleClickEvent(QMouseEvent* event, QVector3D world)
{
    // Comes before the tests below, so the toggle goes out on every double click when a tracker
    // exists, whether or not a target is captured.
    if (m_tracking)
        emit m_tracking->changeActiveTrackingState();
    if (m_device->trackingEnabled() || m_device->minifiedMode() || !m_capture)
        return;
    // Without a fix the view's own metres come back: no position to mark.
    QVector3D geographic = getGeographicPointAt(world);
    // Exact comparison works because an unfixed point is returned untouched. The marker then gets
    // the values that stand for no position instead of metres posing as degrees.
    if (geographic.x() == world.x() && geographic.y() == world.y())
        geographic = QVector3D(kNoGeographicLongitude, kNoGeographicLatitude, 0.0f);
    m_capture(geographic, event, parentWidget());
}

} // namespace opengl
