/*
 * Shows one modem and edits its configuration through a working copy, m_workingCfg. Slots for the
 * configuration widgets change that copy and light the Apply buttons; apply asks for confirmation
 * and emits the whole block to the model through updateConfig. News from the model comes back
 * through signals and is written into the widgets without firing their own signals, so a refresh
 * is not mistaken for an edit. Port, search rate and name bypass the working copy and go to the
 * model at once. Which groups can be used depends on whether the modem is alive and has sent its
 * version and configuration.
 */
#include "devices/positioning/panel/modem/DeviceZephalModemProps.h"
#include "devices/positioning/panel/modem/ModemPropsHelpers.h"

#include "devices/positioning/panel/PanelTexts.h"

#include "devices/positioning/modem/DeviceZephalModem.h"

#include "framework/base/NameBoxHint.h"
#include "framework/alerts/DeviceAlertsWidget.h"
#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"
#include "framework/firmware/FirmwareUpdateDialog.h"
#include "widgets/dialogs/MessageBoxWithDisable.h"
#include "widgets/ColourButton.h"
#include "widgets/ConfigFileSave.h"
#include "widgets/TypedPortPath.h"
#include "widgets/ConfigFileLoad.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectSettings.h"
#include "application/widgets/ComboFill.h"
#include "application/widgets/NoSignals.h"
#include "resources/ResourceImages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include "application/widgets/FileChooser.h"
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

