/*
 * Turns mouse, wheel, key and zoom input into view and projection matrices for three ways of
 * looking at one vehicle, which sits at the scene's origin. Orbit drags and held movement keys are
 * merely recorded by the event handlers; advance() applies them with the frame's time step, and
 * getMatrices() reads the resulting pose, so within a frame advance() has to come first. The orbit
 * camera keeps its pose in scene metres, while the marker and free cameras start from geographic
 * positions and convert them relative to the vehicle on each call. Loaded settings are
 * range-checked before they replace the current pose.
 */
#include "devices/vehicle/render/VehicleCameras.h"

#include "devices/vehicle/model/DeviceVehicle.h"

#include "application/geodesy/GeoPosition.h"
#include "application/geodesy/Geodesy.h"
#include "application/project/ProjectSettings.h"
#include "application/settings/AppSettings.h"
#include "application/shell/MainWindowAccess.h"
#include "opengl/render/ViewProperties.h"

#include <boost/property_tree/ptree.hpp>

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.14159265f;

// A stored real that is not a finite number keeps the current value.
float finiteOr(const boost::property_tree::ptree& node, const char* key, float current)
{
    // A missing key or text that doesn't parse yields the current value through get's default. The
    // finite test matters because std::clamp, which several callers apply next, lets a NaN through
    // unchanged.
    const float value = node.get<float>(key, current);
    return std::isfinite(value) ? value : current;
}

double finiteOr(const boost::property_tree::ptree& node, const char* key, double current)
{
    const double value = node.get<double>(key, current);
    return std::isfinite(value) ? value : current;
}

// Takes the difference of two earth-centred positions, not a position. Callers subtract before
// this narrows to float, since at 6.4 million metres a float can only step by 0.5 m.
QVector3D sceneVector(const QMatrix4x4& frame, const app::Vec3& d)
{
    QVector3D v = frame.map(QVector3D(float(d.x), float(d.y), float(d.z)));
    // The scene counts x towards west, so the frame's x has to change sign.
    v.setX(-v.x());
    return v;
}

// Brings a heading into 0 to 360: -90 gives 270 and 725 gives 5. A tiny negative angle can round
// up to exactly 360, which is left as it is.
float wrapDegrees(float degrees)
{
    // fmod of an infinity is NaN, which would pass both loops and poison the heading for good.
    if (!std::isfinite(degrees))
        return 0.0f;
    degrees = std::fmod(degrees, 360.0f);
    while (degrees < 0.0f)
        degrees += 360.0f;
    while (degrees > 360.0f)
        degrees -= 360.0f;
    return degrees;
}

// Borrows the project's own list, null when no project exists. Use it at once and don't keep it.
const std::vector<std::shared_ptr<ChartMarker>>* projectMarkers()
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project ? &project->chartMarkers() : nullptr;
}

} // namespace

// The base class calls this through m_input at each use instead of caching the result, so a
// changed mouse setting applies from the next movement. Without settings the defaults of
// CameraInput stand.
CameraInput applicationCameraInput()
{
    CameraInput input;
    if (const std::shared_ptr<app::AppSettings> settings = app::getAppSettings()) {
        input.sensitivity = settings->input.mouseSensitivity;
        input.invert = settings->input.invertMouse;
    }
    return input;
}

// Qt reports 120 per wheel notch. Adding 0.5 and flooring rounds halves upwards: 60 gives 1, 59
// gives 0, -60 gives 0 and -120 gives -1.
int wheelSteps(int angleDeltaY) { return int(std::floor(double(angleDeltaY) / 120.0 + 0.5)); }

// Gives the up vector at right angles to the line of sight, not normalised. The line must not be
// vertical: the first cross product would then be zero and lookAt would have no up direction. The
// orbit camera's elevation limit and the free camera's separate pitch rotation exist alongside
// this rule.
QVector3D cameraUp(const QVector3D& eye, const QVector3D& target)
{
    const QVector3D f = target - eye;
    const QVector3D s = QVector3D::crossProduct(f, QVector3D(0.0f, 1.0f, 0.0f));
    return QVector3D::crossProduct(s, f);
}

