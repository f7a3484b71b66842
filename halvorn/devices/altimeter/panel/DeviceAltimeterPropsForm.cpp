#include "devices/altimeter/panel/DeviceAltimeterPropsForm.h"

#include "application/units/DoubleSpinBoxUnits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace gui {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("DeviceAltimeterProps", text); }

template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QWidget* page(QTabWidget* tabs, const char* name, const char* title)
{
    auto* w = named(new QWidget, name);
    new QFormLayout(w);
    tabs->addTab(w, tr(title));
    return w;
}

QFormLayout* formOf(QWidget* w) { return static_cast<QFormLayout*>(w->layout()); }

QGroupBox* group(QWidget* pageWidget, const char* name, const char* title)
{
    auto* box = named(new QGroupBox(tr(title)), name);
    new QFormLayout(box);
    formOf(pageWidget)->addRow(box);
    return box;
}

QFormLayout* formOf(QGroupBox* box) { return static_cast<QFormLayout*>(box->layout()); }

template <typename T>
T* row(QGroupBox* box, const char* label, T* field)
{
    formOf(box)->addRow(tr(label), field);
    return field;
}

QSpinBox* spin(const char* name, int minimum, int maximum, int step = 1)
{
    auto* box = named(new QSpinBox, name);
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    return box;
}

DoubleSpinBoxUnits* units(const char* name, int decimals, double minimum, double maximum)
{
    auto* box = named(new DoubleSpinBoxUnits(nullptr), name);
    box->setDecimals(decimals);
    box->setRange(minimum, maximum);
    return box;
}

QComboBox* combo(const char* name, std::initializer_list<const char*> items)
{
    auto* box = named(new QComboBox, name);
    for (const char* item : items)
        box->addItem(tr(item));
    return box;
}

// An Apply row: status label, progress bar and the Apply button.
QWidget* applyRow(QWidget* pageWidget, const char* rowName, const char* labelName, const char* barName,
                  const char* buttonName, QLabel*& label, QProgressBar*& bar, QPushButton*& button)
{
    auto* rowWidget = named(new QWidget, rowName);
    auto* layout = new QHBoxLayout(rowWidget);
    layout->addStretch();
    label = named(new QLabel, labelName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar = named(new QProgressBar, barName);
    bar->setValue(0);
    bar->setMaximumWidth(65);
    button = named(new QPushButton(tr("Apply")), buttonName);
    button->setFixedWidth(80);
    button->setEnabled(false);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(button);
    formOf(pageWidget)->addRow(rowWidget);
    return rowWidget;
}

} // namespace