namespace gui {

// Shared by all modem panels: the destructor writes it and the next constructor reads it, so the
// chosen tab lasts as long as the program runs.
int DeviceZephalModemProps::s_lastTabIndex = 0;

using namespace modemprops;


// The confirmation and the two file choosers are kept as function members, and the slots call them
// only through those members. Without a device the constructor stops once the form is built and
// the tab is set.
DeviceZephalModemProps::DeviceZephalModemProps(std::shared_ptr<DeviceZephalModem> device, QWidget* parent)
    : QWidget(parent)
    , m_device(std::move(device))
    , m_confirm(confirmWithDisable)
    , m_openFile([](QWidget* p, const QString& title, const QString& filter) {
        return filechooser::openFileName(p, title, QString(), filter);
    })
    , m_saveFile([](QWidget* p, const QString& title, const QString& filter) {
        return filechooser::saveFileName(p, title, QString(), filter);
    })
{
    // 1. The form, on the tab shown when the last modem panel closed.
    resources::ensureImages();
    // The order matters. retranslate finds the widgets by object name, and connectSlotsByName
    // joins each on_<object name>_<signal> slot to the child of that name, so both need the
    // finished form. Renaming a widget or a slot breaks the link without a compile error.
    buildForm();
    retranslate();
    QMetaObject::connectSlotsByName(this);
    m_tabs->setCurrentIndex(s_lastTabIndex);
    if (!m_device)
        return;
    // 2. The model's news, and the panel's requests.
    DeviceZephalModem* d = m_device.get();
    using P = DeviceZephalModemProps;
    using M = DeviceZephalModem;
    // All connections name the panel or the model as receiver, so Qt drops them when either is
    // destroyed.
    connect(d, &M::modemStatusChanged, this, &P::onModemStatusChanged);
    connect(d, &M::processModemVersionInfo, this, &P::setModemVersionInfo);
    connect(d, &M::processModemUserConfig, this, &P::setModemUserConfig);
    connect(d, &M::processModemFpgaVersionInfo, this, &P::setModemFpgaVersionInfo);
    connect(d, &M::processModemProgStatusMsg, this, &P::onProcessModemProgStatusMsg);
    connect(d, &M::displayDiagnosticsString, this, &P::onDisplayDiagnosticsString);
    connect(d, &M::portsUpdated, this, &P::onPortsUpdated);
    connect(this, &P::updateConfig, d, &M::onModemCfgUpdated);
    connect(this, &P::findDevice, d, &M::onFindDevice);
    // Set before the first refresh below, because filling the port box asks for this list. The
    // lambda keeps a plain pointer to the model, which m_device holds alive for the life of the
    // panel.
    m_portsInUse = [d] {
        // The ports the back end reports held, by any device, and those other modems are set to.
        const DeviceController* controller = DeviceController::instance();
        QStringList used = controller ? controller->secondPorts() : QStringList();
        for (const DeviceBasePtr& other : d->listedDevices())
            if (auto* modem = dynamic_cast<DeviceZephalModem*>(other.get()); modem && modem != d)
                if (!modem->settings().port.empty())
                    used << QString::fromStdString(modem->settings().port);
        // The modem's own port must not count as taken, even when the back end reports it held.
        // With COM3 and COM4 reported, COM4 set on another modem and COM3 on this one, the result
        // is just COM4.
        used.removeAll(QString::fromStdString(d->settings().port));
        used.removeDuplicates();
        return used;
    };
    // 3.
    m_updateFirmware->hide();
    // The reboot button stays hidden until refreshVersionDisplay has a version and a configuration
    // to show.
    m_rebootDevice->hide();
    m_findDevice->setEnabled(true);
    m_forceDefaults->hide();
    m_batteryThreshold->setEnabled(false);
    m_batteryThreshold->hide();
    m_labelBatteryThreshold->hide();
    // 4., 5.
    initGeneralTab();
    // Runs before refreshConfigurationWidgets, because it may enable the settings group, and
    // onPortsUpdated at the end of that refresh reads the group's state to decide whether Find
    // Device is offered.
    refreshVersionDisplay();
    // The widgets are filled from the working copy, so it has to be loaded first.
    m_workingCfg = d->userConfig();
    refreshConfigurationWidgets();
    // 6.
    const bool engineering = app::getEngineeringMode();
    for (QWidget* w : {static_cast<QWidget*>(m_mainBaudOperating), static_cast<QWidget*>(m_auxBaudOperating),
                       static_cast<QWidget*>(m_labelMainBaudOperating), static_cast<QWidget*>(m_labelAuxBaudOperating)})
        w->setEnabled(engineering);
    // 7.
    m_alerts->setTabPage(m_tabs, m_tabs->indexOf(m_tabDiagnostics));
    m_alerts->setAlerts(d->getStatus());
}

DeviceZephalModemProps::~DeviceZephalModemProps() { s_lastTabIndex = m_tabs->currentIndex(); }

// Sets the texts by object name, trying a label, then a button, then a group box. A name that
// matches none of them is skipped silently. The combo boxes must already have their items, since
// setItemText does nothing for an index that does not exist.
void DeviceZephalModemProps::retranslate()
{
    setWindowTitle(tr("Form"));
    m_tabs->setTabText(m_tabs->indexOf(m_tabGeneral), tr("General"));
    m_tabs->setTabText(m_tabs->indexOf(m_tabConfiguration), tr("Configuration"));
    m_tabs->setTabText(m_tabs->indexOf(m_tabIO), tr("IO"));
    m_tabs->setTabText(m_tabs->indexOf(m_tabDiagnostics), tr("Diagnostics"));
    const auto text = [this](const char* name, const char* t) {
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(name)))
            l->setText(tr(t));
        else if (auto* b = findChild<QAbstractButton*>(QString::fromLatin1(name)))
            b->setText(tr(t));
        else if (auto* g = findChild<QGroupBox*>(QString::fromLatin1(name)))
            g->setTitle(tr(t));
    };
    text("groupBox_Modem", "Zephal Modem");
    text("label_DevNode", "Device Node");
    text("label_Status", "Status");
    m_status->setText(tr("Offline"));
    text("label_FirmwareVersionModem", "Firmware Version");
    text("pushButton_UpdateFirmware", "Update...");
    text("groupBox_Connection", "Connection");
    text("label_Port", "Port");
    text("toolButton_FindDevice", "Find Device");
    text("label_ConfigurationBaudRate", "Configuration Baud");
    text("label_Name", "Name");
    text("toolButton_RebootDevice", "Reboot to Operating Mode");
    text("groupBox_Settings", "Modem Settings");
    text("label_PSU", "Power Supply");
    // The position of a text is the code stored in the block: choosing index 2 writes 2 to the
    // power supply field. The same holds for the op mode, ID bits, ID code and aux port lists, so
    // reordering a list would change what its entries mean.
    const char* psu[] = {"9-30 VDC", "9-50 VDC", "22-26 VDC"};
    for (int i = 0; i < 3; ++i)
        m_psu->setItemText(i, tr(psu[i]));
    text("label_DutyCycle", "Duty Cycle");
    text("label_OpMode", "Unit OpMode");
    const char* modes[] = {"Surface Modem", "Subsea Modem", "Responder (Serial)", "Transponder", "Responder (Pulse)"};
    for (int i = 0; i < 5; ++i)
        m_opMode->setItemText(i, tr(modes[i]));
    text("label_BitRate", "Bit Rate (bps)");
    // The exception among these lists: the field counts from 1, so 40 is stored as 1 and 100 as 2.
    m_bitRate->setItemText(0, tr("40"));
    m_bitRate->setItemText(1, tr("100"));
    text("label_IDBits", "ID Bits");
    const char* bits[] = {"IdM 0",    "IdM 1",    "IdM 1-3",   "IdM 1-7",  "IdM 1-15",
                          "IdM 1-31", "IdM 1-63", "IdM 1-127", "IdM 1-255"};
    for (int i = 0; i < 9; ++i)
        m_idBits->setItemText(i, tr(bits[i]));
    text("label_IDCode", "ID Code");
    for (int i = 0; i <= 16; ++i)
        m_idCode->setItemText(i, QString::number(i));
    text("label_AuxPort", "Aux Port");
    const char* aux[] = {"Disabled", "Custom1", "Button"};
    for (int i = 0; i < 3; ++i)
        m_auxPort->setItemText(i, tr(aux[i]));
    text("label_BatteryThreshold", "Battery Threshold (mV)");
    text("checkBox_comRxTMO", "COM Rx TMO Enabled");
    text("checkBox_enableSTM", "Test Msg (STM)");
    text("checkBox_enableRNG", "Ranging (RNG)");
    text("checkBox_enablePNG", "Responder (PNG)");
    text("checkBox_forceV4Mode", "Force V4Mode");
    text("checkBox_forceDefaults", "Load Defaults on Power Up");
    text("groupBox_AcousticProtocol", "Acoustic Protocol");
    text("radioButton_AcousticProtocol_Legacy", "Legacy (USBL or Data)");
    text("radioButton_AcousticProtocol_Mixed", "Mixed (USBL + Data)");
    text("toolButton_LoadConfig", "Load Config");
    text("toolButton_SaveConfig", "Save Config");
    for (QPushButton* b : m_apply)
        b->setText(tr("Apply"));
    text("groupBox_MainPort", "Main Port");
    text("label_MainBaudRate", "Configuration Baud Rate");
    text("label_MainBaudRate_Operating", "Operating Baud Rate");
    text("groupBox_AuxPort", "Aux Port");
    text("label_AuxBaudRate", "Configuration Baud Rate");
    text("label_AuxBaudRate_Operating", "Operating Baud Rate");
    text("groupBox_Info", "Info");
    text("label_SerialNumber", "Serial No.");
    text("label_RunningTime", "Run Time");
    text("groupBox_PowerIDSwitch", "Power / ID Switch Status");
    text("label_PCBDetected", "Charger PCB Detected");
    text("label_ExtPowerDetected", "External Power Detected");
    text("label_EncoderSwitch", "ID Encoder Switch Setting");
    text("groupBox_BatteryStatus", "Battery Status");
    text("label_ready2Charge", "Ready To Charge");
    text("label_fault", "Fault");
    text("label_charging", "Charging");
    text("label_Voltage", "Voltage (mV)");
    text("groupBox_DiagInput", "Input Data");
    text("pauseDisplayCheckBox", "Pause");
    text("clearButton", "Clear");
}

