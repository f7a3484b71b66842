#pragma once
// The device view of the sonars (imaging sonars, the slave head of a
// 360-degree group, scanning sonars): one sonar OpenGL view filling the
// frame with a renderer per device, and the relays between them in both
// directions: cursor and measurement reports become the view's property
// changes, the sonar models' signals reach the OpenGL view or the overlays,
// the tracker configuration goes down and the tracker's results come back as
// a targets-in-view report for the devices. Deletes itself (later) when its
// last device is removed. GUI thread.

#include "views/ViewWidget.h"

#include "opengl/sonar/TargetTracking.h"

#include <QVariant>
#include <QVector3D>

#include <functional>

namespace opengl {
class RefreshTick;
class SonarGLWidget;
} // namespace opengl

namespace gui {
class DeviceBase;
using DeviceBasePtr = std::shared_ptr<DeviceBase>;
} // namespace gui

namespace views {

class DeviceSonarWidget : public ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "gl_widget";
    static constexpr int kGlobalDeviceType = 59;
    static constexpr unsigned kGlobalDeviceId = 1;

    // tick: the refresh tick the OpenGL view follows; the program's when null.
    explicit DeviceSonarWidget(QWidget* parent = nullptr, opengl::RefreshTick* tick = nullptr);
    ~DeviceSonarWidget() override;

    bool acceptsDevice(const ViewDevicePtr& device) override;
    void addDevice(const ViewDevicePtr& device) override;
    // Both are the 360-degree group or its slave head.
    bool adoptsDevice(const ViewDevicePtr& device) const override;
    // The device is a sonar group holding one of the listed devices.
    bool hostsOverlaysOf(const ViewDevicePtr& device) const override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override;
    bool supportsZoomActions() const override { return true; }

    opengl::SonarGLWidget* glWidget() const { return m_glWidget; }

signals:
    void setTargetTrackingSettings(tracking::TargetTrackingSettings settings);
    void setIsZephalLumora(bool isConnected);
    void setCursorCoordinateOutput(QVector3D rel1, QVector3D rel2, QVector3D geo);
    void setMountingMode(int mode);
    void newImage();
    void pipeGraphicToggled(bool enabled);

public slots:
    void onPropertyChanged(int key, QVariant value) override;
    void onSetTargetTrackingSettings(tracking::TargetTrackingSettings settings) override;
    void onGenericNodeAdded(ushort nodeID);
    // Disables the annotation overlay while the display is frozen.
    void onSetFreezeDisplay(bool enabled);

private slots:
    void onCursorCoordinateChanged(QVector3D coord) { emit propertyChanged(kCursorWorld, coord); }
    void onGeographicCoordinateChanged(QVector3D coord) { emit propertyChanged(kCursorGeographic, coord); }
    void onCursorInfoChanged(QString info) { emit propertyChanged(kCursorInfo, info); }
    void onToolCoordinateChanged(QVector3D coord) { emit propertyChanged(kToolPoint, coord); }
    void onToolCoordinateDragged(QVector3D coord) { emit propertyChanged(kToolPointDragged, coord); }
    void onSetUnitSystem();
    void onSetTargetTrackingStatus(tracking::TargetTrackingStatus status);
    void onCursorCoordinateOutput(QVector3D rel1, QVector3D rel2, QVector3D geo)
    {
        emit setCursorCoordinateOutput(rel1, rel2, geo);
    }
    void onDeviceRemoved();
    void onShowDepthGauge(bool show);
    void onSetMountingMode(int mode) { emit setMountingMode(mode); }
    void onNewImageUpdate();
    void onPipeGraphicToggled(bool enabled);
    void onGeoRefMarkersEnabled(bool enabled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Key : int {
        kCursorWorld = 35,
        kCursorGeographic = 36,
        kCursorInfo = 38,
        kToolPoint = 39,
        kToolPointDragged = 40,
        kTargetTracking = 71,
    };
    void connectImagingSonar(const gui::DeviceBasePtr& model);
    // Sends the cursor to the global device when the controller lists one.
    void connectCursorOutput();
    void connectCursorOutputTo(const gui::DeviceBasePtr& device);

    opengl::SonarGLWidget* m_glWidget = nullptr;
};

// Registers the view by its layout name with the view factory.
void registerDeviceSonarWidget();

} // namespace views
