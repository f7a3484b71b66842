/*
 * Holds pointers to the widgets of a tabbed settings panel, grouped roughly by tab. They start
 * null, and setupUi, the one public method, is the panel's way to have them built, so it has to
 * run before a widget is touched. Controls for the digital and the analog head sit side by side,
 * so some names differ only by a numeric suffix and are easy to mix up. The widget classes are
 * only declared, which keeps Qt's headers out of whatever includes this one.
 */
#pragma once
// The widgets of the sub-bottom profiler's settings panel, each named as the
// panel's slots expect (on_<object>_<signal>, connected by name). The form
// only builds and names them; all behaviour is the panel's.

#include <array>

// Declarations are enough because the form stores nothing but pointers. Code that calls a widget,
// or passes one where a QWidget* is expected, must include that widget's own header, since the
// inheritance is not visible from here.
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace widgets {
class ColourButton;
}

namespace gui {

class DeviceAlertsWidget;

// There is no destructor and nothing here deletes a widget. Qt deletes a widget along with its
// parent, and these raw pointers are not reset when that happens, so they must not be used after
// the panel's widgets are gone. Copying the struct copies addresses, not widgets.
struct ProfilerPanelForm {
    QVBoxLayout* verticalLayout = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* tabGeneral = nullptr;
    QWidget* tabPosition = nullptr;
    QWidget* tabConfiguration = nullptr;
    QWidget* tabSetup = nullptr;
    QWidget* tabSetupV5 = nullptr;
    QWidget* tabIO = nullptr;
    QWidget* tabDisplay = nullptr;
    QWidget* tabDiagnostics = nullptr;
    QWidget* tabEngineering = nullptr;

    // General
    QGroupBox* groupBox_SubBottomProfiler = nullptr;
    QLineEdit* lineEdit_Name = nullptr;
    QLineEdit* lineEdit_Status = nullptr;
    QLineEdit* lineEdit_FirmwareVersionSonar = nullptr;
    QPushButton* pushButton_UpdateFirmware = nullptr;
    QSpinBox* spinBox_DeviceNode = nullptr;
    // The suffix tells apart the four apply buttons: this one, the plain name, _3 under Setup and
    // _2 under IO. Qt connects a by-name slot to one child with the matching object name, so two
    // buttons sharing a name would leave one of them dead.
    QPushButton* pushButton_ApplyChanges_4 = nullptr;
    QGroupBox* groupBox_Connection = nullptr;
    QComboBox* comboBox_ConnPort = nullptr;
    // A stacked widget shows one page at a time, but the widgets on the hidden page still exist
    // and keep their values. A value read from there may belong to a connection type that is not
    // selected.
    QStackedWidget* stackedWidget_Port = nullptr;
    QWidget* page_Serial = nullptr;
    QWidget* page_ArcNet = nullptr;
    QComboBox* comboBox_SerPort = nullptr;
    QComboBox* comboBox_SerBaud = nullptr;
    QCheckBox* checkBox_HasMotor = nullptr;
    QLabel* label_ProgramStatus = nullptr;
    QProgressBar* progressBar_ProgramStatus = nullptr;

    // Position
    QComboBox* comboBox_UseGPS = nullptr;
    QLabel* label_Transponder = nullptr;
    QComboBox* comboBox_UseModem = nullptr;
    QLabel* label_GPSOffsets = nullptr;
    QLineEdit* lineEdit_GpsX = nullptr;
    QLineEdit* lineEdit_GpsY = nullptr;
    QLineEdit* lineEdit_GpsZ = nullptr;
    QComboBox* comboBox_PlatformType = nullptr;
    // The fixed position has two forms, this one in latitude and longitude and
    // groupBox_FixedCoords_EN in easting, northing and zone. The latitude and longitude are text
    // and have to be parsed, while easting and northing come as numbers.
    QGroupBox* groupBox_FixedCoords = nullptr;
    QLineEdit* lineEdit_Lat = nullptr;
    QComboBox* comboBox_NS = nullptr;
    QLineEdit* lineEdit_Lon = nullptr;
    QComboBox* comboBox_EW = nullptr;
    QGroupBox* groupBox_FixedCoords_EN = nullptr;
    QDoubleSpinBox* doubleSpinBox_Easting = nullptr;
    QDoubleSpinBox* doubleSpinBox_Northing = nullptr;
    QLineEdit* lineEdit_MGRSZone = nullptr;

    // Sonar
    QGroupBox* groupBox_Main = nullptr;
    QCheckBox* checkBox_8Bit = nullptr;
    QCheckBox* checkBox_Detects = nullptr;
    QCheckBox* checkBox_ScreenLock = nullptr;
    QDoubleSpinBox* doubleSpinBox_Lockout = nullptr;
    // Requested and actual counts need separate boxes because computePingTiming may return a
    // different number of bins than it was asked for.
    QSpinBox* spinBox_RequestedBins = nullptr;
    QSpinBox* spinBox_ActualBins = nullptr;

