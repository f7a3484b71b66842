#pragma once
// The instrument strip over a vehicle's view: for a vLBV vehicle the six
// thrusters with their faults, the eight lights, the temperatures and the
// camera tilt from its vehicle-data records; for every vehicle the altitude
// corrected for attitude and the altimeter's mounting, with pitch, roll and
// heading. A plain vehicle shows only that last row, at the size its settings
// choose. GUI thread only.

#include "devices/vehicle/records/VehicleRecords.h"
#include "devicesettings/VehicleSettings.h"
#include "views/ViewWidget.h"

#include <QSize>

#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace gui {
class DeviceVehicle;
}

namespace vehicle {

class DeviceVehicleToolbar : public views::ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kViewName = "DeviceSeabotixVlbv_Toolbar";

    explicit DeviceVehicleToolbar(QWidget* parent = nullptr);
    ~DeviceVehicleToolbar() override;

    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    bool hidesFrameHeader() const override { return true; }
    bool isDeviceView() const override { return false; }
    bool isStandaloneView() const override { return false; }
    void onAttachedToView(views::ViewWidget* host) override;

    // The same text for every fault word.
    static QString faultHint();
    // cos|p| * a * cos|r| (rounded to float) + o / 1000, in metres.
    static double correctedAltitude(float altitude, double pitch, double roll, std::int32_t offsetMm);

public slots:
    void onProcessSeabotixVlbvRecord(VQF::VLBVControlsRecord record);
    void onProcessSRCAltitude(float altitude);
    void onConfigureVehicleGui(devset::VehicleGuiConfig config);

private:
    void buildForm();
    void applyControlsSize();

    QString m_faultStyle;
    QString m_normalStyle;
    std::shared_ptr<gui::DeviceVehicle> m_device;
    QSize m_formSize;
    int m_controlsSize = 1;
    double m_lastPitch = 0.0;
    double m_lastRoll = 0.0;

    QGroupBox* m_thrusters = nullptr;
    QGroupBox* m_lights = nullptr;
    QFrame* m_row = nullptr;
    QLineEdit* m_thrust[6] = {};
    QProgressBar* m_light[8] = {};
    QLineEdit* m_intTemp = nullptr;
    QLineEdit* m_extTemp = nullptr;
    QLineEdit* m_altitude = nullptr;
    QLineEdit* m_pitch = nullptr;
    QLineEdit* m_roll = nullptr;
    QLineEdit* m_heading = nullptr;
    QLineEdit* m_camera = nullptr;
    QLabel* m_cameraLabel = nullptr;
};

void registerDeviceVehicleToolbar();

} // namespace vehicle
