#pragma once
// The view of a vehicle in the grid: one OpenGL widget covering the view, in
// which the vehicle's 3-D scene is drawn. The context menu chooses the camera,
// the view information shows the vehicle's position while the mouse is over
// it, the depth gauge overlay comes back when the vehicle reports a depth, and
// the cameras are stored with the layout. GUI thread only.

#include "devices/vehicle/render/VehicleCameras.h"
#include "views/ViewWidget.h"

#include <QMetaObject>

#include <functional>
#include <memory>

class QMenu;

namespace gui {
class DeviceVehicle;
}
namespace opengl {
class GLWidget;
class RefreshTick;
}

namespace vehicle {

class DeviceVehicleRenderer;

class DeviceVehicleWidget : public views::ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "seabotix_vlbv_widget";

    // The tick, the frame clock (ms) and the mouse settings are the program's
    // unless given.
    explicit DeviceVehicleWidget(QWidget* parent = nullptr, opengl::RefreshTick* tick = nullptr,
                                 std::function<qint64()> clock = {}, CameraInputSource input = {});
    ~DeviceVehicleWidget() override;

    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void removeDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    bool supportsZoomActions() const override { return true; }
    void onPropertyChanged(int key, QVariant value) override;

    opengl::GLWidget* glWidget() const { return m_gl; }
    DeviceVehicleRenderer* renderer() const { return m_renderer; }

public slots:
    void onRefreshTimeout(qint64 msecsElapsed);
    void onContextMenuRequested(QMenu* menu, QPoint pos);
    void onResetCameraSelected();
    void onSelectFollowCamera();
    void onSelectMarkerCamera();
    void onSelectFreeCamera();
    void onSelectCameraType(int type);
    // The marker camera reads the inversion from the vehicle's configuration
    // at each frame, so nothing is kept here.
    void onSetInvertMarkerCamera(bool invert);
    // Brings the vehicle's depth gauge overlay back when it is hidden while
    // the view's other overlays are shown; a visible gauge stays as it is.
    void onShowDepthGauge(bool show);
    void updatePositionReadout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void connectToGrid();
    bool selectedViewShowsVehicle() const;

    std::shared_ptr<gui::DeviceVehicle> m_device;
    opengl::RefreshTick* m_tick;
    std::function<qint64()> m_clock;
    CameraInputSource m_input;
    opengl::GLWidget* m_gl = nullptr;
    DeviceVehicleRenderer* m_renderer = nullptr;
    QMetaObject::Connection m_menuConnection;
    QMetaObject::Connection m_selectionConnection;
};

// The vehicle's view for device types 49 and 52, its layout name and its
// sub-renderer in the 3-D scene.
void registerDeviceVehicleWidget();

} // namespace vehicle
