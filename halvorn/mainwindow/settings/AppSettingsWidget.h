#pragma once
// The application settings page: one tab widget with the settings that are
// not tied to one device (display and coordinates, serial annotation input
// and cursor output, units and theme, mouse, data logging, screenshots and
// video, the screencast, the water environment). It has no OK or Apply:
// every control writes the settings object that owns it the moment it
// changes, and loading sets the controls with their signals blocked, so a
// load never writes back. The main window builds a new page each time the
// settings are opened; the page deletes itself when it closes.

#include "application/settings/ScreencastSettings.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTimer;

namespace app {
class AppSettings;
class AppThemes;
class AppTranslator;
class ProjectSettings;
} // namespace app

namespace appsecrets {
enum class SecretKept;
}

namespace capture {
class CaptureSettingsControls;
}

namespace widgets {
class ColourButton;
}

namespace settingspage {

class RecordingSchedulerForm;

class AppSettingsWidget : public QWidget {
    Q_OBJECT
public:
    // Names of the devices whose GPS may give the latitude, in device-list order.
    using GpsNames = std::function<QStringList()>;
    // The serial ports other devices hold: listed, greyed and not selectable.
    using PortsInUse = std::function<QStringList()>;
    // Opens the project's markers list window.
    using MarkersWindow = std::function<void()>;
    // The page's file dialogs; tests answer them.
    struct FileDialogs {
        std::function<QString(const QString& title, const QString& start)> folder;
        std::function<QString(const QString& title, const QString& start, const QString& filter, QString* chosen)>
            openFile;
        std::function<QString(const QString& title, const QString& start, const QString& filter, QString* chosen)>
            saveFile;
    };

    AppSettingsWidget(std::shared_ptr<app::AppSettings> settings, std::shared_ptr<app::ProjectSettings> project,
                      QAction* settingsAction, QWidget* mainWidget, QWidget* parent = nullptr);
    ~AppSettingsWidget() override;

    QSize sizeHint() const override { return {400, 575}; }

    void addSettingsTab(QWidget* page, const QString& label, int width);
    void showTab(const QString& tabName, const QString& childName);
    void setGpsNames(GpsNames names) { m_gpsNames = std::move(names); }
    void setPortsInUse(PortsInUse ports) { m_portsInUse = std::move(ports); }
    void setFileDialogs(FileDialogs dialogs);
    // The window the "View/Edit" markers button opens, for every page; none
    // leaves the button disabled.
    static void setMarkersWindow(MarkersWindow opener);
    // Whether the back end's live data is on: the Log Replay group shows only
    // while it is off. Decided once, when the page is built.
    void setLiveData(bool live);
    // The program's interface language: the language box shows the one in
    // use and switches it; the choice outlives the page.
    void setTranslator(app::AppTranslator* translator);

    void loadAllSettings();
    void loadEnvironmentTab();
    void updateEnvironmentUnits();
    void fillGpsSources();
    void loadScreencastTab();
    void updateScreencastUrl();
    void loadImageFilterSettings();

    RecordingSchedulerForm* scheduleForm() const { return m_scheduleForm; }

