/*
 * Draws the vehicle's own 3-D view, with the vehicle at the origin and the sea floor, chart,
 * grids, sensor volumes and markers placed around it. Device and project signals store state and
 * ask for a repaint; paintGL then advances the current camera, draws the solid scene and lays the
 * sensor volumes over it, through order-independent transparency when a model needs it and it is
 * supported, otherwise with plain blending. Three cameras exist side by side and m_current points
 * at the one in use. initialiseGL has to come before painting, since it builds the meshes,
 * programs and sensor placements the draw methods read.
 */
#include "devices/vehicle/render/DeviceVehicleRenderer.h"

#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/render/DeviceVehicleChartRenderer.h"
#include "devices/vehicle/render/DeviceVehicleMarkerRenderer.h"
#include "devices/vehicle/render/DeviceVehicleModelRenderer.h"

#include "application/geodesy/Geodesy.h"
#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "charts/geodesy/MapTiles.h"
#include "framework/base/DeviceStatus.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/webmap/GoogleMaps.h"
#include "framework/controller/DeviceController.h"
#include "opengl/render/GLContext.h"
#include "opengl/scene/MarkerMeshes.h"
#include "opengl/scene/Solids.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/transparency/OrderIndependentTransparencies.h"
#include "opengl/widget/GLWidget.h"

#include <boost/property_tree/ptree.hpp>

#include <QDateTime>
#include <QEvent>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {

// Distance between vehicle and grid origin beyond which anchoredGeoOrigin picks a new origin.
constexpr double kGeoOriginReach = 10000.0;
constexpr float kGeoGridSpacing = 30.0f;
// Side of the square handed to the chart renderer and, as gridSize, to the geographic grid's
// shader.
constexpr float kChartSquare = 300.0f;

qint64 systemClock() { return QDateTime::currentMSecsSinceEpoch(); }

// One piece of an axis arrow: a thin cylinder for the shaft, or a cylinder tapering almost to a
// point for the head. initialiseGL gives the head an offset 0.4 larger than the shaft's, which is
// the shaft's height.
opengl::CylinderParams arrow(opengl::MeshAxis axis, bool head, float offset)
{
    opengl::CylinderParams p;
    p.orientation = axis;
    p.baseRadius = head ? 0.1f : 0.03f;
    p.topRadius = head ? 0.002f : 0.03f;
    p.height = head ? 0.2f : 0.4f;
    p.sectorCount = 16;
    p.stackCount = 1;
    p.smooth = true;
    p.faceColourIndex = 0.0f;
    p.offset = offset;
    return p;
}

QMatrix4x4 translation(float x, float y, float z)
{
    QMatrix4x4 m;
    m.translate(x, y, z);
    return m;
}

// Settings hold whole millimetres and the scene uses metres, so 250 becomes 0.25.
QVector3D millimetres(const std::array<std::int32_t, 3>& mm)
{
    return QVector3D(float(mm[0]) / 1000.0f, float(mm[1]) / 1000.0f, float(mm[2]) / 1000.0f);
}

void uniformMatrix(opengl::GLContext& gl, int location, const QMatrix4x4& m)
{
    gl->glUniformMatrix4fv(location, 1, GL_FALSE, m.constData());
}

} // namespace

// Shift for a named display model, in that model's own units: the caller applies it after the
// scale call, so it is scaled too. With a scale of 2, -0.04 moves the model by -0.08. The match is
// exact, and an unknown name gives no shift.
QVector3D beamModelOffset(const std::string& name)
{
    if (name == "Zephal Echosounder")
        return {0.0f, -0.04f, 0.025f};
    if (name == "KA Altimeter" || name == "Altimeter MkII")
        return {0.0f, -0.13f, 0.0f};
    return {};
}

QVector3D sonarModelOffset(const std::string& name)
{
    if (name == "ZephalLumora" || name == "Lumora R140")
        return {0.0f, 0.011f, 0.012f};
    if (name == "Lumora R160" || name == "Lumora R260")
        return {0.0f, 0.009f, 0.047f};
    if (name == "Lumora R130")
        return {0.002f, 0.016f, 0.016f};
    return {};
}

QVector3D cameraModelOffset(const std::string& name)
{
    if (name == "Super Glimmerfin Camera")
        return {0.0f, 0.0f, 0.01f};
    return {};
}

// Keeps the grid's origin where it is while the vehicle stays within reach, so the lines stand
// still on the ground as the vehicle moves over them. A distance of exactly 10000 still keeps the
// old origin.
app::GeoPosition anchoredGeoOrigin(const app::GeoPosition& origin, const app::GeoPosition& vehicle)
{
    if ((vehicle.xyz() - origin.xyz()).length() <= kGeoOriginReach)
        return origin;
    // The new origin comes from passing the vehicle's latitude and longitude through map tile
    // coordinates and back, with the third value set to 0.
    const app::CLatLong at = vehicle.position();
    const double latitude = mapTileYToLatitude(latitudeToMapTileY(at.latitude(), 21), 21);
    const double longitude = mapTileXToLongitude(longitudeToMapTileX(at.longitude(), 21), 21);
    return app::GeoPosition(app::CLatLong(latitude, longitude, 0.0));
}

