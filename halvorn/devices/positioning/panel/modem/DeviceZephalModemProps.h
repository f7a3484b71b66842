#pragma once
// The acoustic modem's properties panel: finds the modem on its serial port,
// shows its identity, versions, battery and power status and diagnostics,
// edits a working copy of its 76-byte configuration block and sends it after
// a confirmation, loads and saves the block as a .UserBBCfg file, reboots the
// modem into its operating mode, and opens the firmware update dialog. The
// form is built here with the object names the panel's slots are connected
// by. GUI thread only.

#include "devices/positioning/modem/ModemRecords.h"

#include "framework/base/StepSequence.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QToolButton;

namespace widgets {
class ColourButton;
}

namespace gui {

class DeviceAlertsWidget;
class DeviceZephalModem;

class DeviceZephalModemProps : public QWidget {
    Q_OBJECT
public:
    // The answer to "Make Changes?" (true for Yes); the box with "Do not show
    // this again" unless tests give their own.
    using Confirm = std::function<bool(QWidget* parent, const QString& title, const QString& text)>;
    // Where Load and Save go: a file name, or empty for none chosen.
    using FileChooser = std::function<QString(QWidget* parent, const QString& title, const QString& filter)>;

    DeviceZephalModemProps(std::shared_ptr<DeviceZephalModem> device, QWidget* parent = nullptr);
    ~DeviceZephalModemProps() override;

    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
    void setFileChoosers(FileChooser open, FileChooser save)
    {
        m_openFile = std::move(open);
        m_saveFile = std::move(save);
    }
    // The ports other devices use (greyed in the port list); the other modems' by default.
    void setPortsInUse(std::function<QStringList()> inUse) { m_portsInUse = std::move(inUse); }
    // The timer behind Find Device's wait before searching; tests drive their own clock.
    void setStepTimerFactory(AliveTimerFactory factory) { m_findSteps.setTimerFactory(std::move(factory)); }
    // True while the search is still to be asked for.
    bool findPending() const { return m_findSteps.isRunning(); }

    const positioning::ModemUserCfg& workingConfig() const { return m_workingCfg; }
    QTabWidget* tabWidget() const { return m_tabs; }
    const std::array<QAction*, 5>& findActions() const { return m_findActions; }
    static int lastTabIndex() { return s_lastTabIndex; }

signals:
    void updateConfig(positioning::ModemUserCfg config);
    void findDevice(std::string portName, int baudRate);

public slots:
    void onModemStatusChanged();
    void setModemVersionInfo() { refreshVersionDisplay(); }
    void setModemUserConfig();
    void setModemFpgaVersionInfo() { refreshVersionDisplay(); }
    void onProcessModemProgStatusMsg(const positioning::ProgrammingStatus* status);
    void onDisplayDiagnosticsString(QString text);
    void onPortsUpdated(QStringList ports);

    void on_comboBox_PSU_currentIndexChanged(int index);
    void on_comboBox_OpMode_currentIndexChanged(int index);
    void on_comboBox_BitRate_currentIndexChanged(int index);
    void on_comboBox_IDBits_currentIndexChanged(int index);
    void on_comboBox_IDCode_currentIndexChanged(int index);
    void on_comboBox_AuxPort_currentIndexChanged(int index);
    void on_spinBox_DutyCycle_valueChanged(int value);
    void on_spinBox_BatteryThreshold_valueChanged(int value);
    void on_radioButton_AcousticProtocol_Legacy_clicked(bool checked);
    void on_radioButton_AcousticProtocol_Mixed_clicked(bool checked);
    void on_checkBox_comRxTMO_clicked(bool checked);
    void on_checkBox_enableSTM_clicked(bool checked);
    void on_checkBox_enableRNG_clicked(bool checked);
    void on_checkBox_enablePNG_clicked(bool checked);
    void on_checkBox_forceV4Mode_clicked(bool checked);
    void on_checkBox_forceDefaults_clicked(bool checked);
    void on_comboBox_MainBaudRate_currentIndexChanged(int index);
    void on_comboBox_MainBaudRate_Operating_currentIndexChanged(int index);
    void on_comboBox_AuxBaudRate_currentIndexChanged(int index);
    void on_comboBox_AuxBaudRate_Operating_currentIndexChanged(int index);
    void on_lineEdit_SerialNumber_textChanged(const QString& text);
    void on_toolButton_FindDevice_clicked();
    void setFindAt4800() { setFindAt(0); }
    void setFindAt9600() { setFindAt(1); }
    void setFindAt19200() { setFindAt(2); }
    void setFindAt38400() { setFindAt(3); }
    void setFindAt57600() { setFindAt(4); }
    void on_comboBox_Port_currentIndexChanged(const QString& text);
    void on_comboBox_ConfigurationBaudRate_currentIndexChanged(const QString& text);
    void on_lineEdit_Name_editingFinished();
    void on_pushButton_ApplyChanges_clicked() { apply(); }
    void on_pushButton_ApplyChanges_2_clicked() { apply(); }
    void on_pushButton_ApplyChanges_3_clicked() { apply(); }
    void on_toolButton_LoadConfig_clicked();
    void on_toolButton_SaveConfig_clicked();
    void on_toolButton_RebootDevice_clicked();
    void on_pushButton_UpdateFirmware_clicked();
    void on_clearButton_clicked();

private:
    void buildForm();
    void retranslate();
    void initGeneralTab();
    void refreshConfigurationWidgets();
    void refreshVersionDisplay();
    void refreshBatteryIndicators();
    void applyUserConfig(const positioning::ModemUserCfg& block, bool keepIdentity);
    void updateApplyButtons();
    void setByte(positioning::ModemUserCfg::Field field, int value);
    void setFindAt(int index);
    void apply();
    QStringList portsInUse() const;