    // The tab that was current when the last page closed (this process only).
    static int lastShownTab();

signals:
    void onScreencast();
    void addAnnotateDevice(std::string connectionPort, int baudRate);
    void removeAnnotateDevice();
    void requestAnnotateDeviceSettings();
    void addGlobalDevice(std::string connectionPort, int baudRate);
    void removeGlobalDevice();
    void requestCommPorts();
    void setAnnotateDeviceConnectionPort(std::string connectionPort);
    void setAnnotateDeviceBaudRate(int baudRate);
    void setGlobalDeviceConnectionPort(std::string connectionPort);
    void setGlobalDeviceBaudRate(int baudRate);
    void setImageFilteringTypeChanged();
    void setImageFilteringParametersChanged();
    void setAdvancedRecordingOptionsChanged();
    // The project's target-tracking record changed (the target database's settings).
    void setTargetTrackingSettingsChanged();
    void powerCycleSonar();

public slots:
    void onShowSettings(bool enable);
    void onActionDestroyed(QObject* obj);
    void onCentralWidgetResized(QSize newSize);
    void onKeepDevicesForPlayback(bool keep);
    void onPortsUpdated(QStringList ports);
    void onReceiveAnnotateDeviceSettings(QString port, int baudRate);
    void onReceiveGlobalDeviceSettings(QString port, int baudRate);
    void onEnvironmentalLatitudeChanged(double lat);
    void onGpsNameChange();
    void onStartScreencast(app::ScreencastSettings settings);
    void onStopScreencast();

private slots:
    // Display tab.
    void on_buttonBox_rejected();
    void on_buttonBox_clicked(QAbstractButton* button);
    void on_comboBox_Theme_currentTextChanged(const QString& theme);
    void on_comboBox_DisplayUnits_currentIndexChanged(int index);
    void on_checkBox_DisableConfirmations_clicked(bool checked);
    void on_comboBox_Ellipsoid_currentIndexChanged(int index);
    void on_comboBox_CoordinatesDisplay_currentIndexChanged(int index);
    void on_buttonGroup_LatLongDisplay_buttonPressed(int id);
    void setMeasurementToolColour(QColor colour);
    void setMeasurementToolTextColour(QColor colour);
    void on_groupBox_Annotation_clicked(bool checked);
    void on_comboBox_ConnPort_currentIndexChanged(const QString& port);
    void on_comboBox_ConnBaudRate_currentIndexChanged(int index);
    void on_groupBox_CursorReporting_clicked(bool checked);
    void on_comboBox_ConnPort_Cursor_currentIndexChanged(const QString& port);
    void on_comboBox_ConnBaudRate_Cursor_currentIndexChanged(int index);
    // Input/Controls tab.
    void on_horizontalSlider_mouseSensitivity_valueChanged(int value);
    void on_checkBox_mouseInvertY_toggled(bool checked);
    // Environment tab.
    void on_doubleSpinBox_AtmosphericPressure_valueChanged(double value);
    void on_doubleSpinBox_Density_valueChanged(double value);
    void on_doubleSpinBox_SosFixed_valueChanged(double value);
    void on_doubleSpinBox_Gravity_valueChanged(double value);
    void on_doubleSpinBox_Latitude_valueChanged(double value);
    void on_checkBox_setLatitude_clicked(bool on);
    void on_comboBox_GPS_currentIndexChanged(const QString& text);
    // Data Logging group of the Capture tab.
    void on_pushButton_DataLoggingBrowse_clicked();
    void on_spinBox_DataLoggingSize_valueChanged(int value);
    void on_pushButton_schedule_clicked();
    void on_checkBox_BeginLoggingOnStartup_clicked(bool checked);
    void on_comboBox_DataFormat_currentIndexChanged(int index);
    void on_checkBox_keepDevicesForPlayback_clicked(bool checked);
    // Screencast tab.
    void on_comboBox_screencastFormat_currentIndexChanged(int index);
    void on_comboBox_screencastProtocol_currentIndexChanged(int index);
    void on_checkBox_screencastResize_clicked(bool checked);
    void on_spinBox_screencastWidth_valueChanged(int value);
    void on_spinBox_screencastHeight_valueChanged(int value);
    void on_checkBox_screencastKeepAspectRatio_clicked(bool checked);
    void on_checkBox_screencastFiltering_clicked(bool checked);
    void on_spinBox_screencastHz_valueChanged(int value);
    void on_spinBox_screencastPort_valueChanged(int value);
    void on_lineEdit_screencastMountName_editingFinished();
    void on_comboBox_screencastIP_currentIndexChanged(int index);
    void on_lineEdit_customIP_editingFinished();
    void on_buttonGroup_IPSelection_buttonPressed(int id);
    void on_pushButton_screencast_clicked();
    // Markers group of the Display tab.
    void on_pushButton_ViewMarkers_clicked();
    void on_pushButton_LoadMarkers_clicked();
    void on_pushButton_SaveMarkers_clicked();
    // Image filter ("Lumora") tab.
    void on_comboBox_imageFilter_currentIndexChanged(int index);
    void on_spinBox_backgroundEstimationFilterNumFrames_valueChanged(int value);
    void on_spinBox_backgroundEstimationFilterResetThreshold_valueChanged(int value);
    void on_spinBox_smoothingFilterKernelSize_valueChanged(int value);
    void on_doubleSpinBox_fastNlMeansDenoisingFilterStrength_valueChanged(double value);
    void on_spinBox_fastNlMeansDenoisingTemplateWindowSize_valueChanged(int value);
    void on_spinBox_fastNlMeansDenoisingSearchWindowSize_valueChanged(int value);
    void on_checkBox_extractImages_clicked(bool checked);
    void on_spinBox_extractImageFrameSize_valueChanged(int value);
    void on_pushButton_extractImagesFolderBrowse_clicked();

private:
    QWidget* buildDisplayTab();
    QWidget* buildInputTab();
    QWidget* buildCaptureTab();
    QWidget* buildScreencastTab();
    QWidget* buildEnvironmentTab();
    QWidget* buildImageFilterTab();
    QGroupBox* buildMarkersGroup(QWidget* tab);
    QGroupBox* buildTargetDatabaseGroup(QWidget* tab);
    QGroupBox* buildTrainedModelsGroup(QWidget* tab);
    void showModelArchivePasswordState(appsecrets::SecretKept kept);
    void showModelArchivePasswordPlaceholder();
    void openDatabaseSettings();
    void openDatabaseReports();
    void connectDisplayTab();
    void connectImageFilterTab();
    // Every user change of a control stores the application settings soon
    // after, so a crash loses none of them.
    void saveWhenChanged();
    void connectInputEnvironmentAndLogging();
    void connectScreencastTab();
    void applyModes();
    void loadCoordinates();
    void loadDisplayTab();
    void loadInputTab();
    void loadDataLogging();
    void loadLogReplayGroup();
    void showLatLongButtons(bool show);
    void showRunningPort(QComboBox* portBox, QComboBox* baudBox, const QString& port, int baudRate);
    // The folder chooser of the browse button; empty when cancelled.
    QString chooseFolder(const QString& start);
    QSize centralSize() const;

