#pragma once
// The settings panel of the altimeter with attitude: the unit's state, port,
// baud rate and name (General); a working copy of its user block, sent only
// when Apply is confirmed, and saved or loaded as a .UserBBCfg file
// (Configuration); the speed of sound (Altimeter); the channels, output and
// display options (Display); the log and the readings (Diagnostics); and an
// Engineering tab in engineering mode only. The readings are kept in metres
// and shown in the program's unit of length. GUI thread only.

#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"

#include "application/units/Units.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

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
class QTabWidget;
class QToolButton;

namespace widgets {
class ColourButton;
struct ConfigFileRead;
}

namespace gui {

class DeviceAlertsWidget;

class DeviceKestrelAHRSProps : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDiagnosticLines = 20;
    static constexpr int kUserBlockFileSize = 250;

    DeviceKestrelAHRSProps(std::shared_ptr<DeviceKestrelAHRS> device, QWidget* parent = nullptr);
    ~DeviceKestrelAHRSProps() override;

    const KESTRELAHRSUserCfg& workingBlock() const { return m_working; }
    // The file dialogs, replaceable for tests: the chosen path, empty when cancelled.
    using FileChooser = std::function<QString(bool save)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // Writes the working copy as a .UserBBCfg file on the disk worker, whole
    // or not at all; a failure is told to the user.
    void saveUserBlock(const QString& path);
    // Reads a .UserBBCfg file on the disk worker and shows its block for
    // Apply once it is back; a refused file is told to the user, and
    // `loaded`, when given, receives its error text (empty when the block was
    // taken) while the panel lasts.
    void loadUserBlock(const QString& path, std::function<void(const QString& error)> loaded = {});
    static QString runTimeText(std::uint32_t seconds);

signals:
    void updateConfig(KESTRELAHRSUserCfg config);
    void findDevice(std::string portName, int baudRate);
    void passthroughDevice(std::string portName, int baudRate);

public slots:
    void onProcessAltimeterRec(VQF::AltimeterDataRecord record);
    void onProcessCompassRec(VQF::CompassDataRecord record);
    void setKestrelAHRSVersionInfo();
    void setKestrelAHRSUserConfig();
    // The version text waits for the FPGA version, which may come last.
    void setKestrelAHRSFpgaVersionInfo();
    void onDisplayDiagnosticsString(QString text);
    // No sender: the unit's diagnostic records have no source in the program yet.
    void setKestrelAHRSDiagRecord(void* diagRec);
    void onPortsUpdated(QStringList ports);
    void onKestrelAHRSStatusChanged();
    void onSetUnitSystem(units::UnitSystem system);
    void onEnvironmentalSosChanged(double sos);
    void onProcessKestrelAHRSProgStatusMsg(const KestrelProgStatus* status);
    void on_pushButton_UpdateFirmware_clicked();
    void on_checkBox_3DView_toggled(bool checked);
    void onSetColour200kHz(QColor colour);
    void onSetColour500kHz(QColor colour);
    void on_doubleSpinBox_altOffset_valueChanged(double value);
    void on_radioButton_sos1473_clicked(bool checked);
    void on_radioButton_sos1500_clicked(bool checked);

    void on_pushButton_ApplyChanges_clicked();
    void on_clearButton_clicked();
    void on_comboBox_Port_currentIndexChanged(const QString& text);
    void on_comboBox_BaudRate_currentIndexChanged(const QString& text);
    void on_toolButton_FindDevice_clicked();
    void on_toolButton_RebootDevice_clicked();
    void on_toolButton_Passthrough_clicked();
    void on_comboBox_AHRSString_currentIndexChanged(int index);
    void on_comboBox_ASCIINode_currentIndexChanged(int index);
    void on_checkBox_ForceV4Mode_clicked(bool checked);
    void on_comboBox_MainBaudLow_currentIndexChanged(int index);
    void on_comboBox_MainBaudHigh_currentIndexChanged(int index);
    void on_comboBox_AuxBaudLow_currentIndexChanged(int index);
    void on_comboBox_AuxBaudHigh_currentIndexChanged(int index);
    void on_comboBox_Time_Range_currentIndexChanged(const QString& text);
    void on_lineEdit_SerialNo_textChanged(const QString& text);
    void on_toolButton_SaveConfig_clicked();
    void on_toolButton_LoadConfig_clicked();
    void on_lineEdit_Period_returnPressed();
    void on_radioButton_RangeToSeabed_clicked(bool checked);
    void on_radioButton_Altitude_clicked(bool checked);
    void on_radioButton_200kHz_clicked(bool checked);
    void on_radioButton_500kHz_clicked(bool checked);
    void on_radioButton_Both_clicked(bool checked);
    void on_checkBox_flipVerticalRange_clicked(bool checked);
    void on_checkBox_showHPR_Values_toggled(bool checked);
    void on_comboBox_SosMode_currentIndexChanged(int index);
    void on_doubleSpinBox_Sos_valueChanged(double value);
    void on_lineEdit_Name_editingFinished();

private:
    void setupUi();
    void updatePortList(const QStringList& ports);
    void updateUserConfigControls();
    void updateDisplayControls();
    void updateConnectionControls();
    void checkUserConfigChanged();
    void updateUnitLabels();
    void updateSosControls();
    void setParams(const std::function<void(KESTRELAHRSParams&)>& change);
    void setGui(const std::function<void(KESTRELAHRSGUIConfig&)>& change);
    QString chooseFile(bool save);
    // The error text of a refused file, empty when the block was taken.
    QString applyUserBlock(const widgets::ConfigFileRead& read);
    void chooseSonarSos(float metresPerSecond);

