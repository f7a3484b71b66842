#pragma once
// The cameras of the 3-D sonar view. BaseCamera is both their common base
// and the eye camera: it stands at one geographic position and the user
// turns it with the mouse (left button held; the cursor is hidden and kept
// in place) and narrows or widens its field of view with the wheel. The
// renderer adds the translation from its origin to the camera's position.
// GUI thread only.

#include "application/geodesy/ChartTypes.h"

#include <QMatrix4x4>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <functional>
#include <memory>

class QEvent;

namespace gui {
class Device3DSonar;
}

namespace Device3DSonarCamera {

// The mouse settings the cameras read; by default the application's input settings.
struct MouseInput {
    float sensitivity = 0.25f;
    bool invert = false;
};
using MouseInputSource = std::function<MouseInput()>;
MouseInputSource applicationMouseInput();

// Pushes an application override cursor of the shape unless the current one has it.
// True when it pushed one.
bool setOverrideCursorShape(Qt::CursorShape shape);

class BaseCamera : public QObject {
    Q_OBJECT
public:
    static constexpr float kMinFov = 20.0f;
    static constexpr float kMaxFov = 140.0f;
    static constexpr float kDefaultFov = 70.0f;
    static constexpr float kMaxPitch = 89.99f;
    static constexpr double kStartLatitude = 1e-10;
    static constexpr const char* kNodeName = "BaseCamera_settings";
    // The view controls' zoom commands.
    static constexpr int kZoomIn = 31;
    static constexpr int kZoomOut = 32;
    static constexpr int kZoomReset = 33;

    explicit BaseCamera(std::shared_ptr<gui::Device3DSonar> device);
    ~BaseCamera() override;

    void setMouseInput(MouseInputSource source) { m_mouseInput = std::move(source); }

    // True when the camera consumed the event.
    virtual bool handleInputEvent(QEvent* event);
    virtual void setPosition(const app::CLatLong& position);
    virtual void matrices(QMatrix4x4& view, QMatrix4x4& projection, const QSize& viewport);
    virtual void update(float) {}
    virtual void reset();
    virtual void saveSettings(boost::property_tree::ptree& node) const;
    virtual void loadSettings(const boost::property_tree::ptree& node);
    virtual void onPropertyChanged(int key, const QVariant& value);
    virtual void focusLost() {}

    void getViewMatrix(QMatrix4x4& view) const;
    float nearPlane() const { return 0.1f; }
    float farPlane() const { return 500.0f; }

    const app::CLatLong& position() const { return m_position; }
    float heading() const { return m_heading; }
    float pitch() const { return m_pitch; }
    float fov() const { return m_fov; }
    bool looking() const { return m_looking; }
    // Turns as a mouse move of (dx, dy) pixels while looking does.
    void turn(int dx, int dy);

protected:
    void setFov(float fov);
    void perspective(QMatrix4x4& projection, const QSize& viewport) const;
    void writeBase(boost::property_tree::ptree& node) const;
    void readBase(const boost::property_tree::ptree& node);
    MouseInput mouseInput() const;
    void stopLooking();

    std::shared_ptr<gui::Device3DSonar> m_device;
    app::CLatLong m_position{kStartLatitude, 0.0, 0.0};
    float m_heading = 0.0f;
    float m_pitch = 0.0f;
    float m_fov = kDefaultFov;
    bool m_looking = false;
    bool m_pushedCursor = false;
    QPoint m_anchor;
    MouseInputSource m_mouseInput;
};

} // namespace Device3DSonarCamera
