#pragma once
// The chart device's properties panel: the chart origin and projection, the
// raster chart list with its import dialogs, the web-map switch and page,
// the display and grid options, the devices shown on the chart, the survey
// lanes and the S-57 exchange set. It writes the chart's settings record
// directly and drives the chart through its slots and signals. The web-map
// cache is measured on a worker thread. GUI thread otherwise.

#include "devices/chart/panel/ChartPanelForm.h"
#include "devices/chart/panel/WebMapTestDialog.h"

#include "charts/records/ChartData.h"
#include "framework/base/DeviceBase.h"
#include "application/records/AreaDefinitionSettings.h"

#include <QListWidgetItem>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QNetworkReply;
class S57Catalogue;

namespace app {
class GoogleMapsAppSettings;
}
class QTreeWidgetItem;

namespace gui {

class DeviceChart;
class GoogleMapsCacheCheck;
class RasterChartImport;
class WebMapServiceTest;
class WebMapTestDialog;
class WorldFileImport;

// One entry of the panel's device lists, with the device it stands for.
class DeviceListItem : public QListWidgetItem {
public:
    DeviceListItem(DeviceBasePtr device, const QString& text) : QListWidgetItem(text), m_device(std::move(device)) {}
    const DeviceBasePtr& device() const { return m_device; }

private:
    DeviceBasePtr m_device;
};

class DeviceChartProps : public QWidget {
    Q_OBJECT
public:
    DeviceChartProps(std::shared_ptr<DeviceChart> chart, QWidget* parent = nullptr);
    ~DeviceChartProps() override;

    const ChartPanelForm& form() const { return m_ui; }
    const std::shared_ptr<DeviceChart>& chart() const { return m_chart; }
    RasterChartImport* rasterImport() const { return m_rasterImport.get(); }
    WorldFileImport* worldFileImport() const { return m_worldFileImport.get(); }
    WebMapTestDialog* mapTestDialog() const { return m_testDialog; }
    GoogleMapsCacheCheck* cacheCheck() const { return m_cacheCheck; }

    // Questions to the user (a question box unless replaced by a test): true for Yes/OK.
    using Confirm = std::function<bool(const QString& title, const QString& text)>;
    static void setConfirm(Confirm confirm);
    // Where "Save" writes a chart's world file (a file dialog unless replaced). Empty: cancelled.
    using SaveFileChooser = std::function<QString(const QString& proposed)>;
    static void setSaveFileChooser(SaveFileChooser chooser);
    // The application's web-map settings, or without a main window the stored ones read once.
    static app::GoogleMapsAppSettings* webMapSettings();
    // The web-map service's static-map endpoint (scheme, host and port).
    static QUrl staticMapEndpoint();

    void refreshAll();
    void refreshChartPage();
    void refreshWebMapPage();
    // The "Google Maps" tab at its place while web maps are on, gone while off.
    void showWebMapTab(bool shown);
    void refreshEastingNorthing();
    void refreshDeviceLists();
    void refreshFocusedDevices();
    void refreshLanesPage();
    void refreshLanesTable();

signals:
    void showChartRaster(bool show);
    void showChartMarkers(bool show);
    void showLumoraMosaicing(bool show);
    void showCalderwynMosaicing(bool show);

public slots:
    void onEllipsoidUpdated() {}
    void onCoordTypeChanged(int coordType);
    void onLatLongDisplayChanged();
    void onChartOriginUpdated();
    void onDisplayOriginUpdated();
    void onFocusedDeviceUpdated();
    void onShowMarkersTable(bool show);
    void onChartDevicesUpdated(gui::DeviceBasePtr device);
    void onDeviceListChanged(gui::DeviceBasePtr device);
    void onRasterChartListUpdated() { refreshChartPage(); }
    void onGoogleMapsAPIKeyChanged();
    void onCacheCheckComplete(qlonglong cacheSize);
    void onCacheUpdateTimeout();
    void onSetAreaDefinitionPoints(devset::CV3List points);
    void laneAreaPointsUpdated() { refreshLanesTable(); }

private slots:
    // The origin and projection, the name (22.110).
    void on_comboBox_FocusedDevice_currentIndexChanged(int index);
    void on_comboBox_MapProjection_currentIndexChanged(int index);
    void on_lineEdit_Latitude_editingFinished();
    void on_lineEdit_Longitude_editingFinished();
    void on_comboBox_NS_currentIndexChanged(int index);
    void on_comboBox_EW_currentIndexChanged(int index);
    void on_doubleSpinBox_Easting_valueChanged(double value);
    void on_doubleSpinBox_Northing_valueChanged(double value);
    void on_spinBox_UTMZone_valueChanged(int value);
    void on_comboBox_UTMZoneHemisphere_currentIndexChanged(int index);
    void on_pushButton_CoordDisplaySettings_clicked();
    void on_pushButton_CoordDisplaySettings_2_clicked();
    void on_checkBox_UpdateOriginFromGPS_clicked(bool checked);
    void on_lineEdit_Name_editingFinished();
    // Display.
    void on_checkBox_ShowChartRaster_toggled(bool checked) { emit showChartRaster(checked); }
    void on_checkBox_ShowChartMarkers_toggled(bool checked) { emit showChartMarkers(checked); }
    void setDefaultTextColour(QColor colour);
    void on_checkBox_GridLinesOn_toggled(bool checked);
    void on_spinBox_GridLines_valueChanged(int value);
    void setGridLinesColour(QColor colour);
    void on_checkBox_ShowGridScale_toggled(bool checked);
    void setScaleColour(QColor colour);
    void on_checkBox_ShowMarkersTable_toggled(bool checked);
    void on_checkBox_TableShowID_toggled(bool checked);
    void on_checkBox_TableShowTime_toggled(bool checked);
    void on_checkBox_TableShowDepth_toggled(bool checked);
    // Devices.
    void on_listWidget_AvailableDevices_itemSelectionChanged();
    void on_listWidget_ChartDevices_itemSelectionChanged();
    void on_pushButton_AddDevice_clicked();
    void on_pushButton_RemoveDevice_clicked();
    void on_checkBox_LumoraMosaicing_toggled(bool checked) { emit showLumoraMosaicing(checked); }
    void on_checkBox_CalderwynMosaicing_toggled(bool checked) { emit showCalderwynMosaicing(checked); }
    // S-57.
    void on_pushButton_ImportCatalogFile_clicked();