// Builds 13 lines along each direction as vertex pairs, 52 vertices in all, relative to the
// vehicle and flat at Y 0; the caller lowers them to the sea floor. The lines are counted in whole
// spacings from the origin, not from the vehicle, which is what ties them to the ground.
std::vector<QVector3D> geoGridVertices(const app::GeoPosition& origin, const app::GeoPosition& vehicle)
{
    QMatrix4x4 frame;
    app::latLongFrameMatrix(origin.position(), 0.0, frame);
    const auto local = [&](const app::Vec3& d) { return frame.map(QVector3D(float(d.x), float(d.y), float(d.z))); };
    // North and east are found by stepping 100 along each bearing and mapping the difference into
    // the local frame, so they follow the ground at the origin.
    QVector3D north = local(origin.pointAtBearing(0.0, 100.0) - origin.xyz()).normalized();
    QVector3D east = local(origin.pointAtBearing(90.0, 100.0) - origin.xyz()).normalized();
    north.setY(0.0f);
    east.setY(0.0f);
    QVector3D d = local(origin.xyz() - vehicle.xyz());
    d.setY(0.0f);
    // Whole spacings from the origin to the vehicle. With the vehicle 100 north of the origin, the
    // dot product is -100, -100 / 30 truncates to -3 and kN is 3: the middle line lies 90 north of
    // the origin, 10 short of the vehicle.
    const float kN = -std::trunc(QVector3D::dotProduct(d, north) / kGeoGridSpacing);
    const float kE = -std::trunc(QVector3D::dotProduct(d, east) / kGeoGridSpacing);
    std::vector<QVector3D> vertices;
    vertices.reserve(52);
    // The grid is worked out in the frame's own axes, and X is negated only here, as a vertex is
    // stored.
    const auto add = [&vertices](QVector3D v) {
        v.setX(-v.x());
        vertices.push_back(v);
    };
    const float s = kGeoGridSpacing;
    // The middle line is less than 30 from the vehicle and the lines run 180 to either side of it,
    // so they reach at least 150 each way, half of kChartSquare.
    for (int i = -6; i <= 6; ++i) {
        add(d + s * (kN + float(i)) * north + s * (kE - 6.0f) * east);
        add(d + s * (kN + float(i)) * north + s * (kE + 6.0f) * east);
    }
    for (int j = -6; j <= 6; ++j) {
        add(d + s * (kE + float(j)) * east + s * (kN - 6.0f) * north);
        add(d + s * (kE + float(j)) * east + s * (kN + 6.0f) * north);
    }
    return vertices;
}

// ---- construction -------------------------------------------------------------------

DeviceVehicleRenderer::DeviceVehicleRenderer(std::shared_ptr<gui::DeviceVehicle> device, opengl::GLWidget* glWidget,
                                             Clock clock, CameraInputSource input)
    : m_device(std::move(device)), m_gl(glWidget), m_clock(clock ? std::move(clock) : Clock(&systemClock))
{
    // The sea floor starts 1.5 below the vehicle, the same depth onConfigureVehicleGui returns to
    // when the altitude is not followed.
    m_seafloorMatrix = translation(0.0f, -1.5f, 0.0f);
    m_background = QGuiApplication::palette().color(QPalette::Current, QPalette::Window);
    updateGeoOrigin();
    setObjectName(QStringLiteral("Vehicle 3D Renderer"));
    updateChartDevice();
    // Gives the first frame a start time, so its time step is measured from construction and not
    // from zero.
    m_lastFrame = m_clock();
    m_models = std::make_unique<DeviceVehicleModelRenderer>(m_device);
    m_chartRenderer = std::make_unique<DeviceVehicleChartRenderer>(m_gl);
    m_markerRenderer = std::make_unique<DeviceVehicleMarkerRenderer>(m_gl, m_clock);
    m_transparency = std::make_unique<opengl::OrderIndependentTransparencies>();
    // All three cameras live as long as the renderer and keep their own settings while another is
    // in use. Only m_current gets input and is advanced.
    m_orbit = std::make_shared<OrbitCamera>(m_device, input);
    m_marker = std::make_shared<MarkerCamera>(m_device, input);
    m_free = std::make_shared<VehicleFreeCamera>(m_device, input);
    m_current = m_orbit;
    gui::DeviceVehicle* v = m_device.get();
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this,
            &DeviceVehicleRenderer::onUnitSystemChanged);
    connect(qApp, &QGuiApplication::paletteChanged, this, &DeviceVehicleRenderer::onAppPaletteChanged);
    connect(v, &gui::DeviceBase::updated, this, &DeviceVehicleRenderer::onVehicleUpdated);
    connect(v, &gui::DeviceVehicle::configureVehicleGui, this, &DeviceVehicleRenderer::onConfigureVehicleGui);
    connect(&v->getStatus(), &gui::DeviceStatus::statusChanged, this, &DeviceVehicleRenderer::onDeviceStatus);
    connect(v, &gui::DeviceVehicle::processSeabotixVlbvRecord, this,
            &DeviceVehicleRenderer::onProcessSeabotixVlbvRecord);
    connect(v, &gui::DeviceVehicle::processAltitudeCorr, this, &DeviceVehicleRenderer::onProcessAltitudeCorr);
    connect(v, &gui::DeviceVehicle::processSRCGps, this, &DeviceVehicleRenderer::onProcessSRCGps);
    // The signal carries a fifth value that the slot has no use for; the lambda drops it.
    connect(v, &gui::DeviceVehicle::setLumoraParams, this,
            [this](double range, double start, double end, double vertAp, rdx::UInt16) {
                onSetLumoraParams(range, start, end, vertAp);
            });
    connect(m_orbit.get(), &VehicleCamera::updateRequested, this, &DeviceVehicleRenderer::onCameraUpdate);
    // Without a project there are no marker signals to follow, and the slots that look markers up
    // test for a project as well.
    if (app::ProjectSettings* project = app::ProjectSettings::instance()) {
        connect(project, &app::ProjectSettings::chartMarkersUpdated, this, &DeviceVehicleRenderer::onMarkersUpdated);
        connect(project, &app::ProjectSettings::chartMarkersCleared, this, &DeviceVehicleRenderer::onMarkersUpdated);
    }
    connect(m_models.get(), &DeviceVehicleModelRenderer::updated, this, &DeviceVehicleRenderer::onSceneRendererUpdate);
    // A null widget is allowed: repaint requests then do nothing and the marker animation stays
    // off.
    if (m_gl)
        m_gl->installEventFilter(this);
}

DeviceVehicleRenderer::~DeviceVehicleRenderer() = default;

void DeviceVehicleRenderer::requestRepaint()
{
    if (m_gl)
        m_gl->requestUpdate();
}

void DeviceVehicleRenderer::onUnitSystemChanged() { requestRepaint(); }