// ---- Construction's steps.

void DeviceZephalModemProps::initGeneralTab()
{
    const bool engineering = app::getEngineeringMode();
    m_configurationBaud->setEnabled(engineering);
    m_labelConfigurationBaud->setEnabled(engineering);
    const QString name = QString::fromStdString(m_device->settings().name);
    app::setTextNoSignals(m_name, name);
    // With no stored name the box shows the suffix of the current label, and the label itself is
    // left alone.
    if (name.isEmpty()) {
        app::setTextNoSignals(m_name, m_device->labelSuffix(m_device->displayName(false)));
    } else {
        // The prefix follows the current label. The stored name North turns a label that contains
        // Battery into "Battery Modem - North", any other into "Zephal Modem - North".
        const bool battery = m_device->displayName(false).contains(QLatin1String("Battery"));
        m_device->setLabel((battery ? QStringLiteral("Battery Modem - ") : QStringLiteral("Zephal Modem - ")) + name);
    }
    gui::showListedName(m_name, *m_device);
    auto* menu = new QMenu(this);
    using P = DeviceZephalModemProps;
    // The tables run in parallel: the handler at index i belongs to kRates[i] and kRateValues[i],
    // so a new rate has to go into each at the same place, and the loop count must follow.
    void (P::*handlers[5])() = {&P::setFindAt4800, &P::setFindAt9600, &P::setFindAt19200, &P::setFindAt38400,
                             &P::setFindAt57600};
    for (int i = 0; i < 5; ++i) {
        QAction* a = menu->addAction(QString::fromLatin1(kRates[i]));
        a->setCheckable(true);
        // If the stored rate is not in the table, no entry is checked. setChecked does not emit
        // triggered, so this does not write a rate to the model.
        a->setChecked(kRateValues[i] == m_device->settings().operatingBaudRate);
        connect(a, &QAction::triggered, this, handlers[i]);
        m_findActions[static_cast<std::size_t>(i)] = a;
    }
    m_findDevice->setMenu(menu);
}

