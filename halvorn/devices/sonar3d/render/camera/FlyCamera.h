#pragma once
// The free camera of the 3-D sonar view: the eye camera made movable with the
// arrow keys (forward, back, sideways) and Page Up / Page Down (up, down).
// Each held key speeds its axis up by 1 m/s per second up to 50 m/s; one
// axis moves per step, forward first. The height stays within +-300 m.
// Reset returns to home: where the camera was handed over from the
// previous camera, or where it started.

#include "devices/sonar3d/render/camera/BaseCamera.h"

namespace Device3DSonarCamera {

class FlyCamera : public BaseCamera {
    Q_OBJECT
public:
    static constexpr float kMaxSpeed = 50.0f;
    static constexpr double kMaxHeight = 300.0;
    static constexpr const char* kNodeName = "3dsonar_fly_camera";

    explicit FlyCamera(std::shared_ptr<gui::Device3DSonar> device);

    bool handleInputEvent(QEvent* event) override;
    void setPosition(const app::CLatLong& position) override;
    void update(float seconds) override;
    void reset() override;
    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    void focusLost() override;

    const app::CLatLong& home() const { return m_home; }
    float forwardInput() const { return m_forward; }
    float strafeInput() const { return m_strafe; }
    float verticalInput() const { return m_vertical; }
    float forwardSpeed() const { return m_forwardSpeed; }
    float strafeSpeed() const { return m_strafeSpeed; }
    float verticalSpeed() const { return m_verticalSpeed; }

private:
    void keyPressed(int key);
    void keyReleased(int key);

    app::CLatLong m_home;
    float m_strafe = 0.0f;
    float m_vertical = 0.0f;
    float m_forward = 0.0f;
    float m_strafeSpeed = 0.0f;
    float m_verticalSpeed = 0.0f;
    float m_forwardSpeed = 0.0f;
};

} // namespace Device3DSonarCamera
