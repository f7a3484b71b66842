#pragma once
// The sub-bottom profiler's view: one OpenGL widget, kept at the view's
// size, carrying the profiler renderer. It takes one profiler and deletes
// itself when that profiler goes; the view's zoom buttons reach the
// renderer's own echo-time zoom. GUI thread only.

#include "views/ViewWidget.h"

#include <memory>

namespace opengl {
class DeviceSubBottomRenderer;
class GLWidget;
} // namespace opengl

namespace gui {

class DeviceSubBottomProfiler;

class DeviceSubBottomProfilerWidget : public views::ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "subbottomprofiler_widget";

    explicit DeviceSubBottomProfilerWidget(QWidget* parent = nullptr);
    ~DeviceSubBottomProfilerWidget() override;

    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void removeDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    views::ViewDevicePtr getDevice() const override;
    bool supportsZoomActions() const override { return true; }
    bool supportsMeasurement() const override { return false; }
    void onAttachedToView(ViewWidget* host) override;
    void onPropertyChanged(int key, QVariant value) override;

    opengl::GLWidget* glWidget() const { return m_gl; }
    opengl::DeviceSubBottomRenderer* renderer() const { return m_renderer; }

public slots:
    void onRangeChanged(ushort rangeDm);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<DeviceSubBottomProfiler> m_device;
    views::ViewDevicePtr m_viewDevice;
    opengl::GLWidget* m_gl = nullptr;
    opengl::DeviceSubBottomRenderer* m_renderer = nullptr;
};

} // namespace gui