// ---- base -------------------------------------------------------------------------

VehicleCamera::VehicleCamera(std::shared_ptr<gui::DeviceVehicle> vehicle, CameraInputSource input)
    : m_vehicle(std::move(vehicle)), m_input(input ? std::move(input) : CameraInputSource(&applicationCameraInput))
{
}

// The override cursor belongs to the whole application, so a camera destroyed in mid-drag has to
// give it back.
VehicleCamera::~VehicleCamera() { releaseCursor(); }

CameraInput VehicleCamera::input() const { return m_input(); }

// Called again on each move of a drag. Qt stacks override cursors, so m_cursorHeld allows one push
// only, to be matched by the single pop in releaseCursor(); a different shape replaces the top
// entry in place.
void VehicleCamera::holdCursor(Qt::CursorShape shape)
{
    if (m_cursorHeld) {
        if (QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() != shape)
            QGuiApplication::changeOverrideCursor(QCursor(shape));
        return;
    }
    QGuiApplication::setOverrideCursor(QCursor(shape));
    m_cursorHeld = true;
}

void VehicleCamera::releaseCursor()
{
    if (!m_cursorHeld)
        return;
    QGuiApplication::restoreOverrideCursor();
    m_cursorHeld = false;
}

// ---- orbit --------------------------------------------------------------------------

OrbitCamera::OrbitCamera(std::shared_ptr<gui::DeviceVehicle> vehicle, CameraInputSource input)
    : VehicleCamera(std::move(vehicle), std::move(input))
{
    reset();
}

// The eye set here serves only until the next advance(), which derives it from the angles: azimuth
// pi puts it south of the vehicle, at about (0, 1.74, -3.60) for distance 4.
void OrbitCamera::reset()
{
    m_distance = 4.0f;
    m_azimuth = kPi;
    m_elevation = kPi / 7.0f;
    m_target = QVector3D(0.0f, 0.0f, 0.0f);
    m_eye = QVector3D(0.0f, 0.0f, -4.0f);
    m_fov = 70.0f;
    emit updateRequested();
}

void OrbitCamera::advance(float dt)
{
    // Returning early leaves the pending drag stored, so it is applied by the next frame with a
    // real time step instead of being multiplied by zero and lost.
    if (dt == 0.0f)
        return;
    if (m_rotationPending) {
        applyRotation(m_rotation, dt);
        m_rotation = QPointF();
        m_rotationPending = false;
    }
    if (m_panPending) {
        // The pan directions come from the eye of the previous pose, so this has to precede the
        // new eye below. Moving the target alone is enough, since the eye is then rebuilt around
        // it.
        const QVector3D f = m_target - m_eye;
        const QVector3D side = QVector3D::crossProduct(f, QVector3D(0.0f, 1.0f, 0.0f)).normalized();
        const QVector3D up = QVector3D::crossProduct(side, f).normalized();
        m_target += (side * float(m_pan.x()) + up * float(m_pan.y())) * dt;
        for (int i = 0; i < 3; ++i) {
            const float c = m_target[i];
            // A NaN would survive the clamp, so it is tested first and that axis returns to the
            // vehicle.
            m_target[i] = std::isfinite(c) ? std::clamp(c, -kMaxTargetOffset, kMaxTargetOffset) : 0.0f;
        }
        m_pan = QPointF();
        m_panPending = false;
    }
    // Azimuth runs from +z towards +x and elevation rises from the horizontal plane. This runs
    // even with no drag pending, which is how a zoom or reset reaches the eye.
    m_eye = m_target + m_distance * QVector3D(std::sin(m_azimuth) * std::cos(m_elevation), std::sin(m_elevation),
                                              std::cos(m_azimuth) * std::cos(m_elevation));
}

