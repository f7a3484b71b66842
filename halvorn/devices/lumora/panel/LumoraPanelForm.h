/*
 * Gathers the settings panel's controls in one struct of pointers, so that code outside the form
 * can read and change them without searching the widget tree. setupUi is the public way in, and
 * the private setup methods each take one part of the panel, create its controls and store them in
 * the members. setupIo, setupDisplay and setupDiagnostics start from a tab page pointer and add to
 * the layout that page already has, so tabWidget, the pages and their layouts must exist first.
 * Controls without a member, such as checkBox_DrawGrid, are left to be found by object name, which
 * makes those names part of the interface.
 */
#pragma once
// The imaging sonar settings panel's form: the tab widget with its nine tab
// pages, and the General, Position and Sonar tabs with every control under
// its object name, texts, ranges and initial states. Texts go through the
// translation context "DeviceLumoraProps".

#include <QString>

// The members are plain pointers, so forward declarations are enough here and keep the widget
// headers out of each file that includes this one. A source file that creates one of these widgets
// or calls it must include the full header itself.
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QWidget;
class DoubleSpinBoxUnits;

class QButtonGroup;

namespace widgets {
class IpAddressWidget;
class RemV4Widget;
}

namespace gui {

// These types belong to gui, the IP address and table widgets to widgets, and DoubleSpinBoxUnits
// to the global namespace. A declaration moved to another namespace would name a different,
// incomplete type, and the members below would no longer match the real class.
class AreaDefinitionToolWidget;
class DeviceAlertsWidget;
class DeviceLumoraGainWidget;
class DistanceMarkerSettingsWidget;

// The Tx out-of-water override help, shared by the Sonar and Engineering tabs.
QString txOutOfWaterTip();

// A plain struct without a base class or destructor: it deletes nothing, and a copy would point at
// the same widgets. The controls live as long as their Qt parents, so these pointers dangle once
// the panel is destroyed.
struct LumoraPanelForm {
    void setupUi(QWidget* panel);

    QTabWidget* tabWidget = nullptr;
    QWidget* tabGeneral = nullptr;
    QWidget* tabPosition = nullptr;
    QWidget* tabSonar = nullptr;
    // Filled by setupIo, whose name differs from the page's. Besides the port controls it carries
    // the output data and UDP groups.
    QWidget* tabSerialPorts = nullptr;
    QWidget* tabDisplay = nullptr;
    QWidget* tabDiagnostics = nullptr;
    QWidget* tabEngineering = nullptr;
    QWidget* tabDevelopment = nullptr;
    QWidget* tabTargetTracking = nullptr;

    // General
    QSpinBox* spinBox_DeviceID = nullptr;
    QLineEdit* lineEdit_OperationalStatus = nullptr;
    QLineEdit* lineEdit_FirmwareVersion = nullptr;
    QPushButton* pushButton_UpdateFirmware = nullptr;
    QComboBox* comboBox_ConnectionPort = nullptr;
    QComboBox* comboBox_HostIPAddress = nullptr;
    QStackedWidget* stackedWidget_Connection = nullptr;
    widgets::IpAddressWidget* widget_DeviceIP = nullptr;
    widgets::IpAddressWidget* widget_SubnetIP = nullptr;
    QCheckBox* checkBox_pingBroadcast = nullptr;
    QComboBox* comboBox_VDSLNoise = nullptr;
    QComboBox* comboBox_SerialMode = nullptr;
    QLineEdit* lineEdit_LineType = nullptr;
    QComboBox* comboBox_SerialBaudRate = nullptr;
    QLineEdit* lineEdit_LinkSpeed = nullptr;
    QLineEdit* lineEdit_SurfaceIPAddress = nullptr;
    QLabel* label_SurfaceIPAddressWarning = nullptr;
    QLineEdit* lineEdit_EthernetSpeed = nullptr;
    widgets::IpAddressWidget* widget_ProgramDeviceIP = nullptr;
    widgets::IpAddressWidget* widget_ProgramSubnetIP = nullptr;
    QCheckBox* checkBox_statusBroadcast = nullptr;
    QToolButton* toolButton_UnlockProgramming = nullptr;
    QLineEdit* lineEdit_Name = nullptr;

    // Position
    QComboBox* comboBox_PlatformType = nullptr;
    QLineEdit* lineEdit_Lat = nullptr;
    QComboBox* comboBox_NS = nullptr;
    QLineEdit* lineEdit_Lon = nullptr;
    QComboBox* comboBox_EW = nullptr;
    QDoubleSpinBox* doubleSpinBox_Easting = nullptr;
    QDoubleSpinBox* doubleSpinBox_Northing = nullptr;
    QLineEdit* lineEdit_MGRSZone = nullptr;
    QPushButton* pushButton_SetFixedCoord = nullptr;
    QComboBox* comboBox_UseHeading = nullptr;
    QComboBox* comboBox_UseGPS = nullptr;
    QComboBox* comboBox_UseModem = nullptr;
    QLabel* label_GPSOffsets = nullptr;
    QLineEdit* lineEdit_GpsX = nullptr;
    QLineEdit* lineEdit_GpsY = nullptr;
    QLineEdit* lineEdit_GpsZ = nullptr;

