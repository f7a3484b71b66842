#pragma once
// The scene camera that orbits a device of the scene (an imaging sonar or a
// vehicle) and moves with it: the left-button drag turns it round the device,
// the wheel and the zoom commands change its distance, a double click resets
// it. A vehicle, followed itself or carrying the followed sonar, gives its
// place in the scene and its model's orientation through a pose source; a
// sonar on no vehicle is placed by the GPS and compass records it
// republishes. A followed vehicle turns the camera at the user's mouse
// sensitivity. GUI thread only.

#include "views/scene/DeviceSceneCamera.h"

#include "application/geodesy/GeoPosition.h"
#include "vqf/SensorDataRecords.h"

#include <QMatrix4x4>

#include <QPointF>
#include <QVariant>
#include <QVector3D>

#include <functional>
#include <optional>

namespace views {

class FollowCamera : public DeviceSceneCamera {
    Q_OBJECT
public:
    static constexpr float kDefaultPitch = 22.5f;
    static constexpr float kDefaultDistance = 2.5f;
    static constexpr float kFieldOfView = 70.0f;

    // Where a followed vehicle is: its model's orientation and its place in the scene.
    struct Pose {
        QMatrix4x4 orientation;
        app::GeoPosition place;
    };
    using PoseSource = std::function<std::optional<Pose>()>;
    // How a drag turns the camera: radians per pixel and second, and whether up and down are swapped.
    struct Turning {
        float rate = 0.25f;
        bool invert = false;
    };
    using TurningSource = std::function<Turning()>;

    // pose: the followed vehicle's; without one (or while it gives none) the
    // target's own records place the camera. turning: asked at every turn; a
    // fixed 0.25 without inversion when empty.
    FollowCamera(gui::DeviceBasePtr target, gui::DeviceBasePtr scene, PoseSource pose = {},
                 TurningSource turning = {});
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
    PoseSource m_pose;
    TurningSource m_turning;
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
