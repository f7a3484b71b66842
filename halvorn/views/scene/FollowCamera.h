#pragma once
// The scene camera that orbits a device of the scene (an imaging sonar) and
// moves with it: the left-button drag turns it round the device, the wheel and
// the zoom commands change its distance, a double click resets it. The
// device's position and heading come from the GPS and compass records it
// republishes. GUI thread only.

#include "views/scene/DeviceSceneCamera.h"

#include "vqf/SensorDataRecords.h"

#include <QPointF>
#include <QVariant>
#include <QVector3D>

namespace views {

class FollowCamera : public DeviceSceneCamera {
    Q_OBJECT
public:
    static constexpr float kDefaultPitch = 22.5f;
    static constexpr float kDefaultDistance = 2.5f;
    static constexpr float kFieldOfView = 70.0f;

    FollowCamera(gui::DeviceBasePtr target, gui::DeviceBasePtr scene);
    ~FollowCamera() override;

    bool handleInputEvent(QEvent* event) override;
    app::CLatLong position() const override { return m_position; }
    float heading() const override { return 0.0f; }
    void matrices(QMatrix4x4& view, QMatrix4x4& projection, const QSize& viewport) override;
    CameraType cameraType() const override { return eFollowCamera; }
    void update(float seconds) override;
    void reset() override;
    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;

    const gui::DeviceBasePtr& target() const { return m_target; }
    float yaw() const { return m_yaw; }
    float pitch() const { return m_pitch; }
    float distance() const { return m_distance; }
    const QVector3D& offset() const { return m_offset; }
    const app::CLatLong& targetLocation() const { return m_targetLocation; }
    float targetHeading() const { return m_targetHeading; }
    // Positive steps bring the camera closer, in steps that shrink near the target.
    void zoom(int steps);

private slots:
    void onPropertyChanged(int key, QVariant value);
    void onProcessGpsRec(VQF::GpsDataRecord gpsRec);
    void onProcessCompassRec(VQF::CompassDataRecord compassRec);

private:
    void updateOffset();
    void rotate(const QPointF& delta, float seconds);
    void followTargetRecords();

    gui::DeviceBasePtr m_target;
    app::CLatLong m_position{0.0, 0.0, 0.0};
    app::CLatLong m_targetLocation{40.6890721, -74.0434668, 0.0};
    float m_targetHeading = 0.0f;
    QVector3D m_offset;
    float m_yaw = 0.0f;
    float m_pitch = kDefaultPitch;
    float m_distance = kDefaultDistance;
    bool m_firstDrag = true;
    bool m_pushedCursor = false;
    QPointF m_delta;
    QPointF m_lastPos;
};

} // namespace views
