/*
 * Keeps a camera on an orbit round a target device and gives the view and projection for it. Yaw,
 * pitch and distance make m_offset, a vector in the target's own axes; matrices() turns it by the
 * target's orientation and place into an earth-centred camera position. A drag only stores a mouse
 * delta, which the next update() turns into yaw and pitch, while wheel steps, zoom commands and
 * resets take effect at once. The target's place comes from the pose source or from records
 * received over signals. matrices() also sets m_position, so position() is up to date only after
 * it has run.
 */
#include "views/scene/FollowCamera.h"

#include "application/geodesy/GeoPosition.h"
#include "application/geodesy/Geodesy.h"

#include <QApplication>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QWheelEvent>

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cmath>

namespace views {

namespace {

constexpr int kZoomIn = 31;
constexpr int kZoomOut = 32;
constexpr int kZoomReset = 33;
constexpr float kE = 2.7182817f;
// Zero would leave matrices() a null offset, with no direction to look along.
constexpr float kMinDistance = 0.01f;
constexpr float kMaxDistance = 30.0f;
// Short of 90, where the line to the camera would run nearly along the up direction of a level
// target and the cross product in matrices() would have almost no length.
constexpr float kMaxPitch = 89.0f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 1000.0f;
constexpr const char* kSettingsNode = "follow_camera";

QVector3D normalised(const app::Vec3& v)
{
    const app::Vec3 n = v.normalized();
    return QVector3D(float(n.x), float(n.y), float(n.z));
}

// The target's signal of that name whose first argument has that type.
QMetaMethod signalOf(const QObject* target, const char* name, const char* firstArgument)
{
    const QMetaObject* meta = target->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // Types are compared as text, so the signal must spell the namespace as the caller does.
        // Further arguments are allowed, because a slot may take fewer than its signal sends.
        if (method.methodType() == QMetaMethod::Signal && method.name() == name && method.parameterCount() >= 1 &&
            method.parameterTypes().at(0) == firstArgument)
            return method;
    }
    return {};
}

} // namespace

FollowCamera::FollowCamera(gui::DeviceBasePtr target, gui::DeviceBasePtr scene, PoseSource pose,
                           TurningSource turning)
    : DeviceSceneCamera(std::move(scene)), m_target(std::move(target)), m_pose(std::move(pose)),
      m_turning(std::move(turning))
{
    followTargetRecords();
    // m_offset starts as a null vector; this gives it its first value.
    reset();
    if (m_target)
        connect(m_target.get(), &gui::DeviceBase::propertyChanged, this, &FollowCamera::onPropertyChanged);
}

FollowCamera::~FollowCamera()
{
    // Override cursors form a stack: one still pushed when the camera goes in mid-drag would stay
    // on for the whole application.
    if (m_pushedCursor)
        QApplication::restoreOverrideCursor();
}

void FollowCamera::followTargetRecords()
{
    if (!m_target)
        return;
    QObject* target = m_target.get();
    // The slots are looked up by signature text: renaming one, or its parameter type, without
    // changing the string makes indexOfSlot() return -1 and no connection is made.
    const QMetaObject* meta = metaObject();
    const QMetaMethod gps = signalOf(target, "processGPSRec", "VQF::GpsDataRecord");
    if (gps.isValid())
        connect(target, gps, this, meta->method(meta->indexOfSlot("onProcessGpsRec(VQF::GpsDataRecord)")));
    const QMetaMethod compass = signalOf(target, "processCompassRec", "VQF::CompassDataRecord");
    if (compass.isValid())
        connect(target, compass, this,
                meta->method(meta->indexOfSlot("onProcessCompassRec(VQF::CompassDataRecord)")));
}

void FollowCamera::updateOffset()
{
    // The rotation added last acts first: pitch lifts the vector about x, then yaw swings it about
    // the vertical. Yaw 0, pitch 22.5 and distance 2.5 give about (0, 0.96, -2.31), behind and
    // above the target.
    QMatrix4x4 m;
    m.rotate(-m_yaw, 0.0f, 1.0f, 0.0f);
    m.rotate(m_pitch, 1.0f, 0.0f, 0.0f);
    m_offset = m.map(QVector3D(0.0f, 0.0f, -m_distance));
}

void FollowCamera::reset()
{
    m_yaw = 0.0f;
    m_pitch = kDefaultPitch;
    m_distance = kDefaultDistance;
    updateOffset();
}

void FollowCamera::zoom(int steps)
{
    // One step inwards is e^(distance - 3.5): about 0.37 at 2.5, and capped at 2 from about 4.2
    // outwards. Outward steps are negative, so the cap does not touch them; the limits below do.
    const float step = std::min(std::pow(kE, m_distance - 3.5f) * float(steps), 2.0f);
    m_distance -= step;
    if (m_distance <= kMinDistance)
        m_distance = kMinDistance;
    else if (m_distance >= kMaxDistance)
        m_distance = kMaxDistance;
    updateOffset();
}

void FollowCamera::rotate(const QPointF& delta, float seconds)
{
    // An imaging sonar's camera turns at a fixed rate, a vehicle's as the user set the mouse.
    const Turning turning = m_turning ? m_turning() : Turning{};
    const float a = turning.rate * kRadiansToDegrees;
    m_yaw += float(delta.x() * double(seconds)) * a;
    const float b = a * float(delta.y() * double(seconds));
    // Deltas are the last position minus the new one, so a drag downwards has a negative y and,
    // without inversion, raises the pitch.
    m_pitch = turning.invert ? m_pitch + b : m_pitch - b;
    while (m_yaw > 360.0f)
        m_yaw -= 360.0f;
    while (m_yaw < -360.0f)
        m_yaw += 360.0f;
    m_pitch = std::clamp(m_pitch, -kMaxPitch, kMaxPitch);
}

