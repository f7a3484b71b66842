#include "devices/positioning/panel/modem/DeviceZephalModemProps.h"

#include "devices/positioning/panel/PanelTexts.h"

#include "devices/positioning/modem/DeviceZephalModem.h"

#include "devices/alerts/DeviceAlertsWidget.h"
#include "devices/base/DeviceFactory.h"
#include "devices/firmware/FirmwareUpdateDialog.h"
#include "widgets/dialogs/MessageBoxWithDisable.h"
#include "widgets/ColourButton.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectSettings.h"
#include "application/widgets/ComboFill.h"
#include "application/widgets/NoSignals.h"
#include "resources/ResourceImages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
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

int DeviceZephalModemProps::s_lastTabIndex = 0;

namespace {

using Cfg = positioning::ModemUserCfg;

const char* const kRates[] = {"4800", "9600", "19200", "38400", "57600"};
const int kRateValues[] = {4800, 9600, 19200, 38400, 57600};
constexpr int kFindWaitMs = 200;
constexpr int kRawLines = 20;
const QColor kGreen(0, 143, 0);
const QColor kRed(143, 0, 0);
const QColor kGrey(127, 127, 127);
const char* const kApplyStyle = "QPushButton{border:2px solid #00ff00;}";
const char* const kUserBBFilter = "UserBB Config File (*.UserBBCfg)";

template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QComboBox* rateCombo(QWidget* parent, const char* name)
{
    auto* box = named(new QComboBox(parent), name);
    for (const char* r : kRates)
        box->addItem(QString::fromLatin1(r));
    return box;
}

QToolButton* textToolButton(QWidget* parent, const char* name, const char* icon)
{
    auto* b = named(new QToolButton(parent), name);
    if (icon)
        b->setIcon(QIcon(QString::fromLatin1(icon)));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}

widgets::ColourButton* lamp(QWidget* parent, const char* name)
{
    auto* l = named(new widgets::ColourButton(parent), name);
    l->setEnabled(false);
    l->setColour(kGrey);
    return l;
}

bool confirmWithDisable(QWidget* parent, const QString& title, const QString& text)
{
    MessageBoxWithDisable box(parent, title, text, QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool changeConfirmationsDisabled()
{
    const app::ProjectSettings* settings = app::ProjectSettings::instance();
    return settings && settings->display.disableChangeConfirmations;
}

} // namespace

DeviceZephalModemProps::DeviceZephalModemProps(std::shared_ptr<DeviceZephalModem> device, QWidget* parent)
    : QWidget(parent)
    , m_device(std::move(device))
    , m_confirm(confirmWithDisable)
    , m_openFile([](QWidget* p, const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileName(p, title, QString(), filter);
    })
    , m_saveFile([](QWidget* p, const QString& title, const QString& filter) {
        return QFileDialog::getSaveFileName(p, title, QString(), filter);
    })
{
    // 1. The form, on the tab shown when the last modem panel closed.
    resources::ensureImages();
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
    connect(d, &M::modemStatusChanged, this, &P::onModemStatusChanged);
    connect(d, &M::processModemVersionInfo, this, &P::setModemVersionInfo);
    connect(d, &M::processModemUserConfig, this, &P::setModemUserConfig);
    connect(d, &M::processModemFpgaVersionInfo, this, &P::setModemFpgaVersionInfo);
    connect(d, &M::processModemProgStatusMsg, this, &P::onProcessModemProgStatusMsg);
    connect(d, &M::displayDiagnosticsString, this, &P::onDisplayDiagnosticsString);
    connect(d, &M::portsUpdated, this, &P::onPortsUpdated);
    connect(this, &P::updateConfig, d, &M::onModemCfgUpdated);
    connect(this, &P::findDevice, d, &M::onFindDevice);
    m_portsInUse = [d] {
        QStringList used;
        for (const DeviceBasePtr& other : d->listedDevices())
            if (auto* modem = dynamic_cast<DeviceZephalModem*>(other.get()); modem && modem != d)
                if (!modem->settings().port.empty())
                    used << QString::fromStdString(modem->settings().port);
        return used;
    };
    // 3.
    m_updateFirmware->hide();
    m_rebootDevice->hide();
    m_findDevice->setEnabled(true);
    m_forceDefaults->hide();
    m_batteryThreshold->setEnabled(false);
    m_batteryThreshold->hide();
    m_labelBatteryThreshold->hide();
    // 4., 5.
    initGeneralTab();
    refreshVersionDisplay();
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

// ---- The form.

void DeviceZephalModemProps::buildForm()
{
    setObjectName(QStringLiteral("DeviceZephalModemProps"));
    resize(490, 540);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* top = named(new QVBoxLayout(this), "verticalLayout_2");
    top->setContentsMargins(0, 0, 0, 0);
    m_tabs = named(new QTabWidget(this), "tabWidget");
    m_tabs->setIconSize(QSize(12, 12));
    top->addWidget(m_tabs);

    // General.
    m_tabGeneral = named(new QWidget(), "tabGeneral");
    auto* general = named(new QVBoxLayout(m_tabGeneral), "verticalLayout");
    m_groupModem = named(new QGroupBox(m_tabGeneral), "groupBox_Modem");
    auto* modemGrid = named(new QGridLayout(m_groupModem), "gridLayout_3");
    auto* devNode = named(new QLabel(m_groupModem), "label_DevNode");
    devNode->setFixedWidth(100);
    m_deviceNode = named(new QLineEdit(m_groupModem), "lineEdit_DeviceNode");
    m_deviceNode->setReadOnly(true);
    auto* statusLabel = named(new QLabel(m_groupModem), "label_Status");
    statusLabel->setFixedWidth(100);
    m_status = named(new QLineEdit(m_groupModem), "lineEdit_Status");
    m_status->setReadOnly(true);
    m_status->setEnabled(false);
    m_labelFirmware = named(new QLabel(m_groupModem), "label_FirmwareVersionModem");
    m_labelFirmware->setFixedWidth(100);
    m_labelFirmware->setEnabled(false);
    auto* firmwareRow = named(new QHBoxLayout(), "horizontalLayout_FirmwareVersion");
    m_firmwareVersion = named(new QLineEdit(m_groupModem), "lineEdit_FirmwareVersionModem");
    m_firmwareVersion->setReadOnly(true);
    m_firmwareVersion->setEnabled(false);
    m_updateFirmware = named(new QPushButton(m_groupModem), "pushButton_UpdateFirmware");
    firmwareRow->addWidget(m_firmwareVersion);
    firmwareRow->addWidget(m_updateFirmware);
    modemGrid->addWidget(devNode, 0, 0);
    modemGrid->addWidget(m_deviceNode, 0, 1);
    modemGrid->addWidget(statusLabel, 1, 0);
    modemGrid->addWidget(m_status, 1, 1);
    modemGrid->addWidget(m_labelFirmware, 2, 0);
    modemGrid->addLayout(firmwareRow, 2, 1);
    general->addWidget(m_groupModem);

    auto* connection = named(new QGroupBox(m_tabGeneral), "groupBox_Connection");
    auto* connectionGrid = named(new QGridLayout(connection), "gridLayout_2");
    auto* portLabel = named(new QLabel(connection), "label_Port");
    m_port = named(new QComboBox(connection), "comboBox_Port");
    m_findDevice = textToolButton(connection, "toolButton_FindDevice", ":/icons/scan.png");
    m_findDevice->setPopupMode(QToolButton::MenuButtonPopup);
    m_labelConfigurationBaud = named(new QLabel(connection), "label_ConfigurationBaudRate");
    m_labelConfigurationBaud->setMaximumWidth(100);
    m_configurationBaud = rateCombo(connection, "comboBox_ConfigurationBaudRate");
    m_configurationBaud->setEnabled(false);
    m_configurationBaud->setCurrentIndex(4);
    connectionGrid->addWidget(portLabel, 0, 0);
    connectionGrid->addWidget(m_port, 0, 1);
    connectionGrid->addWidget(m_findDevice, 0, 2);
    connectionGrid->addWidget(m_labelConfigurationBaud, 1, 0);
    connectionGrid->addWidget(m_configurationBaud, 1, 1);
    general->addWidget(connection);
    auto* nameGrid = named(new QGridLayout(), "gridLayout_11");
    nameGrid->setContentsMargins(-1, 0, -1, -1);
    nameGrid->addWidget(named(new QLabel(m_tabGeneral), "label_Name"), 0, 0);
    m_name = named(new QLineEdit(m_tabGeneral), "lineEdit_Name");
    m_name->setMaxLength(16);
    nameGrid->addWidget(m_name, 0, 1);
    general->addLayout(nameGrid);
    general->addStretch();
    auto* rebootRow = named(new QHBoxLayout(), "horizontalLayout");
    rebootRow->setContentsMargins(-1, 0, -1, -1);
    rebootRow->addStretch();
    m_rebootDevice = textToolButton(m_tabGeneral, "toolButton_RebootDevice", nullptr);
    m_rebootDevice->setMinimumHeight(22);
    rebootRow->addWidget(m_rebootDevice);
    general->addLayout(rebootRow);
    m_tabs->addTab(m_tabGeneral, QString());

    // Configuration.
    m_tabConfiguration = named(new QWidget(), "tabConfiguration");
    auto* configGrid = named(new QGridLayout(m_tabConfiguration), "gridLayout_6");
    m_groupSettings = named(new QGroupBox(m_tabConfiguration), "groupBox_Settings");
    m_groupSettings->setEnabled(false);
    auto* settingsGrid = named(new QGridLayout(m_groupSettings), "gridLayout");
    auto* fields = named(new QGridLayout(), "gridLayout_4");
    const auto comboRow = [&](int row, const char* label, const char* name, std::initializer_list<const char*> items) {
        auto* l = named(new QLabel(m_groupSettings), label);
        auto* box = named(new QComboBox(m_groupSettings), name);
        for (const char* item : items)
            box->addItem(QString::fromLatin1(item));
        fields->addWidget(l, row, 0);
        fields->addWidget(box, row, 1);
        return std::make_pair(l, box);
    };
    auto psu = comboRow(1, "label_PSU", "comboBox_PSU", {"", "", ""});
    m_labelPsu = psu.first;
    m_psu = psu.second;
    m_psu->setMaxVisibleItems(20);
    auto* dutyLabel = named(new QLabel(m_groupSettings), "label_DutyCycle");
    m_dutyCycle = named(new QSpinBox(m_groupSettings), "spinBox_DutyCycle");
    m_dutyCycle->setRange(0, 15);
    fields->addWidget(dutyLabel, 2, 0);
    fields->addWidget(m_dutyCycle, 2, 1);
    m_opMode = comboRow(3, "label_OpMode", "comboBox_OpMode", {"", "", "", "", ""}).second;
    m_bitRate = comboRow(4, "label_BitRate", "comboBox_BitRate", {"", ""}).second;
    m_idBits = comboRow(5, "label_IDBits", "comboBox_IDBits", {"", "", "", "", "", "", "", "", ""}).second;
    m_idCode = comboRow(6, "label_IDCode", "comboBox_IDCode", {}).second;
    for (int i = 0; i <= 16; ++i)
        m_idCode->addItem(QString());
    m_auxPort = comboRow(7, "label_AuxPort", "comboBox_AuxPort", {"", "", ""}).second;
    m_labelBatteryThreshold = named(new QLabel(m_groupSettings), "label_BatteryThreshold");
    m_batteryThreshold = named(new QSpinBox(m_groupSettings), "spinBox_BatteryThreshold");
    m_batteryThreshold->setRange(0, 12000);
    fields->addWidget(m_labelBatteryThreshold, 8, 0);
    fields->addWidget(m_batteryThreshold, 8, 1);
    fields->setRowStretch(9, 1);
    settingsGrid->addLayout(fields, 1, 0, 1, 2);
    settingsGrid->setColumnStretch(2, 1);
    auto* boxes = named(new QVBoxLayout(), "verticalLayout_5");
    boxes->setContentsMargins(0, 0, -1, -1);
    m_comRxTmo = named(new QCheckBox(m_groupSettings), "checkBox_comRxTMO");
    m_enableStm = named(new QCheckBox(m_groupSettings), "checkBox_enableSTM");
    m_enableRng = named(new QCheckBox(m_groupSettings), "checkBox_enableRNG");
    m_enablePng = named(new QCheckBox(m_groupSettings), "checkBox_enablePNG");
    m_forceV4Mode = named(new QCheckBox(m_groupSettings), "checkBox_forceV4Mode");
    m_forceDefaults = named(new QCheckBox(m_groupSettings), "checkBox_forceDefaults");
    for (QCheckBox* b : {m_comRxTmo, m_enableStm, m_enableRng, m_enablePng, m_forceV4Mode, m_forceDefaults})
        boxes->addWidget(b);
    boxes->addStretch();
    settingsGrid->addLayout(boxes, 1, 3);
    configGrid->addWidget(m_groupSettings, 0, 0);

    auto* protocol = named(new QGroupBox(m_tabConfiguration), "groupBox_AcousticProtocol");
    auto* protocolForm = named(new QFormLayout(protocol), "formLayout");
    m_protocolLegacy = named(new QRadioButton(protocol), "radioButton_AcousticProtocol_Legacy");
    m_protocolMixed = named(new QRadioButton(protocol), "radioButton_AcousticProtocol_Mixed");
    auto* group = new QButtonGroup(this);
    group->setObjectName(QStringLiteral("buttonGroup_AcousticProtocol"));
    group->addButton(m_protocolLegacy);
    group->addButton(m_protocolMixed);
    protocolForm->setWidget(0, QFormLayout::SpanningRole, m_protocolLegacy);
    protocolForm->setWidget(1, QFormLayout::SpanningRole, m_protocolMixed);
    configGrid->addWidget(protocol, 1, 0);
    auto* loadSave = named(new QHBoxLayout(), "horizontalLayout_LoadSave");
    m_loadConfig = textToolButton(m_tabConfiguration, "toolButton_LoadConfig", ":/icons/appbar.folder.open.png");
    m_saveConfig = textToolButton(m_tabConfiguration, "toolButton_SaveConfig", ":/icons/appbar.save.png");
    m_loadConfig->setEnabled(false);
    m_saveConfig->setEnabled(false);
    loadSave->addWidget(m_loadConfig);
    loadSave->addWidget(m_saveConfig);
    loadSave->addStretch();
    configGrid->addLayout(loadSave, 2, 0);
    const auto programmingRow = [&](QWidget* parent, const char* widget, const char* layout, const char* label,
                                    const char* bar, const char* apply, int i, int applyIndex) {
        auto* w = named(new QWidget(parent), widget);
        auto* row = named(new QHBoxLayout(w), layout);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch();
        if (label) {
            m_programStatus[static_cast<std::size_t>(i)] = named(new QLabel(w), label);
            m_programStatus[static_cast<std::size_t>(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_programBar[static_cast<std::size_t>(i)] = named(new QProgressBar(w), bar);
            m_programBar[static_cast<std::size_t>(i)]->setValue(0);
            row->addWidget(m_programStatus[static_cast<std::size_t>(i)]);
            row->addWidget(m_programBar[static_cast<std::size_t>(i)]);
        }
        m_apply[static_cast<std::size_t>(applyIndex)] = named(new QPushButton(w), apply);
        m_apply[static_cast<std::size_t>(applyIndex)]->setEnabled(false);
        row->addWidget(m_apply[static_cast<std::size_t>(applyIndex)]);
        return w;
    };
    configGrid->addWidget(programmingRow(m_tabConfiguration, "widget_Programming_2", "horizontalLayout_12",
                                         "label_ProgramStatus", "progressBar_ProgramStatus",
                                         "pushButton_ApplyChanges", 0, 0),
                          3, 0);
    configGrid->setRowStretch(4, 1);
    m_tabs->addTab(m_tabConfiguration, QString());

    // IO.
    m_tabIO = named(new QWidget(), "tabIO");
    auto* io = named(new QVBoxLayout(m_tabIO), "verticalLayout_4");
    auto* frame = named(new QFrame(m_tabIO), "frame_IO");
    frame->setFrameShape(QFrame::NoFrame);
    auto* ioFrame = named(new QVBoxLayout(frame), "verticalLayout_10");
    m_groupMainPort = named(new QGroupBox(frame), "groupBox_MainPort");
    m_groupMainPort->setEnabled(false);
    auto* mainGrid = named(new QGridLayout(m_groupMainPort), "gridLayout_10");
    m_mainBaud = rateCombo(m_groupMainPort, "comboBox_MainBaudRate");
    m_mainBaud->setCurrentIndex(4);
    m_labelMainBaudOperating = named(new QLabel(m_groupMainPort), "label_MainBaudRate_Operating");
    m_mainBaudOperating = rateCombo(m_groupMainPort, "comboBox_MainBaudRate_Operating");
    m_mainBaudOperating->setCurrentIndex(1);
    mainGrid->addWidget(named(new QLabel(m_groupMainPort), "label_MainBaudRate"), 0, 0);
    mainGrid->addWidget(m_mainBaud, 0, 1);
    mainGrid->addWidget(m_labelMainBaudOperating, 1, 0);
    mainGrid->addWidget(m_mainBaudOperating, 1, 1);
    ioFrame->addWidget(m_groupMainPort);
    m_groupAuxPort = named(new QGroupBox(frame), "groupBox_AuxPort");
    m_groupAuxPort->setEnabled(false);
    auto* auxGrid = named(new QGridLayout(m_groupAuxPort), "gridLayout_9");
    m_auxBaud = rateCombo(m_groupAuxPort, "comboBox_AuxBaudRate");
    m_labelAuxBaudOperating = named(new QLabel(m_groupAuxPort), "label_AuxBaudRate_Operating");
    m_auxBaudOperating = rateCombo(m_groupAuxPort, "comboBox_AuxBaudRate_Operating");
    auxGrid->addWidget(named(new QLabel(m_groupAuxPort), "label_AuxBaudRate"), 0, 0);
    auxGrid->addWidget(m_auxBaud, 0, 1);
    auxGrid->addWidget(m_labelAuxBaudOperating, 1, 0);
    auxGrid->addWidget(m_auxBaudOperating, 1, 1);
    ioFrame->addWidget(m_groupAuxPort);
    ioFrame->addWidget(programmingRow(frame, "widget_Programming_3", "horizontalLayout_13", "label_ProgramStatus_3",
                                      "progressBar_ProgramStatus_3", "pushButton_ApplyChanges_3", 1, 2));
    io->addWidget(frame);
    io->addStretch();
    m_tabs->addTab(m_tabIO, QString());

    // Diagnostics.
    m_tabDiagnostics = named(new QWidget(), "tabDiagnostics");
    auto* diagnostics = named(new QVBoxLayout(m_tabDiagnostics), "verticalLayout_3");
    diagnostics->setContentsMargins(-1, 3, -1, 4);
    m_groupInfo = named(new QGroupBox(m_tabDiagnostics), "groupBox_Info");
    auto* infoGrid = named(new QGridLayout(m_groupInfo), "gridLayout_8");
    infoGrid->setVerticalSpacing(3);
    infoGrid->setContentsMargins(-1, 3, -1, 3);
    m_labelSerial = named(new QLabel(m_groupInfo), "label_SerialNumber");
    m_serial = named(new QLineEdit(m_groupInfo), "lineEdit_SerialNumber");
    m_serial->setEnabled(false);
    m_fpga = named(new QLineEdit(m_groupInfo), "lineEdit_Fpga");
    m_fpga->setReadOnly(true);
    m_runTime = named(new QLineEdit(m_groupInfo), "lineEdit_RunTime");
    m_runTime->setEnabled(false);
    infoGrid->addWidget(m_labelSerial, 0, 0);
    infoGrid->addWidget(m_serial, 0, 1);
    infoGrid->addWidget(m_fpga, 0, 2);
    infoGrid->addWidget(named(new QLabel(m_groupInfo), "label_RunningTime"), 1, 0);
    infoGrid->addWidget(m_runTime, 1, 1);
    auto* applyRow = named(new QHBoxLayout(), "horizontalLayout_6");
    applyRow->addStretch();
    m_apply[1] = named(new QPushButton(m_groupInfo), "pushButton_ApplyChanges_2");
    m_apply[1]->setEnabled(false);
    applyRow->addWidget(m_apply[1]);
    infoGrid->addLayout(applyRow, 1, 2);
    diagnostics->addWidget(m_groupInfo);
    auto* status = named(new QHBoxLayout(), "horizontalLayout_4");
    status->setSpacing(12);
    status->setContentsMargins(-1, 0, -1, -1);
    m_groupPower = named(new QGroupBox(m_tabDiagnostics), "groupBox_PowerIDSwitch");
    auto* powerGrid = named(new QGridLayout(m_groupPower), "gridLayout_5");
    powerGrid->setVerticalSpacing(3);
    m_ledPcb = lamp(m_groupPower, "led_PCBDetected");
    m_ledExtPower = lamp(m_groupPower, "led_ExtPowerDetected");
    powerGrid->addWidget(named(new QLabel(m_groupPower), "label_PCBDetected"), 0, 0);
    powerGrid->addWidget(m_ledPcb, 0, 1);
    powerGrid->addWidget(named(new QLabel(m_groupPower), "label_ExtPowerDetected"), 1, 0);
    powerGrid->addWidget(m_ledExtPower, 1, 1);
    auto* encoderLabel = named(new QLabel(m_groupPower), "label_EncoderSwitch");
    encoderLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_encoderSwitch = named(new QTextEdit(m_groupPower), "textEdit_EncoderSwitch");
    m_encoderSwitch->setReadOnly(true);
    m_encoderSwitch->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_encoderSwitch->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_encoderSwitch->setMaximumHeight(26);
    powerGrid->addWidget(encoderLabel, 3, 0);
    powerGrid->addWidget(m_encoderSwitch, 3, 1);
    status->addWidget(m_groupPower);
    m_groupBattery = named(new QGroupBox(m_tabDiagnostics), "groupBox_BatteryStatus");
    auto* batteryGrid = named(new QGridLayout(m_groupBattery), "gridLayout_7");
    batteryGrid->setHorizontalSpacing(6);
    batteryGrid->setVerticalSpacing(3);
    const auto lampRow = [&](const char* layout, const char* label, const char* led) {
        auto* row = named(new QHBoxLayout(), layout);
        auto* l = lamp(m_groupBattery, led);
        row->addWidget(named(new QLabel(m_groupBattery), label));
        row->addWidget(l);
        return std::make_pair(row, l);
    };
    auto ready = lampRow("horizontalLayout_ready2Charge", "label_ready2Charge", "led_ready2Charge");
    m_ledReady = ready.second;
    batteryGrid->addLayout(ready.first, 0, 0);
    auto* faultRow = named(new QHBoxLayout(), "horizontalLayout_fault");
    faultRow->addStretch();
    faultRow->addWidget(named(new QLabel(m_groupBattery), "label_fault"));
    m_ledFault = lamp(m_groupBattery, "led_fault");
    faultRow->addWidget(m_ledFault);
    faultRow->addStretch();
    batteryGrid->addLayout(faultRow, 0, 1);
    auto charging = lampRow("horizontalLayout_charging", "label_charging", "led_charging");
    m_ledCharging = charging.second;
    batteryGrid->addLayout(charging.first, 1, 0);
    auto* voltageRow = named(new QHBoxLayout(), "horizontalLayout_Voltage");
    auto* voltageLabel = named(new QLabel(m_groupBattery), "label_Voltage");
    voltageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_voltage = named(new QTextEdit(m_groupBattery), "textEdit_Voltage");
    m_voltage->setReadOnly(true);
    m_voltage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_voltage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_voltage->setMaximumHeight(26);
    voltageRow->addWidget(voltageLabel);
    voltageRow->addWidget(m_voltage);
    voltageRow->addStretch();
    batteryGrid->addLayout(voltageRow, 2, 0, 1, 2);
    status->addWidget(m_groupBattery);
    diagnostics->addLayout(status);
    auto* input = named(new QGroupBox(m_tabDiagnostics), "groupBox_DiagInput");
    auto* inputForm = named(new QFormLayout(input), "formLayout_5");
    inputForm->setVerticalSpacing(3);
    m_rawData = named(new QPlainTextEdit(input), "plainTextEdit_RawData");
    m_rawData->setReadOnly(true);
    m_rawData->setMaximumBlockCount(kRawLines);
    m_rawData->setCenterOnScroll(false);
    inputForm->setWidget(0, QFormLayout::SpanningRole, m_rawData);
    auto* rawButtons = named(new QHBoxLayout(), "horizontalLayout_5");
    m_pauseDisplay = named(new QCheckBox(input), "pauseDisplayCheckBox");
    m_pauseDisplay->setLayoutDirection(Qt::RightToLeft);
    m_clear = named(new QPushButton(input), "clearButton");
    rawButtons->addWidget(m_pauseDisplay);
    rawButtons->addWidget(m_clear);
    inputForm->setLayout(1, QFormLayout::SpanningRole, rawButtons);
    diagnostics->addWidget(input);
    m_alerts = named(new DeviceAlertsWidget(m_tabDiagnostics), "widget_DeviceAlerts");
    diagnostics->addWidget(m_alerts);
    diagnostics->addStretch();
    m_tabs->addTab(m_tabDiagnostics, QString());
    m_tabs->setCurrentIndex(0);
}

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
    const char* psu[] = {"9-30 VDC", "9-50 VDC", "22-26 VDC"};
    for (int i = 0; i < 3; ++i)
        m_psu->setItemText(i, tr(psu[i]));
    text("label_DutyCycle", "Duty Cycle");
    text("label_OpMode", "Unit OpMode");
    const char* modes[] = {"Surface Modem", "Subsea Modem", "Responder (Serial)", "Transponder", "Responder (Pulse)"};
    for (int i = 0; i < 5; ++i)
        m_opMode->setItemText(i, tr(modes[i]));
    text("label_BitRate", "Bit Rate (bps)");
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
    if (name.isEmpty()) {
        app::setTextNoSignals(m_name, m_device->labelSuffix(m_device->displayName(false)));
    } else {
        const bool battery = m_device->displayName(false).contains(QLatin1String("Battery"));
        m_device->setLabel((battery ? QStringLiteral("Battery Modem - ") : QStringLiteral("Zephal Modem - ")) + name);
    }
    auto* menu = new QMenu(this);
    using P = DeviceZephalModemProps;
    void (P::*handlers[5])() = {&P::setFindAt4800, &P::setFindAt9600, &P::setFindAt19200, &P::setFindAt38400,
                             &P::setFindAt57600};
    for (int i = 0; i < 5; ++i) {
        QAction* a = menu->addAction(QString::fromLatin1(kRates[i]));
        a->setCheckable(true);
        a->setChecked(kRateValues[i] == m_device->settings().operatingBaudRate);
        connect(a, &QAction::triggered, this, handlers[i]);
        m_findActions[static_cast<std::size_t>(i)] = a;
    }
    m_findDevice->setMenu(menu);
}

void DeviceZephalModemProps::refreshConfigurationWidgets()
{
    const bool engineering = app::getEngineeringMode();
    app::setCurrentIndexNoSignals(m_psu, m_workingCfg.field(Cfg::Psu));
    app::setCurrentIndexNoSignals(m_opMode, m_workingCfg.field(Cfg::OpMode));
    app::setCurrentIndexNoSignals(m_bitRate, m_workingCfg.field(Cfg::BitRate) - 1);
    app::setCurrentIndexNoSignals(m_idBits, m_workingCfg.field(Cfg::IdBits));
    app::setCurrentIndexNoSignals(m_idCode, m_workingCfg.field(Cfg::IdCode));
    app::setCurrentIndexNoSignals(m_auxPort, m_workingCfg.field(Cfg::AuxPort));
    app::setIntValueNoSignals(m_dutyCycle, m_workingCfg.field(Cfg::DutyCycle));
    m_labelPsu->setVisible(engineering);
    m_psu->setVisible(engineering);
    if (m_device->isBatteryModem()) {
        refreshBatteryIndicators();
        m_groupModem->setTitle(tr("Battery Modem"));
        const QString display = m_device->displayName(false);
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
    onPortsUpdated(m_device->ports());
}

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
        std::uint32_t userCode = 0;
        std::memcpy(&userCode, f.data() + 18, sizeof(userCode));
        app::setTextNoSignals(m_fpga, QStringLiteral("Fpga OK, UC=%1 ID=[%2:%3]")
                                          .arg(positioning::hex8(userCode))
                                          .arg(f[8])
                                          .arg(positioning::hexNoLeadingZeros(f[17])));
    } else if (version.major() == 0) {
        m_firmwareVersion->setText(QStringLiteral("S0"));
    }
    for (QWidget* w : {static_cast<QWidget*>(m_groupSettings), static_cast<QWidget*>(m_groupInfo),
                       static_cast<QWidget*>(m_groupMainPort), static_cast<QWidget*>(m_groupAuxPort),
                       static_cast<QWidget*>(m_loadConfig), static_cast<QWidget*>(m_saveConfig)})
        w->setEnabled(true);
    m_rebootDevice->show();
    m_findDevice->setEnabled(false);
}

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
        if (!m_groupSettings->isEnabled() && m_device->userConfigReceived())
            refreshVersionDisplay();
    } else {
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
    if (needsUpdate && m_updateFirmware->icon().isNull()) {
        const QIcon warning(QStringLiteral(":/icons/alerts/warning.png"));
        m_tabs->setTabIcon(m_tabs->indexOf(m_tabGeneral), warning);
        m_updateFirmware->setIcon(warning);
    } else if (!needsUpdate && !m_updateFirmware->icon().isNull()) {
        m_tabs->setTabIcon(m_tabs->indexOf(m_tabGeneral), QIcon());
        m_updateFirmware->setIcon(QIcon());
    }
    m_updateFirmware->setVisible(needsUpdate || app::getEngineeringMode());
}

void DeviceZephalModemProps::setModemUserConfig()
{
    if (m_device->userConfigReceived())
        applyUserConfig(m_device->userConfig(), false);
}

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
    app::setCurrentIndexNoSignals(m_mainBaud, m_workingCfg.mainBaud() - 2);
    app::setCurrentIndexNoSignals(m_mainBaudOperating, m_workingCfg.mainBaudOp() - 2);
    app::setCurrentIndexNoSignals(m_auxBaud, m_workingCfg.auxBaud() - 2);
    app::setCurrentIndexNoSignals(m_auxBaudOperating, m_workingCfg.auxBaudOp() - 2);
    onModemStatusChanged();
}

void DeviceZephalModemProps::onProcessModemProgStatusMsg(const positioning::ProgrammingStatus* status)
{
    if (!status || !m_device->userConfigReceived())
        return;
    for (std::size_t i = 0; i < 2; ++i) {
        QProgressBar* bar = m_programBar[i];
        QLabel* label = m_programStatus[i];
        bar->show();
        bar->setValue(static_cast<int>(status->percent));
        switch (status->state) {
        case 1:
        case 5:
            label->setText(tr("Programming..."));
            break;
        case 2:
            bar->setValue(0);
            bar->hide();
            label->setText(tr("Success"));
            label->hide();
            break;
        case 3:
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
    if (m_pauseDisplay->isChecked())
        return;
    m_rawData->appendPlainText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + ' ' + text);
}

QStringList DeviceZephalModemProps::portsInUse() const { return m_portsInUse ? m_portsInUse() : QStringList(); }

void DeviceZephalModemProps::onPortsUpdated(QStringList ports)
{
    app::fillComboBoxNoSignals(m_port, ports, portsInUse(), QString::fromStdString(m_device->settings().port));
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

void DeviceZephalModemProps::setByte(positioning::ModemUserCfg::Field field, int value)
{
    m_workingCfg.setField(field, static_cast<std::uint8_t>(value));
    updateApplyButtons();
}

void DeviceZephalModemProps::on_comboBox_PSU_currentIndexChanged(int index) { setByte(Cfg::Psu, index); }
void DeviceZephalModemProps::on_comboBox_OpMode_currentIndexChanged(int index) { setByte(Cfg::OpMode, index); }
void DeviceZephalModemProps::on_comboBox_BitRate_currentIndexChanged(int index) { setByte(Cfg::BitRate, index + 1); }
void DeviceZephalModemProps::on_comboBox_IDBits_currentIndexChanged(int index) { setByte(Cfg::IdBits, index); }
void DeviceZephalModemProps::on_comboBox_IDCode_currentIndexChanged(int index) { setByte(Cfg::IdCode, index); }
void DeviceZephalModemProps::on_comboBox_AuxPort_currentIndexChanged(int index) { setByte(Cfg::AuxPort, index); }
void DeviceZephalModemProps::on_spinBox_DutyCycle_valueChanged(int value) { setByte(Cfg::DutyCycle, value); }

void DeviceZephalModemProps::on_spinBox_BatteryThreshold_valueChanged(int value)
{
    m_workingCfg.setBatteryThreshold(static_cast<std::uint16_t>(value));
    updateApplyButtons();
}

void DeviceZephalModemProps::on_radioButton_AcousticProtocol_Legacy_clicked(bool checked)
{
    setByte(Cfg::AcousticProtocol, checked ? 0 : 1);
}

void DeviceZephalModemProps::on_radioButton_AcousticProtocol_Mixed_clicked(bool checked)
{
    setByte(Cfg::AcousticProtocol, checked ? 1 : 0);
}

void DeviceZephalModemProps::on_checkBox_comRxTMO_clicked(bool checked) { setByte(Cfg::ComRxTmo, checked); }
void DeviceZephalModemProps::on_checkBox_enableSTM_clicked(bool checked) { setByte(Cfg::TestMsg, checked); }
void DeviceZephalModemProps::on_checkBox_enableRNG_clicked(bool checked) { setByte(Cfg::Ranging, checked); }
void DeviceZephalModemProps::on_checkBox_enablePNG_clicked(bool checked) { setByte(Cfg::Responder, checked); }
void DeviceZephalModemProps::on_checkBox_forceV4Mode_clicked(bool checked) { setByte(Cfg::ForceV4Mode, checked); }
void DeviceZephalModemProps::on_checkBox_forceDefaults_clicked(bool checked) { setByte(Cfg::ForceDefaults, checked); }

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
    if (!changeConfirmationsDisabled()) {
        const QString text = tr("Are you sure you want to make these changes to %1?\n(Note: after programming changes, "
                                "modem will go offline into its operating mode)")
                                 .arg(m_device->displayName(false));
        if (!m_confirm(this, tr("Make Changes?"), text)) {
            m_workingCfg = m_device->userConfig();
            if (m_device->userConfigReceived())
                applyUserConfig(m_device->userConfig(), false);
            return;
        }
    }
    emit updateConfig(m_workingCfg);
}

// ---- Find device, port, rates, name.

void DeviceZephalModemProps::on_toolButton_FindDevice_clicked()
{
    const std::string port = m_port->currentText().toStdString();
    const int rate = m_device->settings().operatingBaudRate;
    m_device->onSetBaudRateOperate(rate);
    // The port moves to the search rate before the modem is asked to restart.
    m_findSteps.run({{kFindWaitMs, [this, port, rate] { emit findDevice(port, rate); }}});
}

void DeviceZephalModemProps::setFindAt(int index)
{
    for (QAction* a : m_findActions)
        a->setChecked(false);
    m_findActions[static_cast<std::size_t>(index)]->setChecked(true);
    m_device->onSetBaudRateOperate(kRateValues[index]);
}

void DeviceZephalModemProps::on_comboBox_Port_currentIndexChanged(const QString& text)
{
    m_device->onSetConnectionPort(text.toStdString());
    m_findDevice->setEnabled(text != QLatin1String("<None>"));
}

void DeviceZephalModemProps::on_comboBox_ConfigurationBaudRate_currentIndexChanged(const QString& text)
{
    m_device->onSetBaudRateConfig(text.toInt());
}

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
            if (modem && other->labelSuffix(otherName) == name) {
                m_name->clear();
                return;
            }
        }
        const bool battery = display.contains(QLatin1String("Battery"));
        m_device->setLabel((battery ? QStringLiteral("Battery Modem - ") : QStringLiteral("Zephal Modem - ")) + name);
    }
    m_device->onSetModemName(m_device->labelSuffix(m_device->displayName(false)));
}

