/*
 * Gives the panel's code its handles to the controls: setupUi fills in the members, and
 * DeviceBathyProps methods then read and change the widgets through m_ui. Nothing here guards
 * against use before setupUi, so it has to run first. The routing tables get their cell widgets
 * later, from buildRoutingTables. One programming message drives three pairs of progress bar and
 * label together. The coefficient, address and board edits are arrays, so that code can walk them
 * by index.
 */
#pragma once
// The widget tree of the bathymetric sensor's settings panel: seven tabs of
// group boxes and controls, each object under the name the panel's slots are
// bound by. Built by setupUi on the panel; no behaviour of its own.

#include <QCoreApplication>
#include <QList>

// Forward declarations are enough for the pointers below. A source file that calls a method on one
// of these widgets, or passes it as a QWidget*, must include that widget's own header.
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QToolButton;
class QWidget;

namespace widgets {
class ColourButton;
class IpAddressWidget;
} // namespace widgets
namespace gui {
class DeviceAlertsWidget;
}

namespace bathy {

struct DeviceBathyPropsForm {
    // The struct is no QObject, so this macro supplies tr(), with the panel's class name as
    // translation context; changing that name would lose the existing translations. The macro ends
    // in a private section, which is why `public:` must follow it.
    Q_DECLARE_TR_FUNCTIONS(DeviceBathyProps)
public:
    // Every object of the form, on `panel`; the connection by name comes last.
    void setupUi(QWidget* panel);

    // Null until setupUi runs. The struct has no destructor and deletes none of the widgets it
    // points to.
    QTabWidget* tabWidget = nullptr;
    QWidget* tabGeneral = nullptr;
    QWidget* tabConfiguration = nullptr;
    QWidget* tabSetup = nullptr;
    QWidget* tab = nullptr;
    QWidget* tabDisplay = nullptr;
    QWidget* tabDiagnostics = nullptr;
    QWidget* tabEngineering = nullptr;

    // General
    QGroupBox* groupBox_Bathy = nullptr;
    QSpinBox* spinBox_DeviceNode = nullptr;
    QPushButton* pushButton_ApplyChanges_4 = nullptr;
    QLineEdit* lineEdit_Status = nullptr;
    QLineEdit* lineEdit_FirmwareVersionBathy = nullptr;
    QPushButton* pushButton_UpdateFirmware = nullptr;
    QGroupBox* groupBox_Connection = nullptr;
    QComboBox* comboBox_ConnPort = nullptr;
    QLabel* label_RemoteIP = nullptr;
    widgets::IpAddressWidget* widget_RemoteIP = nullptr;
    QLabel* label_DevIP = nullptr;
    widgets::IpAddressWidget* widget_DeviceIP = nullptr;
    QLabel* label_SubnetMask = nullptr;
    widgets::IpAddressWidget* widget_SubnetIP = nullptr;
    QLabel* label_SurfaceIP = nullptr;
    QLineEdit* lineEdit_SurfaceIPAddress = nullptr;
    QLabel* label_SerPort = nullptr;
    QComboBox* comboBox_SerPort = nullptr;
    QLabel* label_SerBaud = nullptr;
    QComboBox* comboBox_SerBaud = nullptr;

    // Bathy
    QGroupBox* groupBox_Configuration = nullptr;
    // Radio buttons that share a parent exclude one another by default, so the three auto/manual
    // pairs each need their own parent or button group. Otherwise choosing manual density would
    // clear the choice made for VOS.
    QRadioButton* radioButton_autoVOS = nullptr;
    QRadioButton* radioButton_manualVOS = nullptr;
    QLineEdit* lineEdit_VOS = nullptr;
    QRadioButton* radioButton_autoDensity = nullptr;
    QRadioButton* radioButton_manualDensity = nullptr;
    QLineEdit* lineEdit_Density = nullptr;
    QRadioButton* radioButton_autoBaro = nullptr;
    QRadioButton* radioButton_manualBaro = nullptr;
    QLineEdit* lineEdit_Baro = nullptr;
    QGroupBox* groupBox_BathyOffsets = nullptr;
    QDoubleSpinBox* doubleSpinBox_depthZero = nullptr;
    QDoubleSpinBox* doubleSpinBox_depthOffset = nullptr;
    QDoubleSpinBox* doubleSpinBox_altOffset = nullptr;
    QGroupBox* groupBox_DepthFormula = nullptr;
    QCheckBox* checkBox_applyUNESCO = nullptr;
    QGroupBox* groupBox_BathyProfiles = nullptr;
    QLineEdit* lineEdit_BPBrowser = nullptr;
    QPushButton* pushButton_BPBrowser = nullptr;
    QComboBox* comboBox_format = nullptr;