// Ids outside 0 to 65535 are turned away before the cast, which would otherwise wrap them onto
// another device: 65536 would become 0. A missing controller, an unknown id or a device that is
// not a chart gives null.
std::shared_ptr<gui::DeviceChart> DeviceVehicleRenderer::findChart(int deviceId) const
{
    if (deviceId < 0 || deviceId > 0xFFFF)
        return nullptr;
    gui::DeviceController* controller = gui::DeviceController::instance();
    if (!controller)
        return nullptr;
    return std::dynamic_pointer_cast<gui::DeviceChart>(
        controller->findDevice(gui::DeviceChart::kTypeId, std::uint16_t(deviceId), false));
}

// Replaces the whole chart renderer, so call it before initialiseGL, which initialises the one
// held at that time.
void DeviceVehicleRenderer::setWebMapFactory(
    std::function<std::unique_ptr<gui::GoogleMaps>(std::shared_ptr<gui::DeviceChart>)> make)
{
    m_chartRenderer = std::make_unique<DeviceVehicleChartRenderer>(m_gl, std::move(make));
}

// Follows the chart chosen in the settings so that its marker selection can steer the marker
// camera. A negative id means no chart.
void DeviceVehicleRenderer::updateChartDevice()
{
    const int id = m_device->guiConfig().chartDevice;
    if (id < 0) {
        m_chart.reset();
        return;
    }
    std::shared_ptr<gui::DeviceChart> chart = findChart(id);
    // An id that finds no chart leaves the current one in place. The test for the same chart
    // matters because connecting again would make the slots run twice for each signal.
    if (!chart || chart == m_chart)
        return;
    m_chart = chart;
    connect(chart.get(), &gui::DeviceChart::setDeviceTarget, this, &DeviceVehicleRenderer::onSetChartDeviceTarget);
    connect(chart.get(), &gui::DeviceChart::markerSelectionChanged, this,
            &DeviceVehicleRenderer::onMarkerSelectionChanged);
}

// The signal says only that the chart has a new target, so the marker is found by position: the
// first one lying exactly on the chart's display origin becomes the marker camera's target. The
// comparison has no tolerance, so a target that is not on a marker changes nothing.
void DeviceVehicleRenderer::onSetChartDeviceTarget()
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    if (!m_chart || !project)
        return;
    const app::CLatLong origin = m_chart->displayOrigin();
    for (const std::shared_ptr<ChartMarker>& marker : project->chartMarkers()) {
        const ::CLatLong at = marker ? marker->getPosition() : ::CLatLong();
        if (marker && at.latitude == origin.latitude() && at.longitude == origin.longitude()) {
            m_marker->setMarker(marker);
            requestRepaint();
            return;
        }
    }
}

// The selection counts from 1: 3 picks index 2. Zero, negative numbers and numbers past the end of
// the list are ignored.
void DeviceVehicleRenderer::onMarkerSelectionChanged(int markerSelection)
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    if (!project || markerSelection < 1 || std::size_t(markerSelection) > project->chartMarkers().size())
        return;
    m_marker->setMarker(project->chartMarkers()[std::size_t(markerSelection - 1)]);
    requestRepaint();
}

// Has to run whenever the marker setting or the widget's visibility changes, since the timer is
// not checked while painting.
void DeviceVehicleRenderer::updateMarkerAnimation()
{
    m_markerRenderer->setAnimating(m_showMarkers && m_gl && m_gl->isVisible());
}

void DeviceVehicleRenderer::updateGeoOrigin() { m_geoOrigin = anchoredGeoOrigin(m_geoOrigin, m_device->getScenePosition()); }

// ---- slots --------------------------------------------------------------------------

void DeviceVehicleRenderer::onVehicleUpdated()
{
    requestRepaint();
    emit update();
}

void DeviceVehicleRenderer::onSceneRendererUpdate() { requestRepaint(); }
void DeviceVehicleRenderer::onCameraUpdate() { requestRepaint(); }
void DeviceVehicleRenderer::onDeviceStatus(int) { requestRepaint(); }
void DeviceVehicleRenderer::onMarkersUpdated() { onVehicleUpdated(); }

void DeviceVehicleRenderer::onProcessSRCGps()
{
    requestRepaint();
    emit update();
}

void DeviceVehicleRenderer::onAppPaletteChanged(const QPalette& palette)
{
    m_background = palette.color(QPalette::Current, QPalette::Window);
    requestRepaint();
}

