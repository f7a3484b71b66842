#include "devices/sensorhub/panel/DeviceTidewellPropsForm.h"

#include "framework/alerts/DeviceAlertsWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gui {

namespace {

template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    return named(new QLabel(text, parent), name);
}

QComboBox* combo(QWidget* parent, const char* name, const QStringList& items, int visible)
{
    auto* c = named(new QComboBox(parent), name);
    c->addItems(items);
    c->setMaxVisibleItems(visible);
    return c;
}

QLineEdit* portField(QWidget* parent, const char* name)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setEnabled(false);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignCenter);
    return e;
}

const char* const kPortLabelNames[] = {"label_PortAMode", "label_PortBMode", "label_PortCMode", "label_PortDMode"};
const char* const kPortComboNames[] = {"comboBox_PortAMode", "comboBox_PortBMode", "comboBox_PortCMode",
                                       "comboBox_PortDMode"};
const char* const kPortFieldNames[] = {"lineEdit_PortAComNum", "lineEdit_PortBComNum", "lineEdit_PortCComNum",
                                       "lineEdit_PortDComNum"};

} // namespace

void DeviceTidewellPropsForm::build(QWidget* panel)
{
    panel->setObjectName(QStringLiteral("DeviceTidewellProps"));
    panel->resize(474, 546);
    panel->setWindowTitle(QStringLiteral("Form"));
    auto* layout = named(new QVBoxLayout(panel), "verticalLayout");
    tabWidget = named(new QTabWidget(panel), "tabWidget");
    tabWidget->setIconSize(QSize(12, 12));
    layout->addWidget(tabWidget);

    // General
    tabGeneral = named(new QWidget, "tabGeneral");
    auto* generalLayout = new QVBoxLayout(tabGeneral);
    groupBox_Tidewell = named(new QGroupBox(QStringLiteral("Tidewell"), tabGeneral), "groupBox_Tidewell");
    auto* form = new QFormLayout(groupBox_Tidewell);
    lineEdit_DeviceNode = named(new QLineEdit(groupBox_Tidewell), "lineEdit_DeviceNode");
    lineEdit_DeviceNode->setReadOnly(true);
    form->addRow(label(groupBox_Tidewell, "label_DevNode", QStringLiteral("Device Node")), lineEdit_DeviceNode);
    lineEdit_Status = named(new QLineEdit(QStringLiteral("Offline"), groupBox_Tidewell), "lineEdit_Status");
    lineEdit_Status->setEnabled(false);
    lineEdit_Status->setReadOnly(true);
    form->addRow(label(groupBox_Tidewell, "label_Status", QStringLiteral("Status")), lineEdit_Status);
    label_FirmwareVersionHub = label(groupBox_Tidewell, "label_FirmwareVersionHub", QStringLiteral("Firmware Version"));
    label_FirmwareVersionHub->setEnabled(false);
    auto* firmwareRow = new QHBoxLayout;
    lineEdit_FirmwareVersionHub = named(new QLineEdit(groupBox_Tidewell), "lineEdit_FirmwareVersionHub");
    lineEdit_FirmwareVersionHub->setEnabled(false);
    lineEdit_FirmwareVersionHub->setReadOnly(true);
    pushButton_UpdateFirmware =
        named(new QPushButton(QStringLiteral("Update..."), groupBox_Tidewell), "pushButton_UpdateFirmware");
    firmwareRow->addWidget(lineEdit_FirmwareVersionHub);
    firmwareRow->addWidget(pushButton_UpdateFirmware);
    form->addRow(label_FirmwareVersionHub, firmwareRow);
    generalLayout->addWidget(groupBox_Tidewell);
    generalLayout->addStretch(1);
    tabWidget->addTab(tabGeneral, QStringLiteral("General"));

    // Hub
    tabHub = named(new QWidget, "tabHub");
    auto* hubLayout = new QVBoxLayout(tabHub);
    groupBox_HubSettings =
        named(new QGroupBox(QStringLiteral("Tidewell Settings"), tabHub), "groupBox_HubSettings");
    groupBox_HubSettings->setEnabled(false);
    auto* grid = named(new QGridLayout(groupBox_HubSettings), "gridLayout");
    QWidget* g = groupBox_HubSettings;
    const QStringList portItems[] = {
        {QStringLiteral("RS232"), QStringLiteral("RS485")},
        {QStringLiteral("RS232"), QStringLiteral("RS485"), QStringLiteral("RS422")},
        {QStringLiteral("RS232"), QStringLiteral("RS485"), QStringLiteral("ARCNET")},
        {QStringLiteral("RS232"), QStringLiteral("RS485"), QStringLiteral("ARCNET")},
    };
    for (int port = 0; port < 4; ++port) {
        const QString letter = QString(QChar('A' + port));
        grid->addWidget(label(g, kPortLabelNames[port], QStringLiteral("Port %1 Mode").arg(letter)), port, 0);
        comboBox_PortMode[port] = combo(g, kPortComboNames[port], portItems[port], port == 0 ? 2 : 3);
        grid->addWidget(comboBox_PortMode[port], port, 1);
        lineEdit_PortComNum[port] = portField(g, kPortFieldNames[port]);
        grid->addWidget(lineEdit_PortComNum[port], port, 2);
    }
    QStringList levels;
    for (int level = 1; level <= 15; ++level)
        levels << QString::number(level);
    grid->addWidget(label(g, "label_ControlBrightness", QStringLiteral("Control Brightness")), 5, 0);
    comboBox_ControlBrightness = combo(g, "comboBox_ControlBrightness", levels, 15);
    grid->addWidget(comboBox_ControlBrightness, 5, 1);
    grid->addWidget(label(g, "label_PanelLedsOn", QStringLiteral("Panel Leds On")), 6, 0);
    checkBox_PanelLedsOn = named(new QCheckBox(g), "checkBox_PanelLedsOn");
    checkBox_PanelLedsOn->setChecked(true);
    grid->addWidget(checkBox_PanelLedsOn, 6, 1);
    grid->addWidget(label(g, "label_AuxBaudRate", QStringLiteral("Aux Baud Rate")), 9, 0);
    comboBox_AuxBaudRate = combo(g, "comboBox_AuxBaudRate",
                                 {QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"),
                                  QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200")},
                                 10);
    grid->addWidget(comboBox_AuxBaudRate, 9, 1);
    grid->addWidget(label(g, "label_ArcNetBaud", QStringLiteral("ArcNet Baud")), 11, 0);
    comboBox_ArcNetBaud =
        combo(g, "comboBox_ArcNetBaud", {QStringLiteral("312"), QStringLiteral("156"), QStringLiteral("78")}, 3);
    grid->addWidget(comboBox_ArcNetBaud, 11, 1);
    grid->addWidget(label(g, "label_ArcNetMode_2", QStringLiteral("ArcNet Mode")), 12, 0);
    radioButton_NormalAnalog_2 =
        named(new QRadioButton(QStringLiteral("Normal Analog"), g), "radioButton_NormalAnalog_2");
    radioButton_TTL_2 = named(new QRadioButton(QStringLiteral("TTL"), g), "radioButton_TTL_2");
    grid->addWidget(radioButton_NormalAnalog_2, 12, 1);
    grid->addWidget(radioButton_TTL_2, 12, 2);
    label_ProgramStatus = label(g, "label_ProgramStatus", QStringLiteral("Progress"));
    label_ProgramStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progressBar_ProgramStatus = named(new QProgressBar(g), "progressBar_ProgramStatus");
    progressBar_ProgramStatus->setValue(0);
    pushButton_ApplyChanges = named(new QPushButton(QStringLiteral("Apply "), g), "pushButton_ApplyChanges");
    pushButton_ApplyChanges->setEnabled(false);
    grid->addWidget(label_ProgramStatus, 14, 0);
    grid->addWidget(progressBar_ProgramStatus, 14, 1);
    grid->addWidget(pushButton_ApplyChanges, 14, 2);
    hubLayout->addWidget(groupBox_HubSettings);
    hubLayout->addStretch(1);
    tabWidget->addTab(tabHub, QStringLiteral("Hub"));

    comboBox_ArcNetBaud->setCurrentIndex(1);
    comboBox_ControlBrightness->setCurrentIndex(14);
    comboBox_AuxBaudRate->setCurrentIndex(1);
    comboBox_PortMode[3]->setCurrentIndex(0);
    comboBox_PortMode[2]->setCurrentText(QStringLiteral("RS232"));

    // Diagnostics
    tabDiagnostics = named(new QWidget, "tabDiagnostics");
    auto* diagLayout = new QVBoxLayout(tabDiagnostics);
    groupBox_DiagInput = named(new QGroupBox(QStringLiteral("Input Data"), tabDiagnostics), "groupBox_DiagInput");
    auto* inputLayout = new QVBoxLayout(groupBox_DiagInput);
    plainTextEdit_RawData = named(new QPlainTextEdit(groupBox_DiagInput), "plainTextEdit_RawData");
    plainTextEdit_RawData->setReadOnly(true);
    plainTextEdit_RawData->setMaximumBlockCount(20);
    plainTextEdit_RawData->setCenterOnScroll(false);
    inputLayout->addWidget(plainTextEdit_RawData);
    auto* controls = new QHBoxLayout;
    pauseDisplayCheckBox = named(new QCheckBox(QStringLiteral("Pause"), groupBox_DiagInput), "pauseDisplayCheckBox");
    pauseDisplayCheckBox->setLayoutDirection(Qt::RightToLeft);
    clearButton = named(new QPushButton(QStringLiteral("Clear"), groupBox_DiagInput), "clearButton");
    controls->addWidget(pauseDisplayCheckBox);
    controls->addStretch(1);
    controls->addWidget(clearButton);
    inputLayout->addLayout(controls);
    diagLayout->addWidget(groupBox_DiagInput);
    groupBox_Alerts = named(new QGroupBox(QStringLiteral("Alerts"), tabDiagnostics), "groupBox_Alerts");
    auto* alertsLayout = new QVBoxLayout(groupBox_Alerts);
    widget_DeviceAlerts = named(new DeviceAlertsWidget(groupBox_Alerts), "widget_DeviceAlerts");
    alertsLayout->addWidget(widget_DeviceAlerts);
    diagLayout->addWidget(groupBox_Alerts);
    tabWidget->addTab(tabDiagnostics, QStringLiteral("Diagnostics"));

    tabEngineering = named(new QWidget, "tabEngineering");
    tabWidget->addTab(tabEngineering, QStringLiteral("Engineering"));
}

} // namespace gui
