#pragma once
// The positioning system's unit table ("zephalnavunit_toolbar"): a row per
// selected unit with its short name, editable name, location, range,
// bearing and depth, and a status button showing its ping and diver
// distress state, which acknowledges a distress signal when pressed. The
// header row opens the configuration dialog. GUI thread only.

#include "views/ViewWidget.h"
#include "devices/positioning/views/UnitTableConfiguration.h"

#include "devices/positioning/records/NavRecords.h"

#include "application/geodesy/ChartTypes.h"
#include "application/records/DeviceRecords.h"
#include "application/settings/CoordSettings.h"
#include "vqf/SensorDataRecords.h"

#include <QDateTime>
#include <QIcon>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace gui {
class DeviceZephalNav;
}

namespace views {

class ZephalNavUnitTable : public ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "zephalnavunit_toolbar";
    static constexpr int kColumns = 7;
    static constexpr int kRows = 18;
    static constexpr int kLostPingMs = 60000;
    static constexpr double kRelativeMark = 1.7976931348623157e308;

    enum UnitStatus : std::uint32_t {
        NoStatus = 0,
        PingOk = 1,
        DistressCleared = 2,
        DistressAcknowledged = 3,
        DistressSignalled = 4,
        PingLost = 5,
        LowBattery = 6,
        DistressPingLost = 7,
    };

    // A position: latitude, longitude, height; or relative: Y, X, kRelativeMark.
    struct Position {
        double first = 0.0;
        double second = 0.0;
        double third = 0.0;
    };

    explicit ZephalNavUnitTable(QWidget* parent = nullptr);
    ~ZephalNavUnitTable() override;

    bool acceptsDevice(const ViewDevicePtr& device) override;
    void addDevice(const ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override;
    bool hidesFrameHeader() const override { return true; }
    ViewDevicePtr getDevice() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QTableWidget* table() const { return m_table; }
    // The cell widgets of a unit's row, empty when it has none.
    QLabel* cellLabel(int unit, int column) const;
    QLineEdit* nameEdit(int unit) const;
    QPushButton* statusButton(int unit) const;
    std::uint32_t unitStatus(int unit) const;
    UnitTableConfiguration* configurationDialog() const { return m_dialog; }
    bool blink() const { return m_blink; }
    // The clock of the ping times; tests set their own.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // The unit id of a table row (its placeholder text), -1 for none.
    int unitOfRow(int row) const;
    // The unit's 60 s lost-ping timer, null before its first status.
    QTimer* lostPingTimer(int unit) const;

public slots:
    void onUnitSystemChanged();
    void onCoordTypeChanged(app::ECoordType) { refreshLocations(); }
    void onLatLongDisplayChanged(app::ELatLongDisplay) { refreshLocations(); }
    void onProcessNavDataMsg(const positioning::ZeRavQXNavDataMsg* message);
    void onProcessNavCompassRec(const VQF::CompassDataRecord* record);
    void onProcessNavGPSRec(const VQF::GpsDataRecord* record);
    void onProcessNavDiverRec(positioning::USBLDiverStatusRec record);
    void onProcessNavPingID(uint) {}
    void onSetNavConfig(Processor::NavConfig) { updateUnitRows(); }
    void onGuiConfigUpdated() { updateUnitRows(); }
    void onSetUnitSubColour(int unitID, QColor colour);
    void onSetUnitSubName(int unitID, std::string name);
    void onInformedNavTMO();
    void onTableDblClicked(int row, int column);
    void onUnitNameEdited();
    void on_pushButton_Configuration_clicked() { openConfiguration(); }
    void onStatusButtonPressed();
    void onStatusTimer();
    void onStatusLostTimeout();
    void onReplaySetDateTime(const QDateTime& time) { m_replayTime = time; }
    void onReplayStop(bool stop);
    void onTableConfigurationDestroyed(QObject*) { m_dialog = nullptr; }
    void onMainWindowClosing();
    void onSetUnitSystem(int) { refreshLocations(); }

private:
    struct Row {
        QLabel* shortName = nullptr;
        QLineEdit* name = nullptr;
        QLabel* location = nullptr;
        QLabel* range = nullptr;
        QLabel* bearing = nullptr;
        QLabel* depth = nullptr;
        QWidget* statusCell = nullptr;
        QPushButton* status = nullptr;
    };

    void buildForm();
    void initTable();
    void updateHeaderUnits();
    void updateUnitRows();
    void createUnitRow(int unit, const Position& position, double range, double bearing, double depth,
                       std::uint32_t status);
    void applyTableLayout(int rows);
    QString locationText(const Position& position) const;
    void updateRangeBearing(int unit, float x, float y);
    void recomputeRangesAndBearings();
    void refreshLocations();
    void setUnitStatus(int unit, std::uint32_t code);
    void updateStatusButton(int unit);
    void openConfiguration();
    bool passive() const;
    bool northUp() const;
    int ellipsoid() const;
    app::ECoordType coordType() const;
    QDateTime now() const { return m_clock(); }

    QVBoxLayout* m_layout = nullptr;
    QTableWidget* m_table = nullptr;
    std::shared_ptr<gui::DeviceZephalNav> m_device;
    std::array<bool, 17> m_selected{};
    std::array<Position, 17> m_positions{};
    QPointer<UnitTableConfiguration> m_dialog;
    double m_heading = 0.0;
    app::CLatLong m_reference{0.0, 0.0, 0.0};
    std::map<std::uint16_t, std::uint32_t> m_status;
    std::map<std::uint16_t, QDateTime> m_lastPing;
    std::map<std::uint16_t, Row> m_rows;
    std::map<std::uint16_t, std::shared_ptr<QTimer>> m_lostTimers;
    QTimer m_statusTimer;
    QDateTime m_replayTime;
    bool m_blink = true;
    // One icon, so that a blink shows the button's icon again instead of a new one.
    QIcon m_lowBatteryIcon{QStringLiteral(":/icons/devices/zephalnav/low_battery.png")};
    std::function<QDateTime()> m_clock;
};

void registerZephalNavUnitTable();

} // namespace views
