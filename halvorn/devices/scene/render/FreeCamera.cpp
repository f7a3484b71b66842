/*
 * Turns mouse and key events into a heading, a pitch and a place on the earth, and these into the
 * view and projection matrices. Key events only record a direction to go; the position moves in
 * update, which is passed the seconds to advance. That step is worked out in camera axes and
 * turned into earth coordinates with the transposed view rotation, so walking follows the gaze, up
 * and down as well as level.
 */
#include "devices/scene/render/FreeCamera.h"

#include "application/geodesy/GeoPosition.h"
#include "application/geodesy/Geodesy.h"
#include "application/settings/AppSettings.h"
#include "application/shell/MainWindowAccess.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cmath>

namespace opengl {

namespace {

// Ocean culls its tiles with its own copies of these two distances, so a change here must be made
// there too.
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 500.0f;
constexpr double kLookAhead = 100.0;
constexpr const char* kSettingsNode = "freecamera_settings";

QVector3D toVector(const app::Vec3& v) { return QVector3D(float(v.x), float(v.y), float(v.z)); }

// Speed grows by 1 m/s for each second of input and drops to zero at once without it, so there is
// no coasting. Two seconds of input 1 from rest give 2 m/s.
float speedAfter(float speed, float input, float seconds)
{
    if (input == 0.0f)
        return 0.0f;
    return std::clamp(speed + input * seconds, -FreeCamera::kMaxSpeed, FreeCamera::kMaxSpeed);
}

} // namespace

FreeCamera::FreeCamera(gui::DeviceBasePtr scene, Cursor cursor)
    : DeviceSceneCamera(std::move(scene)), m_cursor(std::move(cursor)), m_position(defaultPosition()),
      m_home(defaultPosition())
{
    if (!m_cursor.position)
        m_cursor.position = [] { return QCursor::pos(); };
    if (!m_cursor.moveTo)
        m_cursor.moveTo = [](const QPoint& p) { QCursor::setPos(p); };
}

FreeCamera::~FreeCamera() { stopLooking(); }

// The height is not limited here; the next update clamps it.
void FreeCamera::setPosition(const app::CLatLong& p)
{
    m_position = p;
    m_home = p;
}

FreeCamera::Input FreeCamera::currentInput()
{
    Input input;
    if (const auto settings = app::getAppSettings()) {
        input.sensitivity = settings->input.mouseSensitivity;
        input.invert = settings->input.invertMouse;
    }
    return input;
}

// May be called repeatedly: the flag lets each override cursor pushed be popped just once, so the
// destructor can call it whether or not a look is under way.
void FreeCamera::stopLooking()
{
    if (m_pushedCursor)
        QApplication::restoreOverrideCursor();
    m_pushedCursor = false;
    m_looking = false;
}

// A heading of 350 turned by 20 becomes 10, and 0 turned by -10 becomes 350; exactly 360 stays.
// The pitch limit stops the view short of straight up or down.
void FreeCamera::turn(float dHeading, float dPitch)
{
    m_heading += dHeading;
    while (m_heading > 360.0f)
        m_heading -= 360.0f;
    while (m_heading < 0.0f)
        m_heading += 360.0f;
    m_pitch = std::clamp(m_pitch + dPitch, -kMaxPitch, kMaxPitch);
}

// The tests keep each direction at -1, 0 or 1 however often a press repeats. An opposite key first
// cancels the motion: S during W gives 0, and a further S press gives -1.
void FreeCamera::keyPressed(int key)
{
    switch (key) {
    case Qt::Key_W:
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
}

// A release clears only its own direction, so letting go of W does not stop a motion that S has
// since started.
void FreeCamera::keyReleased(int key)
{
    switch (key) {
    case Qt::Key_W:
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
}

bool FreeCamera::handleInputEvent(QEvent* event)
{
    if (!event)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_looking) {
            if (mouse->buttons() & Qt::RightButton)
                stopLooking();
        } else if (mouse->buttons() & Qt::LeftButton) {
            QApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
            m_pushedCursor = true;
            // Each later move is measured from this point, to which the cursor is put back.
            m_anchor = m_cursor.position();
            m_looking = true;
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_looking && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            stopLooking();
        return true;
    case QEvent::MouseMove:
        if (m_looking) {
            const QPoint now = m_cursor.position();
            const Input input = currentInput();
            const float dx = float(now.x() - m_anchor.x()) * input.sensitivity;
            float dy = float(now.y() - m_anchor.y()) * input.sensitivity;
            // Screen y grows downwards, so without inversion the sign is flipped: 20 pixels up at
            // sensitivity 0.25 raise the pitch by 5 degrees.
            if (!input.invert)
                dy = -dy;
            turn(dx, dy);
            // Putting the cursor back keeps it from reaching the screen's edge, which would end
            // the turning. The move event this may cause has a zero offset and turns nothing.
            m_cursor.moveTo(m_anchor);
        }
        return true;
    case QEvent::KeyPress:
        keyPressed(static_cast<QKeyEvent*>(event)->key());
        return true;
    case QEvent::KeyRelease:
        keyReleased(static_cast<QKeyEvent*>(event)->key());
        return true;
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

// The key releases may go elsewhere once focus is gone, which would leave the camera walking on. A
// mouse-look under way is not ended here.
void FreeCamera::focusLost()
{
    m_strafe = m_forward = 0.0f;
    m_strafeSpeed = m_forwardSpeed = 0.0f;
}

// Rotation only: the eye stays at the origin, so what is drawn must be placed relative to the
// camera, as Ocean does by subtracting the eye in doubles before narrowing to float. The rows of r
// are the camera's axes in earth coordinates; the pitch is applied after them, positive looking
// up.
QMatrix4x4 FreeCamera::viewMatrix() const
{
    const app::GeoPosition g(m_position);
    const app::Vec3 ahead = g.pointAtBearing(double(m_heading), kLookAhead);
    const QVector3D up = toVector(g.xyz().normalized());
    const QVector3D back = toVector((g.xyz() - ahead).normalized());
    const QVector3D xAxis = QVector3D::crossProduct(back, up).normalized();
    const QMatrix4x4 r(xAxis.x(), xAxis.y(), xAxis.z(), 0.0f, up.x(), up.y(), up.z(), 0.0f, back.x(), back.y(),
                       back.z(), 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    QMatrix4x4 view;
    view.rotate(-m_pitch, 1.0f, 0.0f, 0.0f);
    return view * r;
}

void FreeCamera::matrices(QMatrix4x4& view, QMatrix4x4& projection, const QSize& viewport)
{
    view = viewMatrix();
    projection.setToIdentity();
    const float aspect = viewport.height() > 0 ? float(viewport.width()) / float(viewport.height()) : 1.0f;
    projection.perspective(m_fov, aspect, kNearPlane, kFarPlane);
}

void FreeCamera::update(float seconds)
{
    m_strafeSpeed = speedAfter(m_strafeSpeed, m_strafe, seconds);
    m_forwardSpeed = speedAfter(m_forwardSpeed, m_forward, seconds);
    QVector3D motion;
    // Forward motion takes precedence: while its speed is not zero, strafing adds no movement,
    // though its speed still builds up.
    if (m_forwardSpeed != 0.0f)
        motion = QVector3D(0.0f, 0.0f, -m_forwardSpeed * seconds);
    else if (m_strafeSpeed != 0.0f)
        motion = QVector3D(m_strafeSpeed * seconds, 0.0f, 0.0f);
    app::Vec3 p = app::latLongToXYZ(m_position);
    if (!motion.isNull()) {
        const QVector3D w = viewMatrix().transposed().map(motion);
        p = p + app::Vec3{double(w.x()), double(w.y()), double(w.z())};
    }
    const app::CLatLong moved = app::xyzToLatLong(p);
    // Runs without motion too, so a position set out of range is brought back at the next tick.
    m_position = app::CLatLong(moved.latitude(), moved.longitude(),
                               std::clamp(moved.altitude(), kMinHeight, kMaxHeight));
}

void FreeCamera::reset()
{
    m_position = m_home;
    m_heading = 0.0f;
    m_pitch = 0.0f;
    m_fov = kFieldOfView;
    focusLost();
}

void FreeCamera::saveSettings(boost::property_tree::ptree& node) const
{
    // Replaces an earlier node of this name. Home is not saved, so a reset after loading returns
    // to the home this camera already had.
    boost::property_tree::ptree& child = node.put_child(kSettingsNode, {});
    child.put("heading", m_heading);
    child.put("pitch", m_pitch);
    child.put("fov", m_fov);
    boost::property_tree::ptree& place = child.put_child("latlong", {});
    place.put("Lat", m_position.latitude());
    place.put("Long", m_position.longitude());
    place.put("Alt", m_position.altitude());
}

void FreeCamera::loadSettings(const boost::property_tree::ptree& node)
{
    const auto child = node.get_child_optional(kSettingsNode);
    if (!child)
        return;
    // A value from a file that is not a finite number keeps the camera's own;
    // the rest is brought into the camera's ranges.
    const auto finite = [](float v, float keep) { return std::isfinite(v) ? v : keep; };
    const float heading = finite(child->get("heading", m_heading), m_heading);
    m_heading = 0.0f;
    // The remainder is taken first because turn subtracts 360 at a time, and a huge float minus
    // 360 can round back to itself and loop for ever. A stored -30 becomes 330.
    turn(std::fmod(heading, 360.0f) + (heading < 0.0f ? 360.0f : 0.0f), 0.0f);
    m_pitch = std::clamp(finite(child->get("pitch", m_pitch), m_pitch), -kMaxPitch, kMaxPitch);
    m_fov = std::clamp(finite(child->get("fov", m_fov), m_fov), 1.0f, 179.0f);
    if (const auto place = child->get_child_optional("latlong")) {
        const double lat = place->get("Lat", m_position.latitude());
        const double lon = place->get("Long", m_position.longitude());
        const double alt = place->get("Alt", m_position.altitude());
        if (std::isfinite(alt))
            m_position.set(lat, lon, std::clamp(alt, kMinHeight, kMaxHeight));
    }
}

} // namespace opengl