    // Setup (the digital head's block) and the analog head's Setup page
    QRadioButton* radioButton_ch1 = nullptr;
    QRadioButton* radioButton_ch2 = nullptr;
    QSpinBox* spinBox_HFFreq = nullptr;
    QSpinBox* spinBox_LFFreqStart = nullptr;
    QSpinBox* spinBox_LFFreqEnd = nullptr;
    QSpinBox* spinBox_LFFreqInc = nullptr;
    QSpinBox* spinBox_LFFreqLen = nullptr;
    QSpinBox* spinBox_Threshold = nullptr;
    QSpinBox* spinBox_RxDetWidth = nullptr;
    QSpinBox* spinBox_RxDetOffset = nullptr;
    QSpinBox* spinBox_RSSIOffset = nullptr;
    QSpinBox* spinBox_TVGSlope = nullptr;
    QSpinBox* spinBox_FiltStartFreq = nullptr;
    QSpinBox* spinBox_FiltEndFreq = nullptr;
    QSpinBox* spinBox_FiltLength = nullptr;
    QDoubleSpinBox* doubleSpinBox_FiltAlphaShading = nullptr;
    QLineEdit* lineEdit_SampleRate = nullptr;
    QLineEdit* lineEdit_MACBlocks = nullptr;
    QLineEdit* lineEdit_MACTaps = nullptr;
    QLineEdit* lineEdit_MACTime = nullptr;
    QComboBox* comboBox_ADCGain = nullptr;
    QCheckBox* checkBox_DualFilter = nullptr;
    QCheckBox* checkBox_HalfDuplex = nullptr;
    QCheckBox* checkBox_DisableAutoComms = nullptr;
    QCheckBox* checkBox_HasCOMV6 = nullptr;
    QCheckBox* checkBox_HasAttitude = nullptr;
    QGroupBox* groupBox_Info = nullptr;
    QLineEdit* lineEdit_Fpga = nullptr;
    // The digital Setup page's two views: the communication board and the channels.
    QStackedWidget* stackedWidget_SetupComType = nullptr;
    QWidget* pageComV7 = nullptr;
    QWidget* pageChannels = nullptr;
    QPlainTextEdit* plainTextEdit_LanMode = nullptr;
    // The index is one less than the number in the label: element 0 is IP1 and element 3 is IP4.
    // The empty braces make the elements null until the widgets are built.
    std::array<QPlainTextEdit*, 4> plainTextEdit_IP{};       // IP1 to IP4
    std::array<QPlainTextEdit*, 6> plainTextEdit_MAC{};      // MAC1 to MAC6
    // The position is the only link between an element and its board, so index 2 means COM.
    // Changing the order means changing the code that fills or reads the array too.
    std::array<QPlainTextEdit*, 4> plainTextEdit_brdType{};  // CPU, PSU, COM, SOAP
    QRadioButton* radioButton_AuxOn = nullptr;
    QRadioButton* radioButton_AuxOff = nullptr;
    QFrame* frame_SetupApplyContainer = nullptr;
    QToolButton* toolButton_LoadDigConfig = nullptr;
    QToolButton* toolButton_SaveDigConfig = nullptr;
    QPushButton* pushButton_ApplyChanges = nullptr;
    // Suffixes do not line up between controls: this _3 label sits with the apply button that has
    // no suffix, so a partner cannot be found by its number.
    QLabel* label_ProgramStatus_3 = nullptr;
    QProgressBar* progressBar_ProgramStatus_3 = nullptr;
    QCheckBox* checkBox_HasMotor_2 = nullptr;
    QToolButton* toolButton_LoadConfig = nullptr;
    QToolButton* toolButton_SaveConfig = nullptr;
    QLabel* label_ProgramStatus_2 = nullptr;
    QProgressBar* progressBar_ProgramStatus_2 = nullptr;
    QComboBox* comboBox_BoardRev = nullptr;
    QComboBox* comboBox_TxVolts = nullptr;
    QCheckBox* checkBox_HasAuxOrCompass = nullptr;
    // A separate widget from checkBox_HalfDuplex above; setting one does not change the other.
    QCheckBox* checkBox_HalfDuplex_2 = nullptr;
    QCheckBox* checkBox_AuxComm1Sec = nullptr;
    QSpinBox* spinBox_SpRPan = nullptr;
    QSpinBox* spinBox_SpRTilt = nullptr;
    QSpinBox* spinBox_SpdPan = nullptr;
    QSpinBox* spinBox_SpdTilt = nullptr;
    QSpinBox* spinBox_LLPan = nullptr;
    QSpinBox* spinBox_LLTilt = nullptr;
    QSpinBox* spinBox_RLPan = nullptr;
    QSpinBox* spinBox_RLTilt = nullptr;
    QSpinBox* spinBox_GainPan = nullptr;
    QSpinBox* spinBox_GainTilt = nullptr;
    QSpinBox* spinBox_CFStart = nullptr;
    QSpinBox* spinBox_CFEnd = nullptr;
    QSpinBox* spinBox_CFOpCycles = nullptr;
    QPushButton* pushButton_ApplyChanges_3 = nullptr;
    // The analog head's transmit and receive table, a row per quantity, a column per channel.
    enum TransmitReceiveRow {
        // The values double as row indices, running from PRFCal = 0 to ADLow = 17, which makes
        // kTransmitReceiveRows 18. A new row must go before that last name, or the table will not
        // grow with it. The A and B groups hold six rows each in the same order, so a B row is its
        // A row plus 6: GainA is 8 and GainB is 14.
        PRFCal, SONCal, TxF, RxF, Slope, POfsA, TOfsA, TypeA, GainA, HBmA, VBmA,
        POfsB, TOfsB, TypeB, GainB, HBmB, VBmB, ADLow, kTransmitReceiveRows
    };
    // Indexed by row, then by channel counted from 0, so transmitReceive[TxF][1] is the TxF box of
    // the second channel. The enum is unscoped so that its names work as indices without a cast.
    std::array<std::array<QSpinBox*, 2>, kTransmitReceiveRows> transmitReceive{};

