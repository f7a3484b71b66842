#pragma once
// The widgets of the sub-bottom profiler's settings panel, each named as the
// panel's slots expect (on_<object>_<signal>, connected by name). The form
// only builds and names them; all behaviour is the panel's.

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
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace widgets {
class ColourButton;
}

namespace gui {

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
    QPushButton* pushButton_ApplyChanges_4 = nullptr;
    QGroupBox* groupBox_Connection = nullptr;
    QComboBox* comboBox_ConnPort = nullptr;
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
    QGroupBox* groupBox_FixedCoords = nullptr;
    QLineEdit* lineEdit_Lat = nullptr;
    QComboBox* comboBox_NS = nullptr;
    QLineEdit* lineEdit_Lon = nullptr;
    QComboBox* comboBox_EW = nullptr;

    // Sonar
    QCheckBox* checkBox_8Bit = nullptr;
    QCheckBox* checkBox_Detects = nullptr;
    QCheckBox* checkBox_ScreenLock = nullptr;
    QDoubleSpinBox* doubleSpinBox_Lockout = nullptr;
    QCheckBox* checkBox_NoSense = nullptr;
    QCheckBox* checkBox_TransmitOff = nullptr;
    QSpinBox* spinBox_RequestedBins = nullptr;
    QSpinBox* spinBox_ActualBins = nullptr;

    // Setup (the digital head's block) and the analog head's Setup page
    QToolButton* toolButton_LoadDigConfig = nullptr;
    QToolButton* toolButton_SaveDigConfig = nullptr;
    QPushButton* pushButton_ApplyChanges = nullptr;
    QLabel* label_ProgramStatus_3 = nullptr;
    QProgressBar* progressBar_ProgramStatus_3 = nullptr;
    QPushButton* pushButton_ApplyChanges_3 = nullptr;

    // IO
    QGroupBox* groupBox_MainPort = nullptr;
    QComboBox* comboBox_MainPortMode = nullptr;
    QComboBox* comboBox_MainBaudRate = nullptr;
    QComboBox* comboBox_AuxMode = nullptr;
    QGroupBox* groupBox_AuxPorts = nullptr;
    QComboBox* comboBox_AuxBaudRate = nullptr;
    QPushButton* pushButton_ApplyChanges_2 = nullptr;

    // Display
    QCheckBox* checkBox_DrawGrid = nullptr;
    QCheckBox* checkBox_DrawLabels = nullptr;
    QCheckBox* checkBox_flip_horizontal = nullptr;
    QRadioButton* radioButton_time = nullptr;
    QRadioButton* radioButton_distance = nullptr;
    QLabel* label_origin_time = nullptr;
    QDoubleSpinBox* doubleSpinBox_vert_origin_time = nullptr;
    QLabel* label_origin_dist = nullptr;
    QDoubleSpinBox* doubleSpinBox_vert_origin_dist = nullptr;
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
    QCheckBox* pauseDisplayCheckBox = nullptr;
    QPushButton* clearButton = nullptr;

    void setupUi(QWidget* panel);
};

} // namespace gui