// Writes the working copy into the widgets. The NoSignals helpers are essential: with ordinary
// setters the edit slots would run in the middle of the refresh, write back into the working copy
// and update the Apply buttons. The main and aux baud boxes are not covered here; applyUserConfig
// sets those.
void DeviceZephalModemProps::refreshConfigurationWidgets()
{
    const bool engineering = app::getEngineeringMode();
    app::setCurrentIndexNoSignals(m_psu, m_workingCfg.field(Cfg::Psu));
    app::setCurrentIndexNoSignals(m_opMode, m_workingCfg.field(Cfg::OpMode));
    // The reverse of the slot's index + 1: a stored 2 selects index 1. A stored 0 gives -1, which
    // in a QComboBox means no selection.
    app::setCurrentIndexNoSignals(m_bitRate, m_workingCfg.field(Cfg::BitRate) - 1);
    app::setCurrentIndexNoSignals(m_idBits, m_workingCfg.field(Cfg::IdBits));
    app::setCurrentIndexNoSignals(m_idCode, m_workingCfg.field(Cfg::IdCode));
    app::setCurrentIndexNoSignals(m_auxPort, m_workingCfg.field(Cfg::AuxPort));
    app::setIntValueNoSignals(m_dutyCycle, m_workingCfg.field(Cfg::DutyCycle));
    m_labelPsu->setVisible(engineering);
    m_psu->setVisible(engineering);
    // The battery parts show only for a battery modem. The check is repeated at each refresh, so
    // the groups follow what the model currently says.
    if (m_device->isBatteryModem()) {
        refreshBatteryIndicators();
        m_groupModem->setTitle(tr("Battery Modem"));
        const QString display = m_device->displayName(false);
        // A battery modem may still carry the Zephal label. The prefix is replaced and the suffix
        // kept: with the suffix 4 the label becomes "Battery Modem - 4", with none just "Battery
        // Modem".
        if (display.contains(QLatin1String("Zephal"))) {
            const QString suffix = m_device->labelSuffix(display);
            m_device->setLabel(suffix.isEmpty() ? QStringLiteral("Battery Modem")
                                                : QStringLiteral("Battery Modem - ") + suffix);
        }
        m_groupPower->show();
        m_groupBattery->show();
        app::setIntValueNoSignals(m_batteryThreshold, m_workingCfg.batteryThreshold());
        m_batteryThreshold->setEnabled(engineering);
        m_batteryThreshold->setVisible(engineering);
        m_labelBatteryThreshold->setVisible(engineering);
    } else {
        m_groupPower->hide();
        m_groupBattery->hide();
    }
    // 0 is Legacy, 1 and 2 both show as Mixed, and any other value leaves the radio buttons as
    // they were. A stored 2 survives until the user clicks a protocol button, since the slots
    // write only 0 or 1.
    const std::uint8_t protocol = m_workingCfg.field(Cfg::AcousticProtocol);
    if (protocol == 0)
        app::setCheckedNoSignals(m_protocolLegacy, true);
    else if (protocol == 1 || protocol == 2)
        app::setCheckedNoSignals(m_protocolMixed, true);
    app::setCheckedNoSignals(m_comRxTmo, m_workingCfg.field(Cfg::ComRxTmo) != 0);
    app::setCheckedNoSignals(m_enableStm, m_workingCfg.field(Cfg::TestMsg) != 0);
    app::setCheckedNoSignals(m_enableRng, m_workingCfg.field(Cfg::Ranging) != 0);
    app::setCheckedNoSignals(m_enablePng, m_workingCfg.field(Cfg::Responder) != 0);
    app::setCheckedNoSignals(m_forceV4Mode, m_workingCfg.field(Cfg::ForceV4Mode) != 0);
    app::setCheckedNoSignals(m_forceDefaults, m_workingCfg.field(Cfg::ForceDefaults) != 0);
    app::setTextNoSignals(m_serial, QString::number(m_workingCfg.serialNumber()));
    m_labelSerial->setEnabled(engineering);
    m_serial->setEnabled(engineering);
    m_serial->setReadOnly(!engineering);
    m_apply[1]->setVisible(engineering);
    m_runTime->setText(positioning::runTimeText(m_workingCfg.runTime()));
    // Comes last because it also settles the Find Device button, using the enabled state of the
    // settings group.
    onPortsUpdated(m_device->ports());
}

// Shows the firmware text and opens the settings for editing. It does nothing until both the
// version and the user configuration have arrived, so the settings are not opened here while there
// is no block from the modem to edit. The FPGA version is optional.
void DeviceZephalModemProps::refreshVersionDisplay()
{
    if (!m_device || !m_device->versionReceived() || !m_device->userConfigReceived())
        return;
    const positioning::VersionMsg& version = m_device->version();
    if (m_device->fpgaReceived()) {
        const auto& f = m_device->fpgaVersion().bytes;
        m_firmwareVersion->setText(QStringLiteral("S%1 F%2[%3]")
                                       .arg(version.major())
                                       .arg(f[17])
                                       .arg(positioning::hexNoLeadingZeros(f[8])));
        // Four bytes at offset 18, copied with memcpy because that address need not be aligned for
        // a 32-bit read. They are taken in the host's byte order; 0x1234 shows as 00001234.
        std::uint32_t userCode = 0;
        std::memcpy(&userCode, f.data() + 18, sizeof(userCode));
        app::setTextNoSignals(m_fpga, QStringLiteral("Fpga OK, UC=%1 ID=[%2:%3]")
                                          .arg(positioning::hex8(userCode))
                                          .arg(f[8])
                                          .arg(positioning::hexNoLeadingZeros(f[17])));
    } else if (version.major() == 0) {
        m_firmwareVersion->setText(QStringLiteral("S0"));
    }
    // The counterpart of the offline branch in onModemStatusChanged, which disables the settings,
    // port and file controls again.
    for (QWidget* w : {static_cast<QWidget*>(m_groupSettings), static_cast<QWidget*>(m_groupInfo),
                       static_cast<QWidget*>(m_groupMainPort), static_cast<QWidget*>(m_groupAuxPort),
                       static_cast<QWidget*>(m_loadConfig), static_cast<QWidget*>(m_saveConfig)})
        w->setEnabled(true);
    m_rebootDevice->show();
    // A modem that has answered needs no search.
    m_findDevice->setEnabled(false);
}

