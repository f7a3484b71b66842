/*
 * Gives the panel's code direct pointers to its controls without deleting them, as the struct has
 * no destructor. DeviceChartProps keeps one as a member and calls setupUi(this) early in its
 * constructor; until then the pointers are null. It next loads the chart's settings into the
 * controls and, near the end of the constructor, binds its on_ slots with
 * QMetaObject::connectSlotsByName. That call matches object names at run time, so a control
 * renamed on one side only loses its slot without a compile error.
 */
#pragma once
// The chart properties panel's form: the tab widget with its six pages
// ("Chart", "Display", "Devices", "Survey Lanes", "Google Maps", "S-57
// Chart") and every control under its object name, with its texts, ranges
// and first states. Texts go through the translation context
// "DeviceChartProps".

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace widgets {
class ColourButton;
class TreeWidget;
} // namespace widgets

namespace gui {

struct ChartPanelForm {
    // Has to run before any pointer below is used. The panel builds on the state left here: it
    // removes pages, adds validators and then loads the chart's settings.
    void setupUi(QWidget* panel);

    QTabWidget* tabWidget = nullptr;
    QWidget* tabChart = nullptr;
    QWidget* tabDisplay = nullptr;
    QWidget* tab = nullptr;
    QWidget* tabSurveyLanes = nullptr;
    // The panel's constructor takes this page out of the tab widget and later calls showWebMapTab
    // with the state of the web map switch. Find a page with indexOf and its pointer, because page
    // numbers shift when another page is removed.
    QWidget* tabGoogleMaps = nullptr;
    // Kept in the tab widget only in developer mode; otherwise the panel's constructor removes and
    // hides it.
    QWidget* tabNauticalChart = nullptr;

    // "Chart": raster charts
    QGroupBox* groupBox_ChartSettings = nullptr;
    widgets::TreeWidget* treeWidget_RasterCharts = nullptr;
    QPushButton* pushButton_EditRasterData = nullptr;
    QPushButton* pushButton_RemoveRasterChart = nullptr;
    QPushButton* pushButton_SaveChart = nullptr;
    QPushButton* pushButton_ImportWorldFile = nullptr;
    QPushButton* pushButton_ImportRasterData = nullptr;
    QLabel* label_Transparency = nullptr;
    QDoubleSpinBox* doubleSpinBox_Transparency = nullptr;
    QCheckBox* checkBox_GreyScale = nullptr;
    QPushButton* pushButton_ChartFocus = nullptr;
    QCheckBox* checkBox_ShowChartRaster = nullptr;
    // "Chart": web maps
    QGroupBox* groupBox_GoogleMaps = nullptr;
    QCheckBox* checkBox_EnableGoogleMaps = nullptr;
    QPushButton* pushButton_TestGoogleMaps = nullptr;
    QLabel* label_GoogleAPIKey = nullptr;
    QLineEdit* lineEdit_GoogleAPIKey = nullptr;
    // "Chart": origin and projection
    QGroupBox* groupBox_Display = nullptr;
    QGroupBox* groupBox_ChartOrigin = nullptr;
    QLabel* label = nullptr;
    // The item index is stored as the chart's projection number, and index 1 stands for UTM, so
    // the item order matters.
    QComboBox* comboBox_MapProjection = nullptr;
    QLabel* label_LatDecDegrees = nullptr;
    QLineEdit* lineEdit_Latitude = nullptr;
    // Carries the sign that the latitude text leaves out: index 0 is north, index 1 is south.
    QComboBox* comboBox_NS = nullptr;
    QLabel* label_LongDecDegrees = nullptr;
    QLineEdit* lineEdit_Longitude = nullptr;
    QComboBox* comboBox_EW = nullptr;
    QPushButton* pushButton_CoordDisplaySettings = nullptr;
    QLabel* label_Easting = nullptr;
    QDoubleSpinBox* doubleSpinBox_Easting = nullptr;
    QLabel* label_MGRSZone = nullptr;
    QSpinBox* spinBox_UTMZone = nullptr;
    // Filled with the band letter of the origin's UTM zone when the chart page is refreshed.
    QLineEdit* lineEdit_MGRSZone = nullptr;
    QLabel* label_Northing = nullptr;
    QDoubleSpinBox* doubleSpinBox_Northing = nullptr;
    QLabel* label_UTMHemisphere = nullptr;
    // Index 0 is north and index 1 south; the grid entry turns the choice into a band letter.
    QComboBox* comboBox_UTMZoneHemisphere = nullptr;
    QPushButton* pushButton_CoordDisplaySettings_2 = nullptr;
    QCheckBox* checkBox_UpdateOriginFromGPS = nullptr;
    QLabel* label_Name = nullptr;
    QLineEdit* lineEdit_Name = nullptr;

