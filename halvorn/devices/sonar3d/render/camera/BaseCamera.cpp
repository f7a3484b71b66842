/*
 * Mouse events become heading, pitch and field of view, and these with the geographic position
 * yield the view and projection matrices. A left press starts a look: the cursor is hidden, its
 * place is remembered as the anchor, and each move turns the camera by its distance from that
 * anchor. stopLooking ends the look on every path, including destruction. The view matrix holds
 * rotation only. Derived cameras reuse writeBase and readBase to store the shared state inside a
 * node of their choice.
 */
#include "devices/sonar3d/render/camera/BaseCamera.h"

#include "devices/sonar3d/model/Device3DSonar.h"

#include "application/geodesy/GeoPosition.h"
#include "application/settings/AppSettings.h"
#include "application/shell/MainWindowAccess.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWheelEvent>

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cmath>

namespace Device3DSonarCamera {

namespace {

// A saved position farther from the surface than this is not taken.
constexpr double kMaxStoredAltitude = 100000.0;

// Used here for unit vectors only, where float precision is enough; a full earth-centred position
// would lose detail.
QVector3D toVector(const app::Vec3& v)
{
    return QVector3D(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

} // namespace

MouseInputSource applicationMouseInput()
{
    // The settings are read on each call, so a changed sensitivity applies from the next mouse
    // move. Without settings the defaults of MouseInput stand.
    return [] {
        MouseInput input;
        if (const auto settings = app::getAppSettings()) {
            input.sensitivity = settings->input.mouseSensitivity;
            input.invert = settings->input.invertMouse;
        }
        return input;
    };
}

bool setOverrideCursorShape(Qt::CursorShape shape)
{
    // Qt stacks override cursors, so pushing the same shape repeatedly would need as many
    // restores. A true result means the caller owes one restoreOverrideCursor.
    const QCursor* current = QApplication::overrideCursor();
    if (current && current->shape() == shape)
        return false;
    QApplication::setOverrideCursor(QCursor(shape));
    return true;
}

BaseCamera::BaseCamera(std::shared_ptr<gui::Device3DSonar> device)
    : m_device(std::move(device)), m_mouseInput(applicationMouseInput())
{
}

BaseCamera::~BaseCamera()
{
    // The override cursor is application-wide and would stay hidden if the camera went away during
    // a look.
    stopLooking();
}

MouseInput BaseCamera::mouseInput() const
{
    return m_mouseInput ? m_mouseInput() : MouseInput{};
}

void BaseCamera::stopLooking()
{
    // Only a cursor pushed by this camera is popped, and clearing the flag makes repeated calls
    // harmless to the cursor stack.
    if (m_pushedCursor)
        QApplication::restoreOverrideCursor();
    m_pushedCursor = false;
    m_looking = false;
}

bool BaseCamera::handleInputEvent(QEvent* event)
{
    if (!event)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_looking) {
            // While looking, a right press ends the look; other presses are consumed without
            // effect.
            if (mouse->buttons() & Qt::RightButton)
                stopLooking();
        } else if (mouse->buttons() & Qt::LeftButton) {
            QApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
            m_pushedCursor = true;
            m_anchor = mouse->globalPos();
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
            const QPoint at = static_cast<QMouseEvent*>(event)->globalPos();
            // Putting the cursor back lets a turn go on past the screen edge. The move event this
            // may cause has a zero offset from the anchor, so it turns nothing.
            turn(at.x() - m_anchor.x(), at.y() - m_anchor.y());
            QCursor::setPos(m_anchor);
        }
        return true;
    case QEvent::Wheel: {
        // One wheel notch is 120 units, so 240 gives two steps and narrows 70 degrees to 68;
        // deltas under 60 round to nothing. The event is reported as not consumed.
        const int steps = qRound(static_cast<QWheelEvent*>(event)->angleDelta().y() / 120.0);
        setFov(m_fov - static_cast<float>(steps));
        return false;
    }
    default:
        return false;
    }
}

void BaseCamera::turn(int dx, int dy)
{
    const MouseInput input = mouseInput();
    const float sx = static_cast<float>(dx) * input.sensitivity;
    float sy = static_cast<float>(dy) * input.sensitivity;
    // Screen y grows downward, so the sign is flipped to make an upward move raise the pitch,
    // unless inversion is on. At a sensitivity of 0.25, 40 pixels turn 10 degrees.
    if (!input.invert)
        sy = -sy;
    m_heading += sx;
    m_pitch += sy;
    // 365 becomes 5 and -10 becomes 350; exactly 360 is left as it is.
    while (m_heading > 360.0f)
        m_heading -= 360.0f;
    while (m_heading < 0.0f)
        m_heading += 360.0f;
    m_pitch = std::clamp(m_pitch, -kMaxPitch, kMaxPitch);
}

void BaseCamera::setFov(float fov)
{
    m_fov = std::clamp(fov, kMinFov, kMaxFov);
}

void BaseCamera::setPosition(const app::CLatLong& position)
{
    m_position = position;
}

void BaseCamera::getViewMatrix(QMatrix4x4& view) const
{
    const app::GeoPosition g(m_position);
    // Only the direction to this point counts, since the difference is normalised below.
    const app::Vec3 p = g.pointAtBearing(-static_cast<double>(m_heading), 100.0);
    const app::Vec3 up = g.xyz().normalized();
    const app::Vec3 back = (g.xyz() - p).normalized();
    const app::Vec3 xAxis = app::cross(up, back).normalized();
    const QVector3D x = toVector(xAxis), u = toVector(up), b = toVector(back);
    // The rows are the camera's right, up and backward axes in earth-centred coordinates, so the
    // matrix takes an earth-centred direction into camera space.
    const QMatrix4x4 r(x.x(), x.y(), x.z(), 0.0f, u.x(), u.y(), u.z(), 0.0f, b.x(), b.y(), b.z(), 0.0f, 0.0f,
                       0.0f, 0.0f, 1.0f);
    view.setToIdentity();
    // The product applies r first and the pitch second, so the tilt is about the camera's own
    // right axis.
    view.rotate(-m_pitch, 1.0f, 0.0f, 0.0f);
    view *= r;
}

void BaseCamera::perspective(QMatrix4x4& projection, const QSize& viewport) const
{
    projection.setToIdentity();
    // A view without height gets an aspect of 1 instead of a division by zero.
    const float aspect = viewport.height() > 0 ? float(viewport.width()) / float(viewport.height()) : 1.0f;
    projection.perspective(m_fov, aspect, nearPlane(), farPlane());
}

void BaseCamera::matrices(QMatrix4x4& view, QMatrix4x4& projection, const QSize& viewport)
{
    getViewMatrix(view);
    perspective(projection, viewport);
}

void BaseCamera::reset()
{
    m_heading = 0.0f;
    m_pitch = 0.0f;
    m_fov = kDefaultFov;
    // This is a virtual call, through which a derived camera also drops its held input.
    focusLost();
}

void BaseCamera::onPropertyChanged(int key, const QVariant&)
{
    // Zooming in narrows the field of view by a degree. The reset command goes through the virtual
    // reset, so it also levels and re-centres the camera.
    if (key == kZoomIn)
        setFov(m_fov - 1.0f);
    else if (key == kZoomOut)
        setFov(m_fov + 1.0f);
    else if (key == kZoomReset)
        reset();
}

void BaseCamera::writeBase(boost::property_tree::ptree& node) const
{
    boost::property_tree::ptree& base = node.put_child(kNodeName, boost::property_tree::ptree());
    base.put("heading", m_heading);
    base.put("pitch", m_pitch);
    base.put("fov", m_fov);
    boost::property_tree::ptree& latLong = base.put_child("latlong", boost::property_tree::ptree());
    latLong.put("Lat", m_position.latitude());
    latLong.put("Long", m_position.longitude());
    latLong.put("Alt", m_position.altitude());
}

void BaseCamera::readBase(const boost::property_tree::ptree& node)
{
    const auto base = node.get_child_optional(kNodeName);
    if (!base)
        return;
    // A value that does not convert, or is not a number, keeps the field; the
    // angles are held to their ranges.
    auto readFloat = [&](const char* key, float& field) {
        if (const auto v = base->get_optional<float>(key))
            if (std::isfinite(*v))
                field = *v;
    };
    readFloat("heading", m_heading);
    readFloat("pitch", m_pitch);
    readFloat("fov", m_fov);
    // fmod keeps the sign of its argument: 725 becomes 5, while -30 stays -30 and is then lifted
    // to 330.
    m_heading = std::fmod(m_heading, 360.0f);
    if (m_heading < 0.0f)
        m_heading += 360.0f;
    m_pitch = std::clamp(m_pitch, -kMaxPitch, kMaxPitch);
    setFov(m_fov);
    if (const auto latLong = base->get_child_optional("latlong")) {
        // Missing members keep their current value, but the result is taken as a whole: a latitude
        // of 95 also discards the stored longitude and altitude.
        double lat = m_position.latitude(), lon = m_position.longitude(), alt = m_position.altitude();
        auto readDouble = [&](const char* key, double& field) {
            if (const auto v = latLong->get_optional<double>(key))
                if (std::isfinite(*v))
                    field = *v;
        };
        readDouble("Lat", lat);
        readDouble("Long", lon);
        readDouble("Alt", alt);
        // The field is set directly, not through the virtual setPosition, so a derived camera's
        // override does not run.
        if (lat >= -90.0 && lat <= 90.0 && lon >= -180.0 && lon <= 180.0 && std::fabs(alt) <= kMaxStoredAltitude)
            m_position = app::CLatLong(lat, lon, alt);
    }
}

void BaseCamera::saveSettings(boost::property_tree::ptree& node) const
{
    writeBase(node);
}

void BaseCamera::loadSettings(const boost::property_tree::ptree& node)
{
    readBase(node);
}

} // namespace Device3DSonarCamera