// Each lamp is one bit of the power flags, red for the fault and green for the rest. Flags of 0x13
// (0x10 + 0x02 + 0x01) light external power, ready to charge and charger PCB, and leave charging
// and fault grey.
void DeviceZephalModemProps::refreshBatteryIndicators()
{
    const std::uint8_t flags = m_device->powerFlags();
    m_ledPcb->setColour(flags & 0x01 ? kGreen : kGrey);
    m_ledReady->setColour(flags & 0x02 ? kGreen : kGrey);
    m_ledCharging->setColour(flags & 0x04 ? kGreen : kGrey);
    m_ledFault->setColour(flags & 0x08 ? kRed : kGrey);
    m_ledExtPower->setColour(flags & 0x10 ? kGreen : kGrey);
    m_voltage->setText(QString::number(m_device->batteryVoltage()));
    m_encoderSwitch->setText(QString::number(m_device->idSwitch()));
}

// ---- The model's news.

void DeviceZephalModemProps::onModemStatusChanged()
{
    const bool alive = m_device->getStatus().isAlive();
    m_deviceNode->setEnabled(!alive);
    if (alive) {
        m_deviceNode->setText(QString::number(m_device->getDeviceID()));
        m_status->setText(tr("Online"));
        if (m_device->isBatteryModem())
            refreshBatteryIndicators();
        // The version display is rebuilt only while the settings are still disabled, so once per
        // return online and not at every status change.
        if (!m_groupSettings->isEnabled() && m_device->userConfigReceived())
            refreshVersionDisplay();
    } else {
        // Offline, the values that came from the running modem are cleared and editing is closed;
        // the working copy itself is not touched.
        m_deviceNode->clear();
        m_firmwareVersion->clear();
        m_status->setText(tr("Offline"));
        for (QWidget* w : {static_cast<QWidget*>(m_groupSettings), static_cast<QWidget*>(m_loadConfig),
                           static_cast<QWidget*>(m_saveConfig), static_cast<QWidget*>(m_groupMainPort),
                           static_cast<QWidget*>(m_groupAuxPort)})
            w->setEnabled(false);
        m_rebootDevice->hide();
        m_findDevice->setEnabled(true);
    }
    const bool needsUpdate = m_device->firmware().isUpdateNeeded();
    // The button's icon doubles as the record of whether the warning is shown. Tab and button
    // icons are therefore changed only when the need for an update changes, and the two must
    // always be set together.
    if (needsUpdate && m_updateFirmware->icon().isNull()) {
        const QIcon warning(QStringLiteral(":/icons/alerts/warning.png"));
        m_tabs->setTabIcon(m_tabs->indexOf(m_tabGeneral), warning);
        m_updateFirmware->setIcon(warning);
    } else if (!needsUpdate && !m_updateFirmware->icon().isNull()) {
        m_tabs->setTabIcon(m_tabs->indexOf(m_tabGeneral), QIcon());
        m_updateFirmware->setIcon(QIcon());
    }
    // In engineering mode the update button is offered even when no update is needed.
    m_updateFirmware->setVisible(needsUpdate || app::getEngineeringMode());
}

// A block from the modem replaces the working copy whole, including edits that have not been
// applied.
void DeviceZephalModemProps::setModemUserConfig()
{
    if (m_device->userConfigReceived())
        applyUserConfig(m_device->userConfig(), false);
}

// Takes a configuration block into the working copy and refreshes everything that depends on it.
// keepIdentity is false for blocks from the modem and true for a block loaded from a file, where
// certain bytes of the present working copy are to survive.
void DeviceZephalModemProps::applyUserConfig(const positioning::ModemUserCfg& block, bool keepIdentity)
{
    if (!keepIdentity || block.headByte6() != m_workingCfg.headByte6()) {
        m_workingCfg = block;
    } else if (block.headByte6() == 15 && block.byte46() == 22) {
        const std::uint16_t head = m_workingCfg.headWord4();
        std::array<std::uint8_t, 8> identity{};
        std::copy(m_workingCfg.bytes.begin() + 66, m_workingCfg.bytes.begin() + 74, identity.begin());
        m_workingCfg = block;
        positioning::putAt(m_workingCfg.bytes.data(), 4, head);
        std::copy(identity.begin(), identity.end(), m_workingCfg.bytes.begin() + 66);
    }
    refreshVersionDisplay();
    refreshConfigurationWidgets();
    // The baud codes start at 2, so code 2 is index 0 and code 5 is index 3. The slots of these
    // boxes add the 2 again, and the two sides must change together.
    app::setCurrentIndexNoSignals(m_mainBaud, m_workingCfg.mainBaud() - 2);
    app::setCurrentIndexNoSignals(m_mainBaudOperating, m_workingCfg.mainBaudOp() - 2);
    app::setCurrentIndexNoSignals(m_auxBaud, m_workingCfg.auxBaud() - 2);
    app::setCurrentIndexNoSignals(m_auxBaudOperating, m_workingCfg.auxBaudOp() - 2);
    // refreshVersionDisplay enables the groups without asking whether the modem is alive; this
    // last call disables them again if it is not.
    onModemStatusChanged();
}

