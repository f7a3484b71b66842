#pragma once
// The main view of the altimeter with attitude: one OpenGL view, kept at the
// view's size, with the altitude chart and, over it, the heading tape and
// artificial horizon. The view controls' zoom keys and the mouse wheel move
// the chart's distance window (the wheel with Control alone moves its near
// end). It takes one unit and deletes itself when that unit goes. GUI thread.

#include "views/ViewWidget.h"

#include <memory>

namespace opengl {
class DeviceKestrelAHRSRenderer;
class GLWidget;
class HeadingKestrelRenderer;
} // namespace opengl

namespace gui {

class DeviceKestrelAHRS;

class DeviceKestrelAHRSWidget : public views::ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "kestrelahrs_widget";
    enum ZoomKey { ZoomIn = 31, ZoomOut = 32, ZoomReset = 33 };

    explicit DeviceKestrelAHRSWidget(QWidget* parent = nullptr);
    ~DeviceKestrelAHRSWidget() override;

    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void removeDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    views::ViewDevicePtr getDevice() const override;
    // The zoom buttons of the view controls reach the chart.
    bool supportsZoomActions() const override { return true; }

    opengl::GLWidget* glWidget() const { return m_gl; }
    opengl::DeviceKestrelAHRSRenderer* altitudeRenderer() const { return m_altitude; }
    opengl::HeadingKestrelRenderer* headingRenderer() const { return m_heading; }

public slots:
    void onPropertyChanged(int key, QVariant value) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<DeviceKestrelAHRS> m_device;
    views::ViewDevicePtr m_viewDevice;
    opengl::GLWidget* m_gl = nullptr;
    opengl::DeviceKestrelAHRSRenderer* m_altitude = nullptr;
    opengl::HeadingKestrelRenderer* m_heading = nullptr;
};

} // namespace gui