void OrbitCamera::applyRotation(QPointF delta, float dt)
{
    const CameraInput in = input();
    m_azimuth += float(delta.x()) * dt * in.sensitivity;
    const float pitch = float(delta.y()) * dt * in.sensitivity;
    // The delta is the old pointer position minus the new one, so dragging down gives a negative
    // pitch and, without inversion, raises the eye.
    m_elevation += in.invert ? pitch : -pitch;
    // Has to come before the loops: infinity minus two pi is still infinity, and the loop would
    // never end.
    if (!std::isfinite(m_azimuth))
        m_azimuth = kPi;
    // Whole turns leave the sine and cosine alone, so 7.0 becomes about 0.72 without a jump in the
    // view. Keeping the angle small keeps its float precision.
    while (m_azimuth > kTwoPi)
        m_azimuth -= kTwoPi;
    while (m_azimuth < -kTwoPi)
        m_azimuth += kTwoPi;
    m_elevation = std::isfinite(m_elevation) ? std::clamp(m_elevation, -kElevationLimit, kElevationLimit) : 0.0f;
}

void OrbitCamera::trackMouse(QMouseEvent* event)
{
    const QPointF screen = event->screenPos();
    if (event->buttons() & Qt::LeftButton) {
        holdCursor(Qt::ClosedHandCursor);
        // The first event of a drag measures from itself, giving a zero delta, so the view doesn't
        // jump from where the previous drag ended.
        if (m_firstMove) {
            m_last = screen;
            m_firstMove = false;
        }
        m_rotation = m_last - screen;
        m_rotationPending = true;
    } else if (event->buttons() & Qt::MiddleButton) {
        holdCursor(Qt::SizeAllCursor);
        if (m_firstMove) {
            m_last = screen;
            m_firstMove = false;
        }
        // Screen y grows downwards, hence the opposite order for y. A move from (100, 100) to
        // (110, 105) gives (-10, 5): the target goes left and up, so the scene follows the pointer
        // right and down.
        m_pan = QPointF(m_last.x() - screen.x(), screen.y() - m_last.y());
        m_panPending = true;
    } else {
        return;
    }
    m_last = screen;
    emit updateRequested();
}

// Returns false even for events it has used, unlike the free camera, which claims its key and
// mouse button events.
bool OrbitCamera::handleEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
        trackMouse(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::MiddleButton) {
            releaseCursor();
            // Ends the drag, so that the next press takes a fresh starting point.
            m_firstMove = true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            reset();
        break;
    case QEvent::Wheel:
        zoom(wheelSteps(static_cast<QWheelEvent*>(event)->angleDelta().y()));
        break;
    default:
        break;
    }
    return false;
}

// Positive steps move closer, and a step grows with distance. From 4 m one step is exp(0.5), about
// 1.65 m; from 6 m it would be 12.2 m and is cut to 3 m. The distance limits apply afterwards, and
// the eye itself moves at the next advance().
void OrbitCamera::zoom(int steps)
{
    const float step = std::clamp(std::exp(m_distance - 3.5f) * float(steps), -3.0f, 3.0f);
    m_distance = std::clamp(m_distance - step, kMinDistance, kMaxDistance);
    emit updateRequested();
}

void OrbitCamera::onPropertyChanged(int key, QVariant)
{
    if (key == opengl::ePropertyZoomIn) {
        zoom(1);
    } else if (key == opengl::ePropertyZoomOut) {
        zoom(-1);
    } else if (key == opengl::ePropertyZoomReset) {
        // Restores the distance only; angles, target and lens stay, whereas a double click resets
        // them all.
        m_distance = 4.0f;
        emit updateRequested();
    }
}

void OrbitCamera::getMatrices(QMatrix4x4& view, QMatrix4x4& projection, QSize viewport)
{
    view.setToIdentity();
    view.lookAt(m_eye, m_target, cameraUp(m_eye, m_target));
    projection.setToIdentity();
    // A viewport of zero height would divide by zero, so it counts as square.
    const float aspect = viewport.height() > 0 ? float(viewport.width()) / float(viewport.height()) : 1.0f;
    projection.perspective(m_fov, aspect, 0.1f, 1000.0f);
}

