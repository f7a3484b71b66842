#pragma once
// The device view of a bathymetric sensor: one OpenGL widget, kept at the
// view's size, in which the sensor's strip chart is drawn. GUI thread.

#include "views/ViewWidget.h"

#include <memory>

namespace gui {
class DeviceBathy;
}
namespace opengl {
class GLWidget;
}

namespace bathy {

class DeviceBathyRenderer;

class DeviceBathyWidget : public views::ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "bathy_widget";

    explicit DeviceBathyWidget(QWidget* parent = nullptr);
    ~DeviceBathyWidget() override;

    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void removeDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    void onAttachedToView(ViewWidget* host) override;

    opengl::GLWidget* glWidget() const { return m_gl; }
    DeviceBathyRenderer* renderer() const { return m_renderer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<gui::DeviceBathy> m_device;
    opengl::GLWidget* m_gl = nullptr;
    DeviceBathyRenderer* m_renderer = nullptr;
};

void registerDeviceBathyWidget();

} // namespace bathy