    positioning::ModemUserCfg m_workingCfg;
    std::shared_ptr<DeviceZephalModem> m_device;
    std::array<QAction*, 5> m_findActions{};
    Confirm m_confirm;
    FileChooser m_openFile;
    FileChooser m_saveFile;
    std::function<QStringList()> m_portsInUse;
    StepSequence m_findSteps;
    static int s_lastTabIndex;

    // The form.
    QTabWidget* m_tabs = nullptr;
    QWidget* m_tabGeneral = nullptr;
    QWidget* m_tabConfiguration = nullptr;
    QWidget* m_tabIO = nullptr;
    QWidget* m_tabDiagnostics = nullptr;
    QGroupBox* m_groupModem = nullptr;
    QLineEdit* m_deviceNode = nullptr;
    QLineEdit* m_status = nullptr;
    QLabel* m_labelFirmware = nullptr;
    QLineEdit* m_firmwareVersion = nullptr;
    QPushButton* m_updateFirmware = nullptr;
    QComboBox* m_port = nullptr;
    QToolButton* m_findDevice = nullptr;
    QLabel* m_labelConfigurationBaud = nullptr;
    QComboBox* m_configurationBaud = nullptr;
    QLineEdit* m_name = nullptr;
    QToolButton* m_rebootDevice = nullptr;
    QGroupBox* m_groupSettings = nullptr;
    QLabel* m_labelPsu = nullptr;
    QComboBox* m_psu = nullptr;
    QSpinBox* m_dutyCycle = nullptr;
    QComboBox* m_opMode = nullptr;
    QComboBox* m_bitRate = nullptr;
    QComboBox* m_idBits = nullptr;
    QComboBox* m_idCode = nullptr;
    QComboBox* m_auxPort = nullptr;
    QLabel* m_labelBatteryThreshold = nullptr;
    QSpinBox* m_batteryThreshold = nullptr;
    QCheckBox* m_comRxTmo = nullptr;
    QCheckBox* m_enableStm = nullptr;
    QCheckBox* m_enableRng = nullptr;
    QCheckBox* m_enablePng = nullptr;
    QCheckBox* m_forceV4Mode = nullptr;
    QCheckBox* m_forceDefaults = nullptr;
    QRadioButton* m_protocolLegacy = nullptr;
    QRadioButton* m_protocolMixed = nullptr;
    QToolButton* m_loadConfig = nullptr;
    QToolButton* m_saveConfig = nullptr;
    std::array<QLabel*, 2> m_programStatus{};
    std::array<QProgressBar*, 2> m_programBar{};
    std::array<QPushButton*, 3> m_apply{};
    QGroupBox* m_groupMainPort = nullptr;
    QComboBox* m_mainBaud = nullptr;
    QLabel* m_labelMainBaudOperating = nullptr;
    QComboBox* m_mainBaudOperating = nullptr;
    QGroupBox* m_groupAuxPort = nullptr;
    QComboBox* m_auxBaud = nullptr;
    QLabel* m_labelAuxBaudOperating = nullptr;
    QComboBox* m_auxBaudOperating = nullptr;
    QGroupBox* m_groupInfo = nullptr;
    QLabel* m_labelSerial = nullptr;
    QLineEdit* m_serial = nullptr;
    QLineEdit* m_fpga = nullptr;
    QLineEdit* m_runTime = nullptr;
    QGroupBox* m_groupPower = nullptr;
    QGroupBox* m_groupBattery = nullptr;
    widgets::ColourButton* m_ledPcb = nullptr;
    widgets::ColourButton* m_ledExtPower = nullptr;
    widgets::ColourButton* m_ledReady = nullptr;
    widgets::ColourButton* m_ledFault = nullptr;
    widgets::ColourButton* m_ledCharging = nullptr;
    QTextEdit* m_encoderSwitch = nullptr;
    QTextEdit* m_voltage = nullptr;
    QPlainTextEdit* m_rawData = nullptr;
    QCheckBox* m_pauseDisplay = nullptr;
    QPushButton* m_clear = nullptr;
    DeviceAlertsWidget* m_alerts = nullptr;
};

// Registers the panel for the acoustic modem (type 22).
void registerZephalModemPanel();

} // namespace gui