// Stores the eye and target, not the angles and distance; loadSettings() works those back out.
void OrbitCamera::saveSettings(boost::property_tree::ptree& node) const
{
    boost::property_tree::ptree child;
    child.put("cameraFOV", m_fov);
    child.put("camera_position_X", m_eye.x());
    child.put("camera_position_Y", m_eye.y());
    child.put("camera_position_Z", m_eye.z());
    child.put("target_position_X", m_target.x());
    child.put("target_position_Y", m_target.y());
    child.put("target_position_Z", m_target.z());
    node.put_child("orbit_camera", child);
}

void OrbitCamera::loadSettings(const boost::property_tree::ptree& node)
{
    const auto child = node.get_child_optional("orbit_camera");
    if (!child)
        return;
    // A lens outside what a perspective takes would leave the view black.
    const int fov = child->get<int>("cameraFOV", int(m_fov));
    if (fov >= 1 && fov <= 179)
        m_fov = float(fov);
    const QVector3D eye(finiteOr(*child, "camera_position_X", m_eye.x()), finiteOr(*child, "camera_position_Y", m_eye.y()),
                        finiteOr(*child, "camera_position_Z", m_eye.z()));
    const QVector3D target(finiteOr(*child, "target_position_X", m_target.x()),
                           finiteOr(*child, "target_position_Y", m_target.y()),
                           finiteOr(*child, "target_position_Z", m_target.z()));
    const QVector3D v = eye - target;
    const bool targetInReach = std::abs(target.x()) <= kMaxTargetOffset && std::abs(target.y()) <= kMaxTargetOffset &&
                               std::abs(target.z()) <= kMaxTargetOffset;
    // Eye and target are taken together or not at all. If they coincide there is no direction to
    // derive angles from, and finite coordinates can still overflow in the length.
    if (targetInReach && std::isfinite(v.length()) && v.length() > 0.0f) {
        m_eye = eye;
        m_target = target;
        m_distance = std::clamp(v.length(), kMinDistance, kMaxDistance);
        // Inverts the eye formula in advance(), so the restored pose survives the next frame,
        // apart from the limits.
        m_azimuth = std::atan2(v.x(), v.z());
        QMatrix4x4 turn;
        // Turning by minus the azimuth brings the offset into the y-z plane, where elevation is a
        // plain angle. For (3, 4, 0) the azimuth is 90 degrees, the turned offset is (0, 4, 3),
        // and the elevation is about 53 degrees before clamping.
        turn.rotate(-m_azimuth * 180.0f / kPi, 0.0f, 1.0f, 0.0f);
        const QVector3D flat = turn.map(v);
        m_elevation = std::clamp(std::atan2(flat.y(), flat.z()), -kElevationLimit, kElevationLimit);
    }
    emit updateRequested();
}

// ---- marker -------------------------------------------------------------------------

MarkerCamera::MarkerCamera(std::shared_ptr<gui::DeviceVehicle> vehicle, CameraInputSource input)
    : VehicleCamera(std::move(vehicle), std::move(input))
{
    if (app::ProjectSettings* project = app::ProjectSettings::instance()) {
        // Both signals lead to the same check, because either may mean that the selected marker
        // has left the project.
        connect(project, &app::ProjectSettings::chartMarkersUpdated, this, &MarkerCamera::onMarkersUpdated);
        connect(project, &app::ProjectSettings::chartMarkersCleared, this, &MarkerCamera::onMarkersUpdated);
    }
}

// The elevation is in degrees here, not radians as in the orbit camera. The selected marker is
// kept.
void MarkerCamera::reset()
{
    m_elevation = 30.0f;
    m_distance = 2.0f;
}