// Shows firmware progress in two bar and label pairs, both always given the same state. Messages
// are ignored until the user configuration has arrived.
void DeviceZephalModemProps::onProcessModemProgStatusMsg(const positioning::ProgrammingStatus* status)
{
    if (!status || !m_device->userConfigReceived())
        return;
    for (std::size_t i = 0; i < 2; ++i) {
        QProgressBar* bar = m_programBar[i];
        QLabel* label = m_programStatus[i];
        // The bar is shown for each message first; success and failure then hide it again below.
        bar->show();
        bar->setValue(static_cast<int>(status->percent));
        switch (status->state) {
        case 1:
        case 5:
            label->setText(tr("Programming..."));
            break;
        case 2:
            // The bar is set back to 0 so that the next run does not start with the old value. The
            // label is hidden here and brought back by state 4.
            bar->setValue(0);
            bar->hide();
            label->setText(tr("Success"));
            label->hide();
            break;
        case 3:
            // Unlike success, the failure text is not hidden, so the user can still read it when
            // the bar has gone.
            label->setText(tr("Failed!"));
            bar->hide();
            break;
        case 4:
            label->setText(QString());
            label->show();
            break;
        default:
            break;
        }
    }
}

void DeviceZephalModemProps::onDisplayDiagnosticsString(QString text)
{
    // Lines that arrive while paused are dropped, not kept for later.
    if (m_pauseDisplay->isChecked())
        return;
    m_rawData->appendPlainText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + ' ' + text);
}

// Without a device the function was never set, and the list is empty.
QStringList DeviceZephalModemProps::portsInUse() const { return m_portsInUse ? m_portsInUse() : QStringList(); }

void DeviceZephalModemProps::onPortsUpdated(QStringList ports)
{
    // The box is filled without signals, since its slot would pass the selection on to the model
    // as a new connection port.
    const QString own = QString::fromStdString(m_device->settings().port);
    app::fillComboBoxNoSignals(m_port, widgets::portsWithTypedPath(ports, own), portsInUse(), own);
    // A modem found and answering is not searched for again.
    m_findDevice->setEnabled(m_port->currentText() != QLatin1String("<None>") && !m_groupSettings->isEnabled());
}

// ---- Edits of the working copy.

void DeviceZephalModemProps::updateApplyButtons()
{
    const bool changed = m_workingCfg != m_device->userConfig();
    for (QPushButton* b : m_apply) {
        b->setEnabled(changed);
        b->setStyleSheet(changed ? QString::fromLatin1(kApplyStyle) : QString());
    }
}

// The common path of the one-byte settings. The value is cut to eight bits, so an index of -1
// would be stored as 255; code that changes these boxes must therefore use the NoSignals helpers.
void DeviceZephalModemProps::setByte(positioning::ModemUserCfg::Field field, int value)
{
    m_workingCfg.setField(field, static_cast<std::uint8_t>(value));
    updateApplyButtons();
}

void DeviceZephalModemProps::on_comboBox_PSU_currentIndexChanged(int index) { setByte(Cfg::Psu, index); }
void DeviceZephalModemProps::on_comboBox_OpMode_currentIndexChanged(int index) { setByte(Cfg::OpMode, index); }
// The field counts from 1; refreshConfigurationWidgets takes the 1 off again.
void DeviceZephalModemProps::on_comboBox_BitRate_currentIndexChanged(int index) { setByte(Cfg::BitRate, index + 1); }
void DeviceZephalModemProps::on_comboBox_IDBits_currentIndexChanged(int index) { setByte(Cfg::IdBits, index); }
void DeviceZephalModemProps::on_comboBox_IDCode_currentIndexChanged(int index) { setByte(Cfg::IdCode, index); }
void DeviceZephalModemProps::on_comboBox_AuxPort_currentIndexChanged(int index) { setByte(Cfg::AuxPort, index); }
void DeviceZephalModemProps::on_spinBox_DutyCycle_valueChanged(int value) { setByte(Cfg::DutyCycle, value); }

// The threshold is a 16-bit value in millivolts and so has its own setter in place of setByte.
void DeviceZephalModemProps::on_spinBox_BatteryThreshold_valueChanged(int value)
{
    m_workingCfg.setBatteryThreshold(static_cast<std::uint16_t>(value));
    updateApplyButtons();
}

// clicked is emitted for the user's action and not by setChecked, so a refresh does not reach
// these two slots.
void DeviceZephalModemProps::on_radioButton_AcousticProtocol_Legacy_clicked(bool checked)
{
    setByte(Cfg::AcousticProtocol, checked ? 0 : 1);
}