// Takes over the display settings and rebuilds the local placement of each sensor that is shown; a
// hidden one is rebuilt here when it is switched on. Angles and scales come in tenths: 450 is 45
// degrees and a scale of 10 is 1.0. The flags are stored first because updateMarkerAnimation and
// placeSensors read them.
void DeviceVehicleRenderer::onConfigureVehicleGui(devset::VehicleGuiConfig config)
{
    m_showAxes = config.display3DFrame;
    m_showGrid = config.display3DGrid;
    m_showFrustum = config.cameraFrustum;
    m_followAltitude = config.displayAltitude;
    m_showBeam = config.display3DSonar;
    m_showSonarVolume = config.displayLumoraFov;
    m_showMarkers = config.displayMarkers;
    updateMarkerAnimation();
    if (m_showBeam) {
        // Each call multiplies on the right, so a vertex goes through them in reverse: model
        // offset, scale, rotations, then the mounting position. Swapping calls would, for example,
        // make the mounting position turn with the sensor.
        m_beamLocal.setToIdentity();
        m_beamLocal.translate(millimetres(config.beamPositionMm));
        m_beamLocal.rotate(-float(config.beamAngles[1]) / 10.0f, 1.0f, 0.0f, 0.0f);
        m_beamLocal.rotate(float(config.beamAngles[0]) / 10.0f, 0.0f, 0.0f, 1.0f);
        // Without a display name the beam keeps unit scale and gets no model offset, unlike the
        // sonar and camera below, which are scaled in either case.
        if (!config.beamDisplayName.empty()) {
            m_beamLocal.scale(float(config.beamScale) / 10.0f);
            m_beamLocal.translate(beamModelOffset(config.beamDisplayName));
        }
    }
    // When the altitude is no longer followed, depth and plane go back to their defaults together.
    // They have to agree, as the beam's length uses one and the chart and spot use the other.
    if (!m_followAltitude) {
        m_seafloorDepth = 1.5f;
        m_seafloorMatrix = translation(0.0f, -1.5f, 0.0f);
    }
    if (m_showSonarVolume) {
        m_sonarLocal.setToIdentity();
        m_sonarLocal.translate(millimetres(config.lumoraPositionMm));
        m_sonarLocal.rotate(-float(config.lumoraAngles[2]) / 10.0f, 0.0f, 1.0f, 0.0f);
        m_sonarLocal.rotate(-float(config.lumoraAngles[1]) / 10.0f, 1.0f, 0.0f, 0.0f);
        m_sonarLocal.rotate(float(config.lumoraAngles[0]) / 10.0f, 0.0f, 0.0f, 1.0f);
        m_sonarLocal.scale(float(config.lumoraScale) / 10.0f);
        m_sonarLocal.translate(sonarModelOffset(config.lumoraDisplayName));
    }
    if (m_showFrustum) {
        m_cameraLocal.setToIdentity();
        m_cameraLocal.translate(millimetres(config.cameraPositionMm));
        m_cameraLocal.rotate(-float(config.cameraAngles[2]) / 10.0f, 0.0f, 1.0f, 0.0f);
        m_cameraLocal.rotate(-float(config.cameraAngles[1]) / 10.0f, 1.0f, 0.0f, 0.0f);
        m_cameraLocal.rotate(float(config.cameraAngles[0]) / 10.0f, 0.0f, 0.0f, 1.0f);
        m_cameraLocal.scale(float(config.cameraScale) / 10.0f);
        m_cameraLocal.translate(cameraModelOffset(config.cameraDisplayName));
    }
    // Last, because it combines the local placements and the depth set above with the vehicle's
    // rotation.
    placeSensors();
    requestRepaint();
}

// The sensor volumes follow the body frame: A times each local placement; the
// beam reaches the seafloor, so the lit spot is its footprint there.
void DeviceVehicleRenderer::placeSensors()
{
    const QMatrix4x4& a = m_device->rotation();
    if (m_showBeam) {
        m_coneMatrix = a * m_beamLocal;
        // The cone is built 1 high with radius 0.15, and scaling it evenly by the depth keeps its
        // opening angle. At a depth of 1.5 it is 1.5 long with radius 0.225.
        m_coneMatrix.scale(m_seafloorDepth);
        const QVector3D p = m_coneMatrix.map(QVector3D(0.0f, 0.0f, 0.0f));
        m_spotPosition = QVector4D(p, 0.0f);
        // mapVector leaves the translation out, as a direction needs; the result is as long as the
        // scaled beam, not a unit vector.
        m_spotDirection = m_coneMatrix.mapVector(QVector3D(0.0f, -1.0f, 0.0f));
    }
    if (m_showFrustum)
        m_frustumMatrix = a * m_cameraLocal;
    if (m_showSonarVolume)
        m_sonarMatrix = a * m_sonarLocal;
}

// Runs placeSensors again so that the volumes turn with the vehicle's current rotation.
void DeviceVehicleRenderer::onProcessSeabotixVlbvRecord()
{
    placeSensors();
    requestRepaint();
}

void DeviceVehicleRenderer::onProcessAltitudeCorr(float altitude)
{
    // Infinity or NaN would spread into the plane and the beam matrix, so such readings are
    // dropped and the last good depth stays.
    if (!m_followAltitude || !std::isfinite(altitude))
        return;
    m_seafloorDepth = altitude;
    // The chart patch and the lit spot lie on the same plane as the grid and
    // the beam always reaches the new altitude, so the plane follows whether
    // or not the grid is shown.
    m_seafloorMatrix = translation(0.0f, -altitude, 0.0f);
    placeSensors();
    requestRepaint();
}

// Changes the sonar volume's shape only where a value is new, and marks it dirty; drawScene
// rebuilds the mesh, as that needs a GL context. A zero leaves the current value alone. Before
// initialiseGL there is no volume and the call does nothing.
void DeviceVehicleRenderer::onSetLumoraParams(double range, double startAngle, double endAngle, double vertAp)
{
    if (!m_sonarVolume)
        return;
    if (range != 0.0 && range != m_sonarVolume->getRadius()) {
        m_sonarVolume->setRadius(range);
        m_sonarDirty = true;
    }
    // The two sides are added as magnitudes: -60 and 60 give 120, which equals the aperture the
    // volume starts with, so nothing is rebuilt.
    const double aperture = std::abs(startAngle) + std::abs(endAngle);
    if (aperture != 0.0 && aperture != m_sonarVolume->getHorizontalAperture()) {
        m_sonarVolume->setHorizontalAperture(startAngle, endAngle);
        m_sonarDirty = true;
    }
    if (vertAp != 0.0 && vertAp != m_sonarVolume->getVerticalAperture()) {
        m_sonarVolume->setVerticalAperture(vertAp);
        m_sonarDirty = true;
    }
}

void DeviceVehicleRenderer::onPropertyChanged(int key, QVariant value)
{
    m_current->onPropertyChanged(key, value);
    requestRepaint();
}

// ---- cameras ------------------------------------------------------------------------

void DeviceVehicleRenderer::selectCamera(int type)
{
    // The chart is looked up again because the marker camera gets its target through the chart's
    // signals. A type that is neither Marker nor Free selects the orbit camera.
    if (type == VehicleCamera::Marker) {
        m_current = m_marker;
        updateChartDevice();
    } else if (type == VehicleCamera::Free) {
        // The free camera is reset only on the way in; choosing it while it is active keeps the
        // place the user has flown to.
        if (m_current != m_free)
            m_free->reset();
        m_current = m_free;
    } else {
        m_current = m_orbit;
    }
    requestRepaint();
}

void DeviceVehicleRenderer::resetCamera()
{
    m_current->reset();
    requestRepaint();
}

int DeviceVehicleRenderer::currentCameraType() const { return m_current->type(); }