void MarkerCamera::setDistance(float distance) { m_distance = std::clamp(distance, kMinDistance, kMaxDistance); }

bool MarkerCamera::handleEvent(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        reset();
    else if (event->type() == QEvent::Wheel)
        setDistance(m_distance - float(wheelSteps(static_cast<QWheelEvent*>(event)->angleDelta().y())));
    return false;
}

void MarkerCamera::onPropertyChanged(int key, QVariant)
{
    if (key == opengl::ePropertyZoomIn)
        setDistance(m_distance - 1.0f);
    else if (key == opengl::ePropertyZoomOut)
        setDistance(m_distance + 1.0f);
    else if (key == opengl::ePropertyZoomReset)
        m_distance = 2.0f;
}

// Computes the whole pose afresh from the current vehicle position, so the view follows the
// vehicle without any stored geographic state. Either the vehicle or the marker is the base that
// the eye stands behind, and the other is the target.
void MarkerCamera::getMatrices(QMatrix4x4& view, QMatrix4x4& projection, QSize viewport)
{
    const app::GeoPosition& v = m_vehicle->getScenePosition();
    QMatrix4x4 frame;
    app::latLongFrameMatrix(v.position(), 0.0, frame);
    QVector3D target;
    QVector3D base;
    bool aimed = false;
    if (m_marker) {
        const ::CLatLong at = m_marker->getPosition();
        // The marker is given the vehicle's altitude, so only its horizontal place steers the
        // view.
        const app::GeoPosition marker(app::CLatLong(at.latitude, at.longitude, v.position().altitude()));
        const app::Vec3 d = marker.xyz() - v.xyz();
        // Compares squares: 4e8 is 20 km squared. A marker 12 km east and 9 km north is 15 km away
        // and is aimed at; one at 21 km gives 4.41e8 and falls back to the heading view.
        if (d.x * d.x + d.y * d.y + d.z * d.z < 4e8) {
            // The vehicle is the origin, so whichever of base and target isn't set here stays zero
            // and stands for the vehicle.
            const QVector3D toMarker = sceneVector(frame, d);
            if (m_vehicle->guiConfig().invertMarkerCamera)
                base = toMarker;
            else
                target = toMarker;
            aimed = true;
        }
    }
    // With no usable marker, looks at a point 100 m ahead of the vehicle. Heading 90 gives x =
    // -100, which is east because x points west.
    if (!aimed) {
        QMatrix4x4 turn;
        turn.rotate(-m_vehicle->heading(), 0.0f, 1.0f, 0.0f);
        target = turn.map(QVector3D(0.0f, 0.0f, 100.0f));
        base = QVector3D();
    }
    QVector3D dir = (target - base).normalized();
    // A marker exactly at the vehicle leaves no direction, so north is used; otherwise the eye
    // would sit straight above the target and cameraUp() would return zero.
    if (dir.isNull())
        dir = QVector3D(0.0f, 0.0f, 1.0f);
    const float e = m_elevation * kPi / 180.0f;
    // At the reset values, 2 m and 30 degrees, the eye is about 1.73 m behind the base and 1 m
    // above it.
    m_lastEye = base - m_distance * std::cos(e) * dir + QVector3D(0.0f, m_distance * std::sin(e), 0.0f);
    view.setToIdentity();
    view.lookAt(m_lastEye, target, cameraUp(m_lastEye, target));
    projection.setToIdentity();
    const float aspect = viewport.height() > 0 ? float(viewport.width()) / float(viewport.height()) : 1.0f;
    projection.perspective(90.0f, aspect, 0.01f, 500.0f);
}

// The marker is saved as its place in the project's list, with -1 for none, so it is found again
// only if the list has the same order on loading.
void MarkerCamera::saveSettings(boost::property_tree::ptree& node) const
{
    int index = -1;
    if (const auto* markers = projectMarkers()) {
        const auto found = std::find(markers->begin(), markers->end(), m_marker);
        if (m_marker && found != markers->end())
            index = int(found - markers->begin());
    }
    node.put("selected_marker_index", index);
}