void DeviceZephalModemProps::on_radioButton_AcousticProtocol_Mixed_clicked(bool checked)
{
    setByte(Cfg::AcousticProtocol, checked ? 1 : 0);
}

// The bool arrives in the field as 0 or 1; the refresh treats any value but 0 as checked.
void DeviceZephalModemProps::on_checkBox_comRxTMO_clicked(bool checked) { setByte(Cfg::ComRxTmo, checked); }
void DeviceZephalModemProps::on_checkBox_enableSTM_clicked(bool checked) { setByte(Cfg::TestMsg, checked); }
void DeviceZephalModemProps::on_checkBox_enableRNG_clicked(bool checked) { setByte(Cfg::Ranging, checked); }
void DeviceZephalModemProps::on_checkBox_enablePNG_clicked(bool checked) { setByte(Cfg::Responder, checked); }
void DeviceZephalModemProps::on_checkBox_forceV4Mode_clicked(bool checked) { setByte(Cfg::ForceV4Mode, checked); }
void DeviceZephalModemProps::on_checkBox_forceDefaults_clicked(bool checked) { setByte(Cfg::ForceDefaults, checked); }

// Adds the 2 that applyUserConfig subtracts: index 0 is stored as code 2. The three slots below
// work the same way.
void DeviceZephalModemProps::on_comboBox_MainBaudRate_currentIndexChanged(int index)
{
    m_workingCfg.setMainBaud(static_cast<std::uint16_t>(index + 2));
    updateApplyButtons();
}

void DeviceZephalModemProps::on_comboBox_MainBaudRate_Operating_currentIndexChanged(int index)
{
    m_workingCfg.setMainBaudOp(static_cast<std::uint16_t>(index + 2));
    updateApplyButtons();
}

void DeviceZephalModemProps::on_comboBox_AuxBaudRate_currentIndexChanged(int index)
{
    m_workingCfg.setAuxBaud(static_cast<std::uint16_t>(index + 2));
    updateApplyButtons();
}

void DeviceZephalModemProps::on_comboBox_AuxBaudRate_Operating_currentIndexChanged(int index)
{
    m_workingCfg.setAuxBaudOp(static_cast<std::uint16_t>(index + 2));
    updateApplyButtons();
}

// Runs at each keystroke. Text with anything but digits leaves the last good serial in the working
// copy, an empty box counts as 0, and 4294967296 is ignored because it no longer fits 32 bits.
void DeviceZephalModemProps::on_lineEdit_SerialNumber_textChanged(const QString& text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return;
    bool ok = true;
    const std::uint32_t serial = text.isEmpty() ? 0u : text.toUInt(&ok);
    if (!ok)
        return;   // beyond 32 bits
    m_workingCfg.setSerialNumber(serial);
    updateApplyButtons();
}

// ---- Apply.

void DeviceZephalModemProps::apply()
{
    for (QPushButton* b : m_apply) {
        b->setEnabled(false);
        b->setStyleSheet(QString());
    }
    // The question is skipped when the user has turned confirmations off; the changes are then
    // sent at once.
    if (!changeConfirmationsDisabled()) {
        const QString text = tr("Are you sure you want to make these changes to %1?\n(Note: after programming changes, "
                                "modem will go offline into its operating mode)")
                                 .arg(m_device->displayName(false));
        if (!m_confirm(this, tr("Make Changes?"), text)) {
            // The working copy is reset even if no configuration was ever received, while the
            // widgets are refreshed only when there is a received block to show.
            m_workingCfg = m_device->userConfig();
            if (m_device->userConfigReceived())
                applyUserConfig(m_device->userConfig(), false);
            return;
        }
    }
    // The working copy stays as sent and is replaced when the model next reports a configuration.
    emit updateConfig(m_workingCfg);
}

// ---- Find device, port, rates, name.

void DeviceZephalModemProps::on_toolButton_FindDevice_clicked()
{
    // Port and rate are read now and captured by value, so a change made in the panel during the
    // wait does not alter the search already under way.
    const std::string port = m_port->currentText().toStdString();
    const int rate = m_device->settings().operatingBaudRate;
    m_device->onSetBaudRateOperate(rate);
    // The port moves to the search rate before the modem is asked to restart.
    m_findSteps.run({{kFindWaitMs, [this, port, rate] { emit findDevice(port, rate); }}});
}

// Makes the menu entries exclusive and stores the rate. A click on a checkable action toggles it,
// so choosing the entry that was already checked would leave none checked; clearing all and then
// checking the chosen one covers that case too.
void DeviceZephalModemProps::setFindAt(int index)
{
    for (QAction* a : m_findActions)
        a->setChecked(false);
    m_findActions[static_cast<std::size_t>(index)]->setChecked(true);
    m_device->onSetBaudRateOperate(kRateValues[index]);
}

