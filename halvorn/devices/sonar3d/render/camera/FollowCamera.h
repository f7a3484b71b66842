#pragma once
// The follow camera of the 3-D sonar view: it orbits a target point in the
// device's local frame. A left-button drag turns it (the turn is applied on
// the next step, scaled by the step's length), the wheel and the zoom
// commands change its distance (0.01 to 10 m), a double click resets it.

#include "devices/sonar3d/render/camera/BaseCamera.h"

#include <QPointF>
#include <QVector3D>

class QMouseEvent;

namespace Device3DSonarCamera {

class FollowCamera : public BaseCamera {
    Q_OBJECT
public:
    static constexpr float kDefaultDistance = 0.75f;
    static constexpr float kMinDistance = 0.01f;
    static constexpr float kMaxDistance = 10.0f;
    static constexpr float kMaxPitch = 1.553343f; // 89 degrees
    static constexpr float kFullTurn = 6.2831855f;
    static constexpr const char* kNodeName = "follow_camera";

    explicit FollowCamera(std::shared_ptr<gui::Device3DSonar> device);
    ~FollowCamera() override;

    bool handleInputEvent(QEvent* event) override;
    void matrices(QMatrix4x4& view, QMatrix4x4& projection, const QSize& viewport) override;
    void update(float seconds) override;
    void reset() override;
    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    void onPropertyChanged(int key, const QVariant& value) override;

    // Positive steps bring the eye closer, in steps that shrink near the target.
    void zoom(int steps);

    const QVector3D& target() const { return m_target; }
    const QVector3D& eye() const { return m_eye; }
    float yaw() const { return m_yaw; }
    float orbitPitch() const { return m_orbitPitch; }
    float distance() const { return m_distance; }
    const QPointF& pendingDelta() const { return m_delta; }

signals:
    void updateRequested();

private:
    void drag(const QMouseEvent* mouse);
    void rotate(const QPointF& delta, float seconds);
    void deriveOrbit();
    void endDrag();

    QVector3D m_target{0.0f, 0.0f, 0.0f};
    QVector3D m_eye{0.0f, 0.0f, -kDefaultDistance};
    float m_yaw = 3.1415927f;
    float m_orbitPitch = 0.44879895f;
    float m_distance = kDefaultDistance;
    QPointF m_lastPos;
    QPointF m_delta;
    bool m_firstDrag = true;
    int m_pushedCursors = 0;
};

} // namespace Device3DSonarCamera
