#pragma once
// The scene's own camera: the user walks through the scene with W, A, S, D
// (speeds build up while a key is held) and looks round with the mouse held
// down. It never rises more than 30 m above the sea or sinks below 300 m.
// GUI thread only.

#include "views/scene/DeviceSceneCamera.h"

#include <QPoint>
#include <functional>

namespace opengl {

class FreeCamera : public views::DeviceSceneCamera {
    Q_OBJECT
public:
    static constexpr float kFieldOfView = 70.0f;
    static constexpr float kMaxPitch = 89.99f;
    static constexpr float kMaxSpeed = 50.0f;
    static constexpr double kMaxHeight = 30.0;
    static constexpr double kMinHeight = -300.0;
    // Where a new free camera stands until the scene places it.
    static app::CLatLong defaultPosition() { return app::CLatLong(57.15, -2.08, 0.0); }

    // The mouse-look reads and puts back the global cursor through these;
    // the defaults use QCursor.
    struct Cursor {
        std::function<QPoint()> position;
        std::function<void(const QPoint&)> moveTo;
    };
    // The input settings the mouse-look reads (sensitivity, invert).
    struct Input {
        float sensitivity = 0.25f;
        bool invert = false;
    };

    explicit FreeCamera(gui::DeviceBasePtr scene, Cursor cursor = {});
    ~FreeCamera() override;

    // Position and home both become p.
    void setPosition(const app::CLatLong& p);

    bool handleInputEvent(QEvent* event) override;
    void focusLost() override;
    app::CLatLong position() const override { return m_position; }
    float heading() const override { return m_heading; }
    void matrices(QMatrix4x4& view, QMatrix4x4& projection, const QSize& viewport) override;
    CameraType cameraType() const override { return eFreeCamera; }
    void update(float seconds) override;
    void reset() override;
    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;

    // Turns by degrees already scaled by the sensitivity: heading wraps into
    // [0, 360], pitch stays within +-89.99.
    void turn(float dHeading, float dPitch);
    QMatrix4x4 viewMatrix() const;

    const app::CLatLong& home() const { return m_home; }
    float pitch() const { return m_pitch; }
    float fov() const { return m_fov; }
    float forwardSpeed() const { return m_forwardSpeed; }
    float strafeSpeed() const { return m_strafeSpeed; }
    bool looking() const { return m_looking; }

private:
    static Input currentInput();
    void stopLooking();
    void keyPressed(int key);
    void keyReleased(int key);

    Cursor m_cursor;
    app::CLatLong m_position;
    app::CLatLong m_home;
    float m_strafe = 0.0f;
    float m_forward = 0.0f;
    float m_strafeSpeed = 0.0f;
    float m_forwardSpeed = 0.0f;
    float m_heading = 0.0f;
    float m_pitch = 0.0f;
    float m_fov = kFieldOfView;
    bool m_looking = false;
    bool m_pushedCursor = false;
    QPoint m_anchor;
};

} // namespace opengl