void DeviceZephalModemProps::on_comboBox_Port_currentIndexChanged(const QString& text)
{
    // Takes effect at once, without Apply, because the port is a setting of the connection and not
    // part of the modem's block.
    m_device->onSetConnectionPort(text.toStdString());
    m_findDevice->setEnabled(text != QLatin1String("<None>"));
}

void DeviceZephalModemProps::on_comboBox_ConfigurationBaudRate_currentIndexChanged(const QString& text)
{
    // toInt gives 0 for text that is not a number.
    m_device->onSetBaudRateConfig(text.toInt());
}

// Renames the modem, refusing a name that another modem already has. An empty name clears the
// label.
void DeviceZephalModemProps::on_lineEdit_Name_editingFinished()
{
    const QString name = m_name->text();
    const QString display = m_device->displayName(false);
    if (name.isEmpty()) {
        m_device->setLabel(QString());
    } else {
        for (const DeviceBasePtr& other : m_device->listedDevices()) {
            if (!other || other.get() == m_device.get())
                continue;
            const QString otherName = other->displayName(false);
            if (otherName == display)
                continue;
            const bool modem = otherName.contains(QLatin1String("Zephal Modem")) ||
                               otherName.contains(QLatin1String("Battery Modem"));
            // Only the suffix is compared, so "Zephal Modem - A" and "Battery Modem - A" clash. On
            // a clash the box is emptied and the method ends before the label or the stored name
            // changes.
            if (modem && other->labelSuffix(otherName) == name) {
                m_name->clear();
                return;
            }
        }
        const bool battery = display.contains(QLatin1String("Battery"));
        m_device->setLabel((battery ? QStringLiteral("Battery Modem - ") : QStringLiteral("Zephal Modem - ")) + name);
    }
    // The stored name is read back from the label, not from the box, so it matches what the device
    // list shows after setLabel.
    m_device->onSetModemName(m_device->labelSuffix(m_device->displayName(false)));
}

// ---- Files and the other buttons.

void DeviceZephalModemProps::on_toolButton_LoadConfig_clicked()
{
    const QString fileName = m_openFile(this, tr("Open UserBB Config File"), tr(kUserBBFilter));
    if (fileName.isEmpty())
        return;
    // Read on the disk worker; one byte past the block shows a longer file.
    const qint64 limit = static_cast<qint64>(positioning::kUserBBFileSize) + 1;
    widgets::readConfigFile(this, fileName, limit, [this](const widgets::ConfigFileRead& read) {
        positioning::ModemUserCfg block;
        // On either error the method returns before the working copy is touched.
        switch (positioning::userBBFromFile(read.bytes, block)) {
        case positioning::UserBBLoadError::Size:
            QMessageBox::critical(this, tr("Config Load Failed"), tr("Unexpected file size"));
            return;
        case positioning::UserBBLoadError::Format:
            QMessageBox::critical(this, tr("Config Load Failed"), tr("Invalid UserBBCfg format"));
            return;
        case positioning::UserBBLoadError::None:
            break;
        }
        applyUserConfig(block, true);
        // applyUserConfig does not update the Apply buttons, so they are set here, where the
        // loaded block may differ from the model's.
        updateApplyButtons();
    });
}

void DeviceZephalModemProps::on_toolButton_SaveConfig_clicked()
{
    const QString fileName = m_saveFile(this, tr("Save UserBB Config File"), tr(kUserBBFilter));
    if (fileName.isEmpty())
        return;
    // Saves the working copy as the panel shows it, including edits that have not been applied.
    widgets::saveConfigFile(this, fileName, positioning::userBBFileBytes(m_workingCfg));
}

void DeviceZephalModemProps::on_toolButton_RebootDevice_clicked() { m_device->onReboot(); }

void DeviceZephalModemProps::on_pushButton_UpdateFirmware_clicked()
{
    // The dialog lives on the stack and exec runs its own event loop, so the modem's status
    // changes still reach it while it is open. Both connections must be made before exec, and they
    // end when the dialog is destroyed.
    FirmwareUpdateDialog dialog(m_device->firmware(), m_device->displayName(false), this, 10000, 1000);
    connect(m_device.get(), &DeviceZephalModem::modemStatusChanged, &dialog, &FirmwareUpdateDialog::onRebootComplete);
    connect(&dialog, &FirmwareUpdateDialog::requestReboot, m_device.get(), &DeviceZephalModem::onRebootModem);
    dialog.exec();
}

void DeviceZephalModemProps::on_clearButton_clicked() { m_rawData->clear(); }

// Has to run before a properties panel is requested for this device type. The factory returns null
// if the device is not a DeviceZephalModem; otherwise the new panel belongs to the given parent,
// as usual in Qt.
void registerZephalModemPanel()
{
    registerPropertiesPanel({DeviceZephalModem::kTypeId}, [](const DeviceBasePtr& device, QWidget* parent) -> QWidget* {
        auto modem = std::dynamic_pointer_cast<DeviceZephalModem>(device);
        return modem ? new DeviceZephalModemProps(modem, parent) : nullptr;
    });
}

} // namespace gui