// All three cameras are saved, not just the one in use, so the others keep their settings as well.
void DeviceVehicleRenderer::saveCameraSettings(boost::property_tree::ptree& node) const
{
    node.put("vehicle_camera_type", m_current->type());
    m_orbit->saveSettings(node);
    m_marker->saveSettings(node);
    m_free->saveSettings(node);
}

// A missing type reads as 0, and a type that matches none of the three leaves the current camera
// in use.
void DeviceVehicleRenderer::loadCameraSettings(const boost::property_tree::ptree& node)
{
    const int type = node.get<int>("vehicle_camera_type", 0);
    if (type == VehicleCamera::Orbit)
        m_current = m_orbit;
    else if (type == VehicleCamera::Marker)
        m_current = m_marker;
    else if (type == VehicleCamera::Free)
        m_current = m_free;
    // Written back so that the device's settings name the camera really in use, even if the stored
    // type was not recognised.
    m_device->guiConfig().cameraType = m_current->type();
    m_orbit->loadSettings(node);
    m_marker->loadSettings(node);
    m_free->loadSettings(node);
    requestRepaint();
}

void DeviceVehicleRenderer::setSelectionTest(std::function<bool()> selectedViewShowsVehicle)
{
    m_selectedViewShowsVehicle = std::move(selectedViewShowsVehicle);
}

// When another view is selected, key and button releases no longer reach the camera, so held input
// is let go here.
void DeviceVehicleRenderer::onViewSelected(bool showsThisVehicle)
{
    if (!showsThisVehicle)
        m_current->releaseInput();
}

// Feeds the widget's mouse, key and wheel events to the current camera and drops held input on
// loss of focus. A change of visibility is handled through a queued call, so isVisible is read
// after the event has been delivered. The base class has the last word, so the widget still gets
// its events.
bool DeviceVehicleRenderer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        m_current->releaseInput();
    } else if (watched == m_gl && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        // Hidden with its window or its frame, the widget gets its own hide event.
        QMetaObject::invokeMethod(this, [this] { updateMarkerAnimation(); }, Qt::QueuedConnection);
    } else if (watched == m_gl) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
            // With no test set, the view counts as selected and input goes through.
            if (!m_selectedViewShowsVehicle || m_selectedViewShowsVehicle()) {
                m_current->handleEvent(event);
                requestRepaint();
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- GL -----------------------------------------------------------------------------

void DeviceVehicleRenderer::initialiseGL(opengl::GLContext& gl)
{
    // The helpers come first: initialiseShaders asks m_transparency whether it is supported, which
    // has to be settled by its own initialiseGL.
    m_models->initialiseGL(gl);
    m_chartRenderer->initialiseGL(gl);
    m_markerRenderer->initialiseGL(gl);
    m_transparency->initialiseGL(gl);
    initialiseShaders(gl);
    using opengl::MeshAxis;
    if (!m_grid)
        m_grid = std::make_unique<opengl::SurfaceGrid>(gl, 5, 5, 30.0f, 0.0f);
    if (!m_xHead) {
        m_xHead = std::make_unique<opengl::Cylinder>(gl, arrow(MeshAxis::X, true, 0.3125f + 0.7f));
        m_xShaft = std::make_unique<opengl::Cylinder>(gl, arrow(MeshAxis::X, false, 0.3125f + 0.3f));
        m_yHead = std::make_unique<opengl::Cylinder>(gl, arrow(MeshAxis::Y, true, 0.195f + 0.7f));
        m_yShaft = std::make_unique<opengl::Cylinder>(gl, arrow(MeshAxis::Y, false, 0.195f + 0.3f));
        m_zHead = std::make_unique<opengl::Cylinder>(gl, arrow(MeshAxis::Z, true, 0.3125f + 0.7f));
        m_zShaft = std::make_unique<opengl::Cylinder>(gl, arrow(MeshAxis::Z, false, 0.3125f + 0.3f));
    }
    if (!m_beam) {
        opengl::ConeParams p;
        p.orientation = MeshAxis::Y;
        p.radius = 0.15f;
        p.height = 1.0f;
        p.sectorCount = 64;
        p.offset = 0.0f;
        p.red = 242;
        p.green = 235;
        p.blue = 151;
        p.shade = true;
        m_beam = std::make_unique<opengl::Cone>(gl, p);
    }
    if (!m_frustum) {
        opengl::FrustumParams p;
        p.orientation = MeshAxis::Z;
        p.width = 1.0f;
        p.height = 0.75f;
        p.depth = 0.8f;
        p.offset = 0.0f;
        m_frustum = std::make_unique<opengl::Frustum>(gl, p);
    }
    if (!m_sonarVolume) {
        opengl::FieldOfViewParams p;
        p.orientation = MeshAxis::Z;
        p.verticalAperture = 20.0;
        p.horizontalAperture = 120.0;
        p.radius = 5.0;
        p.alpha = 1.0f;
        m_sonarVolume = std::make_unique<opengl::LumoraFOV>(gl, p);
    }
    // Applies the settings once more now that the meshes exist, so sensor placements are ready for
    // the first frame even if no settings signal has come.
    onConfigureVehicleGui(m_device->guiConfig());
    requestRepaint();
}

void DeviceVehicleRenderer::initialiseShaders(opengl::GLContext& gl)
{
    // A program that fails to load keeps id 0, and the draw methods skip their part when they see
    // it. Location -1 marks a program without a colour uniform.
    const auto load = [&gl](const char* name, Program& program, bool colour) {
        program.id = opengl::ShaderMgr::getProgram(QString::fromLatin1(name), gl);
        if (program.id == 0)
            return;
        program.model = gl->glGetUniformLocation(program.id, "model");
        program.view = gl->glGetUniformLocation(program.id, "view");
        program.projection = gl->glGetUniformLocation(program.id, "projection");
        program.colour = colour ? gl->glGetUniformLocation(program.id, "colour") : -1;
    };
    load("scene_wireframe", m_wireframe, true);
    load("scene_unlit", m_unlit, false);
    // Left at id 0 when transparency is not supported; paintGL does not take the transparent route
    // then.
    if (m_transparency->supported())
        load("scene_transparent_unlit", m_transparentUnlit, false);
    m_spotProgram = opengl::ShaderMgr::getProgram(QStringLiteral("vehicle_spotlight"), gl);
    m_geoGridProgram = opengl::ShaderMgr::getProgram(QStringLiteral("vehicle_geogrid"), gl);
}

void DeviceVehicleRenderer::resizeGL(opengl::GLContext&, int width, int height)
{
    m_viewport = QRect(0, 0, width, height);
    emit update();
}

// Needs the context current. Meshes not yet built are null and skipped. Program ids are only
// forgotten here, not deleted, and the zeros make the draw methods skip their work.
void DeviceVehicleRenderer::cleanup(opengl::GLContext& gl)
{
    for (opengl::Mesh* mesh : std::initializer_list<opengl::Mesh*>{
             m_grid.get(), m_xHead.get(), m_xShaft.get(), m_yHead.get(), m_yShaft.get(), m_zHead.get(),
             m_zShaft.get(), m_beam.get(), m_frustum.get(), m_sonarVolume.get()})
        if (mesh)
            mesh->cleanup(gl);
    m_models->cleanup(gl);
    m_chartRenderer->cleanupGL(gl);
    m_markerRenderer->cleanupGL(gl);
    m_transparency->cleanup(gl);
    m_wireframe = m_unlit = m_transparentUnlit = Program();
    m_spotProgram = m_geoGridProgram = 0;
}

// Called separately for the solid scene and for the volumes. Both calls come after the camera's
// advance in paintGL, so they see the same camera state.
void DeviceVehicleRenderer::matrices(QMatrix4x4& view, QMatrix4x4& projection)
{
    m_current->getMatrices(view, projection, m_viewport.size());
}

void DeviceVehicleRenderer::paintGL(opengl::GLContext& gl)
{
    const qint64 now = m_clock();
    // Seconds since the last frame, held between 0 and 0.2. A 16 ms frame gives 0.016; after a 5
    // second pause the camera moves by 0.2 seconds' worth instead of jumping, and a clock set back
    // gives 0.
    const float dt = std::min(float(now - m_lastFrame) / 1000.0f, 0.2f);
    m_current->advance(std::max(dt, 0.0f));
    m_lastFrame = now;
    // Covers a first paint that comes before any resizeGL.
    if (m_viewport.isEmpty())
        m_viewport = QRect(0, 0, gl.m_width, gl.m_height);
    // Uploads new meshes and frees removed ones before anything is drawn. The position does not
    // matter, as the model renderer's prepare ignores it.
    m_models->prepare(gl, app::GeoPosition(app::CLatLong(0.0, 0.0, 0.0)));

    // The costlier route is taken only if some visible model is translucent. Without support for
    // it, such models are drawn solid by drawVolumes.
    const bool transparent = m_transparencyAllowed && m_transparency->supported() && m_models->hasTransparentModel();
    m_lastFrameTransparent = transparent;
    if (transparent) {
        m_transparency->begin(gl);
        drawScene(gl);
        // The volumes are still tested against the solid scene but write no depth, so one does not
        // hide another behind it. Writing is turned on again afterwards, because glClear leaves
        // the depth buffer alone while the mask is off.
        gl->glDepthMask(GL_FALSE);
        drawVolumesTransparent(gl);
        gl->glDepthMask(GL_TRUE);
        m_transparency->end(gl);
    } else {
        gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl->glEnable(GL_DEPTH_TEST);
        // Set before the clear, which obeys the depth mask.
        gl->glDepthMask(GL_TRUE);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawScene(gl);
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        drawVolumes(gl);
    }
    m_models->finish(gl);
    // Leaves these states off for whatever draws in this context next.
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_CULL_FACE);
    gl->glDisable(GL_DEPTH_TEST);
}

