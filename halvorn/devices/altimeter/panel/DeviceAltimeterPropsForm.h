/*
 * Gives code that works with the panel typed, direct access to its widgets, with no lookup by
 * object name. The struct starts with every pointer null; build has to run first, and callers then
 * read and write settings through the widgets themselves. No setting values or device state are
 * kept beside the pointers, so what the form shows lives in the widgets alone.
 */
#pragma once
// The widgets of the altimeter's properties panel, built in code under the
// object names the rest of the program reaches them by: eight pages, each
// with the controls of the altimeter settings it edits.

#include <array>

// Forward declarations are enough because the struct holds only pointers, and they spare including
// files the widget headers. A source file that calls a member of one of these types, or converts
// its pointer to QWidget*, must include the full definition itself.
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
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
// Declared at global scope, unlike ColourButton and DeviceAlertsWidget. Moving this declaration
// into a namespace would name a different, unrelated type.
class DoubleSpinBoxUnits;

namespace widgets {
class ColourButton;
}

namespace gui {

class DeviceAlertsWidget;

// There is no destructor, so dropping the struct deletes no widget, and a copy points at the same
// widgets as the original. Qt deletes child widgets with their parent and does not clear raw
// pointers like these, so do not use the form after its panel has gone.
struct DeviceAltimeterPropsForm {
    // Builds the form into `panel` with its initial state.
    void build(QWidget* panel);

    // To select or hide a page, pass its pointer below to indexOf rather than relying on a fixed
    // number, since indexes shift when a page is inserted or removed.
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
    QLabel* label_SonarDevice = nullptr;
    QLabel* label_SonarDeviceID = nullptr;
    QLabel* label_DevPort = nullptr;
    // A combo box with no entries reports a current index of -1, so check for that before using
    // the index to look anything up.
    QComboBox* comboBox_ConnPort = nullptr;
    QLabel* label_DevBaudRate = nullptr;
    QComboBox* comboBox_ConnBaudRate = nullptr;
    DoubleSpinBoxUnits* doubleSpinBox_Altitude = nullptr;
    QLabel* label_Inclination = nullptr;
    DoubleSpinBoxUnits* doubleSpinBox_Inclination = nullptr;
    QLineEdit* lineEdit_Name = nullptr;

    // Configuration
    QGroupBox* groupBox_SOS = nullptr;
    QLabel* label_VOS = nullptr;
    // Separate from doubleSpinBox_VOS_2 on the Standalone page. Nothing in this struct links the
    // two, so a change to one reaches the other only through code that copies it. The same holds
    // for the slant correction and fish filter check boxes, which also have _2 twins there.
    DoubleSpinBoxUnits* doubleSpinBox_VOS = nullptr;
    QLabel* label_UseDeviceVOS = nullptr;
    QCheckBox* checkBox_UseDeviceVOS = nullptr;
    QGroupBox* groupBox_Parameters = nullptr;
    DoubleSpinBoxUnits* doubleSpinBox_StartRange = nullptr;
    DoubleSpinBoxUnits* doubleSpinBox_LockoutPeriod = nullptr;
    QCheckBox* checkBox_FishFilterEnable = nullptr;
    QLabel* label_OptimiseForRange = nullptr;
    QCheckBox* checkBox_OptimiseForRange = nullptr;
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
    // The suffixes of the programming rows do not line up across pages or within a row: this one
    // pairs widget_Programming_2 and pushButton_ApplyChanges_2 with label and progress bar _4,
    // while Standalone pairs _4 with _5. Take the members from the same block here instead of
    // deriving one name from another.
    QWidget* widget_Programming_2 = nullptr;
    QLabel* label_ProgramStatus_4 = nullptr;
    QProgressBar* progressBar_ProgramStatus_4 = nullptr;
    QPushButton* pushButton_ApplyChanges_2 = nullptr;

    // Setup
    QRadioButton* radioButton_ch1 = nullptr;
    QRadioButton* radioButton_ch2 = nullptr;
    QWidget* widget_ChannelRadioButtons = nullptr;
    QLabel* label_Chan = nullptr;
    QLineEdit* lineEdit_Chan = nullptr;
    QFrame* frame_serialNumber = nullptr;
    QLineEdit* lineEdit_SerialNo = nullptr;
    QGroupBox* groupBox_TransmitterDDS = nullptr;
    // A QSpinBox holds whole numbers and silently clamps to its range, which is 0 to 99 by
    // default. Set the range before the value: setValue(150) on a default box leaves 99, and
    // widening the range later does not bring 150 back.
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
    // A negative value needs a negative minimum set first; with the default minimum of 0,
    // setValue(-5) stores 0.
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
    QFrame* frame_IO = nullptr;
    QComboBox* comboBox_PhyMode = nullptr;
    QComboBox* comboBox_UARTBaud = nullptr;
    QComboBox* comboBox_UARTStopBits = nullptr;
    QComboBox* comboBox_UARTParity = nullptr;
    QCheckBox* checkBox_RS485TerminationEnable = nullptr;
    QWidget* widget_Programming_3 = nullptr;
    QLabel* label_ProgramStatus_3 = nullptr;
    QProgressBar* progressBar_ProgramStatus_3 = nullptr;
    QPushButton* pushButton_ApplyChanges_3 = nullptr;

