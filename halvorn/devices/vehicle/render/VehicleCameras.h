#pragma once
// The three eyes of the vehicle's 3-D view: an orbit camera circling a target
// near the vehicle, a marker camera looking from the vehicle towards a chart
// marker (or back from it), and a free camera anchored to a geographic
// position that the user flies with the mouse and W, A, S, D. The scene frame
// is metres around the vehicle, x west, y up, z north. GUI thread only.

#include <boost/property_tree/ptree_fwd.hpp>

#include <QMatrix4x4>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QVariant>
#include <QVector3D>

#include <functional>
#include <memory>

class ChartMarker;
class QEvent;
class QMouseEvent;

namespace gui {
class DeviceVehicle;
}

namespace vehicle {

// The application's mouse settings, read at each use.
struct CameraInput {
    float sensitivity = 0.25f;
    bool invert = false;
};
using CameraInputSource = std::function<CameraInput()>;
// The main window's input settings, or the defaults when it has none.
CameraInput applicationCameraInput();

// Wheel steps of an event: the vertical angle over 120, halves upwards.
int wheelSteps(int angleDeltaY);

class VehicleCamera : public QObject {
    Q_OBJECT
public:
    enum Type : int { Orbit = 0, Marker = 1, Free = 2 };

    VehicleCamera(std::shared_ptr<gui::DeviceVehicle> vehicle, CameraInputSource input);
    ~VehicleCamera() override;

    virtual int type() const = 0;
    virtual void reset() = 0;
    virtual void advance(float dt) = 0;
    virtual bool handleEvent(QEvent* event) = 0;
    virtual void releaseInput() {}
    virtual void getMatrices(QMatrix4x4& view, QMatrix4x4& projection, QSize viewport) = 0;
    virtual QVector3D getPosition() = 0;
    virtual void saveSettings(boost::property_tree::ptree& node) const = 0;
    virtual void loadSettings(const boost::property_tree::ptree& node) = 0;
    virtual void onPropertyChanged(int key, QVariant value) = 0;

signals:
    void updateRequested();

protected:
    CameraInput input() const;
    // Sets the override cursor shape unless it is already that shape.
    void holdCursor(Qt::CursorShape shape);
    void releaseCursor();

    std::shared_ptr<gui::DeviceVehicle> m_vehicle;
    CameraInputSource m_input;

private:
    bool m_cursorHeld = false;
};

// F = T - E, S = F x (0, 1, 0), up = S x F.
QVector3D cameraUp(const QVector3D& eye, const QVector3D& target);

class OrbitCamera : public VehicleCamera {
    Q_OBJECT
public:
    static constexpr float kMinDistance = 0.01f;
    static constexpr float kMaxDistance = 50.0f;
    static constexpr float kElevationLimit = 1.553343f;
    // The far plane: a target farther from the vehicle (each way) leaves it
    // out of sight, and one much farther holds too few digits for the eye's
    // offset from it to survive a saved layout.
    static constexpr float kMaxTargetOffset = 1000.0f;

    OrbitCamera(std::shared_ptr<gui::DeviceVehicle> vehicle, CameraInputSource input = {});

    int type() const override { return Orbit; }
    void reset() override;
    void advance(float dt) override;
    bool handleEvent(QEvent* event) override;
    void getMatrices(QMatrix4x4& view, QMatrix4x4& projection, QSize viewport) override;
    QVector3D getPosition() override { return m_eye; }
    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    void onPropertyChanged(int key, QVariant value) override;

    void zoom(int steps);
    void applyRotation(QPointF delta, float dt);
    void trackMouse(QMouseEvent* event);

    float distance() const { return m_distance; }
    float azimuth() const { return m_azimuth; }
    float elevation() const { return m_elevation; }
    float fieldOfView() const { return m_fov; }
    QVector3D target() const { return m_target; }

private:
    QVector3D m_target;
    QVector3D m_eye;
    float m_fov = 70.0f;
    float m_azimuth = 0.0f;
    float m_elevation = 0.0f;
    float m_distance = 4.0f;
    QPointF m_last;
    QPointF m_rotation;
    QPointF m_pan;
    bool m_rotationPending = false;
    bool m_panPending = false;
    bool m_firstMove = true;
};

class MarkerCamera : public VehicleCamera {
    Q_OBJECT
public:
    static constexpr float kMinDistance = 0.5f;
    static constexpr float kMaxDistance = 15.0f;

    MarkerCamera(std::shared_ptr<gui::DeviceVehicle> vehicle, CameraInputSource input = {});

    int type() const override { return Marker; }
    void reset() override;
    void advance(float) override {}
    bool handleEvent(QEvent* event) override;
    void getMatrices(QMatrix4x4& view, QMatrix4x4& projection, QSize viewport) override;
    QVector3D getPosition() override { return m_lastEye; }
    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    void onPropertyChanged(int key, QVariant value) override;

    void setMarker(std::shared_ptr<ChartMarker> marker) { m_marker = std::move(marker); }
    const std::shared_ptr<ChartMarker>& marker() const { return m_marker; }
    float distance() const { return m_distance; }

public slots:
    void onMarkersUpdated();

private:
    void setDistance(float distance);

    std::shared_ptr<ChartMarker> m_marker;
    float m_elevation = 30.0f;
    float m_distance = 2.0f;
    QVector3D m_lastEye;
};

class VehicleFreeCamera : public VehicleCamera {
    Q_OBJECT
public:
    static constexpr float kMinFov = 40.0f;
    static constexpr float kMaxFov = 140.0f;
    static constexpr float kMaxSpeed = 50.0f;
    static constexpr double kMinAltitude = -300.0;
    static constexpr double kMaxAltitude = 30.0;

    VehicleFreeCamera(std::shared_ptr<gui::DeviceVehicle> vehicle, CameraInputSource input = {});

    int type() const override { return Free; }
    void reset() override;
    void advance(float dt) override;
    bool handleEvent(QEvent* event) override;
    void releaseInput() override;
    void getMatrices(QMatrix4x4& view, QMatrix4x4& projection, QSize viewport) override;
    QVector3D getPosition() override;
    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    void onPropertyChanged(int key, QVariant value) override;

    // A displacement in the camera's axes: x right, y up, z backwards.
    void move(const QVector3D& displacement);

    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }
    double altitude() const { return m_altitude; }
    float heightOffset() const { return m_heightOffset; }
    float heading() const { return m_heading; }
    float pitch() const { return m_pitch; }
    float fieldOfView() const { return m_fov; }
    float forwardSpeed() const { return m_forwardSpeed; }
    float strafeSpeed() const { return m_strafeSpeed; }
    bool mouseLook() const { return m_mouseLook; }

private:
    void eyeAndTarget(QVector3D& eye, QVector3D& target);

    double m_latitude = 0.0;
    double m_longitude = 0.0;
    double m_altitude = 0.0;
    float m_heightOffset = 1.5f;
    float m_heading = 0.0f;
    float m_pitch = 0.0f;
    float m_fov = 70.0f;
    float m_strafe = 0.0f;
    float m_forward = 0.0f;
    float m_strafeSpeed = 0.0f;
    float m_forwardSpeed = 0.0f;
    bool m_mouseLook = false;
    QPoint m_anchor;
};

} // namespace vehicle
