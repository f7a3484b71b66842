#pragma once
// The view of the annotation device: prints every text line the device
// receives as a new paragraph. The view goes away with its device.

#include "views/ViewWidget.h"

#include <memory>

class QTextBrowser;

namespace gui {
class DeviceAnnotate;
}

namespace views {

class DeviceAnnotateWidget : public ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "annotate_widget";

    explicit DeviceAnnotateWidget(QWidget* parent = nullptr);
    ~DeviceAnnotateWidget() override;

    bool acceptsDevice(const ViewDevicePtr&) override { return true; }
    // Keeps the device only when it is the annotation device; any other leaves the view without one.
    void addDevice(const ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override;

    std::shared_ptr<gui::DeviceAnnotate> annotateDevice() const { return m_device; }

public slots:
    // Dropped while the view is disabled.
    void onProcessAsciiString(QString str);

private:
    void buildForm();

    QTextBrowser* m_textBrowser = nullptr;
    std::shared_ptr<gui::DeviceAnnotate> m_device;
};

// Makes the view creatable by its layout name.
void registerDeviceAnnotateWidget();

} // namespace views
