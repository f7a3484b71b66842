#pragma once
// The widgets of the compass and AHRS settings panel, built in code under the
// object names the panel and the rest of the program reach them by: the
// pages "General", "AHRS", "Configuration" and "Diagnostics". Building the
// form calls none of the panel's slots; the by-name connections are made last.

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
class QTabWidget;
class QToolButton;
class QWidget;

namespace opengl {
class GLWidget;
}
namespace widgets {
class ColourButton;
}

namespace gui {

class DeviceAlertsWidget;

struct DeviceCompassPropsForm {
    static constexpr int kRawLines = 20;

    // Builds the tree into `panel`, applies the texts and connects the panel's
    // slots by name.
    void setupUi(QWidget* panel);
    void retranslateUi(QWidget* panel);

    QTabWidget* tabWidget = nullptr;
    QWidget* tabGeneral = nullptr;
    QWidget* tabAHRS = nullptr;
    QWidget* tabConfiguration = nullptr;
    QWidget* tabDiagnostics = nullptr;

    // General
    QGroupBox* groupBox_Connection = nullptr;
    QLabel* label_LumoraDevice = nullptr;
    QLabel* label_LumoraDeviceID = nullptr;
    QLabel* label_ConnPort = nullptr;
    QComboBox* comboBox_ConnPort = nullptr;
    QLabel* label_ConnBaudRate = nullptr;
    QComboBox* comboBox_ConnBaudRate = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QLabel* label_Heading = nullptr;
    QDoubleSpinBox* doubleSpinBox_Heading = nullptr;
    QLabel* label_Pitch = nullptr;
    QDoubleSpinBox* doubleSpinBox_Pitch = nullptr;
    QLabel* label_Roll = nullptr;
    QDoubleSpinBox* doubleSpinBox_Roll = nullptr;
    QGroupBox* groupBox_Display = nullptr;
    QLabel* label_type = nullptr;
    QComboBox* comboBox_displayType = nullptr;
    QLabel* label_Name = nullptr;
    QLineEdit* lineEdit_Name = nullptr;

    // AHRS
    QGroupBox* groupBox_AHRSSelfTest = nullptr;
    QGroupBox* groupBox_MagSelfTest = nullptr;
    QGroupBox* groupBox_GyroSelfTest = nullptr;
    QGroupBox* groupBox_AccelSelfTest = nullptr;
    widgets::ColourButton* widget_MagX = nullptr;
    widgets::ColourButton* widget_MagY = nullptr;
    widgets::ColourButton* widget_MagZ = nullptr;
    widgets::ColourButton* widget_GyroX = nullptr;
    widgets::ColourButton* widget_GyroY = nullptr;
    widgets::ColourButton* widget_GyroZ = nullptr;
    widgets::ColourButton* widget_AccelX = nullptr;
    widgets::ColourButton* widget_AccelY = nullptr;
    widgets::ColourButton* widget_AccelZ = nullptr;
    QGroupBox* groupBox_AHRSDataQuality = nullptr;
    QGroupBox* groupBox_MagSelfTest_2 = nullptr;
    QGroupBox* groupBox_GyroSelfTest_2 = nullptr;
    QGroupBox* groupBox_AccelSelfTest_2 = nullptr;
    widgets::ColourButton* widget_MagQuality = nullptr;
    widgets::ColourButton* widget_GyroQuality = nullptr;
    widgets::ColourButton* widget_AccelQuality = nullptr;
    QLabel* label_MagQuality = nullptr;
    QLabel* label_GyroQuality = nullptr;
    QLabel* label_AccelQuality = nullptr;
    QGroupBox* groupBox_MagneticCalibration = nullptr;
    QPushButton* pushButton_StartCalibration = nullptr;
    QPushButton* pushButton_StopCalibration = nullptr;
    QFrame* frame = nullptr;
    QLabel* label_calMode = nullptr;
    QComboBox* comboBox_calMode = nullptr;
    QToolButton* pushButton_CalTip = nullptr;
    QLabel* label_Progress = nullptr;
    QFrame* frame_2 = nullptr;
    QProgressBar* progressBar_Calibration2 = nullptr;
    QProgressBar* progressBar_Calibration = nullptr;
    QLabel* label_ValueProgress = nullptr;
    QGroupBox* groupBox_Info = nullptr;
    QLabel* label_SerialNumber = nullptr;
    QLineEdit* lineEdit_SerialNumber = nullptr;
    QLabel* label_Firmware = nullptr;
    QLineEdit* lineEdit_FirmwareRev = nullptr;
    QPushButton* pushButton_StatusInfo = nullptr;
    QPushButton* pushButton_MagneticCalibration = nullptr;
    QPushButton* pushButton_ZeroMode = nullptr;
    QPushButton* pushButton_ResetMFMResults = nullptr;
    QGroupBox* groupBox_Zero = nullptr;
    QToolButton* pushButton_BiasTip = nullptr;
    QPushButton* pushButton_NoRotation = nullptr;
    QPushButton* pushButton_ApplyZero = nullptr;
    QPushButton* pushButton_ZeroHeading = nullptr;
    QPushButton* pushButton_UndoZero = nullptr;
    QProgressBar* progressBar_NoRotation = nullptr;
    QGroupBox* groupBox_AHRSFilterStatus = nullptr;
    QGroupBox* groupBox = nullptr;
    widgets::ColourButton* widget_AHRSFilter = nullptr;
    QLabel* label_AHRSFilter = nullptr;
    QGroupBox* groupBox_3D = nullptr;
    opengl::GLWidget* openGLWidget = nullptr;
    QLabel* label_UpsideDown = nullptr;

    // Configuration
    QGroupBox* groupBox_CfgMsgSelect = nullptr;
    QLabel* label_CfgHeading_2 = nullptr;
    QComboBox* comboBox_HeadingSel = nullptr;
    QLabel* label_CfgPitchRoll = nullptr;
    QComboBox* comboBox_PitchRollSel = nullptr;
    QLabel* label_CfgVerifyChecksum = nullptr;
    QCheckBox* checkBox_CompassVerifyChecksum = nullptr;
    QGroupBox* groupBox_CfgMagneticToTrue = nullptr;
    QLabel* label_CfgHeadingIsTrue = nullptr;
    QCheckBox* checkBox_compassHeadingIsTrue = nullptr;
    QLabel* label_Variation = nullptr;
    QDoubleSpinBox* spinBox_compassVariation = nullptr;
    QGroupBox* groupBox_AHRSOutput = nullptr;
    QCheckBox* checkBox_AHRSCalculateFromRaw = nullptr;

    // Diagnostics
    QGroupBox* groupBox_DiagInput = nullptr;
    QPlainTextEdit* plainTextEdit_RawCompass = nullptr;
    QCheckBox* PlotMagCheckBox = nullptr;
    QCheckBox* pauseDisplayCheckBox = nullptr;
    QPushButton* clearButton = nullptr;
    QGroupBox* groupBox_Alerts = nullptr;
    DeviceAlertsWidget* widget_DeviceAlerts = nullptr;
    QGroupBox* groupBox_AHRSInertialData = nullptr;
    opengl::GLWidget* openGLWidget_Graph = nullptr;
    QComboBox* comboBox = nullptr;
    QLabel* label = nullptr;
    QPushButton* pushButton_ExportAHRS = nullptr;
};

} // namespace gui