    // Display
    QLabel* label_origin = nullptr;
    // A plain QDoubleSpinBox, as is the range box below, so code written for DoubleSpinBoxUnits
    // cannot take it. It rounds to its number of decimals, two by default, so 1.234 becomes 1.23.
    QDoubleSpinBox* doubleSpinBox_origin = nullptr;
    QLabel* label_range = nullptr;
    QDoubleSpinBox* doubleSpinBox_range = nullptr;
    QComboBox* comboBox_trace_width = nullptr;
    widgets::ColourButton* widget_AltitudeColour = nullptr;
    QSpinBox* spinBox_lineWidth = nullptr;
    QCheckBox* checkBox_flipVerticalRange = nullptr;
    QCheckBox* checkBox_flipHorizontalRange = nullptr;
    QGroupBox* groupBox_displayArea = nullptr;
    // Qt radio buttons under one parent exclude each other by default. This pair and the Local and
    // UTC pair need separate parents or button groups; sharing one would let only one of the four
    // be checked.
    QRadioButton* radioButton_aboveAlti = nullptr;
    QRadioButton* radioButton_belowAlti = nullptr;
    QRadioButton* radioButton_Local = nullptr;
    QRadioButton* radioButton_UTC = nullptr;
    QPushButton* pushButton_resetAltiData = nullptr;
    QGroupBox* groupBox_MK2 = nullptr;
    QCheckBox* checkBox_ViewAltiLine = nullptr;
    QCheckBox* checkBox_ViewAltiLineAsPoints = nullptr;
    QCheckBox* checkBox_ScanData = nullptr;
    QCheckBox* checkBox_Inclination = nullptr;
    QCheckBox* checkBox_DynamicRange = nullptr;
    QCheckBox* checkBox_AutoDynamicRange = nullptr;
    QCheckBox* checkBox_SlantRange = nullptr;

    // Standalone
    QGroupBox* groupBox_MkIParameters = nullptr;
    QComboBox* comboBox_Mode = nullptr;
    QDoubleSpinBox* doubleSpinBox_InterrogateRate = nullptr;
    QLabel* label_AutoInterrogate = nullptr;
    QCheckBox* checkBox_AutoInterrogate = nullptr;
    DoubleSpinBoxUnits* doubleSpinBox_EndRange = nullptr;
    QLabel* label_VOS_2 = nullptr;
    DoubleSpinBoxUnits* doubleSpinBox_VOS_2 = nullptr;
    QCheckBox* checkBox_MaxNoEcho = nullptr;
    QCheckBox* checkBox_SlantCorrection_2 = nullptr;
    QCheckBox* checkBox_FishFilterEnable_2 = nullptr;
    QGroupBox* groupBox_TTLMode = nullptr;
    QComboBox* comboBox_TTLTriggerMode = nullptr;
    QGroupBox* groupBox_AnalogOutput = nullptr;
    QCheckBox* checkBox_AnalogOutputEnable = nullptr;
    DoubleSpinBoxUnits* doubleSpinBox_AnalogRangeScale = nullptr;
    QComboBox* comboBox_AnalogVoltageScale = nullptr;
    QGroupBox* groupBox_StringOptions = nullptr;
    QComboBox* comboBox_OutputFormat = nullptr;
    QGroupBox* groupBox_AsciiNodes = nullptr;
    QFrame* frame_LANInterrogate = nullptr;
    QFrame* frame_DLEInterrogate = nullptr;
    // Indexed from 0, so element 3 is radioButton_D and element 7 is radioButton_H. The empty
    // braces set all eight pointers to null; without them they would be indeterminate.
    std::array<QRadioButton*, 8> radioButton_Lan{};   // radioButton_A to radioButton_H
    // Here the index equals the digit in the object name, so element 3 is radioButton_3.
    std::array<QRadioButton*, 8> radioButton_Dle{};   // radioButton_0 to radioButton_7
    QLabel* label_VerifyChecksum = nullptr;
    QCheckBox* checkBox_VerifyChecksum = nullptr;
    QWidget* widget_Programming_4 = nullptr;
    QLabel* label_ProgramStatus_5 = nullptr;
    QProgressBar* progressBar_ProgramStatus_5 = nullptr;
    QPushButton* pushButton_ApplyChanges_4 = nullptr;

    // Diagnostics
    QPlainTextEdit* plainTextEdit_RawAltimeter = nullptr;
    QCheckBox* pauseDisplayCheckBox = nullptr;
    QPushButton* clearButton = nullptr;
    DeviceAlertsWidget* widget_DeviceAlerts = nullptr;
    QLabel* label_PoweredTime = nullptr;
    QLineEdit* lineEdit_PoweredTime = nullptr;

    // Engineering
    QGroupBox* groupBox_AltimeterMk2Settings = nullptr;
    // These names count channels from 0, while radioButton_ch1 and radioButton_ch2 on the Setup
    // page count from 1, so do not pair them by digit.
    QRadioButton* radioButton_ActiveCh0 = nullptr;
    QRadioButton* radioButton_ActiveCh1 = nullptr;
    QGroupBox* groupBox_Calibration = nullptr;
    // QTableWidget returns null from item() for a cell that was never given an item, so test the
    // result before reading its text.
    QTableWidget* tableWidget_Calibration = nullptr;
    QCheckBox* checkBox_isCalibrated = nullptr;
    QPushButton* pushButton_Reboot = nullptr;
    QPushButton* pushButton_Restore = nullptr;
};

} // namespace gui