// Draws everything solid, from the ground up: chart, grid or sensor outlines, lit spot, vehicle,
// markers. It sets its own viewport and clears with the background colour, so it works the same on
// both of paintGL's routes.
void DeviceVehicleRenderer::drawScene(opengl::GLContext& gl)
{
    QMatrix4x4 view;
    QMatrix4x4 projection;
    matrices(view, projection);
    gl->glViewport(m_viewport.x(), m_viewport.y(), m_viewport.width(), m_viewport.height());
    gl->glEnable(GL_DEPTH_TEST);
    gl->glEnable(GL_CULL_FACE);
    gl->glClearColor(float(m_background.redF()), float(m_background.greenF()), float(m_background.blueF()), 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Looked up every frame, so a chart that leaves the project stops being drawn.
    bool chartShown = false;
    if (m_device->guiConfig().chartDevice >= 0) {
        if (const std::shared_ptr<gui::DeviceChart> chart = findChart(m_device->guiConfig().chartDevice)) {
            m_chartRenderer->paintChart(chart, gl, m_device->getScenePosition(), QSizeF(kChartSquare, kChartSquare),
                                        m_seafloorMatrix, view, projection);
            chartShown = true;
        }
    }
    // Lines and arrows share one program; only model matrix, colour and line width change between
    // them. Blending is on because smoothed lines fade out at their edges through alpha.
    if (m_wireframe.id != 0) {
        gl->glUseProgram(m_wireframe.id);
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl->glEnable(GL_LINE_SMOOTH);
        gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
        uniformMatrix(gl, m_wireframe.projection, projection);
        uniformMatrix(gl, m_wireframe.view, view);
        const auto colour = [&](float r, float g, float b) { gl->glUniform4f(m_wireframe.colour, r, g, b, 1.0f); };
        // The plain grid is for a view without a chart; over a chart, drawGeoGrid draws lines tied
        // to the ground instead.
        if (m_showGrid && !chartShown) {
            // Coloured axis lines run over grid lines already drawn in the same plane. GL_LESS
            // would reject them at equal depth, so it is put back only after the grid.
            gl->glDepthFunc(GL_LEQUAL);
            uniformMatrix(gl, m_wireframe.model, m_seafloorMatrix);
            colour(0.208f, 0.553f, 0.871f);
            gl->glLineWidth(1.1f);
            m_grid->draw(gl, GL_FALSE);
            gl->glLineWidth(3.0f);
            colour(0.0f, 0.0f, 1.0f);
            m_grid->drawYaxis(gl);
            colour(1.0f, 0.0f, 0.0f);
            m_grid->drawXaxis(gl);
            gl->glDepthFunc(GL_LESS);
        }
        if (m_showAxes) {
            // An identity matrix: the arrows show the view's fixed axes and do not turn with the
            // vehicle.
            uniformMatrix(gl, m_wireframe.model, QMatrix4x4());
            gl->glLineWidth(1.4f);
            const auto arrowPair = [&](opengl::Cylinder& head, opengl::Cylinder& shaft, QVector3D bright,
                                       QVector3D dark) {
                colour(bright.x(), bright.y(), bright.z());
                head.draw(gl, GL_TRUE);
                shaft.draw(gl, GL_TRUE);
                colour(dark.x(), dark.y(), dark.z());
                head.draw_wireframe(gl);
                shaft.draw_wireframe(gl);
            };
            arrowPair(*m_xHead, *m_xShaft, {1.0f, 0.0f, 0.0f}, {0.56f, 0.17f, 0.17f});
            arrowPair(*m_yHead, *m_yShaft, {0.0f, 1.0f, 0.0f}, {0.33f, 0.42f, 0.18f});
            arrowPair(*m_zHead, *m_zShaft, {0.0f, 0.0f, 1.0f}, {0.0f, 0.75f, 1.0f});
        }
        if (m_showFrustum) {
            gl->glLineWidth(1.4f);
            uniformMatrix(gl, m_wireframe.model, m_frustumMatrix);
            colour(1.0f, 1.0f, 1.0f);
            m_frustum->draw_wireframe(gl);
        }
        if (m_showSonarVolume) {
            // Changes from onSetLumoraParams reach the mesh here, where a context is at hand, and
            // before the outline and the filled volume are drawn.
            if (m_sonarDirty) {
                m_sonarVolume->setNewDimensions(gl);
                m_sonarDirty = false;
            }
            gl->glLineWidth(1.4f);
            uniformMatrix(gl, m_wireframe.model, m_sonarMatrix);
            colour(1.0f, 1.0f, 1.0f);
            m_sonarVolume->draw_wireframe(gl);
        }
        gl->glDisable(GL_LINE_SMOOTH);
        gl->glUseProgram(0);
    }
    if (m_showGrid && chartShown)
        drawGeoGrid(gl, view, projection);
    if (m_showBeam)
        drawSpot(gl, view, projection);
    // Culling has to be on from here: drawVolumes relies on it to draw the back and front faces
    // separately.
    gl->glEnable(GL_CULL_FACE);
    gl->glCullFace(GL_BACK);
    // At this point only opaque models are drawn, or the box; translucent ones follow after the
    // sensor volumes.
    m_models->paintVehicle(gl, m_device->rotation(), view, projection);
    if (m_showMarkers)
        m_markerRenderer->paintMarkers(gl, m_device->getScenePosition(), view, projection);
}

// Lights the sea floor where the beam falls, by drawing the grid's filled surface with a spotlight
// shader. It works with the grid hidden too, since it uses only the mesh's surface. Position and
// direction come from placeSensors, so they match the cone that is drawn.
void DeviceVehicleRenderer::drawSpot(opengl::GLContext& gl, const QMatrix4x4& view, const QMatrix4x4& projection)
{
    if (m_spotProgram == 0)
        return;
    const GLuint p = m_spotProgram;
    const auto at = [&](const char* name) { return gl->glGetUniformLocation(p, name); };
    gl->glUseProgram(p);
    uniformMatrix(gl, at("model"), m_seafloorMatrix);
    uniformMatrix(gl, at("view"), view);
    uniformMatrix(gl, at("projection"), projection);
    const QVector3D eye = m_current->getPosition();
    gl->glUniform3f(at("eyePosition"), eye.x(), eye.y(), eye.z());
    gl->glUniform3f(at("spotLight.base.ambient"), 0.1f, 0.1f, 0.1f);
    gl->glUniform3f(at("spotLight.base.diffuse"), 242.0f / 255.0f, 235.0f / 255.0f, 151.0f / 255.0f);
    gl->glUniform3f(at("spotLight.base.specular"), 1.0f, 1.0f, 1.0f);
    gl->glUniform3f(at("spotLight.position"), m_spotPosition.x(), m_spotPosition.y(), m_spotPosition.z());
    gl->glUniform3f(at("spotLight.direction"), m_spotDirection.x(), m_spotDirection.y(), m_spotDirection.z());
    // The cut-off is taken from the cone mesh itself, so the edge of the spot keeps to the cone's
    // opening.
    gl->glUniform1f(at("spotLight.cosCutOff"), m_beam->getCosHalfAperture());
    const opengl::Material::Properties m = m_material.getMaterial();
    gl->glUniform3f(at("material.ambient"), m.ambient.x(), m.ambient.y(), m.ambient.z());
    gl->glUniform3f(at("material.diffuse"), m.diffuse.x(), m.diffuse.y(), m.diffuse.z());
    gl->glUniform3f(at("material.specular"), m.specular.x(), m.specular.y(), m.specular.z());
    gl->glUniform1f(at("material.shininess"), m.shininess);
    gl->glUniform4f(at("backgroundcolour"), float(m_background.redF()), float(m_background.greenF()),
                    float(m_background.blueF()), 0.0f);
    // Pushes the surface slightly back in depth, so the grid lines already drawn in the same plane
    // are not covered or left flickering.
    gl->glEnable(GL_POLYGON_OFFSET_FILL);
    gl->glPolygonOffset(1.0f, 1.0f);
    m_grid->drawSurface(gl);
    gl->glDisable(GL_POLYGON_OFFSET_FILL);
    gl->glPolygonOffset(0.0f, 0.0f);
    gl->glUseProgram(0);
}

// Draws the ground-fixed grid over a chart. The vertices depend on where the vehicle is, so they
// are worked out and uploaded anew on each call.
void DeviceVehicleRenderer::drawGeoGrid(opengl::GLContext& gl, const QMatrix4x4& view, const QMatrix4x4& projection)
{
    // Done before the vertices are built, so the grid's origin is within reach of the vehicle and
    // the offsets stay small enough for float.
    updateGeoOrigin();
    if (m_geoGridProgram == 0)
        return;
    const std::vector<QVector3D> vertices = geoGridVertices(m_geoOrigin, m_device->getScenePosition());
    // Vertex array calls are not part of QOpenGLFunctions, hence the extra functions. Both early
    // returns come before any GL state has changed.
    auto* extra = gl.m_context ? gl.m_context->extraFunctions() : nullptr;
    if (!extra)
        return;
    const GLuint p = m_geoGridProgram;
    gl->glUseProgram(p);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl->glDepthFunc(GL_LEQUAL);
    gl->glLineWidth(3.0f);
    gl->glUniform2f(gl->glGetUniformLocation(p, "gridSize"), kChartSquare, kChartSquare);
    uniformMatrix(gl, gl->glGetUniformLocation(p, "projection"), projection);
    uniformMatrix(gl, gl->glGetUniformLocation(p, "view"), view);
    uniformMatrix(gl, gl->glGetUniformLocation(p, "model"), translation(0.0f, -m_seafloorDepth, 0.0f));
    gl->glUniform3f(gl->glGetUniformLocation(p, "colour"), 0.208f, 0.553f, 0.871f);
    // Core profiles draw only from buffer objects: a small stream buffer.
    GLuint vao = 0;
    GLuint vbo = 0;
    extra->glGenVertexArrays(1, &vao);
    extra->glBindVertexArray(vao);
    gl->glGenBuffers(1, &vbo);
    gl->glBindBuffer(GL_ARRAY_BUFFER, vbo);
    gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(QVector3D)), vertices.data(),
                     GL_STREAM_DRAW);
    gl->glEnableVertexAttribArray(0);
    // Tightly packed: 12 is the size of a QVector3D, three floats of 4 bytes.
    gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    gl->glDrawArrays(GL_LINES, 0, GLsizei(vertices.size()));
    gl->glDisableVertexAttribArray(0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    extra->glBindVertexArray(0);
    // Both objects last for this one call, so cleanup has nothing of the grid's to release.
    gl->glDeleteBuffers(1, &vbo);
    extra->glDeleteVertexArrays(1, &vao);
    gl->glUseProgram(0);
    // Line width, depth test and smoothing go back to what the rest of the scene expects; GL_LESS
    // in particular is assumed by later drawing.
    gl->glLineWidth(1.0f);
    gl->glDepthFunc(GL_LESS);
    gl->glDisable(GL_LINE_SMOOTH);
}