    // IO
    QGroupBox* groupBox_MainPort = nullptr;
    QComboBox* comboBox_MainPortMode = nullptr;
    QComboBox* comboBox_MainBaudRate = nullptr;
    QComboBox* comboBox_AuxMode = nullptr;
    QGroupBox* groupBox_AuxPorts = nullptr;
    QCheckBox* checkBox_SonarAuxEnabled = nullptr;
    QComboBox* comboBox_AuxBaudRate = nullptr;
    QLabel* label_AuxRate = nullptr;
    QSpinBox* spinBox_AuxRate = nullptr;
    QPushButton* pushButton_ApplyChanges_2 = nullptr;

    // Display
    QCheckBox* checkBox_DrawGrid = nullptr;
    QCheckBox* checkBox_DrawLabels = nullptr;
    QCheckBox* checkBox_flip_horizontal = nullptr;
    QRadioButton* radioButton_time = nullptr;
    QRadioButton* radioButton_distance = nullptr;
    QLabel* label_origin_time = nullptr;
    // Time and distance each have their own origin box and label, so a value entered for one axis
    // unit is not reinterpreted in the other.
    QDoubleSpinBox* doubleSpinBox_vert_origin_time = nullptr;
    QLabel* label_origin_dist = nullptr;
    QDoubleSpinBox* doubleSpinBox_vert_origin_dist = nullptr;
    // This pair and the time and distance pair above are independent choices. They need different
    // parents or button groups, because Qt would otherwise treat all four as one exclusive set.
    QRadioButton* radioButton_Local = nullptr;
    QRadioButton* radioButton_UTC = nullptr;
    QGroupBox* groupBox_wiggle = nullptr;
    QSpinBox* spinBox_trace_line_width = nullptr;
    widgets::ColourButton* widget_wiggle_colour = nullptr;
    QComboBox* comboBox_time_range = nullptr;
    QGroupBox* groupBox_DynamicRange = nullptr;
    QCheckBox* checkBox_AutoDynamicRange = nullptr;
    QComboBox* comboBox_DynamicRangeContrast = nullptr;
    QComboBox* comboBox_DynamicRangeSensitivity = nullptr;

    // Diagnostics
    QPlainTextEdit* plainTextEdit_RawData = nullptr;
    DeviceAlertsWidget* widget_DeviceAlerts = nullptr;
    // This name and clearButton carry no type prefix. A by-name slot has to spell the object name
    // exactly, as in on_clearButton_clicked.
    QCheckBox* pauseDisplayCheckBox = nullptr;
    QPushButton* clearButton = nullptr;

    // Engineering: the head's transmitter switches and serial number, the
    // automatic dynamic range's window and the calibration table.
    QCheckBox* checkBox_NoSense = nullptr;
    QCheckBox* checkBox_TransmitOff = nullptr;
    QLineEdit* lineEdit_SerialNo = nullptr;
    // Both limits are free text, so unlike a spin box they do not enforce a number or a range;
    // whoever reads them has to check the content.
    QPlainTextEdit* plainTextEdit_MinDynRange = nullptr;
    QPlainTextEdit* plainTextEdit_MaxDynRange = nullptr;
    QTableWidget* tableWidget_Calibration = nullptr;

    // By-name connection has to come after the widgets exist, because Qt searches the panel's
    // children at the moment it connects.
    void setupUi(QWidget* panel);

private:
    // The digital head's channels, transmitter and controls on the Setup page.
    // The channel buttons go on the page's form, the rest into the frame's.
    void setupChannels(QWidget* page, QFormLayout* pageForm, QFormLayout* form);
    // The analog head's controls, motors and CF cycle on its Setup page.
    void setupAnalog(QWidget* page, QFormLayout* form);
    // The communication board's view: LAN, aux port mode and board identities.
    void setupComBoard(QWidget* page);
    // Like the other builders it is private, so the panel cannot build one page on its own.
    void setupTransmitReceive(QWidget* page, QFormLayout* form);
    void setupEngineering(QWidget* page);
};

} // namespace gui
