/*
 * Builds the altimeter panel's whole widget tree in code and stores pointers to the controls in
 * the form's members. The helpers at the top each make one kind of piece, give it an object name
 * and hang it in a QFormLayout; build() calls them page by page, from General to Engineering. Most
 * widgets are created without a parent and gain one when their layout row is added, so the panel
 * ends up owning them and the pointers live as long as it does. Nothing is connected here: build()
 * only sets ranges, starting values and the enabled or read-only state, and the panel class takes
 * over from there. Ranges are set before values, since Qt's spin boxes clamp a value to the range
 * in force at that moment.
 */
#include "devices/altimeter/panel/DeviceAltimeterPropsForm.h"

#include "application/units/DoubleSpinBoxUnits.h"
#include "framework/alerts/DeviceAlertsWidget.h"
#include "widgets/ColourButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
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

// A free function has no class context, so the context is named by hand. It must stay equal to the
// panel's class name, or translations filed under that class are no longer found for these texts.
QString tr(const char* text) { return QCoreApplication::translate("DeviceAltimeterProps", text); }

// Returns the widget with its concrete type, so that creation, naming and assignment to a typed
// form member fit in one expression.
template <typename T>
T* named(T* widget, const char* name)
{
    // The names are more than labels: the panel's slots such as on_pushButton_ApplyChanges_clicked
    // follow Qt's connect-by-name pattern, which looks for a child of exactly that name. Style
    // sheets and findChild use them too, so rename with care and keep each name unique within the
    // panel.
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Gives the new page an empty QFormLayout before adding it. group(), formOf() and applyRow() count
// on that layout being there.
QWidget* page(QTabWidget* tabs, const char* name, const char* title)
{
    auto* w = named(new QWidget, name);
    new QFormLayout(w);
    // Tabs appear in the order of these calls, and the tab widget becomes the page's parent.
    tabs->addTab(w, tr(title));
    return w;
}

// The cast is unchecked, so it holds only for widgets whose layout was created as a QFormLayout:
// those from page() and group(), and frame_IO. Boxes built by hand with a vertical or grid layout
// must not be passed here.
QFormLayout* formOf(QWidget* w) { return static_cast<QFormLayout*>(w->layout()); }

// Adds a titled box as a row across both columns of the parent's form. The parent may be a page, a
// frame or another group, as with the plot options inside the display settings, provided it
// already has a QFormLayout.
QGroupBox* group(QWidget* parentWidget, const char* name, const char* title)
{
    auto* box = named(new QGroupBox(tr(title)), name);
    new QFormLayout(box);
    static_cast<QFormLayout*>(parentWidget->layout())->addRow(box);
    return box;
}

QFormLayout* formOf(QGroupBox* box) { return static_cast<QFormLayout*>(box->layout()); }

// Qt creates the label from the text, and the form keeps no pointer to it. Where a label needs to
// be reached on its own, for instance to be hidden with its field, the row is built by hand with a
// named QLabel instead.
template <typename T>
T* row(QGroupBox* box, const char* label, T* field)
{
    formOf(box)->addRow(tr(label), field);
    return field;
}

// A new spin box holds 0, so setting a range above that moves it to the minimum: with 100 to
// 2000000 it starts at 100 until a value is set.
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
    // Decimals come before the range because QDoubleSpinBox rounds its limits to the current
    // precision. At the default two decimals a minimum of 0.001 would round to 0.00 and so let
    // zero in.
    box->setDecimals(decimals);
    box->setRange(minimum, maximum);
    return box;
}

// The order of the items fixes their indices, and the first item becomes the current one. Insert
// or reorder entries only together with the code that reads or sets the index.
QComboBox* combo(const char* name, std::initializer_list<const char*> items)
{
    auto* box = named(new QComboBox, name);
    for (const char* item : items)
        box->addItem(tr(item));
    return box;
}

// An Apply row: status label, progress bar and the Apply button.
QWidget* applyRow(QWidget* parentWidget, const char* rowName, const char* labelName, const char* barName,
                  const char* buttonName, QLabel*& label, QProgressBar*& bar, QPushButton*& button)
{
    // The label, bar and button come back through reference parameters, so one helper can fill
    // four separate sets of form members.
    auto* rowWidget = named(new QWidget, rowName);
    auto* layout = new QHBoxLayout(rowWidget);
    // The leading stretch takes the spare width and keeps the three widgets at the right edge.
    layout->addStretch();
    label = named(new QLabel, labelName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar = named(new QProgressBar, barName);
    // A fresh QProgressBar has no value at all and shows no percentage; setting 0 makes it start
    // as a visible 0 %.
    bar->setValue(0);
    bar->setMaximumWidth(65);
    button = named(new QPushButton(tr("Apply")), buttonName);
    button->setFixedWidth(80);
    // Nothing has been edited yet, so there is nothing to apply.
    button->setEnabled(false);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(button);
    static_cast<QFormLayout*>(parentWidget->layout())->addRow(rowWidget);
    // The row is returned as one widget, so the label, bar and button can be shown or hidden
    // together.
    return rowWidget;
}

} // namespace

