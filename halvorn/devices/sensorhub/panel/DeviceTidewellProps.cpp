#include "devices/sensorhub/panel/DeviceTidewellProps.h"
#include "resources/ResourceImages.h"

#include "framework/alerts/DeviceAlertsWidget.h"
#include "framework/firmware/FirmwareUpdateDialog.h"
#include "devices/sensorhub/model/DeviceTidewell.h"
#include "widgets/HighlightButton.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTime>

#include <algorithm>

namespace gui {

namespace {

// Shared by every panel of this class for the life of the program.
int g_lastTab = 0;

const char* const kWarningIcon = ":/icons/alerts/warning.png";
const char* const kHubPortNames[] = {"Hub A", "Hub B", "Hub C", "Hub D"};
constexpr int kRebootSpanMs = 30000;
constexpr int kRebootDelayMs = 5000;

bool changeConfirmationsDisabled()
{
    const app::ProjectSettings* settings = app::ProjectSettings::instance();
    return settings && settings->display.disableChangeConfirmations;
}

// A question with "Do not show this again"; a Yes with it checked turns the confirmations off.
bool askWithDisable(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
    auto* never = new QCheckBox(QStringLiteral("Do not show this again"), &box);
    box.setCheckBox(never);
    const bool yes = box.exec() == QMessageBox::Yes;
    if (yes && never->isChecked())
        if (app::ProjectSettings* settings = app::ProjectSettings::instance())
            settings->display.disableChangeConfirmations = true;
    return yes;
}

// Selects `index` when the list has it, else shows no selection.
void selectIndex(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

} // namespace

DeviceTidewellProps::DeviceTidewellProps(std::shared_ptr<DeviceTidewell> device, QWidget* parent,
                                         HubPortLookup portLookup)
    : QWidget(parent), m_device(std::move(device)), m_portLookup(std::move(portLookup)), m_confirm(askWithDisable)
{
    resources::ensureImages();
    m_form.build(this);
    m_form.tabWidget->setCurrentIndex(g_lastTab);
    m_form.label_ProgramStatus->hide();
    m_form.progressBar_ProgramStatus->hide();
    m_form.tabWidget->removeTab(m_form.tabWidget->indexOf(m_form.tabEngineering));
    m_form.tabEngineering->hide();
    connectForm();
    if (!m_device)
        return;

    DeviceTidewell* d = m_device.get();
    connect(d, &DeviceTidewell::tidewellStatusChanged, this, &DeviceTidewellProps::onTidewellStatusChanged);
    connect(d, &DeviceTidewell::processTidewellVersionInfo, this, &DeviceTidewellProps::setTidewellVersionInfo);
    connect(d, &DeviceTidewell::processTidewellUserConfig, this, &DeviceTidewellProps::setTidewellUserConfig);
    connect(d, &DeviceTidewell::processTidewellFpgaVersionInfo, this, &DeviceTidewellProps::setTidewellFpgaVersionInfo);
    connect(d, &DeviceTidewell::processTidewellProgStatusMsg, this,
            &DeviceTidewellProps::onProcessTidewellProgStatusMsg);
    connect(d, &DeviceTidewell::displayDiagnosticsString, this, &DeviceTidewellProps::onDisplayDiagnosticsString);
    connect(d, &DeviceTidewell::portsUpdated, this, &DeviceTidewellProps::onPortsUpdated);

    onTidewellStatusChanged();
    updateFirmwareVersionText();
    if (d->hasUserConfig()) {
        m_config = d->userConfig();
        showUserConfig();
    }
    // The settings stay disabled until the hub's own block is shown, and always for a passive device.
    if (!settingsEditable())
        m_form.groupBox_HubSettings->setEnabled(false);
    m_form.comboBox_ArcNetBaud->setEnabled(m_form.groupBox_HubSettings->isEnabled());
    showHubPorts();
    m_form.widget_DeviceAlerts->setTabPage(m_form.tabWidget, m_form.tabWidget->indexOf(m_form.tabDiagnostics));
    m_form.widget_DeviceAlerts->setAlerts(d->getStatus());
}

DeviceTidewellProps::~DeviceTidewellProps() { g_lastTab = m_form.tabWidget->currentIndex(); }

void DeviceTidewellProps::connectForm()
{
    using Combo = void (QComboBox::*)(int);
    const Combo changed = &QComboBox::currentIndexChanged;
    const DeviceTidewellPropsForm& f = m_form;
    connect(f.comboBox_PortMode[0], changed, this, &DeviceTidewellProps::on_comboBox_PortAMode_currentIndexChanged);
    connect(f.comboBox_PortMode[1], changed, this, &DeviceTidewellProps::on_comboBox_PortBMode_currentIndexChanged);
    connect(f.comboBox_PortMode[2], changed, this, &DeviceTidewellProps::on_comboBox_PortCMode_currentIndexChanged);
    connect(f.comboBox_PortMode[3], changed, this, &DeviceTidewellProps::on_comboBox_PortDMode_currentIndexChanged);
    connect(f.comboBox_ControlBrightness, changed, this,
            &DeviceTidewellProps::on_comboBox_ControlBrightness_currentIndexChanged);
    connect(f.checkBox_PanelLedsOn, &QCheckBox::toggled, this, &DeviceTidewellProps::on_checkBox_PanelLedsOn_toggled);
    connect(f.comboBox_ArcNetBaud, changed, this, &DeviceTidewellProps::on_comboBox_ArcNetBaud_currentIndexChanged);
    connect(f.comboBox_AuxBaudRate, changed, this, &DeviceTidewellProps::on_comboBox_AuxBaudRate_currentIndexChanged);
    connect(f.radioButton_NormalAnalog_2, &QRadioButton::toggled, this,
            &DeviceTidewellProps::on_radioButton_NormalAnalog_2_toggled);
    connect(f.radioButton_TTL_2, &QRadioButton::toggled, this, &DeviceTidewellProps::on_radioButton_TTL_2_toggled);
    connect(f.pushButton_ApplyChanges, &QPushButton::clicked, this,
            &DeviceTidewellProps::on_pushButton_ApplyChanges_clicked);
    connect(f.clearButton, &QPushButton::clicked, this, &DeviceTidewellProps::on_clearButton_clicked);
    connect(f.pushButton_UpdateFirmware, &QPushButton::clicked, this,
            &DeviceTidewellProps::on_pushButton_UpdateFirmware_clicked);
}

bool DeviceTidewellProps::settingsEditable() const
{
    return m_device && m_device->hasUserConfig() && !m_device->isPassive();
}

void DeviceTidewellProps::setTidewellVersionInfo() { updateFirmwareVersionText(); }

void DeviceTidewellProps::setTidewellFpgaVersionInfo() { updateFirmwareVersionText(); }

void DeviceTidewellProps::setTidewellUserConfig()
{
    if (!m_device)
        return;
    m_config = m_device->userConfig();
    updateFirmwareVersionText();
    showUserConfig();
}

void DeviceTidewellProps::showUserConfig()
{
    if (!m_device || m_device->isPassive())
        m_form.groupBox_HubSettings->setEnabled(false);
    else
        m_form.groupBox_HubSettings->setEnabled(true);
    m_form.comboBox_ArcNetBaud->setEnabled(m_form.groupBox_HubSettings->isEnabled());
    // Each control's change slot writes its value back into the copy.
    const sensorhub::TidewellUserCfg shown = m_config;
    for (int port = 0; port < sensorhub::TidewellUserCfg::kPortCount; ++port)
        selectIndex(m_form.comboBox_PortMode[port], shown.portMode(port));
    selectIndex(m_form.comboBox_ControlBrightness, int(shown.brightness()) - 1);
    m_form.checkBox_PanelLedsOn->setChecked(shown.panelLedsOn());
    if (shown.arcNetBaudCode() >= 3)
        selectIndex(m_form.comboBox_ArcNetBaud, int(shown.arcNetBaudCode()) - 3);
    selectIndex(m_form.comboBox_AuxBaudRate, int(shown.auxBaudCode()) - 2);
    {
        const QSignalBlocker analog(m_form.radioButton_NormalAnalog_2);
        const QSignalBlocker ttl(m_form.radioButton_TTL_2);
        if (shown.arcNetNormalAnalog())
            m_form.radioButton_NormalAnalog_2->setChecked(true);
        else
            m_form.radioButton_TTL_2->setChecked(true);
    }
    updateApplyButton();
}

void DeviceTidewellProps::updateApplyButton()
{
    widgets::highlightButton(m_form.pushButton_ApplyChanges, m_device && m_config != m_device->userConfig());
}

void DeviceTidewellProps::onPortModeChanged(int port, int index)
{
    // No selection (a value the list does not offer) leaves the copy as the hub sent it.
    if (index < 0)
        return;
    m_config.setPortMode(port, index);
    updateApplyButton();
}

void DeviceTidewellProps::on_comboBox_ControlBrightness_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    m_config.setBrightness(static_cast<std::uint8_t>(index + 1));
    updateApplyButton();
}

void DeviceTidewellProps::on_checkBox_PanelLedsOn_toggled(bool checked)
{
    m_config.setPanelLedsOn(checked);
    updateApplyButton();
}

void DeviceTidewellProps::on_comboBox_ArcNetBaud_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    m_config.setArcNetBaudCode(static_cast<std::uint16_t>(index + 3));
    updateApplyButton();
}

