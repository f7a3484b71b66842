#pragma once
// The widgets of the altimeter's properties panel, built in code under the
// object names the rest of the program reaches them by: eight pages, each
// with the controls of the altimeter settings it edits.

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class DoubleSpinBoxUnits;

namespace gui {

struct DeviceAltimeterPropsForm {
    // Builds the form into `panel` with its initial state.
    void build(QWidget* panel);

    QTabWidget* tabWidget = nullptr;
    QWidget* tabGeneral = nullptr;
    QWidget* tabConfiguration = nullptr;
    QWidget* tabSetup = nullptr;
    QWidget* tabIO = nullptr;
    QWidget* tabDisplay = nullptr;
    QWidget* tabStandalone = nullptr;
    QWidget* tabDiagnostics = nullptr;
    QWidget* tabEngineering = nullptr;

    // General
    QGroupBox* groupBox_AltimeterMk2 = nullptr;
    QLineEdit* lineEdit_ID = nullptr;
    QLineEdit* lineEdit_Status = nullptr;
    QLineEdit* lineEdit_FirmwareVersion = nullptr;
    QPushButton* pushButton_UpdateFirmware = nullptr;
    QComboBox* comboBox_ConnPort = nullptr;
    QComboBox* comboBox_ConnBaudRate = nullptr;
    DoubleSpinBoxUnits* doubleSpinBox_Altitude = nullptr;
    QLabel* label_Inclination = nullptr;
    DoubleSpinBoxUnits* doubleSpinBox_Inclination = nullptr;
    QLineEdit* lineEdit_Name = nullptr;

    // Configuration
    QGroupBox* groupBox_SOS = nullptr;
    QLabel* label_VOS = nullptr;
    DoubleSpinBoxUnits* doubleSpinBox_VOS = nullptr;
    QCheckBox* checkBox_UseDeviceVOS = nullptr;
    QGroupBox* groupBox_Parameters = nullptr;
    DoubleSpinBoxUnits* doubleSpinBox_StartRange = nullptr;
    DoubleSpinBoxUnits* doubleSpinBox_LockoutPeriod = nullptr;
    QCheckBox* checkBox_FishFilterEnable = nullptr;
    QLabel* label_PeakDetect = nullptr;
    QCheckBox* checkBox_PeakDetect = nullptr;
    QCheckBox* checkBox_ScanDataEnable = nullptr;
    QComboBox* comboBox_ScanDataFormat = nullptr;
    QComboBox* comboBox_Resolution = nullptr;
    QSpinBox* spinBox_BinCount = nullptr;
    QGroupBox* groupBox_Accelerometer = nullptr;
    QCheckBox* checkBox_InclinationEnable = nullptr;
    QCheckBox* checkBox_SlantCorrection = nullptr;
    QGroupBox* groupBox_BoardInfo = nullptr;
    QPlainTextEdit* plainTextEdit_dspInfo = nullptr;
    QPlainTextEdit* plainTextEdit_soapInfo = nullptr;
    QWidget* widget_Programming_2 = nullptr;
    QLabel* label_ProgramStatus_4 = nullptr;
    QProgressBar* progressBar_ProgramStatus_4 = nullptr;
    QPushButton* pushButton_ApplyChanges_2 = nullptr;

