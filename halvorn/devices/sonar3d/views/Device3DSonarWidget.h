#pragma once
// The device view of a 3-D sonar in the view grid ("3D_sonar_widget"): one
// OpenGL view with the 3-D sonar renderer, camera entries in the grid's
// context menu, the camera's position in the status texts while the mouse is
// over the view, and the current camera's settings in the view layout.
// GUI thread only.

#include "views/ViewWidget.h"

#include <memory>

class QMenu;

namespace gui {
class Device3DSonar;
}
namespace opengl {
class GLWidget;
class RefreshTick;
}

namespace sonar3d {

class Device3DSonarRenderer;
class SeabedTestFeed;

class Device3DSonarWidget : public views::ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "3D_sonar_widget";
    static constexpr int kStatusTextsKey = 37;

    // tick: the refresh tick for the renderer and the status texts; the program's when null.
    explicit Device3DSonarWidget(QWidget* parent = nullptr, opengl::RefreshTick* tick = nullptr);
    ~Device3DSonarWidget() override;

    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void removeDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    bool supportsZoomActions() const override { return true; }
    views::ViewDevicePtr getDevice() const override;
    void onConnectedToController() override;

    opengl::GLWidget* glWidget() const { return m_gl; }
    Device3DSonarRenderer* renderer() const { return m_renderer; }
    // The synthetic seabed feed, when the environment asked for it.
    SeabedTestFeed* testFeed() const { return m_feed; }

public slots:
    void onPropertyChanged(int key, QVariant value) override;
    void onDeviceRemoved();
    void onContextMenuRequested(QMenu* menu, QPoint pos);
    void onRefreshTimeout(qint64 msecsElapsed);

private slots:
    void onResetCameraSelected();
    void onSelectFocusedCamera();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<gui::Device3DSonar> m_device;
    opengl::GLWidget* m_gl = nullptr;
    Device3DSonarRenderer* m_renderer = nullptr;
    SeabedTestFeed* m_feed = nullptr;
    opengl::RefreshTick* m_tick = nullptr;
    bool m_controllerConnected = false;
};

// Registers the view for the 3-D sonar's type and by its layout name.
void registerDevice3DSonarWidget();

} // namespace sonar3d