// The route with plain blending. It follows drawScene in the same frame and needs its depth
// buffer, so that volumes behind the vehicle stay hidden.
void DeviceVehicleRenderer::drawVolumes(opengl::GLContext& gl)
{
    QMatrix4x4 view;
    QMatrix4x4 projection;
    matrices(view, projection);
    if (m_unlit.id != 0) {
        gl->glUseProgram(m_unlit.id);
        uniformMatrix(gl, m_unlit.projection, projection);
        uniformMatrix(gl, m_unlit.view, view);
        // Blending needs the far side first. Culling front faces draws the inside of the volume,
        // and the second pass lays the outside over it; the other way round, the depth test would
        // reject the inside.
        const auto twoSided = [&](opengl::Mesh& mesh, const QMatrix4x4& model) {
            uniformMatrix(gl, m_unlit.model, model);
            gl->glCullFace(GL_FRONT);
            mesh.draw(gl, GL_TRUE);
            gl->glCullFace(GL_BACK);
            mesh.draw(gl, GL_TRUE);
        };
        if (m_showSonarVolume)
            twoSided(*m_sonarVolume, m_sonarMatrix);
        if (m_showFrustum)
            twoSided(*m_frustum, m_frustumMatrix);
        if (m_showBeam)
            twoSided(*m_beam, m_coneMatrix);
        gl->glUseProgram(0);
    }
    // Draws the models as solid, whatever their alpha. Opaque ones were drawn by drawScene already
    // and lie at the same depth, so this pass serves the translucent ones when real transparency
    // is not to be had.
    m_models->paintModels(gl, m_device->rotation(), view, projection, false);
}

