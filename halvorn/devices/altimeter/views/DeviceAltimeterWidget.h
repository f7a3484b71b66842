#pragma once
// The device view of an altimeter of either generation: one OpenGL widget,
// kept at the view's size, in which the altimeter's waterfall is drawn. It
// takes one altimeter and deletes itself when that altimeter goes. GUI thread.

#include "views/ViewWidget.h"

#include <memory>

namespace opengl {
class DeviceAltiRenderer;
class GLWidget;
} // namespace opengl

namespace gui {

class DeviceAltimeter;

class DeviceAltimeterWidget : public views::ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "altimeter_widget";

    explicit DeviceAltimeterWidget(QWidget* parent = nullptr);
    ~DeviceAltimeterWidget() override;

    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void removeDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    views::ViewDevicePtr getDevice() const override;

    opengl::GLWidget* glWidget() const { return m_gl; }
    opengl::DeviceAltiRenderer* renderer() const { return m_renderer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<DeviceAltimeter> m_device;
    views::ViewDevicePtr m_viewDevice;
    opengl::GLWidget* m_gl = nullptr;
    opengl::DeviceAltiRenderer* m_renderer = nullptr;
};

} // namespace gui