    // Setup
    QGroupBox* groupBox_DQCoeffs = nullptr;
    QTextEdit* textEdit_DQSerNo = nullptr;
    QLabel* label_CTSerNo_2 = nullptr;
    QTextEdit* textEdit_CTSerNo_2 = nullptr;
    // Runs parallel to kDqNames: dq[i] is the edit named by kDqNames[i], so the two must keep the
    // same length and order.
    QTextEdit* dq[14] = {};   // textEdit_U0 ... textEdit_T5, in block order
    QGroupBox* groupBox_CTCoeffs = nullptr;
    QTextEdit* textEdit_CTSerNo = nullptr;
    QTextEdit* ct[5] = {};    // textEdit_TL, TH, CL, CH, K
    QGroupBox* groupBox_COMV7 = nullptr;
    QPlainTextEdit* plainTextEdit_LanMode = nullptr;
    // One edit for each address byte, as in BatV7UserCfg: the IP address takes offsets 84 to 87
    // and the MAC address 88 to 93.
    QPlainTextEdit* ip[4] = {};    // plainTextEdit_IP1 ... IP4
    QPlainTextEdit* mac[6] = {};   // plainTextEdit_MAC1 ... MAC6
    QLabel* boardLabel[4] = {};    // label_brdType1 ... 4
    QPlainTextEdit* boardText[4] = {};
    QGroupBox* groupBox_Controls = nullptr;
    QCheckBox* checkBox_HalfDuplex = nullptr;
    QCheckBox* checkBox_DisableAutoComms = nullptr;
    QCheckBox* checkBox_AltimeterEnabled = nullptr;
    QGroupBox* groupBox_Info = nullptr;
    QLabel* label_SerialNo = nullptr;
    QLineEdit* lineEdit_SerialNo = nullptr;
    QLineEdit* lineEdit_RunTime = nullptr;
    QGroupBox* groupBox_AuxMode = nullptr;
    QRadioButton* radioButton_AuxOn = nullptr;
    QRadioButton* radioButton_AuxOff = nullptr;
    QToolButton* toolButton_LoadConfig = nullptr;
    QToolButton* toolButton_SaveConfig = nullptr;
    QLabel* label_ProgramStatus = nullptr;
    // showProgramStatus hides this bar on success or failure and shows it again at the next
    // status. The _2 and _3 bars receive the same values.
    QProgressBar* progressBar_ProgramStatus = nullptr;
    QPushButton* pushButton_ApplyChanges = nullptr;

    // IO
    QGroupBox* groupBox_MainPort = nullptr;
    QComboBox* comboBox_MainPortMode_2 = nullptr;
    QComboBox* comboBox_MainBaudRate_2 = nullptr;
    QGroupBox* groupBox_AuxPorts = nullptr;
    QComboBox* comboBox_AuxMode_2 = nullptr;
    QComboBox* comboBox_AuxBaudRate_2 = nullptr;
    QLabel* label_ProgramStatus_3 = nullptr;
    QProgressBar* progressBar_ProgramStatus_3 = nullptr;
    QPushButton* pushButton_ApplyChanges_2 = nullptr;
    QGroupBox* groupBox_OutputData = nullptr;
    // Needs four rows and five columns before buildRoutingTables runs, because that method sets
    // cell widgets and column widths but no counts. Rows 2 and 3 start hidden, and the two buttons
    // below reveal and hide them.
    QTableWidget* tableWidget_DataOutput = nullptr;
    QToolButton* toolButton_DeleteRow = nullptr;
    QToolButton* toolButton_AddRow = nullptr;
    QGroupBox* groupBox_InputData = nullptr;
    // A single row, shown from and stored to m_inputs.entries[0].
    QTableWidget* tableWidget_DataInput = nullptr;

    // Display
    QLabel* label_timeRange = nullptr;
    QComboBox* comboBox_timeRange = nullptr;
    widgets::ColourButton* colourButton_Depth = nullptr;
    widgets::ColourButton* colourButton_Altitude = nullptr;
    QWidget* widget_vertical_range = nullptr;
    QCheckBox* checkBox_bathy_area = nullptr;
    QComboBox* comboBox_vertical_range = nullptr;
    QWidget* widget_flip = nullptr;
    QCheckBox* checkBox_flip_vertical = nullptr;
    QCheckBox* checkBox_flip_horizontal = nullptr;
    QGroupBox* groupBox_time = nullptr;
    QRadioButton* radioButton_local = nullptr;
    QRadioButton* radioButton_utc = nullptr;
    QCheckBox* checkBox_CT = nullptr;

    // Diagnostics
    QPlainTextEdit* plainTextEdit_RawData = nullptr;
    // While this is checked, setBatDiagRecord drops its notes; they are not kept for later.
    QCheckBox* pauseDisplayCheckBox = nullptr;
    QPushButton* clearButton = nullptr;
    gui::DeviceAlertsWidget* widget_DeviceAlerts = nullptr;

    // Engineering
    QGroupBox* groupBox_Calibration = nullptr;
    QTableWidget* tableWidget_Calibration = nullptr;
    QGroupBox* groupBox_V7Calcs = nullptr;
    QCheckBox* checkBox_UseHalvornCalcs = nullptr;
    QCheckBox* checkBox_UseHalvornTimeStamp = nullptr;
    QGroupBox* groupBox_AdvancedSetup = nullptr;
    QCheckBox* checkBox_CTCalMode = nullptr;
    QCheckBox* checkBox_NoCTSensor = nullptr;
    QCheckBox* checkBox_EmulateV3 = nullptr;
    QSpinBox* spinBox_AuxRate = nullptr;
    QGroupBox* groupBox_SpikeFilter = nullptr;
    QCheckBox* checkBox_SpikeFilter = nullptr;
    QSpinBox* spinBox_SpikeThreshold = nullptr;
    QLabel* label_ProgramStatus_2 = nullptr;
    QProgressBar* progressBar_ProgramStatus_2 = nullptr;
    QPushButton* pushButton_ApplyChanges_3 = nullptr;
};

// The names of the DQ and CT coefficient edits, in block order.
extern const char* const kDqNames[14];
// Runs parallel to ct[5]. A const array at namespace scope has internal linkage by default, so the
// file that defines it must see this extern declaration or repeat the extern.
extern const char* const kCtNames[5];

} // namespace bathy
