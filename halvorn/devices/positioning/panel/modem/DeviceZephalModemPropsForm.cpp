// The acoustic modem's panel: the widgets of its tabs.
#include "devices/positioning/panel/modem/DeviceZephalModemProps.h"
#include "widgets/TypedPortPath.h"
#include "devices/positioning/panel/modem/ModemPropsHelpers.h"

#include "devices/positioning/panel/PanelTexts.h"

#include "devices/positioning/modem/DeviceZephalModem.h"

#include "framework/alerts/DeviceAlertsWidget.h"
#include "framework/base/DeviceFactory.h"
#include "framework/firmware/FirmwareUpdateDialog.h"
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

using namespace modemprops;

// ---- The form.

void DeviceZephalModemProps::buildForm()
{
    // Widgets made here are owned by their Qt parent, and their object names are what findChild,
    // style sheets and name-based slot connection go by, so renaming one can break code that never
    // mentions its member. Labels, buttons and tab titles are created without text; captions have
    // to be set after this method has run.
    setObjectName(QStringLiteral("DeviceZephalModemProps"));
    resize(490, 540);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* top = named(new QVBoxLayout(this), "verticalLayout_2");
    // Zero margins let the tab widget reach the edges of the form; each page's own layout supplies
    // the inner spacing.
    top->setContentsMargins(0, 0, 0, 0);
    m_tabs = named(new QTabWidget(this), "tabWidget");
    m_tabs->setIconSize(QSize(12, 12));
    top->addWidget(m_tabs);

    // General.
    m_tabGeneral = named(new QWidget(), "tabGeneral");
    // Passing the page to the layout's constructor installs the layout on it, so the groups added
    // further down are sized with the page.
    auto* general = named(new QVBoxLayout(m_tabGeneral), "verticalLayout");
    m_groupModem = named(new QGroupBox(m_tabGeneral), "groupBox_Modem");
    auto* modemGrid = named(new QGridLayout(m_groupModem), "gridLayout_3");
    auto* devNode = named(new QLabel(m_groupModem), "label_DevNode");
    // The fixed width keeps this column at 100 pixels whatever the caption; a longer translation
    // is cut off instead of squeezing the fields beside it.
    devNode->setFixedWidth(100);
    m_deviceNode = named(new QLineEdit(m_groupModem), "lineEdit_DeviceNode");
    // Read-only but still enabled, so the path can be selected and copied. The status and firmware
    // fields below are disabled as well, which greys them and rules out selection.
    m_deviceNode->setReadOnly(true);
    auto* statusLabel = named(new QLabel(m_groupModem), "label_Status");
    statusLabel->setFixedWidth(100);
    m_status = named(new QLineEdit(m_groupModem), "lineEdit_Status");
    m_status->setReadOnly(true);
    m_status->setEnabled(false);
    m_labelFirmware = named(new QLabel(m_groupModem), "label_FirmwareVersionModem");
    m_labelFirmware->setFixedWidth(100);
    m_labelFirmware->setEnabled(false);
    // Created without a parent because it is a nested layout: the addLayout call further down
    // gives it to the grid. It puts the version field and the update button into the one cell (2,
    // 1).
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
    widgets::acceptTypedPortPaths(m_port);
    m_findDevice = textToolButton(connection, "toolButton_FindDevice", ":/icons/scan.png");
    // Splits the button in two: a click on the main part emits clicked, while the arrow at its
    // side opens the button's menu.
    m_findDevice->setPopupMode(QToolButton::MenuButtonPopup);
    m_labelConfigurationBaud = named(new QLabel(connection), "label_ConfigurationBaudRate");
    m_labelConfigurationBaud->setMaximumWidth(100);
    m_configurationBaud = rateCombo(connection, "comboBox_ConfigurationBaudRate");
    m_configurationBaud->setEnabled(false);
    // Index 4 in kRates is 57600. The box is disabled at first, so this is the rate shown until
    // other code enables or changes it.
    m_configurationBaud->setCurrentIndex(4);
    connectionGrid->addWidget(portLabel, 0, 0);
    connectionGrid->addWidget(m_port, 0, 1);
    connectionGrid->addWidget(m_findDevice, 0, 2);
    connectionGrid->addWidget(m_labelConfigurationBaud, 1, 0);
    connectionGrid->addWidget(m_configurationBaud, 1, 1);
    general->addWidget(connection);
    auto* nameGrid = named(new QGridLayout(), "gridLayout_11");
    // A value of -1 leaves that side at the layout's default, and only the sides given as 0 or
    // more are fixed here.
    nameGrid->setContentsMargins(-1, 0, -1, -1);
    nameGrid->addWidget(named(new QLabel(m_tabGeneral), "label_Name"), 0, 0);
    m_name = named(new QLineEdit(m_tabGeneral), "lineEdit_Name");
    // The limit holds for typing and for setText alike: a name of 20 characters set by code is cut
    // to its first 16.
    m_name->setMaxLength(16);
    nameGrid->addWidget(m_name, 0, 1);
    general->addLayout(nameGrid);
    // Takes up the spare height, which keeps the groups at the top of the page and pushes the
    // reboot row to its bottom edge.
    general->addStretch();
    auto* rebootRow = named(new QHBoxLayout(), "horizontalLayout");
    rebootRow->setContentsMargins(-1, 0, -1, -1);
    rebootRow->addStretch();
    m_rebootDevice = textToolButton(m_tabGeneral, "toolButton_RebootDevice", nullptr);
    m_rebootDevice->setMinimumHeight(22);
    rebootRow->addWidget(m_rebootDevice);
    general->addLayout(rebootRow);
    // The page was created without a parent; addTab makes it a child of the tab widget, which then
    // owns it and everything built on it. The four addTab calls also fix the order General 0,
    // Configuration 1, IO 2, Diagnostics 3.
    m_tabs->addTab(m_tabGeneral, QString());

    // Configuration.
    m_tabConfiguration = named(new QWidget(), "tabConfiguration");
    auto* configGrid = named(new QGridLayout(m_tabConfiguration), "gridLayout_6");
    m_groupSettings = named(new QGroupBox(m_tabConfiguration), "groupBox_Settings");
    // Disabling the group disables all the fields in it at once. Enabling it later brings back
    // those fields that were not disabled one by one, so nothing inside needs its own call.
    m_groupSettings->setEnabled(false);
    auto* settingsGrid = named(new QGridLayout(m_groupSettings), "gridLayout");
    auto* fields = named(new QGridLayout(), "gridLayout_4");
    // Makes one row of a label and a combo box and returns both, so that a caller can keep the
    // label too or drop it with .second; a dropped label still belongs to the group. The empty
    // strings in the list only create entries, so their number decides which indexes can later be
    // given a text.
    const auto comboRow = [&](int row, const char* label, const char* name, std::initializer_list<const char*> items) {
        auto* l = named(new QLabel(m_groupSettings), label);
        auto* box = named(new QComboBox(m_groupSettings), name);
        for (const char* item : items)
            box->addItem(QString::fromLatin1(item));
        fields->addWidget(l, row, 0);
        fields->addWidget(box, row, 1);
        return std::make_pair(l, box);
    };
    // Rows are counted from 1 here. Row 0 of the grid stays empty and takes no height of its own.
    auto psu = comboRow(1, "label_PSU", "comboBox_PSU", {"", "", ""});
    m_labelPsu = psu.first;
    m_psu = psu.second;
    m_psu->setMaxVisibleItems(20);
    auto* dutyLabel = named(new QLabel(m_groupSettings), "label_DutyCycle");
    m_dutyCycle = named(new QSpinBox(m_groupSettings), "spinBox_DutyCycle");
    // Sets the limits before any value arrives: setValue clamps to the range, so 20 would be shown
    // as 15.
    m_dutyCycle->setRange(0, 15);
    fields->addWidget(dutyLabel, 2, 0);
    fields->addWidget(m_dutyCycle, 2, 1);
    m_opMode = comboRow(3, "label_OpMode", "comboBox_OpMode", {"", "", "", "", ""}).second;
    m_bitRate = comboRow(4, "label_BitRate", "comboBox_BitRate", {"", ""}).second;
    m_idBits = comboRow(5, "label_IDBits", "comboBox_IDBits", {"", "", "", "", "", "", "", "", ""}).second;
    m_idCode = comboRow(6, "label_IDCode", "comboBox_IDCode", {}).second;
    // The row is made with an empty list and filled here, giving 17 entries with indexes 0 to 16.
    for (int i = 0; i <= 16; ++i)
        m_idCode->addItem(QString());
    m_auxPort = comboRow(7, "label_AuxPort", "comboBox_AuxPort", {"", "", ""}).second;
    m_labelBatteryThreshold = named(new QLabel(m_groupSettings), "label_BatteryThreshold");
    m_batteryThreshold = named(new QSpinBox(m_groupSettings), "spinBox_BatteryThreshold");
    // A spin box stops at 99 by default, so without this range a threshold of 7400 would be
    // clamped to 99 and read back as 99.
    m_batteryThreshold->setRange(0, 12000);
    fields->addWidget(m_labelBatteryThreshold, 8, 0);
    fields->addWidget(m_batteryThreshold, 8, 1);
    // Row 9 lies below the last used row, 8, and absorbs the spare height so that the fields stay
    // together at the top.
    fields->setRowStretch(9, 1);
    settingsGrid->addLayout(fields, 1, 0, 1, 2);
    // The fields span columns 0 and 1 and the check boxes sit in column 3; the empty column 2
    // between them takes the spare width.
    settingsGrid->setColumnStretch(2, 1);
    auto* boxes = named(new QVBoxLayout(), "verticalLayout_5");
    boxes->setContentsMargins(0, 0, -1, -1);
    m_comRxTmo = named(new QCheckBox(m_groupSettings), "checkBox_comRxTMO");
    m_enableStm = named(new QCheckBox(m_groupSettings), "checkBox_enableSTM");
    m_enableRng = named(new QCheckBox(m_groupSettings), "checkBox_enableRNG");
    m_enablePng = named(new QCheckBox(m_groupSettings), "checkBox_enablePNG");
    m_forceV4Mode = named(new QCheckBox(m_groupSettings), "checkBox_forceV4Mode");
    m_forceDefaults = named(new QCheckBox(m_groupSettings), "checkBox_forceDefaults");
    // The order of this list is the order on screen. It has to come after all six boxes are
    // created, since it copies the member pointers.
    for (QCheckBox* b : {m_comRxTmo, m_enableStm, m_enableRng, m_enablePng, m_forceV4Mode, m_forceDefaults})
        boxes->addWidget(b);
    boxes->addStretch();
    settingsGrid->addLayout(boxes, 1, 3);
    configGrid->addWidget(m_groupSettings, 0, 0);

    auto* protocol = named(new QGroupBox(m_tabConfiguration), "groupBox_AcousticProtocol");
    auto* protocolForm = named(new QFormLayout(protocol), "formLayout");
    m_protocolLegacy = named(new QRadioButton(protocol), "radioButton_AcousticProtocol_Legacy");
    m_protocolMixed = named(new QRadioButton(protocol), "radioButton_AcousticProtocol_Mixed");
    // A button group is no widget and does not own its buttons; it makes the two radio buttons
    // exclusive, so checking one clears the other. The form is its parent and deletes it.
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
    // Both buttons start disabled, like the settings group, and nothing in this method enables
    // them.
    m_loadConfig->setEnabled(false);
    m_saveConfig->setEnabled(false);
    loadSave->addWidget(m_loadConfig);
    loadSave->addWidget(m_saveConfig);
    loadSave->addStretch();
    configGrid->addLayout(loadSave, 2, 0);
    // Builds the row with the Apply button and, if a label name is given, a status label and
    // progress bar before it. The two indexes are separate: i selects the slot in m_programStatus
    // and m_programBar, applyIndex the slot in m_apply. Configuration uses 0 and 0, IO uses 1 and
    // 2, and the Diagnostics tab fills m_apply[1] by itself.
    const auto programmingRow = [&](QWidget* parent, const char* widget, const char* layout, const char* label,
                                    const char* bar, const char* apply, int i, int applyIndex) {
        auto* w = named(new QWidget(parent), widget);
        auto* row = named(new QHBoxLayout(w), layout);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch();
        // With a null label name the status and bar slots of index i are left as they were, and
        // the row holds only the button.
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
    // Row 4 is empty and takes the spare height, so the groups and the programming row above it
    // are not pulled apart.
    configGrid->setRowStretch(4, 1);
    m_tabs->addTab(m_tabConfiguration, QString());

    // IO.
    m_tabIO = named(new QWidget(), "tabIO");
    auto* io = named(new QVBoxLayout(m_tabIO), "verticalLayout_4");
    // A frame without a border serves as a plain container: both port groups and the programming
    // row can be reached as one widget.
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
    // Index 1 is 9600, while the box above it starts at index 4, 57600. Both indexes rest on the
    // order of kRates.
    m_mainBaudOperating->setCurrentIndex(1);
    mainGrid->addWidget(named(new QLabel(m_groupMainPort), "label_MainBaudRate"), 0, 0);
    mainGrid->addWidget(m_mainBaud, 0, 1);
    mainGrid->addWidget(m_labelMainBaudOperating, 1, 0);
    mainGrid->addWidget(m_mainBaudOperating, 1, 1);
    ioFrame->addWidget(m_groupMainPort);
    m_groupAuxPort = named(new QGroupBox(frame), "groupBox_AuxPort");
    m_groupAuxPort->setEnabled(false);
    auto* auxGrid = named(new QGridLayout(m_groupAuxPort), "gridLayout_9");
    // No index is set for the two auxiliary rates, so they start at the first entry, 4800: a combo
    // box selects the first item added to it.
    m_auxBaud = rateCombo(m_groupAuxPort, "comboBox_AuxBaudRate");
    m_labelAuxBaudOperating = named(new QLabel(m_groupAuxPort), "label_AuxBaudRate_Operating");
    m_auxBaudOperating = rateCombo(m_groupAuxPort, "comboBox_AuxBaudRate_Operating");
    auxGrid->addWidget(named(new QLabel(m_groupAuxPort), "label_AuxBaudRate"), 0, 0);
    auxGrid->addWidget(m_auxBaud, 0, 1);
    auxGrid->addWidget(m_labelAuxBaudOperating, 1, 0);
    auxGrid->addWidget(m_auxBaudOperating, 1, 1);
    ioFrame->addWidget(m_groupAuxPort);
    // Second programming row: status and bar slot 1, but Apply slot 2, because slot 1 of m_apply
    // belongs to Diagnostics.
    ioFrame->addWidget(programmingRow(frame, "widget_Programming_3", "horizontalLayout_13", "label_ProgramStatus_3",
                                      "progressBar_ProgramStatus_3", "pushButton_ApplyChanges_3", 1, 2));
    io->addWidget(frame);
    io->addStretch();
    m_tabs->addTab(m_tabIO, QString());

    // Diagnostics.
    m_tabDiagnostics = named(new QWidget(), "tabDiagnostics");
    auto* diagnostics = named(new QVBoxLayout(m_tabDiagnostics), "verticalLayout_3");
    // The left and right margins stay with the style, while the top and bottom are narrowed to 3
    // and 4 pixels to save height on this crowded page.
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
    // This Apply button sits in the info grid and has no progress bar, so it is made directly and
    // not through programmingRow. It takes slot 1 of m_apply, between Configuration at 0 and IO at
    // 2.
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
    // The lamps start grey and disabled through lamp(), so they show no state before the first
    // reading is painted.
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
    // With both scroll bars off and a height of at most 26 pixels, the text edit acts as a display
    // of a single line; further lines would be out of sight.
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
    // Returns the row together with its lamp: the caller stores the lamp and must add the row to a
    // layout, as it has no parent until then. The label and lamp are already children of the
    // battery group.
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
    // Built by hand and not through lampRow because the stretches on both sides centre the label
    // and lamp in the cell.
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
    // Spans both columns, so the voltage does not widen the lamp column above it.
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
    // Right to left puts the tick box to the right of its caption, next to the clear button.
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
    // Index 0 is the General page, and the form opens on it. The call belongs after the addTab
    // calls, since the index only has a meaning once the pages exist.
    m_tabs->setCurrentIndex(0);
}

} // namespace gui