// Call it once, on a panel that has no layout yet: Qt refuses a second layout on the same widget.
// The form's pointers may be used only after it returns, and not after the panel is destroyed.
void DeviceAltimeterPropsForm::build(QWidget* panel)
{
    panel->setObjectName(QStringLiteral("DeviceAltimeterProps"));
    auto* top = new QVBoxLayout(panel);
    top->setContentsMargins(0, 0, 0, 0);
    tabWidget = named(new QTabWidget(panel), "tabWidget");
    tabWidget->setMaximumWidth(500);
    top->addWidget(tabWidget);

    // All pages are created first, which settles the tab order apart from the order in which they
    // are filled. QTabWidget::removeTab takes a page out without deleting it, so pointers to
    // controls on a page removed that way remain valid.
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
    // The text shown until a first status is set.
    lineEdit_Status = row(groupBox_AltimeterMk2, "Status", named(new QLineEdit(tr("Offline")), "lineEdit_Status"));
    lineEdit_FirmwareVersion = row(groupBox_AltimeterMk2, "Firmware Version", named(new QLineEdit, "lineEdit_FirmwareVersion"));
    pushButton_UpdateFirmware = row(groupBox_AltimeterMk2, "", named(new QPushButton(tr("Update...")), "pushButton_UpdateFirmware"));
    // These fields only show values. Read-only stops typing, and disabling also greys them and
    // takes them out of the tab order; should a field be enabled later, it still cannot be edited.
    for (QLineEdit* e : {lineEdit_ID, lineEdit_Status, lineEdit_FirmwareVersion}) {
        e->setReadOnly(true);
        e->setEnabled(false);
    }
    auto* connection = group(tabGeneral, "groupBox_Connection", "Connection");
    // Both halves of this row are labels kept in the form, so the sonar row can be shown or hidden
    // apart from the port and baud rate rows below.
    label_SonarDevice = named(new QLabel(tr("Lumora Device")), "label_SonarDevice");
    label_SonarDeviceID = named(new QLabel, "label_SonarDeviceID");
    label_SonarDevice->setEnabled(false);
    label_SonarDeviceID->setEnabled(false);
    formOf(connection)->addRow(label_SonarDevice, label_SonarDeviceID);
    label_DevPort = named(new QLabel(tr("Port")), "label_DevPort");
    // Left empty, as are the baud rates below: the choices are not known while the form is being
    // built, and the panel has fillPortCombo for the ports.
    comboBox_ConnPort = named(new QComboBox, "comboBox_ConnPort");
    comboBox_ConnPort->setMaxVisibleItems(20);
    formOf(connection)->addRow(label_DevPort, comboBox_ConnPort);
    label_DevBaudRate = named(new QLabel(tr("Baud Rate")), "label_DevBaudRate");
    comboBox_ConnBaudRate = named(new QComboBox, "comboBox_ConnBaudRate");
    comboBox_ConnBaudRate->setMaxVisibleItems(20);
    formOf(connection)->addRow(label_DevBaudRate, comboBox_ConnBaudRate);
    auto* data = group(tabGeneral, "groupBox", "Altimeter Data");
    // The limits are wide because a spin box clamps whatever it is given: a reading of 120000
    // would be displayed as 100000.
    doubleSpinBox_Altitude = row(data, "Altitude", units("doubleSpinBox_Altitude", 3, -100000, 100000));
    doubleSpinBox_Inclination = units("doubleSpinBox_Inclination", 2, -180, 180);
    label_Inclination = named(new QLabel(tr("Inclination")), "label_Inclination");
    formOf(data)->addRow(label_Inclination, doubleSpinBox_Inclination);
    // Spin boxes serve here as formatted number displays, so they are read-only, disabled and
    // without arrows. Code can still set their value.
    for (QDoubleSpinBox* b : {static_cast<QDoubleSpinBox*>(doubleSpinBox_Altitude),
                              static_cast<QDoubleSpinBox*>(doubleSpinBox_Inclination)}) {
        b->setReadOnly(true);
        b->setEnabled(false);
        b->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
    lineEdit_Name = named(new QLineEdit, "lineEdit_Name");
    // QLineEdit cuts longer text to this length, whether it is typed or set from code.
    lineEdit_Name->setMaxLength(20);
    // Added to the page's own form after the groups, so the name stands at the bottom of the page
    // outside any box.
    formOf(tabGeneral)->addRow(tr("Name"), lineEdit_Name);

    // Configuration
    groupBox_SOS = group(tabConfiguration, "groupBox_SOS", "Speed Of Sound");
    groupBox_SOS->setMinimumHeight(50);
    doubleSpinBox_VOS = units("doubleSpinBox_VOS", 2, 1400, 1600);
    doubleSpinBox_VOS->setSingleStep(0.01);
    // Works only because units() has already set 1400 to 1600. Under the default range of a
    // QDoubleSpinBox, which ends at 99.99, the value would be clamped to 99.99.
    doubleSpinBox_VOS->setValue(1475);
    doubleSpinBox_VOS->setSuffix(QStringLiteral(" m/s"));
    label_VOS = named(new QLabel(tr("Applied Speed Of Sound")), "label_VOS");
    formOf(groupBox_SOS)->addRow(label_VOS, doubleSpinBox_VOS);
    checkBox_UseDeviceVOS = named(new QCheckBox, "checkBox_UseDeviceVOS");
    label_UseDeviceVOS = named(new QLabel(tr("Use Device SOS Value")), "label_UseDeviceVOS");
    formOf(groupBox_SOS)->addRow(label_UseDeviceVOS, checkBox_UseDeviceVOS);
    groupBox_Parameters = group(tabConfiguration, "groupBox_Parameters", "Parameters");
    // Disabling the box disables all the controls in it without touching their own state, so a
    // single setEnabled(true) opens them again.
    groupBox_Parameters->setEnabled(false);
    doubleSpinBox_StartRange = row(groupBox_Parameters, "Start Range", units("doubleSpinBox_StartRange", 3, 0, 999));
    // The minimum is one millimetre, not zero, so a lockout of nothing cannot be entered.
    doubleSpinBox_LockoutPeriod =
        row(groupBox_Parameters, "Lockout Period", units("doubleSpinBox_LockoutPeriod", 3, 0.001, 100));
    // The arrows move by a centimetre while the three decimals still allow millimetres to be
    // typed: from 0.030 one step up gives 0.040, and 0.035 can be entered by hand.
    for (DoubleSpinBoxUnits* box : {doubleSpinBox_StartRange, doubleSpinBox_LockoutPeriod}) {
        box->setSingleStep(0.01);
        box->setSuffix(QStringLiteral(" m"));
    }
    doubleSpinBox_LockoutPeriod->setValue(0.03);
    checkBox_FishFilterEnable = row(groupBox_Parameters, "Fish Filter Enabled", named(new QCheckBox, "checkBox_FishFilterEnable"));
    checkBox_OptimiseForRange = named(new QCheckBox, "checkBox_OptimiseForRange");
    label_OptimiseForRange = named(new QLabel(tr("Optimise for Range")), "label_OptimiseForRange");
    formOf(groupBox_Parameters)->addRow(label_OptimiseForRange, checkBox_OptimiseForRange);
    checkBox_PeakDetect = named(new QCheckBox, "checkBox_PeakDetect");
    label_PeakDetect = named(new QLabel(tr("Peak Detect")), "label_PeakDetect");
    formOf(groupBox_Parameters)->addRow(label_PeakDetect, checkBox_PeakDetect);
    checkBox_ScanDataEnable = row(groupBox_Parameters, "Scan Data Enabled", named(new QCheckBox, "checkBox_ScanDataEnable"));
    comboBox_ScanDataFormat = row(groupBox_Parameters, "Scan Data Format", combo("comboBox_ScanDataFormat", {"ASCII", "BASE64"}));
    comboBox_Resolution = row(groupBox_Parameters, "Resolution / Number of Bins",
                              combo("comboBox_Resolution", {"Low", "Medium", "High", "Ultra"}));
    // Stands under the resolution choice and shares its label. It is a display for the number of
    // bins, so it is read-only and has no arrows; a count above 1024 would be shown as 1024.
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
    // Each box is about one line high and has no scroll bars, so further lines are held in the
    // text but are out of view.
    for (QPlainTextEdit* e : {plainTextEdit_dspInfo, plainTextEdit_soapInfo}) {
        e->setReadOnly(true);
        e->setMaximumHeight(20);
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The numbers in the names do not run in step: this row pairs widget 2 and button 2 with label
    // 4 and bar 4, and the Standalone page pairs widget 4 and button 4 with label 5 and bar 5. Go
    // by the page when picking members, not by the suffix.
    widget_Programming_2 = applyRow(tabConfiguration, "widget_Programming_2", "label_ProgramStatus_4",
                                    "progressBar_ProgramStatus_4", "pushButton_ApplyChanges_2", label_ProgramStatus_4,
                                    progressBar_ProgramStatus_4, pushButton_ApplyChanges_2);

    // Setup
    radioButton_ch1 = named(new QRadioButton(tr("Channel 0")), "radioButton_ch1");
    radioButton_ch2 = named(new QRadioButton(tr("Channel 1")), "radioButton_ch2");
    radioButton_ch1->setChecked(true);
    widget_ChannelRadioButtons = named(new QWidget, "widget_ChannelRadioButtons");
    widget_ChannelRadioButtons->setEnabled(false);
    auto* channelRow = new QHBoxLayout(widget_ChannelRadioButtons);
    // Radio buttons exclude one another among siblings of the same parent. Sharing this frame
    // makes the two a pair of their own, independent of the other radio buttons in the panel.
    auto* channelFrame = named(new QFrame, "frame_Channel");
    channelFrame->setMinimumWidth(100);
    auto* channelButtons = new QHBoxLayout(channelFrame);
    channelButtons->setContentsMargins(0, 0, 0, 0);
    channelButtons->setSpacing(3);
    label_Chan = named(new QLabel(tr("Chan")), "label_Chan");
    label_Chan->setFixedWidth(36);
    lineEdit_Chan = named(new QLineEdit, "lineEdit_Chan");
    lineEdit_Chan->setFixedWidth(50);
    lineEdit_Chan->setReadOnly(true);
    // The list type is spelled out because the pointers have different classes, from which no
    // common element type can be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{radioButton_ch1, radioButton_ch2, label_Chan, lineEdit_Chan})
        channelButtons->addWidget(w);
    channelRow->addWidget(channelFrame);
    channelRow->addStretch(1);
    frame_serialNumber = named(new QFrame, "frame_serialNumber");
    frame_serialNumber->setEnabled(false);
    auto* serialRow = new QHBoxLayout(frame_serialNumber);
    serialRow->addStretch(1);
    serialRow->addWidget(named(new QLabel(tr("Serial No.")), "label_SerialNo"));
    lineEdit_SerialNo = named(new QLineEdit, "lineEdit_SerialNo");
    lineEdit_SerialNo->setReadOnly(true);
    lineEdit_SerialNo->setMinimumWidth(100);
    lineEdit_SerialNo->setMaximumWidth(120);
    serialRow->addWidget(lineEdit_SerialNo);
    // The channel choice takes the label column and the serial number the field column, which puts
    // them side by side in one row.
    formOf(tabSetup)->addRow(widget_ChannelRadioButtons, frame_serialNumber);
    // A channel's settings: every spin box starts read-only, the panel opens them.
    const auto channelSpin = [](const char* name, int minimum, int maximum, int value, int step = 1) {
        QSpinBox* box = spin(name, minimum, maximum, step);
        // The starting value has to lie within the range just set, or it is clamped. These are
        // placeholders to be replaced once real settings are loaded.
        box->setValue(value);
        box->setMinimumWidth(87);
        // Read-only blocks typing and the arrows but not setValue, so the panel can show a
        // channel's settings while the user is still kept from changing them.
        box->setReadOnly(true);
        return box;
    };
    // Does the work of row(), but hands the label back through a reference so that the form keeps
    // it next to its field.
    const auto labelled = [](QGroupBox* box, QLabel*& label, const char* labelName, const char* text, QSpinBox* field) {
        label = named(new QLabel(tr(text)), labelName);
        formOf(box)->addRow(label, field);
        return field;
    };
    groupBox_TransmitterDDS = group(tabSetup, "groupBox_TransmitterDDS", "Transmitter DDS");
    // The last two arguments are the starting value and the step, in that order, after the range.
    // Here both are 100, so the box starts at its minimum and the arrows go from 100 to 200;
    // leaving out the fifth gives a step of 1.
    spinBox_StartFreq = row(groupBox_TransmitterDDS, "Start Frequency", channelSpin("spinBox_StartFreq", 100, 2000000, 100, 100));
    spinBox_EndFreq = row(groupBox_TransmitterDDS, "End Frequency", channelSpin("spinBox_EndFreq", 100, 2000000, 100, 100));
    spinBox_PulseLen = row(groupBox_TransmitterDDS, "Pulse Length", channelSpin("spinBox_PulseLen", 10, 500, 500));
    groupBox_ReceiverFilter = group(tabSetup, "groupBox_ReceiverFilter", "Receiver Filter");
    spinBox_FiltStartFreq =
        row(groupBox_ReceiverFilter, "Start Frequency", channelSpin("spinBox_FiltStartFreq", 100, 2000000, 100, 100));
    // The starting value of 10000 differs from the minimum, so the filter begins with a band from
    // 100 to 10000.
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
    // The panel maps these boxes to 32-bit integer fields of the channel record, so the range here
    // is the narrower limit: 300 passed to setValue would show as 255. If a field may hold more,
    // widen its range here.
    spinBox_AGCMin = row(groupBox_Gain, "AGC Min", channelSpin("spinBox_AGCMin", 0, 255, 80));
    spinBox_AGCMax = row(groupBox_Gain, "AGC Max", channelSpin("spinBox_AGCMax", 0, 255, 80));
    spinBox_AGCSetpoint = row(groupBox_Gain, "AGC Setpoint", channelSpin("spinBox_AGCSetpoint", 0, 255, 80));
    spinBox_AGCGain = row(groupBox_Gain, "AGC Gain", channelSpin("spinBox_AGCGain", 0, 255, 80));
    // Uses the same 1 to 16 scale as the duty cycle in the transmitter group; keep the two ranges
    // equal.
    spinBox_AGCMinTxDuty = row(groupBox_Gain, "AGC Min Tx Duty", channelSpin("spinBox_AGCMinTxDuty", 1, 16, 8));
    groupBox_MatchFilter = group(tabSetup, "groupBox_MatchFilter", "Match Filter");
    groupBox_MatchFilter->setAlignment(Qt::AlignLeft);
    spinBox_MACBlocks = row(groupBox_MatchFilter, "MAC Blocks", channelSpin("spinBox_MACBlocks", 1, 32, 32));
    spinBox_MACBlocks->setButtonSymbols(QAbstractSpinBox::NoButtons);
    groupBox_Receiver = group(tabSetup, "groupBox_Receiver", "Receiver");
    spinBox_Threshold = row(groupBox_Receiver, "Threshold", channelSpin("spinBox_Threshold", 0, 255, 80));
    spinBox_RxDetWidth = row(groupBox_Receiver, "Rx Det Width", channelSpin("spinBox_RxDetWidth", 1, 500, 80));
    // The only channel setting with a signed range, so the value may fall on either side of zero.
    spinBox_RxDetOffset = row(groupBox_Receiver, "Rx Det Offset", channelSpin("spinBox_RxDetOffset", -500, 500, 80));
    spinBox_RxDetTimeout = row(groupBox_Receiver, "Rx Det Timeout", channelSpin("spinBox_RxDetTimeout", 0, 250, 80));
    // The four RSSI rows go through labelled(), since the form keeps their labels and they can
    // then be hidden together with their fields.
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
    // This layout has no parent yet, and neither have the buttons put in it. Adding it to the
    // page's form below gives both an owner, so that call must not be dropped.
    auto* loadSave = new QHBoxLayout;
    for (QToolButton* button : {toolButton_LoadConfig, toolButton_SaveConfig}) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setEnabled(false);
        loadSave->addWidget(button);
    }
    loadSave->addStretch(1);
    formOf(tabSetup)->addRow(loadSave);
    // Added last, so it stays at the bottom of the page below the settings it applies.
    widget_Programming = applyRow(tabSetup, "widget_Programming", "label_ProgramStatus", "progressBar_ProgramStatus",
                                  "pushButton_ApplyChanges", label_ProgramStatus, progressBar_ProgramStatus,
                                  pushButton_ApplyChanges);

    // IO: everything in one frame, disabled until the unit has reported its configuration.
    frame_IO = named(new QFrame, "frame_IO");
    frame_IO->setEnabled(false);
    // The frame is not made by page() or group(), so it needs its form layout here. Without it,
    // the casts in group() and applyRow() would yield a null layout and adding a row would crash.
    new QFormLayout(frame_IO);
    formOf(tabIO)->addRow(frame_IO);
    auto* uart = group(frame_IO, "groupBox_UART", "UART Settings");
    comboBox_PhyMode = row(uart, "Physical Mode", combo("comboBox_PhyMode", {"RS-232", "RS-485", "TTL Interrogate"}));
    comboBox_UARTBaud = row(uart, "Baud Rate",
                            combo("comboBox_UARTBaud", {"2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
    // Index 2 is the third entry, 9600.
    comboBox_UARTBaud->setCurrentIndex(2);
    // The index is not the setting itself: index 0 stands for one stop bit and index 1 for two.
    comboBox_UARTStopBits = row(uart, "Stop Bits", combo("comboBox_UARTStopBits", {"1", "2"}));
    comboBox_UARTParity = row(uart, "Parity", combo("comboBox_UARTParity", {"None", "Odd", "Even"}));
    checkBox_RS485TerminationEnable =
        row(uart, "RS-485 Termination", named(new QCheckBox, "checkBox_RS485TerminationEnable"));
    // Placed inside the frame, not on the page, so the Apply button is disabled and enabled
    // together with the settings.
    widget_Programming_3 = applyRow(frame_IO, "widget_Programming_3", "label_ProgramStatus_3", "progressBar_ProgramStatus_3",
                                    "pushButton_ApplyChanges_3", label_ProgramStatus_3, progressBar_ProgramStatus_3,
                                    pushButton_ApplyChanges_3);

    // Display
    auto* display = group(tabDisplay, "groupBox_Display", "Display Settings");
    auto* plot = group(display, "groupBox_plot", "Plot Options");
    doubleSpinBox_origin = named(new QDoubleSpinBox, "doubleSpinBox_origin");
    doubleSpinBox_origin->setDecimals(2);
    doubleSpinBox_origin->setRange(-1, 100);
    label_origin = named(new QLabel(tr("Altitude Origin")), "label_origin");
    formOf(plot)->addRow(label_origin, doubleSpinBox_origin);
    doubleSpinBox_range = named(new QDoubleSpinBox, "doubleSpinBox_range");
    // The minimum of 1 keeps the plot from being given an empty span. The origin above may go
    // slightly negative, down to -1.
    doubleSpinBox_range->setRange(1, 100);
    label_range = named(new QLabel(tr("Altitude Range")), "label_range");
    formOf(plot)->addRow(label_range, doubleSpinBox_range);
    // After Auto at index 0 the width follows from the index as 2 * index - 1: index 1 gives 1
    // pixel, index 3 gives 5 and index 5 gives 9.
    comboBox_trace_width = row(plot, "Width of Trace in Pixels", combo("comboBox_trace_width", {"Auto", "1", "3", "5", "7", "9"}));
    widget_AltitudeColour = named(new widgets::ColourButton, "widget_AltitudeColour");
    widget_AltitudeColour->setMinimumHeight(23);
    row(plot, "Plot Colour", widget_AltitudeColour);
    spinBox_lineWidth = row(plot, "Plot Line Width", spin("spinBox_lineWidth", 1, 10));
    auto* flip = group(display, "groupBox_flip", "Flip Options");
    checkBox_flipVerticalRange = named(new QCheckBox(tr("Flip Vertical Range")), "checkBox_flipVerticalRange");
    checkBox_flipHorizontalRange = named(new QCheckBox(tr("Flip Horizontal Range")), "checkBox_flipHorizontalRange");
    formOf(flip)->addRow(checkBox_flipVerticalRange, checkBox_flipHorizontalRange);
    groupBox_displayArea = group(display, "groupBox_displayArea", "Area with Altimeter Data");
    // A checkable group box is its own on/off switch: clearing the tick greys the two buttons
    // inside but keeps which one was chosen.
    groupBox_displayArea->setCheckable(true);
    groupBox_displayArea->setChecked(true);
    // Neither button is checked here, nor is either of the time buttons below, so the panel has to
    // set the current choice. Each pair sits in its own box and is therefore exclusive by itself.
    radioButton_aboveAlti = named(new QRadioButton(tr("Above Altimeter value")), "radioButton_aboveAlti");
    radioButton_belowAlti = named(new QRadioButton(tr("Under Altimeter Value")), "radioButton_belowAlti");
    formOf(groupBox_displayArea)->addRow(radioButton_aboveAlti, radioButton_belowAlti);
    auto* time = group(display, "groupBox_Time", "Time");
    radioButton_Local = named(new QRadioButton(tr("Local Time")), "radioButton_Local");
    radioButton_UTC = named(new QRadioButton(tr("UTC Time")), "radioButton_UTC");
    formOf(time)->addRow(radioButton_Local, radioButton_UTC);
    pushButton_resetAltiData = named(new QPushButton(tr("Reset Altimeter Data")), "pushButton_resetAltiData");
    pushButton_resetAltiData->setFixedWidth(200);
    pushButton_resetAltiData->setEnabled(false);
    formOf(display)->addRow(pushButton_resetAltiData);
    // Stands directly on the page instead of inside the display group, so it can be hidden as a
    // whole without affecting the settings above.
    groupBox_MK2 = group(tabDisplay, "groupBox_MK2", "MKII Settings");
    checkBox_ViewAltiLine = named(new QCheckBox(tr("View Altitude Line")), "checkBox_ViewAltiLine");
    checkBox_ViewAltiLineAsPoints = named(new QCheckBox(tr("As Points")), "checkBox_ViewAltiLineAsPoints");
    formOf(groupBox_MK2)->addRow(checkBox_ViewAltiLine, checkBox_ViewAltiLineAsPoints);
    checkBox_ScanData = named(new QCheckBox(tr("Display Scan Data")), "checkBox_ScanData");
    formOf(groupBox_MK2)->addRow(checkBox_ScanData);
    checkBox_Inclination = named(new QCheckBox(tr("Display Inclination")), "checkBox_Inclination");
    formOf(groupBox_MK2)->addRow(checkBox_Inclination);
    checkBox_DynamicRange = named(new QCheckBox(tr("Dynamic Range")), "checkBox_DynamicRange");
    checkBox_AutoDynamicRange = named(new QCheckBox(tr("Auto")), "checkBox_AutoDynamicRange");
    formOf(groupBox_MK2)->addRow(checkBox_DynamicRange, checkBox_AutoDynamicRange);
    checkBox_SlantRange = named(new QCheckBox(tr("Apply Slant Range Correction")), "checkBox_SlantRange");
    formOf(groupBox_MK2)->addRow(checkBox_SlantRange);

    // Standalone
    groupBox_MkIParameters = group(tabStandalone, "groupBox_MkIParameters", "Parameters");
    comboBox_Mode = row(groupBox_MkIParameters, "Configuration Mode", combo("comboBox_Mode", {"Free Running", "Interrogate"}));
    comboBox_Mode->setMaxVisibleItems(5);
    // Whole milliseconds from 100 to 5000, that is from ten pings a second to one every five
    // seconds. No value is set, so it starts at the minimum of 100.
    doubleSpinBox_InterrogateRate = row(groupBox_MkIParameters, "Ping Interval", named(new QDoubleSpinBox, "doubleSpinBox_InterrogateRate"));
    doubleSpinBox_InterrogateRate->setDecimals(0);
    doubleSpinBox_InterrogateRate->setRange(100, 5000);
    doubleSpinBox_InterrogateRate->setSuffix(QStringLiteral(" ms"));
    checkBox_AutoInterrogate = named(new QCheckBox, "checkBox_AutoInterrogate");
    label_AutoInterrogate = named(new QLabel(tr("Auto Interrogate")), "label_AutoInterrogate");
    formOf(groupBox_MkIParameters)->addRow(label_AutoInterrogate, checkBox_AutoInterrogate);
    doubleSpinBox_EndRange = row(groupBox_MkIParameters, "End Range", units("doubleSpinBox_EndRange", 3, 0.001, 100));
    doubleSpinBox_EndRange->setSingleStep(0.01);
    doubleSpinBox_EndRange->setValue(50);
    doubleSpinBox_EndRange->setSuffix(QStringLiteral(" m"));
    // A second speed of sound control, separate from the one on the Configuration page. Range,
    // step and starting value repeat that one, so change them in both places.
    doubleSpinBox_VOS_2 = units("doubleSpinBox_VOS_2", 2, 1400, 1600);
    doubleSpinBox_VOS_2->setSingleStep(0.01);
    doubleSpinBox_VOS_2->setValue(1475);
    doubleSpinBox_VOS_2->setSuffix(QStringLiteral(" m/s"));
    label_VOS_2 = named(new QLabel(tr("Speed Of Sound")), "label_VOS_2");
    formOf(groupBox_MkIParameters)->addRow(label_VOS_2, doubleSpinBox_VOS_2);
    checkBox_MaxNoEcho = row(groupBox_MkIParameters, "Max No Echo", named(new QCheckBox, "checkBox_MaxNoEcho"));
    // The suffix 2 sets this control and the fish filter below apart from those on the
    // Configuration page; the pairs are separate widgets, and ticking one does not tick the other.
    checkBox_SlantCorrection_2 = row(groupBox_MkIParameters, "Slant Correction", named(new QCheckBox, "checkBox_SlantCorrection_2"));
    checkBox_FishFilterEnable_2 =
        row(groupBox_MkIParameters, "Fish Filter Enabled", named(new QCheckBox, "checkBox_FishFilterEnable_2"));
    groupBox_TTLMode = group(tabStandalone, "groupBox_TTLMode", "TTL Trigger Settings");
    comboBox_TTLTriggerMode = row(groupBox_TTLMode, "Edge Trigger", combo("comboBox_TTLTriggerMode", {"Rising", "Falling"}));
    groupBox_AnalogOutput = group(tabStandalone, "groupBox_AnalogOutput", "Analogue Output");
    groupBox_AnalogOutput->setMinimumHeight(50);
    checkBox_AnalogOutputEnable = row(groupBox_AnalogOutput, "Enabled", named(new QCheckBox, "checkBox_AnalogOutputEnable"));
    doubleSpinBox_AnalogRangeScale = row(groupBox_AnalogOutput, "Range Scale", units("doubleSpinBox_AnalogRangeScale", 1, 0, 100));
    doubleSpinBox_AnalogRangeScale->setSingleStep(0.1);
    doubleSpinBox_AnalogRangeScale->setValue(50);
    doubleSpinBox_AnalogRangeScale->setSuffix(QStringLiteral(" m"));
    comboBox_AnalogVoltageScale = row(groupBox_AnalogOutput, "Voltage Scale", combo("comboBox_AnalogVoltageScale", {"0 - 5V", "0 - 10V"}));
    groupBox_StringOptions = group(tabStandalone, "groupBox_StringOptions", "String Options");
    // Eleven formats, at indices 0 to 10. The last two, LAN at 9 and DLE at 10, correspond to the
    // two frames of sub node buttons built below.
    comboBox_OutputFormat = row(groupBox_StringOptions, "Output Format",
                                combo("comboBox_OutputFormat", {"2P2", "2P3", "3P2", "3P3", "Bathy", "NMEA $KADBT", "TSS",
                                                                 "POM", "NMEA $SDDBT", "LAN Interrogate", "DLE Interrogate"}));
    // Built by hand because it stacks its two frames in a vertical layout. formOf() must not be
    // used on it.
    groupBox_AsciiNodes = named(new QGroupBox(tr("ASCII Sub Node")), "groupBox_AsciiNodes");
    auto* nodes = new QVBoxLayout(groupBox_AsciiNodes);
    nodes->setSpacing(2);
    // Builds one line of eight buttons and stores them in the caller's array, so that the position
    // in the array is the node's offset from the first character. The frame is their common
    // parent, which makes each line exclusive on its own.
    const auto nodeFrame = [nodes](const char* name, const char* buttonPrefix, char first,
                                   std::array<QRadioButton*, 8>& buttons) {
        auto* frame = named(new QFrame, name);
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Raised);
        auto* line = new QHBoxLayout(frame);
        line->setSpacing(3);
        for (int i = 0; i < 8; ++i) {
            // Counts up from the first character: 'A' gives A to H, and '0' gives 0 to 7. With i =
            // 2 the texts are C and 2.
            const QString text(QChar(first + i));
            buttons[std::size_t(i)] = new QRadioButton(text);
            // Both frames use the same prefix, yet the names stay distinct because one appends
            // letters and the other digits, as in radioButton_C and radioButton_2.
            buttons[std::size_t(i)]->setObjectName(QString::fromLatin1(buttonPrefix) + text);
            line->addWidget(buttons[std::size_t(i)]);
        }
        // Selects a default, so a node is chosen in each line from the start.
        buttons[0]->setChecked(true);
        nodes->addWidget(frame);
        return frame;
    };
    frame_LANInterrogate = nodeFrame("frame_LANInterrogate", "radioButton_", 'A', radioButton_Lan);
    frame_DLEInterrogate = nodeFrame("frame_DLEInterrogate", "radioButton_", '0', radioButton_Dle);
    formOf(groupBox_StringOptions)->addRow(groupBox_AsciiNodes);
    checkBox_VerifyChecksum = named(new QCheckBox, "checkBox_VerifyChecksum");
    label_VerifyChecksum = named(new QLabel(tr("Verify Checksum ")), "label_VerifyChecksum");
    formOf(groupBox_StringOptions)->addRow(label_VerifyChecksum, checkBox_VerifyChecksum);
    widget_Programming_4 = applyRow(tabStandalone, "widget_Programming_4", "label_ProgramStatus_5",
                                    "progressBar_ProgramStatus_5", "pushButton_ApplyChanges_4", label_ProgramStatus_5,
                                    progressBar_ProgramStatus_5, pushButton_ApplyChanges_4);

    // Diagnostics
    auto* input = group(tabDiagnostics, "groupBox_DiagInput", "Input Data");
    input->setMinimumHeight(100);
    plainTextEdit_RawAltimeter = named(new QPlainTextEdit, "plainTextEdit_RawAltimeter");
    plainTextEdit_RawAltimeter->setReadOnly(true);
    // Once 500 lines are reached, the oldest go as new ones arrive, so a panel left open on a
    // steady stream does not grow without bound.
    plainTextEdit_RawAltimeter->setMaximumBlockCount(500);
    plainTextEdit_RawAltimeter->setCenterOnScroll(false);
    formOf(input)->addRow(plainTextEdit_RawAltimeter);
    pauseDisplayCheckBox = named(new QCheckBox(tr("Pause")), "pauseDisplayCheckBox");
    // Puts the text to the left of the tick box, which brings the box next to the Clear button.
    pauseDisplayCheckBox->setLayoutDirection(Qt::RightToLeft);
    clearButton = named(new QPushButton(tr("Clear")), "clearButton");
    clearButton->setMaximumWidth(80);
    formOf(input)->addRow(pauseDisplayCheckBox, clearButton);
    // Not made with group(), because the alerts widget should fill the box through a vertical
    // layout instead of sitting in a form row.
    auto* alerts = named(new QGroupBox(tr("Alerts")), "groupBox_Alerts");
    alerts->setMinimumHeight(200);
    auto* alertsBox = new QVBoxLayout(alerts);
    alertsBox->setContentsMargins(4, 4, 4, 4);
    widget_DeviceAlerts = named(new DeviceAlertsWidget, "widget_DeviceAlerts");
    alertsBox->addWidget(widget_DeviceAlerts);
    formOf(tabDiagnostics)->addRow(alerts);
    // Created without a parent, like the load and save row on the Setup page; the page's form
    // takes it and its widgets over when the row is added.
    auto* powered = new QHBoxLayout;
    powered->setSpacing(0);
    powered->addStretch(1);
    label_PoweredTime = named(new QLabel(tr("Powered Time")), "label_PoweredTime");
    lineEdit_PoweredTime = named(new QLineEdit, "lineEdit_PoweredTime");
    lineEdit_PoweredTime->setReadOnly(true);
    for (QWidget* w : std::initializer_list<QWidget*>{label_PoweredTime, lineEdit_PoweredTime}) {
        w->setMinimumWidth(80);
        w->setMaximumWidth(100);
        w->setEnabled(false);
        powered->addWidget(w);
    }
    formOf(tabDiagnostics)->addRow(powered);

    // Engineering
    groupBox_AltimeterMk2Settings = named(new QGroupBox(tr("Altimeter MK2 Settings")), "groupBox_AltimeterMk2Settings");
    groupBox_AltimeterMk2Settings->setEnabled(false);
    // A grid layout, so formOf() does not apply to this box. The empty fourth column takes the
    // spare width and holds the label and buttons to the left.
    auto* activeRow = new QGridLayout(groupBox_AltimeterMk2Settings);
    auto* activeLabel = named(new QLabel(tr("Set Active Channel")), "label_ActiveCh");
    activeLabel->setMinimumWidth(80);
    activeLabel->setMaximumWidth(100);
    radioButton_ActiveCh0 = named(new QRadioButton(tr("Ch0")), "radioButton_ActiveCh0");
    radioButton_ActiveCh1 = named(new QRadioButton(tr("Ch1")), "radioButton_ActiveCh1");
    // The button has only just been created, so no handler can be connected and this default does
    // not count as a choice by the user.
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
    // Replaces only the top margin, with 6, and passes the style's other three margins through
    // unchanged.
    calibration->setContentsMargins(calibration->contentsMargins().left(), 6, calibration->contentsMargins().right(),
                                    calibration->contentsMargins().bottom());
    // Two rows for the ADC channels and three columns, matching the header texts below.
    tableWidget_Calibration = named(new QTableWidget(2, 3), "tableWidget_Calibration");
    tableWidget_Calibration->setEnabled(false);
    tableWidget_Calibration->setHorizontalHeaderLabels({tr("Adc Channel"), tr("Value"), tr("Quality")});
    // Only the Value cell of the first row gets an item. For the other cells item() returns null
    // until one is set, so check for that or create the item before writing to them.
    tableWidget_Calibration->setItem(0, 1, new QTableWidgetItem);
    tableWidget_Calibration->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableWidget_Calibration->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both scroll bars are off, so the table asks for a size that fits its contents; otherwise
    // rows could be cut off with no way to reach them.
    tableWidget_Calibration->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    tableWidget_Calibration->horizontalHeader()->setMinimumSectionSize(31);
    tableWidget_Calibration->horizontalHeader()->setDefaultSectionSize(130);
    tableWidget_Calibration->horizontalHeader()->setStretchLastSection(true);
    tableWidget_Calibration->verticalHeader()->setMinimumSectionSize(22);
    tableWidget_Calibration->verticalHeader()->setDefaultSectionSize(27);
    checkBox_isCalibrated = named(new QCheckBox(tr("Is Calibrated")), "checkBox_isCalibrated");
    checkBox_isCalibrated->setEnabled(false);
    // QAbstractButton ignores setChecked while a button is not checkable, so code that wants to
    // show the tick has to call setCheckable(true) first.
    checkBox_isCalibrated->setCheckable(false);
    calibration->addWidget(tableWidget_Calibration);
    calibration->addWidget(checkBox_isCalibrated);
    formOf(tabEngineering)->addRow(groupBox_Calibration);
    pushButton_Reboot = named(new QPushButton(tr("Reboot")), "pushButton_Reboot");
    pushButton_Restore = named(new QPushButton(tr("Restore Factory Defaults")), "pushButton_Restore");
    pushButton_Reboot->setFixedSize(80, 23);
    pushButton_Restore->setFixedSize(140, 23);
    // Both buttons act on the unit itself, so they stay disabled until the panel enables them.
    pushButton_Reboot->setEnabled(false);
    pushButton_Restore->setEnabled(false);
    formOf(tabEngineering)->addRow(pushButton_Reboot, pushButton_Restore);
}

} // namespace gui
