/*
 * Key events set an input of -1, 0 or 1 per axis, and update, called with the elapsed seconds,
 * turns these inputs into speeds and the speeds into a step of the position. Mouse and wheel
 * events go on to BaseCamera, whose heading and pitch decide where forward points. setPosition
 * also records the home that reset returns to. Speeds and inputs last between updates until a key
 * is released or focusLost clears them.
 */
#include "devices/sonar3d/render/camera/FlyCamera.h"

#include "application/geodesy/GeoPosition.h"

#include <QKeyEvent>

#include <boost/property_tree/ptree.hpp>

#include <algorithm>

namespace Device3DSonarCamera {

namespace {

// Opposite keys cancel: with Up held at 1, pressing Down gives 0, and a second press in the same
// direction adds nothing. This keeps the input within -1 to 1.
void press(float& input, float direction)
{
    if (direction > 0.0f ? input <= 0.0f : input >= 0.0f)
        input += direction;
}

// Only input in the key's own direction is cleared, so a late release of Left after focusLost does
// not stop a newly pressed Right.
void release(float& input, float direction)
{
    if (direction > 0.0f ? input > 0.0f : input < 0.0f)
        input = 0.0f;
}

// Speed builds up with time, so half a second of held input adds 0.5, but it drops to zero at once
// when the input does.
void accelerate(float input, float seconds, float& speed)
{
    if (input == 0.0f)
        speed = 0.0f;
    else
        speed = std::clamp(speed + input * seconds, -FlyCamera::kMaxSpeed, FlyCamera::kMaxSpeed);
}

} // namespace

// Home starts where the camera starts, so a reset before any hand-over
// lands on a real position.
FlyCamera::FlyCamera(std::shared_ptr<gui::Device3DSonar> device) : BaseCamera(std::move(device)), m_home(m_position) {}

bool FlyCamera::handleInputEvent(QEvent* event)
{
    if (event && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Held keys repeat as release/press pairs; the held state is what counts.
        if (!key->isAutoRepeat()) {
            if (event->type() == QEvent::KeyPress)
                keyPressed(key->key());
            else
                keyReleased(key->key());
        }
        // Every key event is consumed, including repeats and keys that move nothing.
        return true;
    }
    return BaseCamera::handleInputEvent(event);
}

void FlyCamera::keyPressed(int key)
{
    switch (key) {
    case Qt::Key_Up: press(m_forward, 1.0f); break;
    case Qt::Key_Down: press(m_forward, -1.0f); break;
    case Qt::Key_Right: press(m_strafe, 1.0f); break;
    case Qt::Key_Left: press(m_strafe, -1.0f); break;
    case Qt::Key_PageUp: press(m_vertical, 1.0f); break;
    case Qt::Key_PageDown: press(m_vertical, -1.0f); break;
    default: break;
    }
}

void FlyCamera::keyReleased(int key)
{
    switch (key) {
    case Qt::Key_Up: release(m_forward, 1.0f); break;
    case Qt::Key_Down: release(m_forward, -1.0f); break;
    case Qt::Key_Right: release(m_strafe, 1.0f); break;
    case Qt::Key_Left: release(m_strafe, -1.0f); break;
    case Qt::Key_PageUp: release(m_vertical, 1.0f); break;
    case Qt::Key_PageDown: release(m_vertical, -1.0f); break;
    default: break;
    }
}

void FlyCamera::setPosition(const app::CLatLong& position)
{
    m_home = position;
    m_position = position;
}

void FlyCamera::update(float seconds)
{
    accelerate(m_strafe, seconds, m_strafeSpeed);
    accelerate(m_vertical, seconds, m_verticalSpeed);
    accelerate(m_forward, seconds, m_forwardSpeed);

    QVector3D motion;
    bool moving = true;
    // One axis moves per update, forward before strafe before vertical, although all three speeds
    // are kept up to date above. Forward is negative z, as usual in OpenGL camera space.
    if (m_forwardSpeed != 0.0f)
        motion = QVector3D(0.0f, 0.0f, -m_forwardSpeed * seconds);
    else if (m_strafeSpeed != 0.0f)
        motion = QVector3D(m_strafeSpeed * seconds, 0.0f, 0.0f);
    else if (m_verticalSpeed != 0.0f)
        motion = QVector3D(0.0f, m_verticalSpeed * seconds, 0.0f);
    else
        moving = false;

    if (moving) {
        QMatrix4x4 view;
        getViewMatrix(view);
        // The view matrix is a pure rotation, so its transpose is its inverse and takes the step
        // from camera space to earth-centred axes. Pitch is included, so flying forward while
        // looking up also climbs. A speed of 2 over 0.05 seconds gives a step of 0.1.
        const QVector3D w = view.transposed().mapVector(motion);
        app::GeoPosition g(m_position);
        const app::Vec3 at = g.xyz();
        m_position = g.setXYZ({at.x + double(w.x()), at.y + double(w.y()), at.z + double(w.z())});
    }
    // This runs even when standing still, so a height from setPosition or loaded settings is also
    // brought into range by the next update.
    m_position = app::CLatLong(m_position.latitude(), m_position.longitude(),
                               std::clamp(m_position.altitude(), -kMaxHeight, kMaxHeight));
}

void FlyCamera::reset()
{
    m_position = m_home;
    // The base reset calls focusLost, which stops the motion; otherwise the next update would
    // carry the camera away from home.
    BaseCamera::reset();
}

void FlyCamera::focusLost()
{
    // A key released while the focus is elsewhere may send no release event here, and the camera
    // would fly on. Clearing the speeds too makes it stop at once.
    m_strafe = m_vertical = m_forward = 0.0f;
    m_strafeSpeed = m_verticalSpeed = m_forwardSpeed = 0.0f;
}

void FlyCamera::saveSettings(boost::property_tree::ptree& node) const
{
    // The base block is nested inside this node, so loadSettings has to open the same node before
    // calling readBase.
    writeBase(node.put_child(kNodeName, boost::property_tree::ptree()));
}

void FlyCamera::loadSettings(const boost::property_tree::ptree& node)
{
    // Without the node everything keeps its value. Loading changes the position but not the home,
    // so a later reset still goes to the last position handed over.
    if (const auto fly = node.get_child_optional(kNodeName))
        readBase(*fly);
}

} // namespace Device3DSonarCamera