// ---- Files and the other buttons.

void DeviceZephalModemProps::on_toolButton_LoadConfig_clicked()
{
    const QString fileName = m_openFile(this, tr("Open UserBB Config File"), tr(kUserBBFilter));
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    positioning::ModemUserCfg block;
    switch (positioning::userBBFromFile(bytes, block)) {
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
    updateApplyButtons();
}

void DeviceZephalModemProps::on_toolButton_SaveConfig_clicked()
{
    const QString fileName = m_saveFile(this, tr("Save UserBB Config File"), tr(kUserBBFilter));
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(positioning::userBBFileBytes(m_workingCfg));
}

void DeviceZephalModemProps::on_toolButton_RebootDevice_clicked() { m_device->onReboot(); }

void DeviceZephalModemProps::on_pushButton_UpdateFirmware_clicked()
{
    FirmwareUpdateDialog dialog(m_device->firmware(), m_device->displayName(false), this, 10000, 1000);
    connect(m_device.get(), &DeviceZephalModem::modemStatusChanged, &dialog, &FirmwareUpdateDialog::onRebootComplete);
    connect(&dialog, &FirmwareUpdateDialog::requestReboot, m_device.get(), &DeviceZephalModem::onRebootModem);
    dialog.exec();
}

void DeviceZephalModemProps::on_clearButton_clicked() { m_rawData->clear(); }

void registerZephalModemPanel()
{
    registerPropertiesPanel({DeviceZephalModem::kTypeId}, [](const DeviceBasePtr& device, QWidget* parent) -> QWidget* {
        auto modem = std::dynamic_pointer_cast<DeviceZephalModem>(device);
        return modem ? new DeviceZephalModemProps(modem, parent) : nullptr;
    });
}

} // namespace gui