// The project's markers have to be present before this runs. An index outside the list, -1
// included, leaves the current selection alone.
void MarkerCamera::loadSettings(const boost::property_tree::ptree& node)
{
    const int index = node.get<int>("selected_marker_index", -1);
    const auto* markers = projectMarkers();
    if (markers && index >= 0 && std::size_t(index) < markers->size())
        m_marker = (*markers)[std::size_t(index)];
}

// The shared pointer would keep a removed marker alive and aimed at. Dropping it sends
// getMatrices() back to the heading view.
void MarkerCamera::onMarkersUpdated()
{
    const auto* markers = projectMarkers();
    if (m_marker && (!markers || std::find(markers->begin(), markers->end(), m_marker) == markers->end()))
        m_marker.reset();
}

// ---- free ---------------------------------------------------------------------------

VehicleFreeCamera::VehicleFreeCamera(std::shared_ptr<gui::DeviceVehicle> vehicle, CameraInputSource input)
    : VehicleCamera(std::move(vehicle), std::move(input))
{
    reset();
}

void VehicleFreeCamera::reset()
{
    m_heading = 0.0f;
    m_pitch = 0.0f;
    m_fov = 70.0f;
    const app::GeoPosition& v = m_vehicle->getScenePosition();
    app::GeoPosition behind;
    // The heading was just set to 0, so -5 m along it is 5 m south, with the vehicle in front of
    // the camera.
    const app::CLatLong at = behind.setXYZ(v.pointAtBearing(m_heading, -5.0));
    m_latitude = at.latitude();
    m_longitude = at.longitude();
    m_altitude = v.position().altitude() + 1.5;
    // Height is held relative to the vehicle: the eye rises and sinks with it, while latitude and
    // longitude stay put.
    m_heightOffset = 1.5f;
    m_strafe = m_forward = 0.0f;
    m_strafeSpeed = m_forwardSpeed = 0.0f;
}

// The target lies 100 m along the heading and leaves pitch out, which keeps the line of sight away
// from the vertical that cameraUp() can't handle.
void VehicleFreeCamera::eyeAndTarget(QVector3D& eye, QVector3D& target)
{
    const app::GeoPosition& v = m_vehicle->getScenePosition();
    const app::GeoPosition c(app::CLatLong(m_latitude, m_longitude, v.position().altitude() + m_heightOffset));
    QMatrix4x4 frame;
    app::latLongFrameMatrix(v.position(), 0.0, frame);
    eye = sceneVector(frame, c.xyz() - v.xyz());
    target = sceneVector(frame, c.pointAtBearing(m_heading, 100.0) - v.xyz());
}

void VehicleFreeCamera::getMatrices(QMatrix4x4& view, QMatrix4x4& projection, QSize viewport)
{
    QVector3D eye;
    QVector3D target;
    eyeAndTarget(eye, target);
    QMatrix4x4 look;
    look.lookAt(eye, target, cameraUp(eye, target));
    QMatrix4x4 pitch;
    pitch.rotate(-m_pitch, 1.0f, 0.0f, 0.0f);
    // The pitch is applied after the look-at, in the camera's own axes, so a positive pitch looks
    // up whatever the heading.
    view = pitch * look;
    projection.setToIdentity();
    const float aspect = viewport.height() > 0 ? float(viewport.width()) / float(viewport.height()) : 1.0f;
    projection.perspective(m_fov, aspect, 0.01f, 500.0f);
}

QVector3D VehicleFreeCamera::getPosition()
{
    QVector3D eye;
    QVector3D target;
    eyeAndTarget(eye, target);
    return eye;
}

