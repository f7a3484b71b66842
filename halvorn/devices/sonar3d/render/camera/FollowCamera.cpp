/*
 * Keeps an eye on an orbit around a target, described by yaw, pitch and distance. Mouse moves only
 * record a pending delta; update() turns it into new angles and then recomputes the eye, which
 * matrices() reads together with the target. Zooming changes the distance alone, so it too reaches
 * the eye in the next update() with a nonzero time. Loading runs the other way: the stored eye and
 * target come first, and the angles and distance are derived from them.
 */
#include "devices/sonar3d/render/camera/FollowCamera.h"

#include "devices/sonar3d/model/Device3DSonar.h"

#include "application/geodesy/Geodesy.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cmath>

namespace Device3DSonarCamera {

namespace {

constexpr float kE = 2.7182817f;
constexpr float kRadiansToDegrees = 57.295776f;
// Orbit points saved farther than this from the origin are not taken.
constexpr float kMaxStoredOffset = 1000.0f;

} // namespace

FollowCamera::FollowCamera(std::shared_ptr<gui::Device3DSonar> device) : BaseCamera(std::move(device))
{
    emit updateRequested();
}

FollowCamera::~FollowCamera()
{
    // Override cursors form one application-wide stack, so a camera destroyed in mid-drag has to
    // pop what it pushed, or its cursor shape would stay on the whole application.
    while (m_pushedCursors > 0) {
        QApplication::restoreOverrideCursor();
        --m_pushedCursors;
    }
}

bool FollowCamera::handleInputEvent(QEvent* event)
{
    if (!event)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
        drag(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease: {
        // On a release, button() names the button that went up, while the buttons() used in drag()
        // lists those still held.
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton || button == Qt::MiddleButton)
            endDrag();
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            reset();
        break;
    case QEvent::Wheel:
        // A wheel delta of 120 is one step; smaller turns are rounded, so a delta of 30 gives 0
        // steps.
        zoom(qRound(static_cast<QWheelEvent*>(event)->angleDelta().y() / 120.0));
        break;
    default:
        break;
    }
    return false;
}

void FollowCamera::drag(const QMouseEvent* mouse)
{
    if (mouse->buttons() & Qt::LeftButton) {
        if (setOverrideCursorShape(Qt::ClosedHandCursor))
            ++m_pushedCursors;
        // The first event of a drag only sets the anchor and so yields a zero delta. After a press
        // at x = 100, a move to x = 110 gives a delta of -10.
        if (m_firstDrag) {
            m_lastPos = mouse->localPos();
            m_firstDrag = false;
        }
        m_delta = QPointF(m_lastPos.x() - mouse->localPos().x(), m_lastPos.y() - mouse->localPos().y());
    } else if (mouse->buttons() & Qt::MiddleButton) {
        if (setOverrideCursorShape(Qt::SizeAllCursor))
            ++m_pushedCursors;
        if (m_firstDrag) {
            m_lastPos = mouse->localPos();
            m_firstDrag = false;
        }
    } else {
        return;
    }
    m_lastPos = mouse->localPos();
    emit updateRequested();
}

void FollowCamera::endDrag()
{
    // The release that follows a double click can arrive with nothing pushed, hence the check on
    // the count.
    if (m_pushedCursors > 0) {
        QApplication::restoreOverrideCursor();
        --m_pushedCursors;
    }
    m_firstDrag = true;
}

void FollowCamera::update(float seconds)
{
    // A zero-length step would scale the pending delta to nothing and then discard it; returning
    // early keeps it for the next step.
    if (seconds == 0.0f)
        return;
    if (!m_delta.isNull()) {
        rotate(m_delta, seconds);
        m_delta = QPointF();
    }
    m_eye = m_target + QVector3D(std::sin(m_yaw) * m_distance * std::cos(m_orbitPitch), std::sin(m_orbitPitch) * m_distance,
                                 std::cos(m_yaw) * m_distance * std::cos(m_orbitPitch));
}

void FollowCamera::rotate(const QPointF& delta, float seconds)
{
    const MouseInput input = mouseInput();
    const float a = input.sensitivity;
    m_yaw += static_cast<float>(delta.x() * double(seconds)) * a;
    const float dp = static_cast<float>(delta.y() * double(seconds)) * a;
    m_orbitPitch = input.invert ? m_orbitPitch + dp : m_orbitPitch - dp;
    // fmod keeps the sign, so yaw stays strictly between minus and plus one full turn.
    if (std::isfinite(m_yaw)) {
        m_yaw = std::fmod(m_yaw, kFullTurn);
    } else {
        m_yaw = 0.0f;
    }
    // This has to come before the clamp, which would let a NaN through unchanged.
    if (!std::isfinite(m_orbitPitch))
        m_orbitPitch = 0.0f;
    m_orbitPitch = std::clamp(m_orbitPitch, -kMaxPitch, kMaxPitch);
}

void FollowCamera::zoom(int steps)
{
    // The step grows exponentially with distance and is limited to 3 m per call. One step is about
    // 0.064 m at 0.75 m and 1 m at 3.5 m; at 10 m the limit applies, so the eye moves to 7 m.
    const float step = std::clamp(std::pow(kE, m_distance - 3.5f) * static_cast<float>(steps), -3.0f, 3.0f);
    m_distance -= step;
    if (m_distance <= kMinDistance)
        m_distance = kMinDistance;
    else if (m_distance >= kMaxDistance)
        m_distance = kMaxDistance;
    emit updateRequested();
}

void FollowCamera::matrices(QMatrix4x4& view, QMatrix4x4& projection, const QSize& viewport)
{
    const QVector3D f = m_target - m_eye;
    const QVector3D right = QVector3D::crossProduct(f, QVector3D(0.0f, 1.0f, 0.0f));
    // The pitch limit of 89 degrees keeps the view direction off the vertical, where the first
    // cross product would vanish and leave no up vector.
    const QVector3D up = QVector3D::crossProduct(right, f);
    QMatrix4x4 look;
    look.lookAt(m_eye, m_target, up);
    QMatrix4x4 frame;
    const app::CLatLong origin = m_device ? m_device->origin().position() : m_position;
    app::latLongFrameMatrix(origin, 0.0, frame);
    // The frame matrix is applied first, turning earth axes into the local axes in which eye and
    // target are given.
    view = look * frame;
    perspective(projection, viewport);
}

void FollowCamera::reset()
{
    m_distance = kDefaultDistance;
    m_yaw = 3.1415927f;
    m_orbitPitch = 0.44879895f;
    m_target = QVector3D(0.0f, 0.0f, 0.0f);
    m_eye = QVector3D(0.0f, 0.0f, -kDefaultDistance);
    emit updateRequested();
}

void FollowCamera::onPropertyChanged(int key, const QVariant&)
{
    if (key == kZoomIn)
        zoom(1);
    else if (key == kZoomOut)
        zoom(-1);
    else if (key == kZoomReset)
        reset();
}

void FollowCamera::deriveOrbit()
{
    // Inverts the eye formula in update(). For an offset of (3, 4, 0) the distance is 5 and the
    // yaw 90 degrees; turning back by the yaw gives (0, 4, 3), so the pitch is about 53 degrees.
    const QVector3D o = m_eye - m_target;
    m_distance = std::clamp(o.length(), kMinDistance, kMaxDistance);
    m_yaw = std::atan2(o.x(), o.z());
    QMatrix4x4 turn;
    turn.rotate(-m_yaw * kRadiansToDegrees, 0.0f, 1.0f, 0.0f);
    const QVector3D o2 = turn.map(o);
    m_orbitPitch = std::clamp(std::atan2(o2.y(), o2.z()), -kMaxPitch, kMaxPitch);
}

void FollowCamera::saveSettings(boost::property_tree::ptree& node) const
{
    boost::property_tree::ptree& follow = node.put_child(kNodeName, boost::property_tree::ptree());
    follow.put("camera_position_X", m_eye.x());
    follow.put("camera_position_Y", m_eye.y());
    follow.put("camera_position_Z", m_eye.z());
    follow.put("target_position_X", m_target.x());
    follow.put("target_position_Y", m_target.y());
    follow.put("target_position_Z", m_target.z());
}

void FollowCamera::loadSettings(const boost::property_tree::ptree& node)
{
    const auto follow = node.get_child_optional(kNodeName);
    if (!follow)
        return;
    // Each coordinate is judged alone: one that is absent, unreadable, not finite or beyond the
    // limit keeps its current value while the others still load.
    auto read = [&](const char* key, float current) {
        const auto v = follow->get_optional<float>(key);
        return v && std::isfinite(*v) && std::fabs(*v) <= kMaxStoredOffset ? *v : current;
    };
    m_eye = QVector3D(read("camera_position_X", m_eye.x()), read("camera_position_Y", m_eye.y()),
                      read("camera_position_Z", m_eye.z()));
    m_target = QVector3D(read("target_position_X", m_target.x()), read("target_position_Y", m_target.y()),
                         read("target_position_Z", m_target.z()));
    deriveOrbit();
    emit updateRequested();
}

} // namespace Device3DSonarCamera