    // Setup
    QRadioButton* radioButton_ch1 = nullptr;
    QRadioButton* radioButton_ch2 = nullptr;
    QLineEdit* lineEdit_SerialNo = nullptr;
    QGroupBox* groupBox_TransmitterDDS = nullptr;
    QSpinBox* spinBox_StartFreq = nullptr;
    QSpinBox* spinBox_EndFreq = nullptr;
    QSpinBox* spinBox_PulseLen = nullptr;
    QGroupBox* groupBox_ReceiverFilter = nullptr;
    QSpinBox* spinBox_FiltStartFreq = nullptr;
    QSpinBox* spinBox_FiltEndFreq = nullptr;
    QSpinBox* spinBox_FiltLength = nullptr;
    QSpinBox* spinBox_FiltAlphaShading = nullptr;
    QGroupBox* groupBox_Transmitter = nullptr;
    QCheckBox* checkBox_AutoDutyCycle = nullptr;
    QSpinBox* spinBox_DutyCycle = nullptr;
    QGroupBox* groupBox_TVG = nullptr;
    QCheckBox* checkBox_AutoTVG = nullptr;
    QSpinBox* spinBox_TVGSlope = nullptr;
    QGroupBox* groupBox_Gain = nullptr;
    QCheckBox* checkBox_AGCEnabled = nullptr;
    QSpinBox* spinBox_AGCMin = nullptr;
    QSpinBox* spinBox_AGCMax = nullptr;
    QSpinBox* spinBox_AGCSetpoint = nullptr;
    QSpinBox* spinBox_AGCGain = nullptr;
    QSpinBox* spinBox_AGCMinTxDuty = nullptr;
    QGroupBox* groupBox_MatchFilter = nullptr;
    QSpinBox* spinBox_MACBlocks = nullptr;
    QGroupBox* groupBox_Receiver = nullptr;
    QSpinBox* spinBox_Threshold = nullptr;
    QSpinBox* spinBox_RxDetWidth = nullptr;
    QSpinBox* spinBox_RxDetOffset = nullptr;
    QSpinBox* spinBox_RxDetTimeout = nullptr;
    QLabel* label_RSSIOffsetA = nullptr;
    QSpinBox* spinBox_RSSIOffsetA = nullptr;
    QLabel* label_RSSIOffsetB = nullptr;
    QSpinBox* spinBox_RSSIOffsetB = nullptr;
    QLabel* label_RSSIGainA = nullptr;
    QSpinBox* spinBox_RSSIGainA = nullptr;
    QLabel* label_RSSIGainB = nullptr;
    QSpinBox* spinBox_RSSIGainB = nullptr;
    QToolButton* toolButton_LoadConfig = nullptr;
    QToolButton* toolButton_SaveConfig = nullptr;
    QWidget* widget_Programming = nullptr;
    QLabel* label_ProgramStatus = nullptr;
    QProgressBar* progressBar_ProgramStatus = nullptr;
    QPushButton* pushButton_ApplyChanges = nullptr;

    // IO
    QComboBox* comboBox_PhyMode = nullptr;
    QComboBox* comboBox_BaudRate = nullptr;
    QComboBox* comboBox_Parity = nullptr;
    QWidget* widget_Programming_3 = nullptr;
    QLabel* label_ProgramStatus_3 = nullptr;
    QProgressBar* progressBar_ProgramStatus_3 = nullptr;
    QPushButton* pushButton_ApplyChanges_3 = nullptr;

    // Display
    QCheckBox* checkBox_ScanData = nullptr;
    QCheckBox* checkBox_AltitudeLine = nullptr;
    QCheckBox* checkBox_AltitudeLineAsPoints = nullptr;
    QPushButton* pushButton_resetAltiData = nullptr;

    // Standalone
    QComboBox* comboBox_OutputFormat = nullptr;
    DoubleSpinBoxUnits* doubleSpinBox_EndRange = nullptr;
    QDoubleSpinBox* doubleSpinBox_InterrogateRate = nullptr;
    QWidget* widget_Programming_4 = nullptr;
    QLabel* label_ProgramStatus_5 = nullptr;
    QProgressBar* progressBar_ProgramStatus_5 = nullptr;
    QPushButton* pushButton_ApplyChanges_4 = nullptr;

    // Diagnostics
    QPlainTextEdit* plainTextEdit_RawAltimeter = nullptr;
    QCheckBox* pauseDisplayCheckBox = nullptr;
    QPushButton* clearButton = nullptr;

    // Engineering
    QGroupBox* groupBox_AltimeterMk2Settings = nullptr;
    QRadioButton* radioButton_ActiveCh0 = nullptr;
    QRadioButton* radioButton_ActiveCh1 = nullptr;
    QGroupBox* groupBox_Calibration = nullptr;
    QTableWidget* tableWidget_Calibration = nullptr;
    QCheckBox* checkBox_isCalibrated = nullptr;
    QPushButton* pushButton_Reboot = nullptr;
    QPushButton* pushButton_RestoreFactory = nullptr;
};

} // namespace gui
