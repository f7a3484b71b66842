#pragma once
// The properties panel of one scanning sonar: its form's controls forward
// display and scan options to the model, edit working copies of the head's
// two user-configuration blocks (marked when they differ from what the head
// reported, sent only on Apply after a confirmation), load and save those
// blocks as files, and show what the model reports. GUI thread only.

#include "devices/mechanical/panel/MechanicalSonarPanelForm.h"

#include "devices/mechanical/records/Replies.h"
#include "devices/mechanical/records/SourceRecords.h"
#include "devices/mechanical/records/UserBlocks.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

namespace gui {
class DeviceMechanicalSonar;
}

namespace devset {

class MechanicalSonarPositionTab;

class DeviceMechanicalSonarProps : public QWidget {
    Q_OBJECT
public:
    // The questions and file choices the panel asks the user, replaceable by tests.
    struct Asks {
        // Yes/No with the question box; title and text as shown.
        std::function<bool(QWidget* parent, const QString& title, const QString& text)> question;
        // The confirmation box that can be switched off ("Make Changes?").
        std::function<bool(QWidget* parent, const QString& title, const QString& text)> confirmation;
        std::function<void(const QString& title, const QString& text)> critical;
        std::function<void(QWidget* parent, const QString& title, const QString& text)> information;
        std::function<QString(const QString& caption, const QString& filter)> openFile;
        std::function<QString(const QString& caption, const QString& filter)> saveFile;
    };
    static void setAsks(Asks asks);

    DeviceMechanicalSonarProps(std::shared_ptr<gui::DeviceMechanicalSonar> device, QWidget* parent = nullptr);
    ~DeviceMechanicalSonarProps() override;

    const mechsonar::DigSonUserCfg& digitalCopy() const { return m_digSonUserCfg; }
    MechanicalSonarPositionTab& positionTab() const { return *m_positionTab; }
    template <typename T>
    T* control(const char* name) const
    {
        return findChild<T*>(QString::fromLatin1(name));
    }

protected:
    void hideEvent(QHideEvent* event) override;

public slots:
    void onPropertyChanged(int key, QVariant value);
    void onSonarStatusChanged();
    void onSonarDataReplyMsg(mechsonar::SonarDataReplyMsg reply);
    void onProcessSonarProgStatusMsg(const mechsonar::FirmwareUpgradeStatus* status);
    void setSonarVersionInfo();
    void setSonUserConfig();
    void setDigSonUserConfig();
    void onDisplayDiagnosticsString(QString text);
    void onPortsUpdated(QStringList ports);
    void onSonarIpEditChanged(uint address);

    void on_checkBox_8Bit_toggled(bool checked);
    void on_checkBox_Invert_toggled(bool checked);
    void on_checkBox_Detects_toggled(bool checked);
    void on_checkBox_ScreenLock_toggled(bool checked);
    void on_checkBox_Flyback_toggled(bool checked);
    void on_checkBox_NoSense_toggled(bool checked);
    void on_checkBox_TransmitOff_toggled(bool checked);
    void on_doubleSpinBox_Lockout_valueChanged(double metres);
    void on_comboBox_ConnPort_currentIndexChanged(int index);
    void on_comboBox_SerPort_currentIndexChanged(const QString& text);
    void on_comboBox_SerBaud_currentIndexChanged(const QString& text);
    void on_radioButton_ch1_toggled(bool checked);
    void on_radioButton_ch2_toggled(bool checked);
    void on_radioButton_v7_toggled(bool checked);
    void on_comboBox_AttCalSelect_currentIndexChanged(int index);
    void on_comboBox_MainPortMode_currentIndexChanged(int index);
    void on_comboBox_MainBaudRate_currentIndexChanged(int index);
    void on_comboBox_AuxMode_currentIndexChanged(int index);
    void on_comboBox_AuxBaudRate_currentIndexChanged(int index);
    void on_lineEdit_SerialNo_textChanged(const QString& text);
    void on_checkBox_SonarAuxEnabled_clicked(bool checked);
    void on_comboBox_Processor_currentIndexChanged(const QString& text);
    void on_checkBox_DrawLabels_toggled(bool checked);
    void on_checkBox_DrawGrid_toggled(bool checked);
    void on_checkBox_DrawSweep_toggled(bool checked);
    void on_checkBox_DrawSmooth_toggled(bool checked);
    void on_groupBox_DynamicRange_clicked(bool checked);
    void on_checkBox_AutoDynamicRange_clicked(bool checked);
    void on_doubleSpinBox_Transparency_valueChanged(double value);
    void on_comboBox_DynamicRangeContrast_currentIndexChanged(int index);
    void on_comboBox_DynamicRangeSensitivity_currentIndexChanged(int index);
    void on_clearButton_clicked();
    void on_spinBox_DeviceNode_valueChanged(int value);
    void on_pushButton_ApplyChanges_4_clicked();
    void on_lineEdit_Name_editingFinished();
    void on_pushButton_UpdateFirmware_clicked();
    void on_pushButton_ApplyChanges_clicked();
    void on_pushButton_ApplyChanges_2_clicked();
    void on_pushButton_ApplyChanges_3_clicked();
    void on_toolButton_SaveConfig_clicked() { saveConfig(false); }
    void on_toolButton_SaveConfigV7_clicked() { saveConfig(true); }
    void on_toolButton_LoadConfig_clicked() { loadConfig(false); }
    void on_toolButton_LoadConfigV7_clicked() { loadConfig(true); }

private:
    // The confirmation box unless the project switched confirmations off.
    bool confirm(const QString& title, const QString& text);
    void inform(const QString& title, const QString& text);
    void showSonarIdentity();
    void showName();
    void fillConnectionPorts();
    void selectPortPage();
    void fullRefresh();
    void fillDigitalSetupPage(int channel);
    void fillV5SetupPage();
    void connectV5Fields();
    // What the head's type offers on the Setup page.
    void showHeadKind();
    // The head's run time, board, network and attitude readings.
    void showHeadInfo(int channel);
    void showBoardAndNetworkInfo();
    void showAttitudeCalibration(int group);
    void selectConnectionPort();
    void markConfigChanged();
    void applyDigital();
    void applyIpOctets();
    void connectSetupFields();
    void enableAuxProcessor();
    void saveConfig(bool digital);
    void loadConfig(bool digital);
    int channelOffset() const;

    MechanicalSonarPanelForm ui;
    MechanicalSonarPositionTab* m_positionTab = nullptr;   // child of the Position page
    std::shared_ptr<gui::DeviceMechanicalSonar> m_device;
    mechsonar::SonUserCfg m_sonUserCfg;
    mechsonar::DigSonUserCfg m_digSonUserCfg;
    bool m_isV5Head = false;
    bool m_v5Layout = false;   // the V5 Setup page has taken the digital one's place
    bool m_updatingControls = false;
    static int s_lastTabIndex;
};

} // namespace devset