bool VehicleFreeCamera::handleEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // During mouse look a right press ends it, even with the left button still down; the later
        // left release then finds nothing to undo.
        if (m_mouseLook) {
            if (mouse->buttons() & Qt::RightButton) {
                m_mouseLook = false;
                releaseCursor();
            }
        } else if (mouse->buttons() & Qt::LeftButton) {
            holdCursor(Qt::BlankCursor);
            m_anchor = mouse->globalPos();
            m_mouseLook = true;
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_mouseLook && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_mouseLook = false;
            releaseCursor();
        }
        return true;
    case QEvent::MouseMove: {
        if (!m_mouseLook)
            return true;
        const QPoint p = static_cast<QMouseEvent*>(event)->globalPos();
        const CameraInput in = input();
        const float dx = float(p.x() - m_anchor.x()) * in.sensitivity;
        float dy = float(p.y() - m_anchor.y()) * in.sensitivity;
        if (!in.invert)
            dy = -dy;
        m_heading = wrapDegrees(m_heading + dx);
        m_pitch = std::clamp(m_pitch + dy, -89.99f, 89.99f);
        // Putting the pointer back lets a drag go on past the screen edge. The warp can raise a
        // move event of its own, which arrives at the anchor, adds nothing and, thanks to this
        // test, causes no further warp.
        if (p != m_anchor)
            QCursor::setPos(m_anchor);
        return true;
    }
    case QEvent::KeyPress: {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_W:
            // The direction stays within -1 to 1. With S held at -1, pressing W gives 0, and a
            // repeated W press gives 1; further repeats change nothing.
            if (m_forward <= 0.0f)
                m_forward += 1.0f;
            break;
        case Qt::Key_S:
            if (m_forward >= 0.0f)
                m_forward -= 1.0f;
            break;
        case Qt::Key_D:
            if (m_strafe <= 0.0f)
                m_strafe += 1.0f;
            break;
        case Qt::Key_A:
            if (m_strafe >= 0.0f)
                m_strafe -= 1.0f;
            break;
        default:
            break;
        }
        return true;
    }
    case QEvent::KeyRelease: {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_W:
            // Clears only its own direction, so releasing W doesn't stop a movement that S has
            // since taken over.
            if (m_forward > 0.0f)
                m_forward = 0.0f;
            break;
        case Qt::Key_S:
            if (m_forward < 0.0f)
                m_forward = 0.0f;
            break;
        case Qt::Key_D:
            if (m_strafe > 0.0f)
                m_strafe = 0.0f;
            break;
        case Qt::Key_A:
            if (m_strafe < 0.0f)
                m_strafe = 0.0f;
            break;
        default:
            break;
        }
        return true;
    }
    case QEvent::Wheel:
        m_fov = std::clamp(m_fov - float(wheelSteps(static_cast<QWheelEvent*>(event)->angleDelta().y())), kMinFov,
                           kMaxFov);
        return false;
    default:
        return false;
    }
}

// Stops movement without waiting for key releases, which would otherwise be the only thing to
// clear a held direction.
void VehicleFreeCamera::releaseInput()
{
    m_strafe = m_forward = 0.0f;
    m_strafeSpeed = m_forwardSpeed = 0.0f;
}

// Speed builds up while a key is held and drops to zero at once when its direction clears. With W
// held and steps of 0.5, speeds of 0.5, 1.0 and 1.5 move the camera 0.25, 0.5 and 0.75 m, if
// kMaxSpeed allows. Forward movement takes precedence over strafing.
void VehicleFreeCamera::advance(float dt)
{
    if (dt == 0.0f)
        return;
    m_strafeSpeed = m_strafe == 0.0f ? 0.0f : std::clamp(m_strafeSpeed + m_strafe * dt, -kMaxSpeed, kMaxSpeed);
    m_forwardSpeed = m_forward == 0.0f ? 0.0f : std::clamp(m_forwardSpeed + m_forward * dt, -kMaxSpeed, kMaxSpeed);
    if (m_forwardSpeed != 0.0f)
        move(QVector3D(0.0f, 0.0f, -m_forwardSpeed * dt));
    else if (m_strafeSpeed != 0.0f)
        move(QVector3D(m_strafeSpeed * dt, 0.0f, 0.0f));
}

