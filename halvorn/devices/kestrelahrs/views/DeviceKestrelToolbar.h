#pragma once
// The unit's small read-out panel: the two altitudes (or ranges to seabed),
// optionally heading, pitch and roll, and an optional 3-D attitude group. It
// takes the normal or the compact size (the chart's compact layout) less the
// groups that are hidden, and announces its size. GUI thread only.

#include "views/ViewWidget.h"

#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"

#include <QColor>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;

namespace opengl {
class GLWidget;
}

namespace gui {

class DeviceKestrelToolbar : public views::ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "DeviceKestrelAHRS_toolbar";

    explicit DeviceKestrelToolbar(QWidget* parent = nullptr);
    ~DeviceKestrelToolbar() override;

    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void removeDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    bool hidesFrameHeader() const override { return true; }
    views::ViewDevicePtr getDevice() const override;

    bool compact() const { return m_compact; }

public slots:
    void onProcessAltimeterRec(VQF::AltimeterDataRecord record);
    void onProcessCompassRec(VQF::CompassDataRecord compassRecord);
    void onUnitSystemChanged();
    void onReceivedKestrelAHRSParams(KESTRELAHRSParams newKestrelAHRSParams);
    void onReceivedKestrelAHRSGuiConfig(KESTRELAHRSGUIConfig newKestrelAhrsGuiConfig);
    void onAdjustSize4Display(bool compact);

private:
    void refresh();

    std::shared_ptr<DeviceKestrelAHRS> m_device;
    views::ViewDevicePtr m_viewDevice;
    QGroupBox* m_altitudeGroup = nullptr;
    QGroupBox* m_attitudeGroup = nullptr;
    QGroupBox* m_group3D = nullptr;
    QLabel* m_label200 = nullptr;
    QLabel* m_label500 = nullptr;
    QLineEdit* m_altitude200 = nullptr;
    QLineEdit* m_altitude500 = nullptr;
    QLineEdit* m_heading = nullptr;
    QLineEdit* m_pitch = nullptr;
    QLineEdit* m_roll = nullptr;
    QSize m_maximum;
    QSize m_minimum;
    bool m_compact = false;
    QColor m_colour200;
    QColor m_colour500;
};

} // namespace gui