void DeviceTidewellProps::on_comboBox_AuxBaudRate_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    m_config.setAuxBaudCode(static_cast<std::uint16_t>(index + 2));
    updateApplyButton();
}

void DeviceTidewellProps::on_radioButton_NormalAnalog_2_toggled(bool checked)
{
    if (!checked)
        return;
    m_config.setArcNetNormalAnalog(true);
    updateApplyButton();
}

void DeviceTidewellProps::on_radioButton_TTL_2_toggled(bool checked)
{
    if (!checked)
        return;
    m_config.setArcNetNormalAnalog(false);
    updateApplyButton();
}

void DeviceTidewellProps::on_pushButton_ApplyChanges_clicked()
{
    widgets::highlightButton(m_form.pushButton_ApplyChanges, false);
    if (!m_device)
        return;
    const QString text =
        QStringLiteral("Are you sure you want to make these changes to %1?").arg(m_device->displayName(false));
    if (!changeConfirmationsDisabled() && !m_confirm(QStringLiteral("Make Changes?"), text))
        return;
    m_device->onSetTidewellUserConfig(m_config);
}

void DeviceTidewellProps::on_clearButton_clicked() { m_form.plainTextEdit_RawData->clear(); }

void DeviceTidewellProps::on_pushButton_UpdateFirmware_clicked()
{
    if (!m_device)
        return;
    FirmwareUpdateDialog dialog(m_device->firmware(), m_device->displayName(false), this, kRebootSpanMs,
                                kRebootDelayMs);
    connect(m_device.get(), &DeviceTidewell::tidewellStatusChanged, &dialog, &FirmwareUpdateDialog::onRebootComplete);
    connect(&dialog, &FirmwareUpdateDialog::requestReboot, m_device.get(), &DeviceTidewell::onRebootTidewell);
    dialog.exec();
}