    // Sonar
    QComboBox* comboBox_SosMode = nullptr;
    DoubleSpinBoxUnits* doubleSpinBox_Sos = nullptr;
    QComboBox* comboBox_Chirp = nullptr;
    QComboBox* comboBox_Frequency = nullptr;
    DoubleSpinBoxUnits* doubleSpinBox_AutoRange = nullptr;
    QDoubleSpinBox* doubleSpinBox_ApertureStart = nullptr;
    QDoubleSpinBox* doubleSpinBox_ApertureEnd = nullptr;
    QToolButton* toolButton_ApertureReset = nullptr;
    QCheckBox* checkBox_NoiseReduction = nullptr;
    QCheckBox* checkBox_GainAssist = nullptr;
    QCheckBox* checkBox_H264Compression = nullptr;
    QCheckBox* checkBox_ImprovedRangeResolution = nullptr;
    QCheckBox* checkBox_IncreaseLFUpdateRate = nullptr;
    QCheckBox* checkBox_externalTTL = nullptr;
    QCheckBox* checkBox_triggerSimultaneously = nullptr;
    QCheckBox* checkBox_DataCompression = nullptr;
    QSlider* horizontalSlider_Compression = nullptr;
    QLabel* label_CompressionVal = nullptr;
    QSlider* horizontalSlider_Performance = nullptr;
    QComboBox* comboBox_MaxFrameRate = nullptr;
    QPlainTextEdit* plainTextEdit_EstimatedDataRate = nullptr;
    QCheckBox* checkBox_OutOfWaterOverride_2 = nullptr;
    QCheckBox* checkBox_TxOutOfWaterOverride_2 = nullptr;

    // IO, Display, Diagnostics
    QComboBox* comboBox_SonarPortNumber = nullptr;
    QComboBox* comboBox_Mode = nullptr;
    QComboBox* comboBox_BaudRate = nullptr;
    // Joins the two radio buttons that have no member of their own, radioButton_RouteToPort and
    // radioButton_DecodeToDevice. setupIo checks neither, so checkedButton() returns null until
    // one is chosen.
    QButtonGroup* buttonGroup = nullptr;
    widgets::RemV4Widget* remv4table_widget = nullptr;
    widgets::IpAddressWidget* widget_HostIP = nullptr;
    // Sits on the IO tab and starts at index 1, "Raw Data (Uncompressed)".
    QComboBox* comboBox_ImgCompressType = nullptr;
    QDoubleSpinBox* doubleSpinBox_ZScale = nullptr;
    DistanceMarkerSettingsWidget* widget_distanceMarkerSettings = nullptr;
    QComboBox* comboBox_RangeLineFilterMode = nullptr;
    gui::DeviceAlertsWidget* widget_DeviceAlerts = nullptr;

    // Engineering, Development, Tracking
    QComboBox* comboBox_PingMode = nullptr;
    QSpinBox* spinBox_InterPingPeriod = nullptr;
    QDoubleSpinBox* doubleSpinBox_UpdateRate = nullptr;
    QSpinBox* spinBox_SatFiltSensitivity = nullptr;
    QSpinBox* spinBox_SatFiltStrength = nullptr;
    DeviceLumoraGainWidget* widget_GainSettings = nullptr;
    QComboBox* comboBox_Sector = nullptr;
    QSpinBox* spinBox_StayAlive = nullptr;
    QCheckBox* checkBox_autoTxPulseLength = nullptr;
    QComboBox* comboBox_TxPulseLength = nullptr;
    QPushButton* pushButton_RebootSonar = nullptr;
    QComboBox* comboBox_TrackingType = nullptr;
    QStackedWidget* stackedWidget_TargetTracking = nullptr;
    QDoubleSpinBox* doubleSpinBox_minRange = nullptr;
    QDoubleSpinBox* doubleSpinBox_maxRange = nullptr;
    QDoubleSpinBox* doubleSpinBox_minTargetWidth = nullptr;
    QDoubleSpinBox* doubleSpinBox_maxTargetWidth = nullptr;
    QDoubleSpinBox* doubleSpinBox_minTargetHeight = nullptr;
    QDoubleSpinBox* doubleSpinBox_maxTargetHeight = nullptr;
    QDoubleSpinBox* doubleSpinBox_alert = nullptr;
    QDoubleSpinBox* doubleSpinBox_TidalFlowX = nullptr;
    QDoubleSpinBox* doubleSpinBox_TidalFlowY = nullptr;
    QSpinBox* spinBox_frameTarget = nullptr;
    AreaDefinitionToolWidget* widget_AreaDefinitionWidget = nullptr;

private:
    // Each of these dereferences state made earlier and none tests for null, so they stay private
    // and run only as steps of building the form.
    void setupGeneral();
    void setupPosition();
    void setupSonar();
    void setupIo();
    void setupDisplay();
    void setupDiagnostics();
    void setupEngineering();
    void setupDevelopment();
    void setupTracking();
};

} // namespace gui