void DeviceAltimeterPropsForm::build(QWidget* panel)
{
    panel->setObjectName(QStringLiteral("DeviceAltimeterProps"));
    auto* top = new QVBoxLayout(panel);
    top->setContentsMargins(0, 0, 0, 0);
    tabWidget = named(new QTabWidget(panel), "tabWidget");
    tabWidget->setMaximumWidth(500);
    top->addWidget(tabWidget);

    tabGeneral = page(tabWidget, "tabGeneral", "General");
    tabConfiguration = page(tabWidget, "tabConfiguration", "Configuration");
    tabSetup = page(tabWidget, "tabSetup", "Setup");
    tabIO = page(tabWidget, "tabIO", "IO");
    tabDisplay = page(tabWidget, "tabDisplay", "Display");
    tabStandalone = page(tabWidget, "tabStandalone", "Standalone");
    tabDiagnostics = page(tabWidget, "tabDiagnostics", "Diagnostics");
    tabEngineering = page(tabWidget, "tabEngineering", "Engineering");

    // General
    groupBox_AltimeterMk2 = group(tabGeneral, "groupBox_AltimeterMk2", "Altimeter");
    lineEdit_ID = row(groupBox_AltimeterMk2, "Device ID", named(new QLineEdit, "lineEdit_ID"));
    lineEdit_Status = row(groupBox_AltimeterMk2, "Status", named(new QLineEdit(tr("Offline")), "lineEdit_Status"));
    lineEdit_FirmwareVersion = row(groupBox_AltimeterMk2, "Firmware Version", named(new QLineEdit, "lineEdit_FirmwareVersion"));
    pushButton_UpdateFirmware = row(groupBox_AltimeterMk2, "", named(new QPushButton(tr("Update...")), "pushButton_UpdateFirmware"));
    for (QLineEdit* e : {lineEdit_ID, lineEdit_Status, lineEdit_FirmwareVersion}) {
        e->setReadOnly(true);
        e->setEnabled(false);
    }
    auto* connection = group(tabGeneral, "groupBox_Connection", "Connection");
    comboBox_ConnPort = row(connection, "Port", named(new QComboBox, "comboBox_ConnPort"));
    comboBox_ConnBaudRate = row(connection, "Baud Rate", named(new QComboBox, "comboBox_ConnBaudRate"));
    auto* data = group(tabGeneral, "groupBox", "Altimeter Data");
    doubleSpinBox_Altitude = row(data, "Altitude", units("doubleSpinBox_Altitude", 3, -100000, 100000));
    doubleSpinBox_Inclination = units("doubleSpinBox_Inclination", 2, -180, 180);
    label_Inclination = named(new QLabel(tr("Inclination")), "label_Inclination");
    formOf(data)->addRow(label_Inclination, doubleSpinBox_Inclination);
    for (QDoubleSpinBox* b : {static_cast<QDoubleSpinBox*>(doubleSpinBox_Altitude),
                              static_cast<QDoubleSpinBox*>(doubleSpinBox_Inclination)}) {
        b->setReadOnly(true);
        b->setEnabled(false);
        b->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
    lineEdit_Name = named(new QLineEdit, "lineEdit_Name");
    lineEdit_Name->setMaxLength(20);
    formOf(tabGeneral)->addRow(tr("Name"), lineEdit_Name);

    // Configuration
    groupBox_SOS = group(tabConfiguration, "groupBox_SOS", "Speed Of Sound");
    doubleSpinBox_VOS = units("doubleSpinBox_VOS", 2, 1400, 1600);
    doubleSpinBox_VOS->setSingleStep(0.01);
    doubleSpinBox_VOS->setValue(1475);
    label_VOS = named(new QLabel(tr("Applied Speed Of Sound")), "label_VOS");
    formOf(groupBox_SOS)->addRow(label_VOS, doubleSpinBox_VOS);
    checkBox_UseDeviceVOS = row(groupBox_SOS, "Use Device SOS Value", named(new QCheckBox, "checkBox_UseDeviceVOS"));
    groupBox_Parameters = group(tabConfiguration, "groupBox_Parameters", "Parameters");
    groupBox_Parameters->setEnabled(false);
    doubleSpinBox_StartRange = row(groupBox_Parameters, "Start Range", units("doubleSpinBox_StartRange", 3, 0, 999));
    doubleSpinBox_LockoutPeriod =
        row(groupBox_Parameters, "Lockout Period", units("doubleSpinBox_LockoutPeriod", 3, 0.001, 100));
    checkBox_FishFilterEnable = row(groupBox_Parameters, "Fish Filter Enabled", named(new QCheckBox, "checkBox_FishFilterEnable"));
    checkBox_PeakDetect = named(new QCheckBox, "checkBox_PeakDetect");
    label_PeakDetect = named(new QLabel(tr("Peak Detect")), "label_PeakDetect");
    formOf(groupBox_Parameters)->addRow(label_PeakDetect, checkBox_PeakDetect);
    checkBox_ScanDataEnable = row(groupBox_Parameters, "Scan Data Enabled", named(new QCheckBox, "checkBox_ScanDataEnable"));
    comboBox_ScanDataFormat = row(groupBox_Parameters, "Scan Data Format", combo("comboBox_ScanDataFormat", {"ASCII", "BASE64"}));
    comboBox_Resolution = row(groupBox_Parameters, "Resolution / Number of Bins",
                              combo("comboBox_Resolution", {"Low", "Medium", "High", "Ultra"}));
    spinBox_BinCount = row(groupBox_Parameters, "", spin("spinBox_BinCount", 0, 1024));
    spinBox_BinCount->setReadOnly(true);
    spinBox_BinCount->setButtonSymbols(QAbstractSpinBox::NoButtons);
    groupBox_Accelerometer = group(tabConfiguration, "groupBox_Accelerometer", "Accelerometer");
    groupBox_Accelerometer->setEnabled(false);
    checkBox_InclinationEnable = row(groupBox_Accelerometer, "Inclination Enabled", named(new QCheckBox, "checkBox_InclinationEnable"));
    checkBox_SlantCorrection = row(groupBox_Accelerometer, "Slant Correction", named(new QCheckBox, "checkBox_SlantCorrection"));
    groupBox_BoardInfo = group(tabConfiguration, "groupBox_BoardInfo", "Board Info");
    plainTextEdit_dspInfo = row(groupBox_BoardInfo, "DSP", named(new QPlainTextEdit, "plainTextEdit_dspInfo"));
    plainTextEdit_soapInfo = row(groupBox_BoardInfo, "SOAP", named(new QPlainTextEdit, "plainTextEdit_soapInfo"));
    for (QPlainTextEdit* e : {plainTextEdit_dspInfo, plainTextEdit_soapInfo}) {
        e->setReadOnly(true);
        e->setMaximumHeight(20);
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    widget_Programming_2 = applyRow(tabConfiguration, "widget_Programming_2", "label_ProgramStatus_4",
                                    "progressBar_ProgramStatus_4", "pushButton_ApplyChanges_2", label_ProgramStatus_4,
                                    progressBar_ProgramStatus_4, pushButton_ApplyChanges_2);

    // Setup
    radioButton_ch1 = named(new QRadioButton(tr("Channel 0")), "radioButton_ch1");
    radioButton_ch2 = named(new QRadioButton(tr("Channel 1")), "radioButton_ch2");
    radioButton_ch1->setChecked(true);
    auto* channels = named(new QWidget, "widget_ChannelRadioButtons");
    auto* channelRow = new QHBoxLayout(channels);
    channelRow->addWidget(radioButton_ch1);
    channelRow->addWidget(radioButton_ch2);
    lineEdit_SerialNo = named(new QLineEdit, "lineEdit_SerialNo");
    lineEdit_SerialNo->setReadOnly(true);
    formOf(tabSetup)->addRow(channels, lineEdit_SerialNo);
    // A channel's settings: every spin box starts read-only, the panel opens them.
    const auto channelSpin = [](const char* name, int minimum, int maximum, int value, int step = 1) {
        QSpinBox* box = spin(name, minimum, maximum, step);
        box->setValue(value);
        box->setMinimumWidth(87);
        box->setReadOnly(true);
        return box;
    };
    const auto labelled = [](QGroupBox* box, QLabel*& label, const char* labelName, const char* text, QSpinBox* field) {
        label = named(new QLabel(tr(text)), labelName);
        formOf(box)->addRow(label, field);
        return field;
    };
    groupBox_TransmitterDDS = group(tabSetup, "groupBox_TransmitterDDS", "Transmitter DDS");
    spinBox_StartFreq = row(groupBox_TransmitterDDS, "Start Frequency", channelSpin("spinBox_StartFreq", 100, 2000000, 100, 100));
    spinBox_EndFreq = row(groupBox_TransmitterDDS, "End Frequency", channelSpin("spinBox_EndFreq", 100, 2000000, 100, 100));
    spinBox_PulseLen = row(groupBox_TransmitterDDS, "Pulse Length", channelSpin("spinBox_PulseLen", 10, 500, 500));
    groupBox_ReceiverFilter = group(tabSetup, "groupBox_ReceiverFilter", "Receiver Filter");
    spinBox_FiltStartFreq =
        row(groupBox_ReceiverFilter, "Start Frequency", channelSpin("spinBox_FiltStartFreq", 100, 2000000, 100, 100));
    spinBox_FiltEndFreq = row(groupBox_ReceiverFilter, "End Frequency", channelSpin("spinBox_FiltEndFreq", 100, 2000000, 10000, 100));
    spinBox_FiltLength = row(groupBox_ReceiverFilter, "Filter Length", channelSpin("spinBox_FiltLength", 1, 500, 500));
    spinBox_FiltAlphaShading =
        row(groupBox_ReceiverFilter, "Alpha Shading", channelSpin("spinBox_FiltAlphaShading", 0, 1000, 100));
    groupBox_Transmitter = group(tabSetup, "groupBox_Transmitter", "Transmitter Pulse");
    checkBox_AutoDutyCycle = row(groupBox_Transmitter, "Auto Duty Cycle", named(new QCheckBox, "checkBox_AutoDutyCycle"));
    spinBox_DutyCycle = row(groupBox_Transmitter, "Duty Cycle", channelSpin("spinBox_DutyCycle", 1, 16, 10));
    groupBox_TVG = group(tabSetup, "groupBox_TVG", "TVG");
    checkBox_AutoTVG = row(groupBox_TVG, "Auto TVG", named(new QCheckBox, "checkBox_AutoTVG"));
    spinBox_TVGSlope = row(groupBox_TVG, "Slope %", channelSpin("spinBox_TVGSlope", 0, 100, 80));
    groupBox_Gain = group(tabSetup, "groupBox_Gain", "Gain ");
    checkBox_AGCEnabled = row(groupBox_Gain, "AGC Enabled", named(new QCheckBox, "checkBox_AGCEnabled"));
    spinBox_AGCMin = row(groupBox_Gain, "AGC Min", channelSpin("spinBox_AGCMin", 0, 255, 80));
    spinBox_AGCMax = row(groupBox_Gain, "AGC Max", channelSpin("spinBox_AGCMax", 0, 255, 80));
    spinBox_AGCSetpoint = row(groupBox_Gain, "AGC Setpoint", channelSpin("spinBox_AGCSetpoint", 0, 255, 80));
    spinBox_AGCGain = row(groupBox_Gain, "AGC Gain", channelSpin("spinBox_AGCGain", 0, 255, 80));
    spinBox_AGCMinTxDuty = row(groupBox_Gain, "AGC Min Tx Duty", channelSpin("spinBox_AGCMinTxDuty", 1, 16, 8));
    groupBox_MatchFilter = group(tabSetup, "groupBox_MatchFilter", "Match Filter");
    groupBox_MatchFilter->setAlignment(Qt::AlignLeft);
    spinBox_MACBlocks = row(groupBox_MatchFilter, "MAC Blocks", channelSpin("spinBox_MACBlocks", 1, 32, 32));
    spinBox_MACBlocks->setButtonSymbols(QAbstractSpinBox::NoButtons);
    groupBox_Receiver = group(tabSetup, "groupBox_Receiver", "Receiver");
    spinBox_Threshold = row(groupBox_Receiver, "Threshold", channelSpin("spinBox_Threshold", 0, 255, 80));
    spinBox_RxDetWidth = row(groupBox_Receiver, "Rx Det Width", channelSpin("spinBox_RxDetWidth", 1, 500, 80));
    spinBox_RxDetOffset = row(groupBox_Receiver, "Rx Det Offset", channelSpin("spinBox_RxDetOffset", -500, 500, 80));
    spinBox_RxDetTimeout = row(groupBox_Receiver, "Rx Det Timeout", channelSpin("spinBox_RxDetTimeout", 0, 250, 80));
    spinBox_RSSIOffsetA = labelled(groupBox_Receiver, label_RSSIOffsetA, "label_RSSIOffsetA", "RSSI Offset A",
                                   channelSpin("spinBox_RSSIOffsetA", 0, 255, 80));
    spinBox_RSSIOffsetB = labelled(groupBox_Receiver, label_RSSIOffsetB, "label_RSSIOffsetB", "RSSI Offset B",
                                   channelSpin("spinBox_RSSIOffsetB", 0, 255, 80));
    spinBox_RSSIGainA = labelled(groupBox_Receiver, label_RSSIGainA, "label_RSSIGainA", "RSSI Gain A",
                                 channelSpin("spinBox_RSSIGainA", 0, 255, 80));
    spinBox_RSSIGainB = labelled(groupBox_Receiver, label_RSSIGainB, "label_RSSIGainB", "RSSI Gain B",
                                 channelSpin("spinBox_RSSIGainB", 0, 255, 80));
    toolButton_LoadConfig = named(new QToolButton, "toolButton_LoadConfig");
    toolButton_LoadConfig->setText(tr("Load Config"));
    toolButton_LoadConfig->setIcon(QIcon(QStringLiteral(":/icons/appbar.folder.open.png")));
    toolButton_SaveConfig = named(new QToolButton, "toolButton_SaveConfig");
    toolButton_SaveConfig->setText(tr("Save Config"));
    toolButton_SaveConfig->setIcon(QIcon(QStringLiteral(":/icons/appbar.save.png")));
    auto* loadSave = new QHBoxLayout;
    for (QToolButton* button : {toolButton_LoadConfig, toolButton_SaveConfig}) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setEnabled(false);
        loadSave->addWidget(button);
    }
    loadSave->addStretch(1);
    formOf(tabSetup)->addRow(loadSave);
    widget_Programming = applyRow(tabSetup, "widget_Programming", "label_ProgramStatus", "progressBar_ProgramStatus",
                                  "pushButton_ApplyChanges", label_ProgramStatus, progressBar_ProgramStatus,
                                  pushButton_ApplyChanges);

    // IO
    auto* line = group(tabIO, "groupBox_SerialLine", "Serial Line");
    comboBox_PhyMode = row(line, "Physical Mode", combo("comboBox_PhyMode", {"RS-232", "RS-485", "TTL Interrogate"}));
    comboBox_BaudRate = row(line, "Baud Rate", named(new QComboBox, "comboBox_BaudRate"));
    comboBox_Parity = row(line, "Parity", combo("comboBox_Parity", {"None", "Odd", "Even"}));
    widget_Programming_3 = applyRow(tabIO, "widget_Programming_3", "label_ProgramStatus_3", "progressBar_ProgramStatus_3",
                                    "pushButton_ApplyChanges_3", label_ProgramStatus_3, progressBar_ProgramStatus_3,
                                    pushButton_ApplyChanges_3);

    // Display
    auto* display = group(tabDisplay, "groupBox_Display", "Display");
    checkBox_ScanData = row(display, "Display Scan Data", named(new QCheckBox, "checkBox_ScanData"));
    checkBox_AltitudeLine = row(display, "Altitude Line", named(new QCheckBox, "checkBox_AltitudeLine"));
    checkBox_AltitudeLineAsPoints = row(display, "As Points", named(new QCheckBox, "checkBox_AltitudeLineAsPoints"));
    pushButton_resetAltiData = row(display, "", named(new QPushButton(tr("Reset Data")), "pushButton_resetAltiData"));

    // Standalone
    auto* standalone = group(tabStandalone, "groupBox_StringOptions", "Output");
    comboBox_OutputFormat = row(standalone, "Output Format",
                                combo("comboBox_OutputFormat", {"2P2", "2P3", "3P2", "3P3", "Bathy", "NMEA $KADBT", "TSS",
                                                                 "POM", "NMEA $SDDBT", "LAN Interrogate", "DLE Interrogate"}));
    doubleSpinBox_EndRange = row(standalone, "End Range", units("doubleSpinBox_EndRange", 3, 0.1, 100));
    doubleSpinBox_InterrogateRate = row(standalone, "Interrogate Rate", named(new QDoubleSpinBox, "doubleSpinBox_InterrogateRate"));
    doubleSpinBox_InterrogateRate->setDecimals(0);
    doubleSpinBox_InterrogateRate->setRange(100, 5000);
    widget_Programming_4 = applyRow(tabStandalone, "widget_Programming_4", "label_ProgramStatus_5",
                                    "progressBar_ProgramStatus_5", "pushButton_ApplyChanges_4", label_ProgramStatus_5,
                                    progressBar_ProgramStatus_5, pushButton_ApplyChanges_4);

    // Diagnostics
    plainTextEdit_RawAltimeter = named(new QPlainTextEdit, "plainTextEdit_RawAltimeter");
    plainTextEdit_RawAltimeter->setReadOnly(true);
    formOf(tabDiagnostics)->addRow(plainTextEdit_RawAltimeter);
    pauseDisplayCheckBox = named(new QCheckBox(tr("Pause")), "pauseDisplayCheckBox");
    clearButton = named(new QPushButton(tr("Clear")), "clearButton");
    formOf(tabDiagnostics)->addRow(pauseDisplayCheckBox, clearButton);

    // Engineering
    groupBox_AltimeterMk2Settings = named(new QGroupBox(tr("Altimeter MK2 Settings")), "groupBox_AltimeterMk2Settings");
    groupBox_AltimeterMk2Settings->setEnabled(false);
    auto* activeRow = new QGridLayout(groupBox_AltimeterMk2Settings);
    auto* activeLabel = named(new QLabel(tr("Set Active Channel")), "label_ActiveCh");
    activeLabel->setMinimumWidth(80);
    activeLabel->setMaximumWidth(100);
    radioButton_ActiveCh0 = named(new QRadioButton(tr("Ch0")), "radioButton_ActiveCh0");
    radioButton_ActiveCh1 = named(new QRadioButton(tr("Ch1")), "radioButton_ActiveCh1");
    radioButton_ActiveCh0->setChecked(true);
    activeRow->addWidget(activeLabel, 0, 0);
    activeRow->addWidget(radioButton_ActiveCh0, 0, 1);
    activeRow->addWidget(radioButton_ActiveCh1, 0, 2);
    activeRow->setColumnStretch(3, 1);
    formOf(tabEngineering)->addRow(groupBox_AltimeterMk2Settings);
    groupBox_Calibration = named(new QGroupBox(tr("Calibration Data")), "groupBox_Calibration");
    groupBox_Calibration->setEnabled(false);
    groupBox_Calibration->setMinimumHeight(100);
    auto* calibration = new QVBoxLayout(groupBox_Calibration);
    calibration->setContentsMargins(calibration->contentsMargins().left(), 6, calibration->contentsMargins().right(),
                                    calibration->contentsMargins().bottom());
    tableWidget_Calibration = named(new QTableWidget(2, 3), "tableWidget_Calibration");
    tableWidget_Calibration->setEnabled(false);
    tableWidget_Calibration->setHorizontalHeaderLabels({tr("Adc Channel"), tr("Value"), tr("Quality")});
    tableWidget_Calibration->setItem(0, 1, new QTableWidgetItem);
    tableWidget_Calibration->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableWidget_Calibration->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableWidget_Calibration->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    tableWidget_Calibration->horizontalHeader()->setMinimumSectionSize(31);
    tableWidget_Calibration->horizontalHeader()->setDefaultSectionSize(130);
    tableWidget_Calibration->horizontalHeader()->setStretchLastSection(true);
    tableWidget_Calibration->verticalHeader()->setMinimumSectionSize(22);
    tableWidget_Calibration->verticalHeader()->setDefaultSectionSize(27);
    checkBox_isCalibrated = named(new QCheckBox(tr("Is Calibrated")), "checkBox_isCalibrated");
    checkBox_isCalibrated->setEnabled(false);
    checkBox_isCalibrated->setCheckable(false);
    calibration->addWidget(tableWidget_Calibration);
    calibration->addWidget(checkBox_isCalibrated);
    formOf(tabEngineering)->addRow(groupBox_Calibration);
    pushButton_Reboot = named(new QPushButton(tr("Reboot")), "pushButton_Reboot");
    pushButton_RestoreFactory = named(new QPushButton(tr("Restore Factory Defaults")), "pushButton_RestoreFactory");
    formOf(tabEngineering)->addRow(pushButton_Reboot, pushButton_RestoreFactory);
}

} // namespace gui
