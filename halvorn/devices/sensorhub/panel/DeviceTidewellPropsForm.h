#pragma once
// The widgets of the sensor hub's properties panel, built in code under the
// object names the rest of the program reaches them by.

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace gui {

class DeviceAlertsWidget;

struct DeviceTidewellPropsForm {
    // Builds the form into `panel` with its initial state.
    void build(QWidget* panel);

    QTabWidget* tabWidget = nullptr;
    QWidget* tabGeneral = nullptr;
    QWidget* tabHub = nullptr;
    QWidget* tabDiagnostics = nullptr;
    QWidget* tabEngineering = nullptr;

    QGroupBox* groupBox_Tidewell = nullptr;
    QLineEdit* lineEdit_DeviceNode = nullptr;
    QLineEdit* lineEdit_Status = nullptr;
    QLabel* label_FirmwareVersionHub = nullptr;
    QLineEdit* lineEdit_FirmwareVersionHub = nullptr;
    QPushButton* pushButton_UpdateFirmware = nullptr;

    QGroupBox* groupBox_HubSettings = nullptr;
    QComboBox* comboBox_PortMode[4] = {};     // A to D
    QLineEdit* lineEdit_PortComNum[4] = {};   // A to D
    QComboBox* comboBox_ControlBrightness = nullptr;
    QCheckBox* checkBox_PanelLedsOn = nullptr;
    QComboBox* comboBox_AuxBaudRate = nullptr;
    QComboBox* comboBox_ArcNetBaud = nullptr;
    QRadioButton* radioButton_NormalAnalog_2 = nullptr;
    QRadioButton* radioButton_TTL_2 = nullptr;
    QLabel* label_ProgramStatus = nullptr;
    QProgressBar* progressBar_ProgramStatus = nullptr;
    QPushButton* pushButton_ApplyChanges = nullptr;

    QGroupBox* groupBox_DiagInput = nullptr;
    QPlainTextEdit* plainTextEdit_RawData = nullptr;
    QCheckBox* pauseDisplayCheckBox = nullptr;
    QPushButton* clearButton = nullptr;
    QGroupBox* groupBox_Alerts = nullptr;
    DeviceAlertsWidget* widget_DeviceAlerts = nullptr;
};

} // namespace gui
