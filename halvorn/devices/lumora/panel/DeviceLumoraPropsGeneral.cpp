// The General tab's and the sonar switches' handlers of the settings panel:
// identity, connection and addresses, ping mode, and the one-value switches
// of the Sonar and Engineering tabs.

#include "devices/lumora/panel/DeviceLumoraProps.h"

#include "devices/lumora/panel/LumoraConfirm.h"
#include "devices/lumora/panel/LumoraPanelRules.h"
#include "devices/lumora/panel/LumoraSonarReboot.h"

#include "application/cmdline/RunModes.h"
#include "application/widgets/NoSignals.h"
#include "framework/base/LumoraModelTables.h"
#include "framework/base/NameBoxHint.h"
#include "framework/controller/DeviceController.h"
#include "widgets/IpAddressWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QToolTip>

namespace gui {

namespace {

// The entries of the ping-mode combo whose data is a run mode.
constexpr int kRunModeInterrogate = 0;
// The inter-ping period box is shown for this mode alone, and not while the automatic mode is on.
constexpr int kRunModeFixedInterval = 1;
// The external-trigger check box mirrors this mode; ticking it selects the combo entry that
// carries this number.
constexpr int kRunModeExternalTtl = 2;

} // namespace

// Fills these controls from the model with setters that raise no signals, so loading does not send
// settings to the sonar. Controls fetched through control() are tested for null, because the
// lookup gives null when neither the panel nor a lent page has that name.
void DeviceLumoraProps::loadGeneralAndEngineering()
{
    LumoraPanelForm& ui = *m_ui;
    const DeviceLumora& model = *m_device;
    fillConnectionPorts();
    app::setComboDataNoSignals(ui.comboBox_SerialMode, int(model.serialConfig().mode));
    if (model.supportsFeature(SerialLink)) {
        // The link negotiates its rate ("Auto"), or runs at the stored one.
        if (model.serialConfig().port != 0)
            app::setCurrentIndexNoSignals(ui.comboBox_SerialBaudRate, 0);
        else
            app::setComboDataNoSignals(ui.comboBox_SerialBaudRate, int(model.serialConfig().baud));
    }
    app::setCurrentIndexNoSignals(ui.comboBox_VDSLNoise, model.vdslNoiseLevel());
    app::setCheckedNoSignals(ui.checkBox_statusBroadcast, model.lumoraConfig().keepAlive != 0);
    // Automatic is entry 0 and carries no run mode, so it is selected by index. The other entries
    // are found by the run mode in their data.
    if (model.autoPingRunMode())
        app::setCurrentIndexNoSignals(ui.comboBox_PingMode, 0);
    else
        app::setComboDataNoSignals(ui.comboBox_PingMode, model.pingRunMode());
    app::setIntValueNoSignals(ui.spinBox_InterPingPeriod, int(model.interPingPeriod()));
    if (auto* beamformer = control<QComboBox>("comboBox_BeamformOptions"))
        app::setCurrentIndexNoSignals(beamformer, int(model.lumoraConfig().r140BeamFormerMode));
    app::setCheckedNoSignals(ui.checkBox_GainAssist, model.gainAssist());
    app::setCheckedNoSignals(ui.checkBox_NoiseReduction, model.lumoraConfig().noiseReduction != 0);
    app::setCheckedNoSignals(ui.checkBox_H264Compression, model.lumoraConfig().h264 != 0);
    app::setCheckedNoSignals(ui.checkBox_IncreaseLFUpdateRate, model.lumoraConfig().longRangeLfRate != 0);
    app::setCheckedNoSignals(ui.checkBox_triggerSimultaneously, model.simultaneousPing());
    if (auto* ahrs = control<QCheckBox>("checkBox_DisableAHRS"))
        app::setCheckedNoSignals(ahrs, model.ahrsDisabled());
    if (auto* adc = control<QCheckBox>("checkBox_SimulateADC"))
        app::setCheckedNoSignals(adc, model.lumoraConfig().simulateAdc != 0);
    const bool rxOverride = model.lumoraConfig().outOfWaterOverride != 0;
    // The transmit override is kept in the config's multiBeamOverride field, separate from the
    // out-of-water one.
    const bool txOverride = model.lumoraConfig().multiBeamOverride != 0;
    for (const char* name : {"checkBox_OutOfWaterOverride", "checkBox_OutOfWaterOverride_2"})
        if (auto* box = control<QCheckBox>(name))
            app::setCheckedNoSignals(box, rxOverride);
    for (const char* name : {"checkBox_TxOutOfWaterOverride", "checkBox_TxOutOfWaterOverride_2"})
        if (auto* box = control<QCheckBox>(name)) {
            app::setCheckedNoSignals(box, txOverride);
            // The transmit override can be edited only while the out-of-water override is on;
            // applyOutOfWaterOverride keeps the same rule after an edit.
            box->setEnabled(rxOverride);
        }
    // Comes after the settings because it decides which ping controls are visible from the model's
    // run mode.
    showPingControls();
}

bool DeviceLumoraProps::deviceAlive()
{
    return m_device->getStatus().isAlive();
}

// --- General ---

void DeviceLumoraProps::on_spinBox_DeviceID_editingFinished()
{
    const int id = m_ui->spinBox_DeviceID->value();
    // An ID that is not free never reaches setDeviceID; the box goes back to the ID the model
    // holds.
    if (m_device->isDeviceIDFree(std::uint32_t(id)))
        m_device->setDeviceID(std::uint32_t(id));
    else
        app::setIntValueNoSignals(m_ui->spinBox_DeviceID, int(m_device->getDeviceID()));
}

// Chooses between two sources for the name. If the sonar reports one, the box shows it and the
// label is rebuilt around it: prefix "A" and name "Bow" give "A - Bow". If it reports none, the
// box shows the name part of the present label and the label stays unchanged.
void DeviceLumoraProps::showName()
{
    app::setTextNoSignals(m_ui->lineEdit_Name, QString::fromStdString(m_device->lumoraName()));
    const QString shown = m_device->displayName(false);
    if (m_ui->lineEdit_Name->text().isEmpty())
        app::setTextNoSignals(m_ui->lineEdit_Name, m_device->labelSuffix(shown));
    else
        m_device->setLabel(m_device->labelPrefix(shown) + QStringLiteral(" - ") + m_ui->lineEdit_Name->text());
    showListedName(m_ui->lineEdit_Name, *m_device);
}

void DeviceLumoraProps::on_lineEdit_Name_editingFinished()
{
    QString text = m_ui->lineEdit_Name->text();
    const QString ownName = m_device->displayName(false);
    // Without a controller there is no device list to compare with, and the name is accepted as
    // typed.
    if (DeviceController* controller = DeviceController::instance()) {
        for (const DeviceBasePtr& device : controller->deviceList().devices()) {
            const QString name = device->displayName(false);
            // Skips this sonar itself, found by its display name, and devices that are not imaging
            // sonars. A compass is left out even when its name contains "Lumora".
            if (name == ownName || !name.contains(QLatin1String("Lumora")) || name.contains(QLatin1String("Compass")))
                continue;
            if (device->labelSuffix(name) == text) {
                // Another imaging sonar already carries this name.
                m_ui->lineEdit_Name->clear();
                // Leaves before the label or the sonar's name is touched, so the model keeps the
                // old name although the box is now empty.
                return;
            }
        }
    }
    const QString prefix = m_device->labelPrefix(ownName);
    // An emptied box names the sonar by its ID: with ID 7 the label becomes the prefix followed by
    // " - 7", and "7" is stored as the name.
    if (text.isEmpty())
        text = QString::number(m_device->getDeviceID());
    m_device->setLabel(prefix + QStringLiteral(" - ") + text);
    m_device->onSetLumoraName(text);
}

void DeviceLumoraProps::on_pushButton_RebootSonar_clicked()
{
    rebootLiveSonar(*m_device);
}

void DeviceLumoraProps::on_comboBox_ConnectionPort_currentIndexChanged(int)
{
    QComboBox* ports = m_ui->comboBox_ConnectionPort;
    // An entry without data is no port to connect to, so choosing it changes nothing.
    if (!ports->currentData().isValid())
        return;
    const int kind = selectedData(ports);
    // This kind of port works with serial mode 2, which is set before the connection is changed.
    // The mode combo then follows silently; with signals on, its handler would send the serial
    // settings again and might mark the sonar busy.
    if (kind == 2) {
        m_device->changeSerialPortMode(2);
        app::setComboDataNoSignals(m_ui->comboBox_SerialMode, int(m_device->serialConfig().mode));
    }
    m_device->changeConnectionPort(kind, ports->currentText());
    updateConnectionPage();
}

// Fits the chosen rate to the chosen serial mode and sends the result. Both combos call it,
// because a change of either can make the pair invalid.
void DeviceLumoraProps::applySerialSettings()
{
    QComboBox* rates = m_ui->comboBox_SerialBaudRate;
    // A rate entry whose data is not a number is passed as 0.
    const lumora_panel::SerialRate rate = lumora_panel::applySerialRate(
        rates->currentData().toUInt(), selectedData(m_ui->comboBox_SerialMode), m_device->serialConfig().baud);
    // The count test keeps the move inside the list. If the combo already stands on that entry, no
    // signal is raised and nothing runs again.
    if (rate.moveToRs232Max && rates->count() > lumora_panel::kRs232MaxBaudItem)
        rates->setCurrentIndex(lumora_panel::kRs232MaxBaudItem);   // runs this again with the allowed rate
    m_device->changeSerialConfig(rate.automatic, int(rate.rate));
}

void DeviceLumoraProps::on_comboBox_SerialMode_currentIndexChanged(int)
{
    const int mode = selectedData(m_ui->comboBox_SerialMode);
    // The rate is fitted to the new mode before the mode change itself is requested.
    applySerialSettings();
    m_device->changeSerialPortMode(mode);
    // Only a live sonar is marked busy; one that is not alive is left unmarked.
    if (deviceAlive())
        m_device->getStatus().setBusy(true);
}

void DeviceLumoraProps::on_comboBox_SerialBaudRate_currentIndexChanged(int)
{
    applySerialSettings();
    if (deviceAlive())
        m_device->getStatus().setBusy(true);
}

// The sonar's factory address may not be given to a sonar; masks end in any octet but 255.
void DeviceLumoraProps::setupAddressEditors()
{
    reserveFixedSonarAddress(m_ui->widget_DeviceIP);
    reserveFixedSonarAddress(m_ui->widget_ProgramDeviceIP);
    m_ui->widget_SubnetIP->setSubnetMode(true);
    m_ui->widget_ProgramSubnetIP->setSubnetMode(true);
}

// The model checks the address against the sonar's subnet and this computer's
// adapters before the request goes out: it reprograms and reboots the sonar.
void DeviceLumoraProps::onSonarIpEditChanged(uint address)
{
    const bool connectOnly = app::getDisplayBroadcast();
    m_device->onSetSonarIpAddress(address, m_ui->widget_SubnetIP->address(), connectOnly);
    // With no host address stored yet, the one shown in the combo is stored and the request is
    // made a second time, so that it now has a host address to work with.
    if (connectOnly && m_device->hostIpAddress().isEmpty()) {
        m_device->changeHostIpAddress(m_ui->comboBox_HostIPAddress->currentText());
        m_device->onSetSonarIpAddress(address, m_ui->widget_SubnetIP->address(), connectOnly);
    }
}

void DeviceLumoraProps::onSubnetIpEditChanged(uint subnetMask)
{
    // Passes false for connect-only whatever the broadcast display setting is, so a new mask is
    // always handled as programming the sonar, together with the address now in the box.
    m_device->onSetSonarIpAddress(m_ui->widget_DeviceIP->address(), subnetMask, false);
}

void DeviceLumoraProps::on_comboBox_HostIPAddress_currentIndexChanged(const QString& text)
{
    // Address 0 means there is no sonar address yet, so a choice of adapter is not acted on.
    if (m_ui->widget_DeviceIP->address() == 0)
        return;
    const DeviceStatus& status = m_device->getStatus();
    // The question is needed only when the sonar is both alive and pinging; in any other state the
    // address is applied at once.
    if (!(status.isTransmitting() && status.isAlive())) {
        applyHostIpAddress(text);
        return;
    }
    // The sonar must restart to report to another computer: asked first,
    // and the choice goes back when the operator declines.
    QPointer<DeviceLumoraProps> self(this);
    // The callbacks may run after this handler has returned, or after the panel is gone. They
    // therefore hold a guarded pointer, which turns null when the panel is destroyed, and their
    // own copy of the text.
    askBeforeActing(
        this, tr("Host Address"),
        tr("The sonar is pinging. It is rebooted to report to %1. Reboot it now?").arg(text),
        [self, text] {
            if (!self)
                return;
            // The reboot is requested before the new host address is applied, and both happen only
            // after the operator agrees.
            self->m_device->onRebootSonar();
            self->applyHostIpAddress(text);
        },
        [self] {
            if (self)   // back to the adapter the model keeps
                self->onEthPortsUpdated(self->m_device->ethernetPorts());
        });
}

void DeviceLumoraProps::applyHostIpAddress(const QString& text)
{
    m_device->changeHostIpAddress(text);
    // When broadcasting sonars are displayed, an address already chosen for programming is
    // requested again under the new host address. The last argument keeps this to connecting,
    // without reprogramming.
    if (app::getDisplayBroadcast() && m_device->programmingAddress() != 0)
        m_device->onSetSonarIpAddress(m_device->programmingAddress(), m_device->programmingMask(), true);
}

void DeviceLumoraProps::on_checkBox_statusBroadcast_clicked(bool checked)
{
    // Remembers that the user has decided on broadcast; it is set even if the box ends up where it
    // started.
    m_broadcastEdited = true;
    m_device->changeStatusBroadcast(checked);
}

void DeviceLumoraProps::on_comboBox_VDSLNoise_currentIndexChanged(int index)
{
    m_device->changeVdslNoiseLevel(index);
}

// --- ping mode ---

void DeviceLumoraProps::applyPingMode()
{
    const QVariant data = m_ui->comboBox_PingMode->currentData();
    if (data.isValid()) {
        // Automatic mode is switched off before the run mode is given. An entry with data 1
        // therefore sends "not automatic", then run mode 1, and showPingControls brings up the
        // period box. The automatic entry has no data and sends no run mode.
        m_device->changeExternalTTL(false);   // the model's automatic ping-mode switch
        m_device->changePingRunMode(data.toInt());
    } else {
        m_device->changeExternalTTL(true);
    }
    showPingControls();
}

// Reads the model, not the combo, so it must run after the model has been given the new mode.
void DeviceLumoraProps::showPingControls()
{
    const int runMode = m_device->pingRunMode();
    m_ui->spinBox_InterPingPeriod->setVisible(!m_device->autoPingRunMode() && runMode == kRunModeFixedInterval);
    // setChecked raises toggled but not clicked, and the handler listens to clicked, so showing
    // the state does not start another change.
    m_ui->checkBox_externalTTL->setChecked(runMode == kRunModeExternalTtl);
    // Simultaneous triggering is offered only for a sonar that supports it, and only while the run
    // mode is 0.
    if (auto* simultaneous = control<QWidget>("widget_TriggerSimultaneously"))
        simultaneous->setVisible(m_device->supportsFeature(SimultaneousPing) && runMode == kRunModeInterrogate);
}

void DeviceLumoraProps::on_comboBox_PingMode_currentIndexChanged(int)
{
    applyPingMode();
}

void DeviceLumoraProps::on_checkBox_externalTTL_clicked(bool checked)
{
    QComboBox* modes = m_ui->comboBox_PingMode;
    // The combo is moved without signals and applyPingMode is then called once; with signals on,
    // the combo's handler would apply the mode a second time. Unticking the box returns to entry
    // 0, the automatic mode.
    if (checked)
        app::setComboDataNoSignals(modes, kRunModeExternalTtl);
    else
        app::setCurrentIndexNoSignals(modes, 0);
    applyPingMode();
}

void DeviceLumoraProps::on_spinBox_InterPingPeriod_valueChanged(int value)
{
    m_device->changeInterPingPeriod(uint(value));
}

// --- one-value switches ---

void DeviceLumoraProps::on_comboBox_BeamformOptions_currentIndexChanged(int index)
{
    // The entry's position is the number stored in the config, and loading selects by that same
    // number, so the entries must keep their order.
    m_device->changeR140Beamformer(std::uint32_t(index));
}

void DeviceLumoraProps::on_checkBox_GainAssist_clicked(bool checked)
{
    m_device->changeGainAssist(checked);
}

void DeviceLumoraProps::on_checkBox_NoiseReduction_toggled(bool checked)
{
    // Runs for any change of the box, not just a click, so code that only wants to show the
    // model's state must set it without signals.
    m_device->changeNoiseReduction(checked);
}

void DeviceLumoraProps::on_checkBox_H264Compression_toggled(bool checked)
{
    m_device->changeH264Compression(checked);
}

void DeviceLumoraProps::on_checkBox_ImprovedRangeResolution_clicked(bool checked)
{
    m_device->changeImprovedRangeResolution(checked);
}

void DeviceLumoraProps::on_checkBox_IncreaseLFUpdateRate_clicked(bool checked)
{
    m_device->changeLongRangeLFUpdateRate(checked);
}

void DeviceLumoraProps::on_checkBox_triggerSimultaneously_clicked(bool checked)
{
    m_device->changeSimultaneousPing(checked);
}

void DeviceLumoraProps::on_checkBox_SimulateADC_toggled(bool checked)
{
    m_device->changeSimulateAdc(checked);
}

void DeviceLumoraProps::on_checkBox_DisableAHRS_clicked(bool checked)
{
    m_device->changeAhrsDisabled(checked);
}

// --- out-of-water overrides: the Engineering and Diagnostics tabs mirror each other ---

void DeviceLumoraProps::applyOutOfWaterOverride(bool checked)
{
    // The model is changed first. Suppose the first box is ticked: it already matches, while the
    // second changes and its handler calls this again with the same value. That inner call finds
    // both boxes set, raises nothing more and ends, so the mirroring cannot loop.
    m_device->changeOutOfWaterOverride(checked);
    for (const char* name : {"checkBox_OutOfWaterOverride", "checkBox_OutOfWaterOverride_2"})
        if (auto* box = control<QCheckBox>(name))
            box->setChecked(checked);   // the mirror's handler finds nothing left to change
    for (const char* name : {"checkBox_TxOutOfWaterOverride", "checkBox_TxOutOfWaterOverride_2"})
        if (auto* box = control<QCheckBox>(name)) {
            box->setEnabled(checked);
            // The transmit override may not outlast the out-of-water one. Unticking its box with
            // signals on runs applyTransmitOverride(false), which tells the model; a box that is
            // already clear raises nothing.
            if (!checked)
                box->setChecked(false);   // its handler switches the transmit override off
        }
}

void DeviceLumoraProps::applyTransmitOverride(bool checked)
{
    m_device->changeTransmitOverride(checked);
    // Works like the mirroring above: the box that was clicked is already right, and the other
    // one's handler repeats the same value once and stops. If a page lacks its box, that name is
    // skipped.
    for (const char* name : {"checkBox_TxOutOfWaterOverride", "checkBox_TxOutOfWaterOverride_2"})
        if (auto* box = control<QCheckBox>(name))
            box->setChecked(checked);
}

void DeviceLumoraProps::on_checkBox_OutOfWaterOverride_toggled(bool checked)
{
    applyOutOfWaterOverride(checked);
}

void DeviceLumoraProps::on_checkBox_OutOfWaterOverride_2_toggled(bool checked)
{
    // The second box takes the same path as the first, so it does not matter on which page the
    // user makes the change.
    applyOutOfWaterOverride(checked);
}

void DeviceLumoraProps::on_checkBox_TxOutOfWaterOverride_toggled(bool checked)
{
    applyTransmitOverride(checked);
}

void DeviceLumoraProps::on_checkBox_TxOutOfWaterOverride_2_toggled(bool checked)
{
    applyTransmitOverride(checked);
}

// --- tips shown at once on release ---

void DeviceLumoraProps::showTip(const char* buttonName)
{
    auto* button = control<QToolButton>(buttonName);
    if (!button)
        return;
    // The tip is placed at the button's top left corner in screen coordinates. Passing the button
    // and its rectangle makes Qt hide the tip once the mouse leaves that area.
    QToolTip::showText(button->mapToGlobal(QPoint(0, 0)), button->toolTip(), button, button->rect());
}

void DeviceLumoraProps::on_toolButton_ImprovedRangeResolutionTip_released()
{
    showTip("toolButton_ImprovedRangeResolutionTip");
}

void DeviceLumoraProps::on_toolButton_IncreaseLFUpdateRateTip_released()
{
    showTip("toolButton_IncreaseLFUpdateRateTip");
}

void DeviceLumoraProps::on_toolButton_TriggerSimultaneously_released()
{
    showTip("toolButton_TriggerSimultaneously");
}

void DeviceLumoraProps::on_toolButton_TxOutOfWaterOverrideTip_released()
{
    showTip("toolButton_TxOutOfWaterOverrideTip");
}

void DeviceLumoraProps::on_toolButton_TxOutOfWaterOverrideTip_2_released()
{
    showTip("toolButton_TxOutOfWaterOverrideTip_2");
}

} // namespace gui