// The counterpart of drawVolumes for the order-independent route, to be called only between begin
// and end of m_transparency. The order of the volumes does not matter here.
void DeviceVehicleRenderer::drawVolumesTransparent(opengl::GLContext& gl)
{
    QMatrix4x4 view;
    QMatrix4x4 projection;
    matrices(view, projection);
    // With culling off, one draw gives both the near and the far faces, so the two passes of
    // drawVolumes are not needed.
    gl->glDisable(GL_CULL_FACE);
    if (m_transparentUnlit.id != 0) {
        gl->glUseProgram(m_transparentUnlit.id);
        uniformMatrix(gl, m_transparentUnlit.projection, projection);
        uniformMatrix(gl, m_transparentUnlit.view, view);
        const auto once = [&](opengl::Mesh& mesh, const QMatrix4x4& model) {
            uniformMatrix(gl, m_transparentUnlit.model, model);
            mesh.draw(gl, GL_TRUE);
        };
        if (m_showFrustum)
            once(*m_frustum, m_frustumMatrix);
        if (m_showSonarVolume)
            once(*m_sonarVolume, m_sonarMatrix);
        if (m_showBeam)
            once(*m_beam, m_coneMatrix);
        gl->glUseProgram(0);
    }
    // Only translucent models, with their own alpha; the opaque ones are in the scene already.
    // This call turns back-face culling on again for itself.
    m_models->paintModels(gl, m_device->rotation(), view, projection, true);
}

} // namespace vehicle