void DeviceTidewellProps::updateFirmwareVersionText()
{
    if (!m_device || !m_device->hasVersion() || !m_device->hasUserConfig())
        return;
    const sensorhub::VersionMsg& version = m_device->version();
    if (m_device->hasFpgaVersion()) {
        const sensorhub::FpgaVersionMsg& fpga = m_device->fpgaVersion();
        m_form.lineEdit_FirmwareVersionHub->setText(QStringLiteral("S%1 F%2[%3]")
                                                        .arg(version.programVersion())
                                                        .arg(fpga.fpgaVersion())
                                                        .arg(fpga.fpgaValue()));
    } else if (version.programVersion() == 0) {
        m_form.lineEdit_FirmwareVersionHub->setText(QStringLiteral("S0"));
    }
}

void DeviceTidewellProps::onProcessTidewellProgStatusMsg(const sensorhub::ProgrammingStatus* status)
{
    if (!status)
        return;
    QProgressBar* bar = m_form.progressBar_ProgramStatus;
    QLabel* label = m_form.label_ProgramStatus;
    bar->setValue(static_cast<int>(std::min<std::uint32_t>(status->percent, 100)));
    bar->show();
    const auto showState = [label](const char* text) {
        label->setText(QLatin1String(text));
        label->show();
    };
    switch (status->state) {
    case sensorhub::ProgrammingStatus::Programming: showState("Programming..."); break;
    case sensorhub::ProgrammingStatus::Failed: showState("Failed!"); break;
    case sensorhub::ProgrammingStatus::Rebooting: showState("Rebooting..."); break;
    case sensorhub::ProgrammingStatus::Erasing: showState("Erasing..."); break;
    case sensorhub::ProgrammingStatus::Finished:
        bar->setValue(0);
        bar->hide();
        label->hide();
        break;
    default: break;
    }
}

void DeviceTidewellProps::onDisplayDiagnosticsString(QString text)
{
    if (m_form.pauseDisplayCheckBox->isChecked())
        return;
    m_form.plainTextEdit_RawData->appendPlainText(QTime::currentTime().toString(Qt::TextDate) + QLatin1Char(' ') +
                                                  text);
}

void DeviceTidewellProps::onPortsUpdated(QStringList) { showHubPorts(); }

void DeviceTidewellProps::showHubPorts()
{
    for (int port = 0; port < 4; ++port)
        showHubPortName(m_portLookup, QLatin1String(kHubPortNames[port]), m_form.lineEdit_PortComNum[port]);
}

void DeviceTidewellProps::onTidewellStatusChanged()
{
    if (!m_device)
        return;
    const bool alive = m_device->getStatus().isAlive();
    m_form.lineEdit_DeviceNode->setEnabled(!alive);
    if (alive) {
        m_form.lineEdit_DeviceNode->setText(QStringLiteral("252"));
        m_form.lineEdit_Status->setText(QStringLiteral("Online"));
        if (!m_form.groupBox_HubSettings->isEnabled() && m_device->hasUserConfig())
            setTidewellUserConfig();
    } else {
        m_form.lineEdit_DeviceNode->clear();
        m_form.lineEdit_Status->setText(QStringLiteral("Offline"));
    }

    const bool updateNeeded = m_device->firmware().isUpdateNeeded();
    QPushButton* button = m_form.pushButton_UpdateFirmware;
    const int generalTab = m_form.tabWidget->indexOf(m_form.tabGeneral);
    if (updateNeeded && button->icon().isNull()) {
        button->setIcon(QIcon(QLatin1String(kWarningIcon)));
        m_form.tabWidget->setTabIcon(generalTab, QIcon(QLatin1String(kWarningIcon)));
    } else if (!updateNeeded && !button->icon().isNull()) {
        button->setIcon(QIcon());
        m_form.tabWidget->setTabIcon(generalTab, QIcon());
    }
    button->setVisible(updateNeeded || app::getEngineeringMode());
}

} // namespace gui
