/*
 * Both overlays work the same way: addDevice extracts the model, keeps a shared pointer to it and
 * connects its signals to the slots declared here, which write the read-only fields. When the
 * device is removed they delete themselves. The child widgets belong to their Qt parents, so the
 * raw pointers are not owned here.
 */
#pragma once
// Two small overlays of the positioning system: the controls
// ("zephalnav_controls": a unit selector, the selected unit's relative or
// geographic position, the attitude and the status text) and the status bar
// ("zephalnav_statusbar": the status text alone). Both only display. GUI
// thread only.

#include "views/ViewWidget.h"

#include "devices/positioning/records/NavRecords.h"

#include "application/records/DeviceRecords.h"
#include "vqf/SensorDataRecords.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace gui {
class DeviceZephalNav;
}

namespace views {

class ZephalNavControls : public ViewWidget {
    Q_OBJECT
public:
    // Written into saved layouts as well as used for registration; changing it would cut existing
    // layouts off from this overlay.
    static constexpr const char* kLayoutType = "zephalnav_controls";

    explicit ZephalNavControls(QWidget* parent = nullptr);

    bool acceptsDevice(const ViewDevicePtr& device) override;
    void addDevice(const ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override;
    ViewDevicePtr getDevice() const override;

    QComboBox* unitSelector() const { return m_unit; }
    QGroupBox* positionBox() const { return m_position; }
    QLineEdit* field(const char* objectName) const;

public slots:
    void onProcessNavDataMsg(const positioning::ZeRavQXNavDataMsg* message);
    void onProcessNavCompassRec(const VQF::CompassDataRecord* record);
    // Three doubles: heading, pitch, roll.
    void onSetNavConfig(Processor::NavConfig);
    void onSetStatus(QString status);
    void on_comboBox_UnitSel_currentIndexChanged(int index);
    // Nothing is redrawn on a change of units: the position fields take the new unit with the next
    // message for the selected unit.
    void onUnitSystemChanged() {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();

    QComboBox* m_unit = nullptr;
    QGroupBox* m_position = nullptr;
    // These captions are members because they switch between X, Y, Z and Lat, Lon, Alt.
    QLabel* m_labelX = nullptr;
    QLabel* m_labelY = nullptr;
    QLabel* m_labelZ = nullptr;
    QLineEdit* m_x = nullptr;
    QLineEdit* m_y = nullptr;
    QLineEdit* m_z = nullptr;
    QGroupBox* m_attitude = nullptr;
    QLineEdit* m_heading = nullptr;
    QLineEdit* m_pitch = nullptr;
    QLineEdit* m_roll = nullptr;
    QLineEdit* m_status = nullptr;
    // Null until addDevice accepts a device; from then on it keeps the model alive as long as the
    // overlay exists.
    std::shared_ptr<gui::DeviceZephalNav> m_device;
};

class ZephalNavStatusBar : public ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "zephalnav_statusbar";

    explicit ZephalNavStatusBar(QWidget* parent = nullptr);

    bool acceptsDevice(const ViewDevicePtr& device) override;
    void addDevice(const ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override;
    ViewDevicePtr getDevice() const override;
    // Overridden for the status bar only; the controls keep the base class's answer.
    bool isDeviceView() const override { return false; }

    QLineEdit* statusField() const { return m_status; }

public slots:
    void onSetStatus(QString status);

private:
    QLineEdit* m_status = nullptr;
    std::shared_ptr<gui::DeviceZephalNav> m_device;
};

void registerZephalNavControls();

} // namespace views