    std::shared_ptr<DeviceKestrelAHRS> m_device;
    KESTRELAHRSUserCfg m_working;
    FileChooser m_chooseFile;
    double m_rangeA = 0.0;   // metres, as last received
    double m_rangeB = 0.0;

public:
    // The form's widgets, by their object names.
    QTabWidget* tabWidget = nullptr;
    QLineEdit* lineEdit_DeviceNode = nullptr;
    QLineEdit* lineEdit_Status = nullptr;
    QLineEdit* lineEdit_FirmwareVersionKestrelAHRS = nullptr;
    QPushButton* pushButton_UpdateFirmware = nullptr;
    QGroupBox* groupBox_Connection = nullptr;
    QComboBox* comboBox_Port = nullptr;
    QToolButton* toolButton_FindDevice = nullptr;
    QComboBox* comboBox_BaudRate = nullptr;
    QLineEdit* lineEdit_Name = nullptr;
    QToolButton* toolButton_RebootDevice = nullptr;
    QToolButton* toolButton_SaveConfig = nullptr;
    QToolButton* toolButton_LoadConfig = nullptr;
    QToolButton* toolButton_Passthrough = nullptr;
    QPushButton* pushButton_ApplyChanges = nullptr;
    QLabel* label_ProgramStatus = nullptr;
    QProgressBar* progressBar_ProgramStatus = nullptr;
    QGroupBox* groupBox_Configuration = nullptr;
    QComboBox* comboBox_AHRSString = nullptr;
    QLineEdit* lineEdit_Period = nullptr;
    QComboBox* comboBox_ASCIINode = nullptr;
    QLabel* label_SerialNo = nullptr;
    QLineEdit* lineEdit_SerialNo = nullptr;
    QLineEdit* lineEdit_RunTime = nullptr;
    QCheckBox* checkBox_ForceV4Mode = nullptr;
    QLabel* label_AuxPort = nullptr;
    QComboBox* comboBox_MainBaudLow = nullptr;
    QComboBox* comboBox_MainBaudHigh = nullptr;
    QComboBox* comboBox_AuxBaudLow = nullptr;
    QComboBox* comboBox_AuxBaudHigh = nullptr;
    QComboBox* comboBox_SosMode = nullptr;
    QDoubleSpinBox* doubleSpinBox_Sos = nullptr;
    QWidget* widget_firmware_options = nullptr;
    QRadioButton* radioButton_sos1473 = nullptr;
    QRadioButton* radioButton_sos1500 = nullptr;
    QLabel* label_altOffset = nullptr;
    QDoubleSpinBox* doubleSpinBox_altOffset = nullptr;
    QGroupBox* groupBox_FrequencySelection = nullptr;
    QRadioButton* radioButton_RangeToSeabed = nullptr;
    QRadioButton* radioButton_Altitude = nullptr;
    QRadioButton* radioButton_200kHz = nullptr;
    widgets::ColourButton* colourButton_200kHz = nullptr;
    widgets::ColourButton* colourButton_500kHz = nullptr;
    QRadioButton* radioButton_500kHz = nullptr;
    QRadioButton* radioButton_Both = nullptr;
    QCheckBox* checkBox_flipVerticalRange = nullptr;
    QComboBox* comboBox_Time_Range = nullptr;
    QCheckBox* checkBox_showHPR_Values = nullptr;
    QCheckBox* checkBox_3DView = nullptr;
    QPlainTextEdit* plainTextEdit_RawData = nullptr;
    QCheckBox* pauseDisplayCheckBox = nullptr;
    QPushButton* clearButton = nullptr;
    QGroupBox* groupBox_KestrelAHRSData = nullptr;
    QDoubleSpinBox* doubleSpinBox_Heading = nullptr;
    QDoubleSpinBox* doubleSpinBox_Pitch = nullptr;
    QDoubleSpinBox* doubleSpinBox_Roll = nullptr;
    QLabel* label_RangeA = nullptr;
    QDoubleSpinBox* doubleSpinBox_AltitudeA = nullptr;
    QLabel* label_RangeB = nullptr;
    QDoubleSpinBox* doubleSpinBox_AltitudeB = nullptr;
    DeviceAlertsWidget* widget_DeviceAlerts = nullptr;
};

} // namespace gui
