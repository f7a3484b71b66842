#pragma once
// The device view of the 3-D scene. Besides the scene device it takes every
// device the scene can show (imaging sonars, charts, vehicles) and puts each
// into the scene: the device's scene sub-renderer goes to the scene renderer
// and the device into the scene's device list. Its context menu picks the
// device the camera follows; its status texts show where the camera is.
// GUI thread only.

#include "views/ViewWidget.h"

#include <QPointer>

#include <memory>

class QMenu;

namespace gui {
class DeviceScene;
}
namespace opengl {
class DeviceSceneRenderer;
class GLWidget;
class RefreshTick;
} // namespace opengl

namespace views {

class ViewController;

class DeviceSceneWidget : public ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "3D_scene_widget";

    // tick: the refresh tick the view and its renderer follow; the program's when null.
    explicit DeviceSceneWidget(QWidget* parent = nullptr, opengl::RefreshTick* tick = nullptr);
    ~DeviceSceneWidget() override;

    bool acceptsDevice(const ViewDevicePtr& device) override;
    void addDevice(const ViewDevicePtr& device) override;
    void removeDevice(const ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override;
    ViewDevicePtr getDevice() const override;
    bool isStandaloneView() const override { return true; }

    const std::shared_ptr<gui::DeviceScene>& scene() const { return m_scene; }
    opengl::GLWidget* glWidget() const { return m_gl; }
    opengl::DeviceSceneRenderer* renderer() const { return m_renderer; }
    // The entries the view adds to a context menu asked for over its GL view.
    void fillContextMenu(QMenu* menu);

public slots:
    void onDeviceRemoved();
    void onDeviceRemoved(const views::ViewDevicePtr& device) override { removeDevice(device); }

private slots:
    void onContextMenuRequested(QMenu* pMenu, QPoint pos);
    void onResetCameraSelected();
    void onSelectFocusedDevice();
    void onRefreshTimeout(qint64 msecsElapsed);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void bindScene(const std::shared_ptr<gui::DeviceScene>& scene);
    void connectToGrid();
    void emitCameraTexts();

    opengl::RefreshTick* m_tick = nullptr;
    std::shared_ptr<gui::DeviceScene> m_scene;
    ViewDevicePtr m_sceneDevice;
    opengl::GLWidget* m_gl = nullptr;
    opengl::DeviceSceneRenderer* m_renderer = nullptr;
    QPointer<ViewController> m_grid;
    QMetaObject::Connection m_menuConnection;
    QMetaObject::Connection m_selectionConnection;
};

} // namespace views