// The displacement is in camera axes, with -z ahead. It is turned by the pitch, expressed in
// earth-centred axes and added to the position, so moving 1 m ahead at a pitch of 30 degrees
// climbs 0.5 m.
void VehicleFreeCamera::move(const QVector3D& displacement)
{
    const app::GeoPosition& v = m_vehicle->getScenePosition();
    app::GeoPosition c(app::CLatLong(m_latitude, m_longitude, v.position().altitude() + m_heightOffset));
    const app::Vec3 at = c.xyz();
    const app::Vec3 up = at.normalized();
    const app::Vec3 back = (at - c.pointAtBearing(m_heading, 100.0)).normalized();
    const app::Vec3 side = cross(back, up).normalized();
    // transpose(Rx(-pitch) * B) = transpose(B) * Rx(pitch).
    QMatrix4x4 pitch;
    pitch.rotate(m_pitch, 1.0f, 0.0f, 0.0f);
    const QVector3D d = pitch.map(displacement);
    const app::Vec3 delta = side * d.x() + up * d.y() + back * d.z();
    const app::CLatLong moved = c.setXYZ(at + delta);
    m_latitude = moved.latitude();
    m_longitude = moved.longitude();
    m_altitude = std::clamp(moved.altitude(), kMinAltitude, kMaxAltitude);
    // Taken from the clamped altitude, so the offset that places the eye keeps to the same limits.
    m_heightOffset = float(m_altitude - v.position().altitude());
}

// Zooming changes the lens by one degree and leaves the camera where it is.
void VehicleFreeCamera::onPropertyChanged(int key, QVariant)
{
    if (key == opengl::ePropertyZoomIn)
        m_fov = std::clamp(m_fov - 1.0f, kMinFov, kMaxFov);
    else if (key == opengl::ePropertyZoomOut)
        m_fov = std::clamp(m_fov + 1.0f, kMinFov, kMaxFov);
    else if (key == opengl::ePropertyZoomReset)
        m_fov = 70.0f;
}

void VehicleFreeCamera::saveSettings(boost::property_tree::ptree& node) const
{
    boost::property_tree::ptree child;
    child.put("fov", m_fov);
    child.put("camera_position_lat", m_latitude);
    child.put("camera_position_lng", m_longitude);
    child.put("camera_position_alt", m_altitude);
    child.put("camera_height_offset", m_heightOffset);
    child.put("heading", m_heading);
    child.put("pitch", m_pitch);
    node.put_child("vehicle_free_camera", child);
}

void VehicleFreeCamera::loadSettings(const boost::property_tree::ptree& node)
{
    const auto child = node.get_child_optional("vehicle_free_camera");
    if (!child)
        return;
    m_fov = std::clamp(finiteOr(*child, "fov", m_fov), kMinFov, kMaxFov);
    const double latitude = finiteOr(*child, "camera_position_lat", m_latitude);
    const double longitude = finiteOr(*child, "camera_position_lng", m_longitude);
    // Accepted as a pair, so a valid latitude is never combined with a rejected longitude.
    if (latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0) {
        m_latitude = latitude;
        m_longitude = longitude;
    }
    m_altitude = std::clamp(finiteOr(*child, "camera_position_alt", m_altitude), kMinAltitude, kMaxAltitude);
    // The bounds are the widest gap possible between two altitudes within the limits, in either
    // direction.
    m_heightOffset = std::clamp(finiteOr(*child, "camera_height_offset", m_heightOffset),
                                float(kMinAltitude - kMaxAltitude), float(kMaxAltitude - kMinAltitude));
    m_heading = wrapDegrees(finiteOr(*child, "heading", m_heading));
    m_pitch = std::clamp(finiteOr(*child, "pitch", m_pitch), -89.99f, 89.99f);
    emit updateRequested();
}

} // namespace vehicle
