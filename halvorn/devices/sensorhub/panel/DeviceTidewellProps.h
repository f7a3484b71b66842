#pragma once
// The sensor hub's properties panel: node, online state and firmware of the
// hub, the firmware update, the user configuration edited on a local copy
// and sent with Apply, and the hub's diagnostics lines and alerts. GUI thread only.

#include "devices/sensorhub/panel/DeviceTidewellPropsForm.h"
#include "devices/sensorhub/model/HubPortName.h"
#include "devices/sensorhub/records/HubRecords.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;

namespace gui {

class DeviceTidewell;

class DeviceTidewellProps : public QWidget {
    Q_OBJECT
public:
    // Asks the user; true for Yes.
    using Confirm = std::function<bool(const QString& title, const QString& text)>;

    DeviceTidewellProps(std::shared_ptr<DeviceTidewell> device, QWidget* parent, HubPortLookup portLookup = {});
    ~DeviceTidewellProps() override;

    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
    const sensorhub::TidewellUserCfg& configCopy() const { return m_config; }
    const DeviceTidewellPropsForm& form() const { return m_form; }

    // Enables and outlines the button when on; disables it and clears its style otherwise.
    static void highlightButton(QPushButton* button, bool on);

public slots:
    void setTidewellVersionInfo();
    void setTidewellUserConfig();
    void setTidewellFpgaVersionInfo();
    void onProcessTidewellProgStatusMsg(const gui::sensorhub::ProgrammingStatus* status);
    void onDisplayDiagnosticsString(QString text);
    void onPortsUpdated(QStringList ports);
    void onTidewellStatusChanged();
    void on_comboBox_PortAMode_currentIndexChanged(int index) { onPortModeChanged(0, index); }
    void on_comboBox_PortBMode_currentIndexChanged(int index) { onPortModeChanged(1, index); }
    void on_comboBox_PortCMode_currentIndexChanged(int index) { onPortModeChanged(2, index); }
    void on_comboBox_PortDMode_currentIndexChanged(int index) { onPortModeChanged(3, index); }
    void on_comboBox_ControlBrightness_currentIndexChanged(int index);
    void on_checkBox_PanelLedsOn_toggled(bool checked);
    void on_comboBox_ArcNetBaud_currentIndexChanged(int index);
    void on_pushButton_ApplyChanges_clicked();
    void on_clearButton_clicked();
    void on_pushButton_UpdateFirmware_clicked();
    void on_radioButton_NormalAnalog_2_toggled(bool checked);
    void on_radioButton_TTL_2_toggled(bool checked);
    void on_comboBox_AuxBaudRate_currentIndexChanged(int index);

private:
    void connectForm();
    void showUserConfig();
    void updateApplyButton();
    void updateFirmwareVersionText();
    void showHubPorts();
    void onPortModeChanged(int port, int index);
    bool settingsEditable() const;

    std::shared_ptr<DeviceTidewell> m_device;
    HubPortLookup m_portLookup;
    Confirm m_confirm;
    DeviceTidewellPropsForm m_form;
    sensorhub::TidewellUserCfg m_config;
};

} // namespace gui