void FollowCamera::update(float seconds)
{
    // Returns before the delta is cleared, so a drag seen in a frame of no duration waits for the
    // next one.
    if (seconds == 0.0f)
        return;
    if (!m_delta.isNull()) {
        rotate(m_delta, seconds);
        // Used once; otherwise a mouse held still would go on turning the camera.
        m_delta = QPointF();
    }
    // Runs without a drag too, so angles and distance set elsewhere, as by loadSettings(), reach
    // the offset.
    updateOffset();
}

bool FollowCamera::handleInputEvent(QEvent* event)
{
    if (!event)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton))
            break;
        const QCursor* current = QApplication::overrideCursor();
        // Pushed once per drag, not at every move, so that the single restore on release matches
        // it.
        if (!current || current->shape() != Qt::ClosedHandCursor) {
            QApplication::setOverrideCursor(QCursor(Qt::ClosedHandCursor));
            m_pushedCursor = true;
        }
        // The first event of a drag takes its own position as the last one, which makes its delta
        // zero instead of a jump from where the previous drag ended.
        if (m_firstDrag) {
            m_lastPos = mouse->localPos();
            m_firstDrag = false;
        }
        m_delta = m_lastPos - mouse->localPos();
        m_lastPos = mouse->localPos();
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (m_pushedCursor)
                QApplication::restoreOverrideCursor();
            m_pushedCursor = false;
            m_firstDrag = true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            reset();
        break;
    case QEvent::Wheel:
        // A wheel notch is 120 units: 240 gives zoom(2), -120 gives zoom(-1).
        zoom(qRound(static_cast<QWheelEvent*>(event)->angleDelta().y() / 120.0));
        break;
    default:
        break;
    }
    return false;
}

void FollowCamera::matrices(QMatrix4x4& view, QMatrix4x4& projection, const QSize& viewport)
{
    QMatrix4x4 orientation;
    app::GeoPosition place;
    // Asked anew at each call. An empty function must not be called, and a source that gives
    // nothing falls through to the recorded place and heading.
    if (const std::optional<Pose> pose = m_pose ? m_pose() : std::nullopt) {
        orientation = pose->orientation;
        place = pose->place;
    } else {
        orientation.rotate(-m_targetHeading, 0.0f, 1.0f, 0.0f);
        place = app::GeoPosition(m_targetLocation);
    }
    QMatrix4x4 frame;
    app::latLongFrameMatrix(place.position(), 0.0, frame);
    // The transposed frame takes the offset from the local axes at the target to the earth-centred
    // ones that place.xyz() uses.
    const QVector3D d = frame.transposed().map(orientation.map(m_offset));
    const app::Vec3 centre = place.xyz();
    // Summed in double: at an earth radius of some 6.4 million metres a float resolves only half a
    // metre, too coarse for an orbit of 2.5.
    const app::Vec3 camera{centre.x + double(d.x()), centre.y + double(d.y()), centre.z + double(d.z())};
    m_position = app::xyzToLatLong(camera);

    const QVector3D back = d.normalized();
    const QVector3D up = normalised(camera);
    const QVector3D xAxis = QVector3D::crossProduct(back, up).normalized();
    const QVector3D yAxis = QVector3D::crossProduct(xAxis, back).normalized();
    // The last column is zero: the view carries no translation, and the camera's place is handed
    // out through position() instead.
    view = QMatrix4x4(xAxis.x(), xAxis.y(), xAxis.z(), 0.0f, yAxis.x(), yAxis.y(), yAxis.z(), 0.0f, back.x(),
                      back.y(), back.z(), 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    projection.setToIdentity();
    // A viewport without height would divide by zero.
    const float aspect = viewport.height() > 0 ? float(viewport.width()) / float(viewport.height()) : 1.0f;
    projection.perspective(kFieldOfView, aspect, kNearPlane, kFarPlane);
}

void FollowCamera::onPropertyChanged(int key, QVariant)
{
    switch (key) {
    case kZoomIn:
        zoom(1);
        break;
    case kZoomOut:
        zoom(-1);
        break;
    case kZoomReset:
        // Unlike reset(), this leaves yaw and pitch as the user turned them.
        m_distance = kDefaultDistance;
        updateOffset();
        break;
    default:
        break;
    }
}

void FollowCamera::onProcessGpsRec(VQF::GpsDataRecord gpsRec)
{
    m_targetLocation.set(gpsRec.latitudeDeg, gpsRec.longitudeDeg, gpsRec.heightM);
}

void FollowCamera::onProcessCompassRec(VQF::CompassDataRecord compassRec)
{
    m_targetHeading = float(compassRec.heading);
}

void FollowCamera::saveSettings(boost::property_tree::ptree& node) const
{
    boost::property_tree::ptree& child = node.put_child(kSettingsNode, {});
    child.put("yaw", m_yaw);
    child.put("pitch", m_pitch);
    child.put("distance", m_distance);
}

void FollowCamera::loadSettings(const boost::property_tree::ptree& node)
{
    const auto child = node.get_child_optional(kSettingsNode);
    if (!child)
        return;
    // A saved layout is outside input: each value is kept to the range the
    // camera's own turning and zooming keep it in, and one that is not a
    // number leaves the value as it was.
    const auto read = [&child](const char* key, float value, float low, float high) {
        const float saved = child->get(key, value);
        // The finite test has to come first, since std::clamp hands a NaN through unchanged.
        return std::isfinite(saved) ? std::clamp(saved, low, high) : value;
    };
    m_yaw = read("yaw", m_yaw, -360.0f, 360.0f);
    m_pitch = read("pitch", m_pitch, -kMaxPitch, kMaxPitch);
    m_distance = read("distance", m_distance, kMinDistance, kMaxDistance);
}

} // namespace views