    // Raster charts (22.112).
    void onRasterChartSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void onRasterChartItemClicked(QTreeWidgetItem* item, int column);
    void on_treeWidget_RasterCharts_itemDoubleClicked(QTreeWidgetItem* item, int column);
    void on_pushButton_ChartFocus_clicked();
    void onRasterChartTreeDropComplete();
    void on_doubleSpinBox_Transparency_valueChanged(double value);
    void on_checkBox_GreyScale_toggled(bool checked);
    void on_pushButton_ImportRasterData_clicked() { openRasterImport(false); }
    void on_pushButton_ImportWorldFile_clicked() { openWorldFileImport(false); }
    void on_pushButton_EditRasterData_clicked();
    void onImportRasterDone(bool accepted, bool edited);
    void onImportWorldFileDone(bool accepted, bool edited);
    void on_pushButton_RemoveRasterChart_clicked();
    void on_pushButton_SaveChart_clicked();
    void on_treeWidget_RasterCharts_RightClicked(QPoint pos);
    void on_saveRasterChart_Selected();

    // Survey lanes (22.113).
    void on_checkBox_EnableLanesMatrix_clicked(bool checked);
    void on_checkBox_editPoints_clicked(bool checked);
    void on_spinBox_LaneNo_valueChanged(int value);
    void on_spinBox_StartPt_valueChanged(int value);
    void on_pushButton_ToggleDir_pressed();
    void on_pushButton_CentreLanes_pressed();
    void setAreaColour(QColor colour);
    void onVertexChanged(double);

    // Web maps (22.111).
    void on_checkBox_EnableGoogleMaps_toggled(bool checked);
    void on_lineEdit_GoogleAPIKey_editingFinished();
    void on_comboBox_GoogleTerrainType_currentIndexChanged(int index);
    void on_checkBox_GoogleDiskCachingOn_toggled(bool checked);
    void on_spinBox_GoogleCacheLimit_valueChanged(int value);
    void on_lineEdit_GoogleCacheFolder_editingFinished();
    void on_pushButton_OpenGoogleCacheFolder_clicked();
    void on_pushButton_GoogleClearCache_clicked();
    void on_pushButton_DownloadLocation_clicked();
    void on_pushButton_RefreshMapView_clicked();
    void on_pushButton_TestGoogleMaps_clicked();
    void on_pushButton_GoogleCacheFolder_clicked();
    void onGoogleMapsTestAnimTimeout();
    void onGoogleMapsTestAnswered(QString statusCode, QString response, QImage image);
    void onGoogleMapsTestDone();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The origin entry.
    void showLatLong();
    void applyCoordType(int coordType);
    void originFromGrid(double easting, double northing);
    void storeLatitudeOrLongitude(bool latitude, QLineEdit* edit);
    // Raster charts.
    BaseChartData* recordOf(QTreeWidgetItem* item) const;
    std::shared_ptr<BaseChartData> findChart(const BaseChartData* record) const;
    void addChartItem(const std::shared_ptr<BaseChartData>& record, QTreeWidgetItem* parent);
    void enableChartControls(bool enabled, bool withTransparencyLabel);
    void centreOnChart(BaseChartData* record);
    bool askCentreOnChart();
    void openRasterImport(bool edit);
    void openWorldFileImport(bool edit);
    void importDone(bool accepted, bool edited);
    void removeChart(BaseChartData* record);
    void saveChartAsWorldFile(BaseChartData* record);
    // The save dialog proposing `proposed`, then the picture and its world file written.
    void saveChartAs(const BaseChartData& record, const QString& proposed);
    // S-57: which catalogue entries made no cell, and why.
    void tellSkippedEntries(const S57Catalogue& catalogue);
    // Web maps.
    void showCacheSize(qint64 size, bool colour);
    // Devices.
    DeviceListItem* currentItem(QListWidget* list) const;

    static bool confirm(const QString& title, const QString& text);

    ChartPanelForm m_ui;
    std::shared_ptr<DeviceChart> m_chart;
    std::shared_ptr<RasterChartImport> m_rasterImport;
    std::shared_ptr<WorldFileImport> m_worldFileImport;
    QPointer<WebMapTestDialog> m_testDialog;
    QTimer m_testAnimation;
    QTimer m_cacheTimer;
    GoogleMapsCacheCheck* m_cacheCheck = nullptr;
    WebMapServiceTest* m_serviceTest = nullptr;
    bool m_updatingAreaPoints = false;
    qint64 m_lastCacheSize = -1;   // bytes, -1 until first measured

    static int s_lastTabIndex;
};

void registerChartPanel();

} // namespace gui

Q_DECLARE_METATYPE(BaseChartData*)