    // "Display"
    QComboBox* comboBox_FocusedDevice = nullptr;
    QCheckBox* checkBox_ShowChartMarkers = nullptr;
    widgets::ColourButton* widget_DefaultTextColour = nullptr;
    QCheckBox* checkBox_GridLinesOn = nullptr;
    QSpinBox* spinBox_GridLines = nullptr;
    widgets::ColourButton* widget_GridLinesColour = nullptr;
    QCheckBox* checkBox_ShowGridScale = nullptr;
    widgets::ColourButton* widget_ScaleColour = nullptr;
    QCheckBox* checkBox_ShowMarkersTable = nullptr;
    QCheckBox* checkBox_TableShowID = nullptr;
    QCheckBox* checkBox_TableShowTime = nullptr;
    QCheckBox* checkBox_TableShowDepth = nullptr;

    // "Devices"
    QListWidget* listWidget_AvailableDevices = nullptr;
    QListWidget* listWidget_ChartDevices = nullptr;
    QPushButton* pushButton_AddDevice = nullptr;
    QPushButton* pushButton_RemoveDevice = nullptr;
    QLabel* label_LumoraMosaicing = nullptr;
    QCheckBox* checkBox_LumoraMosaicing = nullptr;
    QLabel* label_CalderwynMosaicing = nullptr;
    QCheckBox* checkBox_CalderwynMosaicing = nullptr;

    // "Survey Lanes"
    QCheckBox* checkBox_EnableLanesMatrix = nullptr;
    QCheckBox* checkBox_editPoints = nullptr;
    QSpinBox* spinBox_StartPt = nullptr;
    QSpinBox* spinBox_LaneNo = nullptr;
    QPushButton* pushButton_ToggleDir = nullptr;
    QPushButton* pushButton_CentreLanes = nullptr;
    widgets::ColourButton* widget_LanesColour = nullptr;
    QTableWidget* tableWidget_matrixCoordinates = nullptr;

    // "Google Maps"
    QComboBox* comboBox_GoogleTerrainType = nullptr;
    QLabel* label_DailyQuotaRemaining = nullptr;
    QLineEdit* lineEdit_GoogleDailyQuota = nullptr;
    QCheckBox* checkBox_GoogleDiskCachingOn = nullptr;
    QLineEdit* lineEdit_GoogleCacheFolder = nullptr;
    QPushButton* pushButton_OpenGoogleCacheFolder = nullptr;
    QPushButton* pushButton_GoogleCacheFolder = nullptr;
    QSpinBox* spinBox_GoogleCacheLimit = nullptr;
    QLineEdit* lineEdit_GoogleCacheSize = nullptr;
    QPushButton* pushButton_GoogleClearCache = nullptr;
    QPushButton* pushButton_DownloadLocation = nullptr;
    QPushButton* pushButton_RefreshMapView = nullptr;

    // "S-57 Chart"
    QLineEdit* lineEdit_CatalogFile = nullptr;
    QPushButton* pushButton_ImportCatalogFile = nullptr;
};

} // namespace gui
