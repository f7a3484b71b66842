#pragma once
// The small overlay over a second-generation altimeter's view: a palette
// chooser and the range control of the shared sonar controls. Every change
// leaves as a view property the model takes (2 the range in metres, 28 the
// palette); the model's changes come back the same way. GUI thread only.

#include "views/ViewWidget.h"

#include <memory>

namespace widgets {
class PaletteWidget;
class SonarControls;
}

namespace gui {

class DeviceAltimeter;

class DeviceAltimeterControls : public views::ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "altimeterMK2_controls";

    explicit DeviceAltimeterControls(QWidget* parent = nullptr);
    ~DeviceAltimeterControls() override;

    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    bool isDeviceView() const override { return false; }
    bool isStandaloneView() const override { return false; }
    void onPropertyChanged(int key, QVariant value) override;

    widgets::SonarControls* sonarControls() const { return m_controls; }
    widgets::PaletteWidget* palette() const { return m_palette; }

public slots:
    void onAdjustSize4Display(bool compact);
    // The range limits again, so that the range field follows the new unit.
    void onUnitSystemChanged();

private:
    std::shared_ptr<DeviceAltimeter> m_device;
    widgets::PaletteWidget* m_palette = nullptr;
    widgets::SonarControls* m_controls = nullptr;
    bool m_compact = false;
};

} // namespace gui