    std::shared_ptr<app::AppSettings> m_settings;
    std::shared_ptr<app::ProjectSettings> m_project;
    std::unique_ptr<app::AppThemes> m_themes;
    QAction* m_settingsAction = nullptr;
    QWidget* m_mainWidget = nullptr;
    RecordingSchedulerForm* m_scheduleForm = nullptr;
    GpsNames m_gpsNames;
    PortsInUse m_portsInUse;
    FileDialogs m_dialogs;
    QTimer* m_saveTimer = nullptr;
    bool m_liveData = true;

    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_scrollContents = nullptr;
    QTabWidget* m_tabs = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    // Display tab.
    QGroupBox* m_style = nullptr;
    QComboBox* m_theme = nullptr;
    QComboBox* m_displayUnits = nullptr;
    QGroupBox* m_confirmChanges = nullptr;
    QCheckBox* m_disableConfirmations = nullptr;
    QGroupBox* m_coordinates = nullptr;
    QComboBox* m_ellipsoid = nullptr;
    QComboBox* m_coordinatesDisplay = nullptr;
    QButtonGroup* m_latLongGroup = nullptr;
    QRadioButton* m_latLong[3] = {};
    QGroupBox* m_measurementTool = nullptr;
    widgets::ColourButton* m_regionColour = nullptr;
    widgets::ColourButton* m_textColour = nullptr;
    QGroupBox* m_annotation = nullptr;
    QComboBox* m_annotatePort = nullptr;
    QComboBox* m_annotateBaud = nullptr;
    QGroupBox* m_cursorReporting = nullptr;
    QComboBox* m_cursorPort = nullptr;
    QComboBox* m_cursorBaud = nullptr;
    QGroupBox* m_markers = nullptr;
    QPushButton* m_viewMarkers = nullptr;
    QPushButton* m_loadMarkers = nullptr;
    QPushButton* m_saveMarkers = nullptr;

    // Input/Controls tab.
    QGroupBox* m_mouseControls = nullptr;
    QSlider* m_mouseSensitivity = nullptr;
    QCheckBox* m_invertY = nullptr;
    QGroupBox* m_language = nullptr;
    QComboBox* m_languageBox = nullptr;

    // Capture tab.
    QLineEdit* m_dataFolder = nullptr;
    QPushButton* m_dataFolderBrowse = nullptr;
    QSpinBox* m_dataSize = nullptr;
    QPushButton* m_schedule = nullptr;
    QCheckBox* m_beginLogging = nullptr;
    QComboBox* m_dataFormat = nullptr;
    QCheckBox* m_keepDevices = nullptr;
    capture::CaptureSettingsControls* m_captureControls = nullptr;

    // Screencast tab.
    QGroupBox* m_screencastGroup = nullptr;
    QComboBox* m_screencastFormat = nullptr;
    QCheckBox* m_screencastResize = nullptr;
    QSpinBox* m_screencastWidth = nullptr;
    QSpinBox* m_screencastHeight = nullptr;
    QCheckBox* m_screencastKeepAspect = nullptr;
    QCheckBox* m_screencastFiltering = nullptr;
    QSpinBox* m_screencastHz = nullptr;
    QComboBox* m_screencastIp = nullptr;
    QLineEdit* m_customIp = nullptr;
    QButtonGroup* m_ipSelection = nullptr;
    QRadioButton* m_hostIpCombo = nullptr;
    QRadioButton* m_hostIpManual = nullptr;
    QSpinBox* m_screencastPort = nullptr;
    QLineEdit* m_mountName = nullptr;
    QLabel* m_protocolLabel = nullptr;
    QComboBox* m_protocol = nullptr;
    QPushButton* m_screencastButton = nullptr;
    QLabel* m_screencastUrl = nullptr;

    // Environment tab.
    QDoubleSpinBox* m_pressure = nullptr;
    QDoubleSpinBox* m_density = nullptr;
    QDoubleSpinBox* m_sos = nullptr;
    QCheckBox* m_setLatitude = nullptr;
    QComboBox* m_gps = nullptr;
    QDoubleSpinBox* m_latitude = nullptr;
    QDoubleSpinBox* m_gravity = nullptr;

    // Image filter ("Lumora") tab.
    QComboBox* m_imageFilter = nullptr;
    QStackedWidget* m_filterPages = nullptr;
    QSpinBox* m_backgroundFrames = nullptr;
    QSpinBox* m_backgroundThreshold = nullptr;
    QSpinBox* m_kernelSize = nullptr;
    QDoubleSpinBox* m_filterStrength = nullptr;
    QSpinBox* m_templateSize = nullptr;
    QSpinBox* m_searchSize = nullptr;
    QGroupBox* m_logReplay = nullptr;
    QCheckBox* m_extractImages = nullptr;
    QSpinBox* m_extractFrameSize = nullptr;
    QLineEdit* m_extractFolder = nullptr;
    QLineEdit* m_modelArchivePassword = nullptr;
    QLabel* m_modelArchivePasswordNote = nullptr;
    QPushButton* m_extractFolderBrowse = nullptr;
};

} // namespace settingspage
