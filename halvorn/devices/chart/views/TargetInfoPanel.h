#pragma once
// The markers table that floats over a chart view: every chart marker of the
// project with its number, comment, coordinates, time, depth and picture;
// the position of one unit on the chart (a GPS receiver, or a positioning
// system's responder or transponder); and for the selected marker the range
// and bearing from that unit. A click selects and highlights a marker on
// the chart, a double click centres the chart on it, and resting on a
// picture shows it enlarged. The chart view shows and hides it. GUI thread.

#include "views/ViewWidget.h"

#include "charts/geodesy/LatLong.h"
#include "framework/base/DeviceBase.h"

#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "vqf/SensorDataRecords.h"

#include <QLabel>

class ChartMarker;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QTableView;

namespace gui {
class DeviceChart;
}

namespace views {

class TargetInfoModel;
class TargetInfoPanel;

// A device on the chart as the table reads it. A positioning system gives
// the names of its selected units (ids 0-16) in ascending id order, and its
// binder connects its signals to the panel's onNavUnitFix and
// onUnitConfigChanged. A receiver of the vessel's own position (a GPS) sets
// ownPosition: it is listed by its device's name, and its binder connects its
// fixes to onProcessGpsRec and its configuration changes to onGPSConfigUpdated.
struct ChartUnitSource {
    std::function<std::vector<std::pair<int, QString>>()> selectedUnits;
    bool ownPosition = false;
};
using ChartUnitSourceBinder = std::function<bool(const gui::DeviceBasePtr& device, TargetInfoPanel* panel,
                                                 ChartUnitSource& source,
                                                 std::vector<QMetaObject::Connection>& connections)>;
// The families register how their devices feed the table.
void registerChartUnitSource(int typeId, ChartUnitSourceBinder binder);

class TargetInfoPanel : public ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "zephalnav_targetinfo";
    static constexpr int kUnits = 17;

    explicit TargetInfoPanel(QWidget* parent = nullptr);
    ~TargetInfoPanel() override;

    bool acceptsDevice(const ViewDevicePtr& device) override;
    void addDevice(const ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override;
    bool hidesFrameHeader() const override { return true; }
    bool supportsZoomActions() const override { return false; }

    QTableView* table() const { return m_table; }
    TargetInfoModel* model() const { return m_model; }
    QComboBox* unitSelection() const { return m_unitSelection; }
    QLineEdit* unitLocation() const { return m_unitLocation; }
    QLineEdit* unitLocation2() const { return m_unitLocation2; }
    QDoubleSpinBox* targetRange() const { return m_targetRange; }
    QDoubleSpinBox* targetBearing() const { return m_targetBearing; }
    QLabel* hoverPopup() const { return m_popup; }
    int selectedRow() const;
    const std::shared_ptr<gui::DeviceChart>& chart() const { return m_chart; }
    // The unit's position the table measures from; (0, 0) when none.
    CLatLong unitPosition() const;

public slots:
    // A fix of positioning unit `unitId`; ignored when the unit did not reply.
    void onNavUnitFix(int unitId, bool replied, double latitude, double longitude, double depth);
    void onUnitConfigChanged() { fillUnitSelection(); }
    void onProcessGpsRec(VQF::GpsDataRecord gpsRec);
    void onGPSConfigUpdated();
    void onTableClicked(int row, int column);
    void onTableDblClicked(int row, int column);

private slots:
    void onUnitSystemChanged();
    void onCoordTypeChanged();
    void onChartMarkersUpdated();
    void onDeviceAddedToChart(gui::DeviceBasePtr devicePtr);
    void onDeviceRemovedFromChart(gui::DeviceBasePtr devicePtr);
    void onSetShowTableTime(bool enabled);
    void onSetShowTableDepth(bool enabled);
    void onSetShowTableID(bool enabled);
    void on_comboBox_UnitSelection_currentIndexChanged(int index);
    void onHoverTimeout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct UnitDevice {
        gui::DeviceBasePtr device;
        bool gps = false;
        ChartUnitSource source;
        std::vector<QMetaObject::Connection> connections;
    };

    void buildForm();
    void updateLayout();
    void updateDepthHeaderUnit();
    void fillUnitSelection();
    void updateUnitLocation();
    void updateRangeBearing();
    void refreshMarkerTable();
    int selectedUnitId() const;
    void closePopup();
    void startHover(const std::shared_ptr<ChartMarker>& marker);

    QComboBox* m_unitSelection = nullptr;
    QLineEdit* m_unitLocation = nullptr;
    QLineEdit* m_unitLocation2 = nullptr;
    QDoubleSpinBox* m_targetRange = nullptr;
    QDoubleSpinBox* m_targetBearing = nullptr;
    QTableView* m_table = nullptr;
    TargetInfoModel* m_model = nullptr;

    std::shared_ptr<gui::DeviceChart> m_chart;
    std::vector<UnitDevice> m_units;
    std::array<CLatLong, kUnits> m_unitPositions;
    CLatLong m_gpsPosition{0.0, 0.0, 0.0};
    bool m_showTime = false;
    bool m_showDepth = false;
    bool m_showId = false;

    QTimer m_hoverTimer;
    std::weak_ptr<ChartMarker> m_hoverMarker;
    QPointer<QLabel> m_popup;
};

void registerTargetInfoPanel();

} // namespace views
