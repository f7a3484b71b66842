#pragma once
// The small overlay over a second-generation altimeter's view: a palette
// chooser and the range control of the shared sonar controls. Every change
// leaves as a view property the model takes (2 the range in metres, 28 the
// palette); the model's changes come back the same way. Its overlay frame
// always has the overlay's size (compact or full) plus the frame's own
// decoration. GUI thread only.

#include "views/ViewWidget.h"

#include <QPointer>

#include <memory>

namespace widgets {
class PaletteWidget;
class SonarControls;
}

namespace views {
class ViewFrame;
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
    void removeDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    bool isDeviceView() const override { return false; }
    bool isStandaloneView() const override { return false; }
    void onPropertyChanged(int key, QVariant value) override { takeProperty(key, value); }

    widgets::SonarControls* sonarControls() const { return m_controls; }
    widgets::PaletteWidget* palette() const { return m_palette; }
    bool isCompact() const { return m_compact; }
    // The nearest enclosing frame to the overlay's size plus its decoration, fixed there.
    void fitFrame();

public slots:
    // The model's properties, connected by method index (no reference
    // counting of a functor's connection) and taken by reference: one of
    // them, the scan statistics, comes with every reading.
    void takeProperty(int key, const QVariant& value);
    void onAdjustSize4Display(bool compact);
    // The range limits again, so that the range field follows the new unit.
    void onUnitSystemChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void watch(views::ViewFrame* frame);

    std::shared_ptr<DeviceAltimeter> m_device;
    QPointer<views::ViewFrame> m_frame;   // the watched frame
    widgets::PaletteWidget* m_palette = nullptr;
    widgets::SonarControls* m_controls = nullptr;
    bool m_compact = false;
};

} // namespace gui
