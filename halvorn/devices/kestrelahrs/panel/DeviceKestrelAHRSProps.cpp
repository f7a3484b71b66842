/*
 * Builds the unit's settings panel in code and keeps it in step with the model. The user block is
 * edited in m_working, a private copy compared with the block the unit last reported, and it
 * reaches the model only through Apply. Parameters, display options, port, baud rate and sound
 * speed go to the model as soon as a control changes. Slots named on_<object>_<signal> are
 * connected by object name, so setupUi() has to run before that connection, and the controls are
 * filled after it. Where filling a control would look like a user's edit, its signals are blocked.
 */
#include "devices/kestrelahrs/panel/DeviceKestrelAHRSProps.h"

#include "devices/kestrelahrs/panel/KestrelUserBlockFile.h"

#include "framework/base/NameBoxHint.h"
#include "framework/alerts/DeviceAlertsWidget.h"
#include "framework/base/DeviceStatus.h"
#include "framework/controller/DeviceController.h"
#include "framework/firmware/FirmwareUpdateDialog.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "application/widgets/ComboFill.h"
#include "application/widgets/NoSignals.h"
#include "application/widgets/ShowIfChanged.h"
#include "widgets/ColourButton.h"
#include "widgets/ConfigFileLoad.h"
#include "widgets/ConfigFileSave.h"
#include "widgets/FirmwareProgress.h"
#include "widgets/HighlightButton.h"
#include "widgets/TypedPortPath.h"
#include "widgets/dialogs/MessageBoxWithDisable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include "application/widgets/FileChooser.h"
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

namespace gui {

namespace {

// The panel's texts are translated in the context its translations are kept
// under, without the namespace Qt's own tr() would put in front of it.
QString formText(const char* text) { return QCoreApplication::translate("DeviceKestrelAHRSProps", text); }

// The position of the tab that was open when a panel was last destroyed. It is shared by the
// panels of this process and starts again at 0 with each run.
int g_rememberedTab = 0;
// Serves both as the prefix of the device label and as the test for units of the same kind when a
// name is checked for duplicates, so the two uses must stay the same text.
const QString kTypeName = QStringLiteral("KA200/500 + AHRS");
// The order is part of the user block's coding: the stored value is the index plus 2, so 9600 at
// index 1 is stored as 3 and 115200 at index 5 as 7. Inserting or reordering rates would change
// what is sent.
const QStringList kUnitBauds = {"4800", "9600", "19200", "38400", "57600", "115200"};

// Gives the widget its object name and returns it with its own type, so it can wrap a constructor
// call. The name is functional: findChild() and connectSlotsByName() look widgets up by it.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QWidget* tab(QTabWidget* tabs, const char* name, const QString& title)
{
    auto* page = named(new QWidget(tabs), name);
    tabs->addTab(page, title);
    return page;
}

QComboBox* combo(QWidget* parent, const char* name, const QStringList& items, int index)
{
    auto* box = named(new QComboBox(parent), name);
    box->addItems(items);
    box->setCurrentIndex(index);
    return box;
}

// Makes a number field for display only. The wide range matters because a spin box clamps what it
// is given, and the default maximum of 99.99 would show a heading of 270 as 99.99.
QDoubleSpinBox* spinReadout(QWidget* parent, const char* name)
{
    auto* box = named(new QDoubleSpinBox(parent), name);
    box->setEnabled(false);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setRange(-100000, 100000);
    box->setDecimals(2);
    return box;
}

// True for empty text as well, so callers deal with that case themselves. isDigit() also accepts
// digits of other scripts, which is why the conversions that follow still look at their ok flag.
bool allDigits(const QString& text)
{
    for (const QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

// Selects an entry without running the slot that would write it back to m_working. An index
// outside the list leaves the box without a selection: a baud code of 0 becomes index -2, shows
// nothing, and stays unchanged in m_working.
void setIndexQuietly(QComboBox* box, int index)
{
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(index);
}

QString lengthUnit() { return AppUnits::unitSuffix(units::length); }

} // namespace

DeviceKestrelAHRSProps::DeviceKestrelAHRSProps(std::shared_ptr<DeviceKestrelAHRS> device, QWidget* parent)
    : QWidget(parent), m_device(std::move(device))
{
    // Comes first, as the rest of the constructor uses the widgets it makes.
    setupUi();
    // Outside engineering mode the tab is taken off the bar; removeTab() does not delete the page,
    // which stays a child of the panel.
    if (!app::getEngineeringMode())
        tabWidget->removeTab(tabWidget->indexOf(tabWidget->findChild<QWidget*>(QStringLiteral("tabEngineering"))));
    label_ProgramStatus->hide();
    progressBar_ProgramStatus->hide();
    // Connects the on_<object>_<signal> slots to the children of the same name. Renaming a widget
    // or a slot breaks the link without a compile error. Because it runs after setupUi(), the
    // default values set there do not reach the model.
    QMetaObject::connectSlotsByName(this);
    connect(AppUnits::instance(), &AppUnits::unitSystemChanged, this, &DeviceKestrelAHRSProps::onSetUnitSystem);
    using Model = DeviceKestrelAHRS;
    Model* model = m_device.get();
    connect(this, &DeviceKestrelAHRSProps::updateConfig, model, &Model::onKestrelAHRSCfgUpdated);
    connect(this, &DeviceKestrelAHRSProps::findDevice, model, &Model::onFindDevice);
    connect(this, &DeviceKestrelAHRSProps::passthroughDevice, model, &Model::onPassthroughDevice);
    connect(model, &Model::processAltimeterRec, this, &DeviceKestrelAHRSProps::onProcessAltimeterRec);
    connect(model, &Model::processCompassRec, this, &DeviceKestrelAHRSProps::onProcessCompassRec);
    connect(model, &Model::processKestrelAHRSVersionInfo, this, &DeviceKestrelAHRSProps::setKestrelAHRSVersionInfo);
    connect(model, &Model::processKestrelAHRSUserConfig, this, &DeviceKestrelAHRSProps::setKestrelAHRSUserConfig);
    connect(model, &Model::processKestrelAHRSFpgaVersionInfo, this, &DeviceKestrelAHRSProps::setKestrelAHRSFpgaVersionInfo);
    connect(model, &Model::displayDiagnosticsString, this, &DeviceKestrelAHRSProps::onDisplayDiagnosticsString);
    connect(model, &DeviceGeneric::portsUpdated, this, &DeviceKestrelAHRSProps::onPortsUpdated);
    connect(model, &Model::kestrelahrsStatusChanged, this, &DeviceKestrelAHRSProps::onKestrelAHRSStatusChanged);
    // The model's own signal and its status object both lead to the same refresh, which reads the
    // state afresh and can be repeated without harm.
    connect(&model->getStatus(), &DeviceStatus::statusChanged, this, &DeviceKestrelAHRSProps::onKestrelAHRSStatusChanged);
    connect(model, &Model::processKestrelAHRSProgStatusMsg, this,
            &DeviceKestrelAHRSProps::onProcessKestrelAHRSProgStatusMsg);
    connect(model, &Model::sosEnvironmentalChanged, this, &DeviceKestrelAHRSProps::onEnvironmentalSosChanged);
    connect(colourButton_200kHz, &widgets::ColourButton::colourChanged, this, &DeviceKestrelAHRSProps::onSetColour200kHz);
    connect(colourButton_500kHz, &widgets::ColourButton::colourChanged, this, &DeviceKestrelAHRSProps::onSetColour500kHz);

    pushButton_UpdateFirmware->hide();
    toolButton_RebootDevice->show();
    toolButton_Passthrough->show();
    toolButton_FindDevice->setEnabled(true);
    groupBox_KestrelAHRSData->setEnabled(true);
    // The output period can be edited only in engineering mode.
    lineEdit_Period->setEnabled(app::getEngineeringMode());
    // The signals connected above report only later changes, so the calls from here on fetch what
    // the model already knows.
    onKestrelAHRSStatusChanged();
    {
        // Adding the first item to an empty box selects it. Unblocked, that would set mode 3 on
        // the model before the stored mode had been read.
        const QSignalBlocker quiet(comboBox_SosMode);
        // The item data holds the mode number, which differs from the position: index 0 is mode 3,
        // index 1 is mode 0 and index 2 is mode 1.
        comboBox_SosMode->addItem(formText("Use Environmental Settings"), 3);
        comboBox_SosMode->addItem(formText("Use Fixed Value"), 0);
        comboBox_SosMode->addItem(formText("Use Sonar Sensor"), 1);
        // findData() gives -1 for a mode not in the list, and max() turns that into the first
        // entry, the environmental one.
        comboBox_SosMode->setCurrentIndex(std::max(0, comboBox_SosMode->findData(m_device->sosMode())));
    }
    updateSosControls();
    updateUnitLabels();
    updateConnectionControls();
    updateUserConfigControls();
    updateDisplayControls();
    widget_DeviceAlerts->setTabPage(tabWidget,
                                    tabWidget->indexOf(tabWidget->findChild<QWidget*>(QStringLiteral("tabDiagnostics"))));
    widget_DeviceAlerts->setAlerts(m_device->getStatus());
    // Done last, when the Engineering tab has been removed if it had to be, so the position refers
    // to the final set of tabs.
    tabWidget->setCurrentIndex(g_rememberedTab);
}

// The tab widget can still be read here, because child widgets are deleted only by the base class
// destructor after this body.
DeviceKestrelAHRSProps::~DeviceKestrelAHRSProps() { g_rememberedTab = tabWidget->currentIndex(); }

// Creates the widgets tab by tab with their names, texts and starting values. It takes nothing
// from the model; the constructor does that afterwards. A widget whose name appears in an on_...
// slot must keep that name.
void DeviceKestrelAHRSProps::setupUi()
{
    setObjectName(QStringLiteral("DeviceKestrelAHRSProps"));
    setWindowTitle(QStringLiteral("Form"));
    auto* outer = new QVBoxLayout(this);
    tabWidget = named(new QTabWidget(this), "tabWidget");
    tabWidget->setIconSize(QSize(12, 12));
    // Users can reorder the tabs, so other code finds a page through indexOf() rather than by a
    // fixed number.
    tabWidget->setMovable(true);
    outer->addWidget(tabWidget);

    // General
    QWidget* general = tab(tabWidget, "tabGeneral", formText("General"));
    auto* generalLayout = new QVBoxLayout(general);
    auto* unit = named(new QGroupBox(formText("KA200/500 Echosounder c/w AHRS"), general), "groupBox_KestrelAHRS");
    auto* unitForm = new QFormLayout(unit);
    lineEdit_DeviceNode = named(new QLineEdit(unit), "lineEdit_DeviceNode");
    lineEdit_DeviceNode->setReadOnly(true);
    unitForm->addRow(named(new QLabel(formText("Device Node"), unit), "label_DevNode"), lineEdit_DeviceNode);
    lineEdit_Status = named(new QLineEdit(formText("Offline"), unit), "lineEdit_Status");
    lineEdit_Status->setReadOnly(true);
    lineEdit_Status->setEnabled(false);
    unitForm->addRow(named(new QLabel(formText("Status"), unit), "label_Status"), lineEdit_Status);
    auto* versionRow = new QHBoxLayout();
    lineEdit_FirmwareVersionKestrelAHRS = named(new QLineEdit(unit), "lineEdit_FirmwareVersionKestrelAHRS");
    lineEdit_FirmwareVersionKestrelAHRS->setReadOnly(true);
    lineEdit_FirmwareVersionKestrelAHRS->setEnabled(false);
    pushButton_UpdateFirmware = named(new QPushButton(formText("Update..."), unit), "pushButton_UpdateFirmware");
    versionRow->addWidget(lineEdit_FirmwareVersionKestrelAHRS);
    versionRow->addWidget(pushButton_UpdateFirmware);
    auto* versionLabel = named(new QLabel(formText("Firmware Version"), unit), "label_FirmwareVersionSonar");
    versionLabel->setEnabled(false);
    unitForm->addRow(versionLabel, versionRow);
    generalLayout->addWidget(unit);
    groupBox_Connection = named(new QGroupBox(formText("Connection"), general), "groupBox_Connection");
    auto* connectionForm = new QFormLayout(groupBox_Connection);
    auto* portRow = new QHBoxLayout();
    comboBox_Port = named(new QComboBox(groupBox_Connection), "comboBox_Port");
    widgets::acceptTypedPortPaths(comboBox_Port);
    toolButton_FindDevice = named(new QToolButton(groupBox_Connection), "toolButton_FindDevice");
    toolButton_FindDevice->setText(formText("Find Device"));
    toolButton_FindDevice->setIcon(QIcon(QStringLiteral(":/icons/scan.png")));
    toolButton_FindDevice->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    portRow->addWidget(comboBox_Port, 1);
    portRow->addWidget(toolButton_FindDevice);
    connectionForm->addRow(named(new QLabel(formText("Port"), groupBox_Connection), "label_Port"), portRow);
    // Positions are relied on elsewhere: index 4, 115200, is chosen for finding a device and for
    // passthrough, and index 0, 9600, after a reboot.
    comboBox_BaudRate = combo(groupBox_Connection, "comboBox_BaudRate", {"9600", "19200", "38400", "57600", "115200"}, 0);
    connectionForm->addRow(named(new QLabel(formText("Baud Rate"), groupBox_Connection), "label_BaudRate"), comboBox_BaudRate);
    generalLayout->addWidget(groupBox_Connection);
    auto* nameRow = new QHBoxLayout();
    nameRow->addWidget(named(new QLabel(formText("Name"), general), "label_Name"));
    lineEdit_Name = named(new QLineEdit(general), "lineEdit_Name");
    // The limit also cuts longer text set by the program, not just what is typed.
    lineEdit_Name->setMaxLength(16);
    nameRow->addWidget(lineEdit_Name);
    generalLayout->addLayout(nameRow);
    generalLayout->addStretch();
    toolButton_RebootDevice = named(new QToolButton(general), "toolButton_RebootDevice");
    toolButton_RebootDevice->setText(formText("Reboot to Operating Mode"));
    toolButton_RebootDevice->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    generalLayout->addWidget(toolButton_RebootDevice, 0, Qt::AlignRight);

    // Configuration
    QWidget* configuration = tab(tabWidget, "tabConfiguration", formText("Configuration"));
    auto* configurationLayout = new QVBoxLayout(configuration);
    auto* buttons = new QHBoxLayout();
    toolButton_SaveConfig = named(new QToolButton(configuration), "toolButton_SaveConfig");
    toolButton_SaveConfig->setText(formText("Save Config"));
    toolButton_SaveConfig->setIcon(QIcon(QStringLiteral(":/icons/appbar.save.png")));
    toolButton_LoadConfig = named(new QToolButton(configuration), "toolButton_LoadConfig");
    toolButton_LoadConfig->setText(formText("Load Config"));
    toolButton_LoadConfig->setIcon(QIcon(QStringLiteral(":/icons/appbar.folder.open.png")));
    // Both stay disabled until setKestrelAHRSVersionInfo() finds that the version and the user
    // block have arrived.
    for (QToolButton* b : {toolButton_SaveConfig, toolButton_LoadConfig}) {
        b->setEnabled(false);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        buttons->addWidget(b);
    }
    toolButton_Passthrough = named(new QToolButton(configuration), "toolButton_Passthrough");
    toolButton_Passthrough->setText(formText("Passthrough"));
    buttons->addWidget(toolButton_Passthrough);
    buttons->addStretch();
    label_ProgramStatus = named(new QLabel(formText("Progress"), configuration), "label_ProgramStatus");
    label_ProgramStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progressBar_ProgramStatus = named(new QProgressBar(configuration), "progressBar_ProgramStatus");
    progressBar_ProgramStatus->setValue(0);
    buttons->addWidget(label_ProgramStatus);
    buttons->addWidget(progressBar_ProgramStatus);
    pushButton_ApplyChanges = named(new QPushButton(formText("Apply"), configuration), "pushButton_ApplyChanges");
    pushButton_ApplyChanges->setEnabled(false);
    buttons->addWidget(pushButton_ApplyChanges);
    configurationLayout->addLayout(buttons);
    groupBox_Configuration = named(new QGroupBox(formText("AHRS Configuration"), configuration), "groupBox_Configuration");
    groupBox_Configuration->setEnabled(false);
    auto* cfg = new QFormLayout(groupBox_Configuration);
    // The position is stored as it is in ahrsStringType, so the order is fixed: "None" is 0 and
    // "TSS1", selected here, is 7.
    comboBox_AHRSString = combo(groupBox_Configuration, "comboBox_AHRSString",
                                {"None", "$HCHDM", "$HEHDT", "$PASHR", "$PHTRH", "$PHTRO", "$PRDID", "TSS1", "TSS2"}, 7);
    cfg->addRow(named(new QLabel(formText("String Type"), groupBox_Configuration), "label"), comboBox_AHRSString);
    lineEdit_Period = named(new QLineEdit(groupBox_Configuration), "lineEdit_Period");
    cfg->addRow(named(new QLabel(formText("Period (msecs)"), groupBox_Configuration), "label_2"), lineEdit_Period);
    // The unit's field holds the letter's character code. Index 0 is 'C', code 67, and index 5 is
    // 'H', code 72; the letters have to stay consecutive for that sum to work.
    comboBox_ASCIINode = combo(groupBox_Configuration, "comboBox_ASCIINode", {"C", "D", "E", "F", "G", "H"}, 0);
    cfg->addRow(named(new QLabel(formText("ASCII Node"), groupBox_Configuration), "label_3"), comboBox_ASCIINode);
    label_SerialNo = named(new QLabel(formText("Serial No."), groupBox_Configuration), "label_SerialNo");
    lineEdit_SerialNo = named(new QLineEdit(groupBox_Configuration), "lineEdit_SerialNo");
    lineEdit_SerialNo->setReadOnly(true);
    cfg->addRow(label_SerialNo, lineEdit_SerialNo);
    lineEdit_RunTime = named(new QLineEdit(groupBox_Configuration), "lineEdit_RunTime");
    lineEdit_RunTime->setReadOnly(true);
    cfg->addRow(named(new QLabel(formText("Run Time"), groupBox_Configuration), "label_RunTime"), lineEdit_RunTime);
    checkBox_ForceV4Mode = named(new QCheckBox(formText("Force V4Mode"), groupBox_Configuration), "checkBox_ForceV4Mode");
    checkBox_ForceV4Mode->setLayoutDirection(Qt::RightToLeft);
    cfg->addRow(checkBox_ForceV4Mode);
    auto* bauds = named(new QGroupBox(formText("Baud Rates"), groupBox_Configuration), "groupBox_BaudRates");
    auto* baudGrid = new QGridLayout(bauds);
    baudGrid->addWidget(named(new QLabel(formText("Baud Low"), bauds), "label_8"), 0, 1);
    baudGrid->addWidget(named(new QLabel(formText("Baud High"), bauds), "label_9"), 0, 2);
    baudGrid->addWidget(named(new QLabel(formText("Main Port"), bauds), "label_6"), 1, 0);
    label_AuxPort = named(new QLabel(formText("Aux Port"), bauds), "label_AuxPort");
    label_AuxPort->setEnabled(false);
    baudGrid->addWidget(label_AuxPort, 2, 0);
    comboBox_MainBaudLow = combo(bauds, "comboBox_MainBaudLow", kUnitBauds, 1);
    comboBox_MainBaudHigh = combo(bauds, "comboBox_MainBaudHigh", kUnitBauds, 5);
    comboBox_AuxBaudLow = combo(bauds, "comboBox_AuxBaudLow", kUnitBauds, 5);
    comboBox_AuxBaudHigh = combo(bauds, "comboBox_AuxBaudHigh", kUnitBauds, 5);
    comboBox_AuxBaudLow->setEnabled(false);
    comboBox_AuxBaudHigh->setEnabled(false);
    baudGrid->addWidget(comboBox_MainBaudLow, 1, 1);
    baudGrid->addWidget(comboBox_MainBaudHigh, 1, 2);
    baudGrid->addWidget(comboBox_AuxBaudLow, 2, 1);
    baudGrid->addWidget(comboBox_AuxBaudHigh, 2, 2);
    cfg->addRow(bauds);
    configurationLayout->addWidget(groupBox_Configuration);
    configurationLayout->addStretch();

    // Altimeter
    QWidget* altimeter = tab(tabWidget, "tabAltimeter", formText("Altimeter"));
    auto* altimeterLayout = new QVBoxLayout(altimeter);
    auto* options = named(new QGroupBox(formText("Options"), altimeter), "groupBox_options");
    auto* optionsLayout = new QVBoxLayout(options);
    auto* sosRow = named(new QWidget(options), "widget_Sos");
    auto* sosLayout = new QHBoxLayout(sosRow);
    // Left empty here; the constructor adds the modes with signals blocked, since the slot for
    // this box changes the model.
    comboBox_SosMode = named(new QComboBox(sosRow), "comboBox_SosMode");
    doubleSpinBox_Sos = named(new QDoubleSpinBox(sosRow), "doubleSpinBox_Sos");
    doubleSpinBox_Sos->setEnabled(false);
    doubleSpinBox_Sos->setRange(1400, 1588);
    doubleSpinBox_Sos->setDecimals(2);
    doubleSpinBox_Sos->setSingleStep(1);
    doubleSpinBox_Sos->setValue(1473);
    sosLayout->addWidget(named(new QLabel(formText("Speed of Sound"), sosRow), "label_SOS"));
    sosLayout->addWidget(comboBox_SosMode);
    sosLayout->addWidget(doubleSpinBox_Sos);
    optionsLayout->addWidget(sosRow);
    // Shown only while the sonar mode is selected; see updateSosControls().
    widget_firmware_options = named(new QWidget(options), "widget_firmware_options");
    auto* fixedLayout = new QHBoxLayout(widget_firmware_options);
    radioButton_sos1473 = named(new QRadioButton(formText("1473.00 m/s"), widget_firmware_options), "radioButton_sos1473");
    radioButton_sos1473->setChecked(true);
    radioButton_sos1500 = named(new QRadioButton(formText("1500.00 m/s"), widget_firmware_options), "radioButton_sos1500");
    fixedLayout->addWidget(named(new QLabel(formText("Fixed Altimeter SoS"), widget_firmware_options), "label_firmware"));
    fixedLayout->addWidget(radioButton_sos1473);
    fixedLayout->addWidget(radioButton_sos1500);
    optionsLayout->addWidget(widget_firmware_options);
    altimeterLayout->addWidget(options);
    auto* offsets = named(new QGroupBox(formText("Offsets"), altimeter), "groupBox_2");
    auto* offsetsLayout = new QFormLayout(offsets);
    label_altOffset = named(new QLabel(formText("Altitude Vertical Offset (m)"), offsets), "label_altOffset");
    doubleSpinBox_altOffset = named(new QDoubleSpinBox(offsets), "doubleSpinBox_altOffset");
    doubleSpinBox_altOffset->setRange(-30, 30);
    doubleSpinBox_altOffset->setDecimals(2);
    doubleSpinBox_altOffset->setSingleStep(1);
    doubleSpinBox_altOffset->setValue(0);
    offsetsLayout->addRow(label_altOffset, doubleSpinBox_altOffset);
    altimeterLayout->addWidget(offsets);
    altimeterLayout->addStretch();

    // Display
    QWidget* displayTab = tab(tabWidget, "tabDisplay", formText("Display"));
    auto* displayTabLayout = new QVBoxLayout(displayTab);
    auto* display = named(new QGroupBox(formText("Display Options"), displayTab), "groupBox_DisplayOptions");
    auto* displayLayout = new QVBoxLayout(display);
    displayTabLayout->addWidget(display);
    displayTabLayout->addStretch();
    auto* outputs = named(new QGroupBox(formText("Altitude Outputs"), display), "groupBox_AltitudeOutputs");
    auto* outputsLayout = new QVBoxLayout(outputs);
    radioButton_RangeToSeabed = named(new QRadioButton(formText("Range To Seabed"), outputs), "radioButton_RangeToSeabed");
    radioButton_RangeToSeabed->setChecked(true);
    radioButton_Altitude = named(new QRadioButton(formText("Altitude (attitude corrected)"), outputs), "radioButton_Altitude");
    outputsLayout->addWidget(radioButton_RangeToSeabed);
    outputsLayout->addWidget(radioButton_Altitude);
    displayLayout->addWidget(outputs);
    // Radio buttons with the same parent exclude each other. The three frequency buttons need this
    // box as their parent, or they would form one group with the altitude output buttons.
    groupBox_FrequencySelection = named(new QGroupBox(formText("Frequency Selection"), display), "groupBox_FrequencySelection");
    auto* frequencyLayout = new QVBoxLayout(groupBox_FrequencySelection);
    radioButton_200kHz = named(new QRadioButton(formText("200kHz"), groupBox_FrequencySelection), "radioButton_200kHz");
    colourButton_200kHz = named(new widgets::ColourButton(groupBox_FrequencySelection), "colourButton_200kHz");
    radioButton_500kHz = named(new QRadioButton(formText("500kHz"), groupBox_FrequencySelection), "radioButton_500kHz");
    radioButton_500kHz->setChecked(true);
    colourButton_500kHz = named(new widgets::ColourButton(groupBox_FrequencySelection), "colourButton_500kHz");
    radioButton_Both = named(new QRadioButton(formText("Both"), groupBox_FrequencySelection), "radioButton_Both");
    // The first pair spells out its types so that the list's element type can be deduced; the bare
    // braces of the second are then converted to it.
    for (auto [radio, colour] : {std::pair<QRadioButton*, QWidget*>{radioButton_200kHz, colourButton_200kHz},
                                 {radioButton_500kHz, colourButton_500kHz}}) {
        auto* row = new QHBoxLayout();
        row->addWidget(radio);
        // A swatch has no size of its own to ask for: beside a stretch it would shrink to its frame.
        colour->setMinimumSize(101, 23);
        row->addWidget(colour);
        row->addStretch();
        frequencyLayout->addLayout(row);
    }
    frequencyLayout->addWidget(radioButton_Both);
    displayLayout->addWidget(groupBox_FrequencySelection);
    auto* rangeOptions = named(new QGroupBox(formText("Range Options"), display), "groupBox_Vertical_Range");
    auto* rangeLayout = new QFormLayout(rangeOptions);
    checkBox_flipVerticalRange = named(new QCheckBox(formText("Flip Vertical Range"), rangeOptions), "checkBox_flipVerticalRange");
    rangeLayout->addRow(checkBox_flipVerticalRange);
    comboBox_Time_Range = named(new QComboBox(rangeOptions), "comboBox_Time_Range");
    rangeLayout->addRow(named(new QLabel(formText("Time Range"), rangeOptions), "label_Time_Range"), comboBox_Time_Range);
    displayLayout->addWidget(rangeOptions);
    auto* toolbar = named(new QGroupBox(formText("Toolbar Altimeter Options"), display), "groupBox_Toolbar_Options");
    auto* toolbarLayout = new QVBoxLayout(toolbar);
    checkBox_showHPR_Values = named(new QCheckBox(formText("Show Heading, Pitch and Roll values"), toolbar), "checkBox_showHPR_Values");
    checkBox_showHPR_Values->setChecked(true);
    toolbarLayout->addWidget(checkBox_showHPR_Values);
    checkBox_3DView = named(new QCheckBox(formText("Show 3D view"), toolbar), "checkBox_3DView");
    QFont small = checkBox_3DView->font();
    small.setPointSize(8);
    checkBox_3DView->setFont(small);
    toolbarLayout->addWidget(checkBox_3DView);
    displayLayout->addWidget(toolbar);

    // Diagnostics
    QWidget* diagnostics = tab(tabWidget, "tabDiagnostics", formText("Diagnostics"));
    auto* diagnosticsLayout = new QVBoxLayout(diagnostics);
    auto* input = named(new QGroupBox(formText("Input Data"), diagnostics), "groupBox_DiagInput");
    auto* inputLayout = new QGridLayout(input);
    plainTextEdit_RawData = named(new QPlainTextEdit(input), "plainTextEdit_RawData");
    plainTextEdit_RawData->setReadOnly(true);
    // Beyond this number of lines the oldest are discarded, so a panel left open does not grow
    // without limit.
    plainTextEdit_RawData->setMaximumBlockCount(kDiagnosticLines);
    inputLayout->addWidget(plainTextEdit_RawData, 0, 0, 1, 2);
    pauseDisplayCheckBox = named(new QCheckBox(formText("Pause"), input), "pauseDisplayCheckBox");
    clearButton = named(new QPushButton(formText("Clear"), input), "clearButton");
    inputLayout->addWidget(pauseDisplayCheckBox, 1, 0);
    inputLayout->addWidget(clearButton, 1, 1);
    diagnosticsLayout->addWidget(input);
    groupBox_KestrelAHRSData = named(new QGroupBox(formText("Sensor Data"), diagnostics), "groupBox_KestrelAHRSData");
    auto* data = new QFormLayout(groupBox_KestrelAHRSData);
    doubleSpinBox_Heading = spinReadout(groupBox_KestrelAHRSData, "doubleSpinBox_Heading");
    doubleSpinBox_Pitch = spinReadout(groupBox_KestrelAHRSData, "doubleSpinBox_Pitch");
    doubleSpinBox_Roll = spinReadout(groupBox_KestrelAHRSData, "doubleSpinBox_Roll");
    doubleSpinBox_AltitudeA = spinReadout(groupBox_KestrelAHRSData, "doubleSpinBox_AltitudeA");
    doubleSpinBox_AltitudeB = spinReadout(groupBox_KestrelAHRSData, "doubleSpinBox_AltitudeB");
    // The labels in these rows are made without a parent; the form layout already belongs to the
    // group box, so adding a row makes the box their owner.
    data->addRow(named(new QLabel(formText("Heading (degs)")), "label_Heading"), doubleSpinBox_Heading);
    data->addRow(named(new QLabel(formText("Pitch (degs)")), "label_Pitch"), doubleSpinBox_Pitch);
    data->addRow(named(new QLabel(formText("Roll (degs)")), "label_Roll"), doubleSpinBox_Roll);
    label_RangeA = named(new QLabel(formText("Range 200kHz (m)")), "label_RangeA");
    label_RangeB = named(new QLabel(formText("Range 500kHz (m)")), "label_RangeB");
    data->addRow(label_RangeA, doubleSpinBox_AltitudeA);
    data->addRow(label_RangeB, doubleSpinBox_AltitudeB);
    diagnosticsLayout->addWidget(groupBox_KestrelAHRSData);
    auto* alerts = named(new QGroupBox(formText("Alerts"), diagnostics), "groupBox_Alerts");
    auto* alertsLayout = new QVBoxLayout(alerts);
    widget_DeviceAlerts = named(new DeviceAlertsWidget(alerts), "widget_DeviceAlerts");
    alertsLayout->addWidget(widget_DeviceAlerts);
    diagnosticsLayout->addWidget(alerts);

    // An empty page, added last and removed again by the constructor outside engineering mode.
    tab(tabWidget, "tabEngineering", formText("Engineering"));
    tabWidget->setCurrentIndex(1);
}

// Shows the seconds followed by a rounded-down form. Up to 168 full hours it uses days and hours:
// 90000 s is 25 h and 1 day, giving "90000s (1d1h)". From 169 hours it uses weeks and days and
// drops the hours: 864000 s is 10 days, giving "864000s (1w3d)". Exactly seven days, 168 h, still
// reads "(7d0h)".
QString DeviceKestrelAHRSProps::runTimeText(std::uint32_t s)
{
    const std::uint32_t h = s / 3600;
    const std::uint32_t d = s / 86400;
    QString text = QString::number(s) + QStringLiteral("s ");
    if (h < 169)
        return text + QStringLiteral("(%1d%2h)").arg(d).arg(h % 24);
    const std::uint32_t w = d / 7;
    return text + QStringLiteral("(%1w%2d)").arg(w).arg(d - 7 * w);
}

// Brings the panel in line with whether the unit is alive and whether it needs new firmware. Going
// offline locks the user block controls; coming online does not unlock them here, since that also
// needs the version and user block and is left to setKestrelAHRSVersionInfo().
void DeviceKestrelAHRSProps::onKestrelAHRSStatusChanged()
{
    const bool alive = m_device->getStatus().isAlive();
    lineEdit_DeviceNode->setEnabled(!alive);
    if (alive) {
        lineEdit_DeviceNode->setText(QStringLiteral("45"));
        lineEdit_Status->setText(formText("Online"));
        toolButton_RebootDevice->show();
        toolButton_FindDevice->setEnabled(false);
    } else {
        lineEdit_DeviceNode->clear();
        // The old version text goes with the connection and is written again when
        // setKestrelAHRSVersionInfo() next runs with a version it shows.
        lineEdit_FirmwareVersionKestrelAHRS->clear();
        lineEdit_Status->setText(formText("Offline"));
        groupBox_Configuration->setEnabled(false);
        toolButton_LoadConfig->setEnabled(false);
        toolButton_SaveConfig->setEnabled(false);
        toolButton_Passthrough->show();
        toolButton_RebootDevice->hide();
        toolButton_FindDevice->setEnabled(true);
        groupBox_KestrelAHRSData->setEnabled(true);
    }
    // This part runs whether or not the unit is alive.
    const bool update = m_device->firmware().isUpdateNeeded();
    QWidget* general = tabWidget->findChild<QWidget*>(QStringLiteral("tabGeneral"));
    const int generalTab = tabWidget->indexOf(general);
    // The button's icon doubles as the record of what is already shown, so the icons are touched
    // only when the need for an update changes, not at each status signal.
    if (update && pushButton_UpdateFirmware->icon().isNull()) {
        const QIcon warning(QStringLiteral(":/icons/alerts/warning.png"));
        tabWidget->setTabIcon(generalTab, warning);
        pushButton_UpdateFirmware->setIcon(warning);
    } else if (!update && !pushButton_UpdateFirmware->icon().isNull()) {
        tabWidget->setTabIcon(generalTab, QIcon());
        pushButton_UpdateFirmware->setIcon(QIcon());
    }
    // Engineering mode offers the button even when no update is needed.
    pushButton_UpdateFirmware->setVisible(update || app::getEngineeringMode());
}

// The dialog lives on the stack and exec() blocks until it closes, so both connections must be
// made first; they end when the dialog is destroyed. A reboot the dialog asks for goes to the
// model, and the model's next status change is passed to the dialog as the end of that reboot.
void DeviceKestrelAHRSProps::on_pushButton_UpdateFirmware_clicked()
{
    FirmwareUpdateDialog dialog(m_device->firmware(), m_device->displayName(false), this, 30000, 5000);
    connect(m_device.get(), &DeviceKestrelAHRS::kestrelahrsStatusChanged, &dialog,
            &FirmwareUpdateDialog::onRebootComplete);
    connect(&dialog, &FirmwareUpdateDialog::requestReboot, m_device.get(), &DeviceKestrelAHRS::onRebootKestrelAHRS);
    dialog.exec();
}

// The pointer is used only during this call and is not kept; null is ignored.
void DeviceKestrelAHRSProps::onProcessKestrelAHRSProgStatusMsg(const KestrelProgStatus* status)
{
    if (status)
        widgets::showFirmwareProgress(progressBar_ProgramStatus, label_ProgramStatus, status->state(),
                                      static_cast<int>(status->percent()));
}

// Waits for two independent answers, the version and the user block, which may come in either
// order. Each arrival calls this again, and the call that finds both present opens the
// configuration for editing. It is the only place that enables the configuration group.
void DeviceKestrelAHRSProps::setKestrelAHRSVersionInfo()
{
    if (!m_device->versionReceived() || !m_device->userConfigReceived())
        return;
    // A unit that has told its FPGA version shows its version only in the
    // '-' format; one that has not shows "S0" for version 0 and otherwise
    // keeps what the line shows.
    const bool fpga = m_device->fpgaVersionReceived();
    // Example: with an FPGA version known and format '-', a version byte of 5 is shown as "S5";
    // with another format the line stays as it is.
    if ((fpga && m_device->versionFormat() == '-') || (!fpga && m_device->versionByte() == 0))
        lineEdit_FirmwareVersionKestrelAHRS->setText(m_device->versionText());
    groupBox_Configuration->setEnabled(true);
    toolButton_LoadConfig->setEnabled(true);
    toolButton_SaveConfig->setEnabled(true);
    toolButton_Passthrough->hide();
    toolButton_RebootDevice->show();
    toolButton_FindDevice->setEnabled(false);
    groupBox_KestrelAHRSData->setEnabled(false);
}

// Knowing the FPGA version changes the rule for showing the firmware version, so that rule is
// applied again.
void DeviceKestrelAHRSProps::setKestrelAHRSFpgaVersionInfo() { setKestrelAHRSVersionInfo(); }

// Runs when the model's reported user block has changed, whether it has arrived or been withdrawn.
// A new block replaces m_working, so edits not yet applied are lost.
void DeviceKestrelAHRSProps::setKestrelAHRSUserConfig()
{
    if (!m_device->userConfigReceived()) {
        // The unit's block is to come again (another port): none is offered
        // for editing, saving or Apply until it has.
        for (QWidget* w : std::initializer_list<QWidget*>{groupBox_Configuration, toolButton_LoadConfig, toolButton_SaveConfig})
            w->setEnabled(false);
        widgets::highlightButton(pushButton_ApplyChanges, false);
        return;
    }
    m_working = m_device->reportedUserConfig();
    // Enables the configuration group if the version is known too; the status refresh at the end
    // locks it again if the unit is not alive, so that call has to stay last.
    setKestrelAHRSVersionInfo();
    groupBox_Connection->setEnabled(true);
    updateUserConfigControls();
    checkUserConfigChanged();
    onKestrelAHRSStatusChanged();
}

// Shows m_working in the controls without triggering their slots; otherwise filling one control
// would write back to the block while the others still show old values. The codes are turned into
// list positions here, and the slots below do the reverse.
void DeviceKestrelAHRSProps::updateUserConfigControls()
{
    const bool engineering = app::getEngineeringMode();
    setIndexQuietly(comboBox_AHRSString, m_working.ahrsStringType);
    // The node letter's code minus that of 'C': 69, 'E', selects index 2.
    setIndexQuietly(comboBox_ASCIINode, int(m_working.asciiNode) - 67);
    app::setTextNoSignals(lineEdit_Period, QString::number(m_working.ahrsPeriodMs));
    app::setTextNoSignals(lineEdit_SerialNo, QString::number(m_working.serialNumber));
    label_SerialNo->setEnabled(engineering);
    lineEdit_SerialNo->setEnabled(engineering);
    // Outside engineering mode the serial number is both greyed and read-only.
    lineEdit_SerialNo->setReadOnly(!engineering);
    lineEdit_RunTime->setText(runTimeText(m_working.runTimeS));
    app::setCheckedNoSignals(checkBox_ForceV4Mode, m_working.forceV4Mode != 0);
    // Stored baud codes start at 2 for 4800, so code 3 selects index 1, 9600.
    setIndexQuietly(comboBox_MainBaudLow, int(m_working.mainBaudLow) - 2);
    setIndexQuietly(comboBox_MainBaudHigh, int(m_working.mainBaudHigh) - 2);
    setIndexQuietly(comboBox_AuxBaudLow, int(m_working.auxBaudLow) - 2);
    setIndexQuietly(comboBox_AuxBaudHigh, int(m_working.auxBaudHigh) - 2);
    // The auxiliary port's rates are shown to everyone but can be changed only in engineering
    // mode.
    comboBox_AuxBaudLow->setEnabled(engineering);
    comboBox_AuxBaudHigh->setEnabled(engineering);
    label_AuxPort->setEnabled(engineering);
}

// Compares the whole block with the one last reported, so setting a value back by hand also takes
// the highlight off Apply.
void DeviceKestrelAHRSProps::checkUserConfigChanged()
{
    widgets::highlightButton(pushButton_ApplyChanges, m_working != m_device->reportedUserConfig());
}

// A box without a selection reports -1, which is stored as 0, "None".
void DeviceKestrelAHRSProps::on_comboBox_AHRSString_currentIndexChanged(int index)
{
    m_working.ahrsStringType = static_cast<std::uint8_t>(std::max(0, index));
    checkUserConfigChanged();
}

// The reverse of the sum in updateUserConfigControls(): index 2 gives 69, the letter 'E'. No
// selection counts as 'C'.
void DeviceKestrelAHRSProps::on_comboBox_ASCIINode_currentIndexChanged(int index)
{
    m_working.asciiNode = static_cast<std::uint8_t>(std::max(0, index) + 67);
    checkUserConfigChanged();
}

// Tied to clicked, which setChecked() does not emit, so only the user's own action gets here.
void DeviceKestrelAHRSProps::on_checkBox_ForceV4Mode_clicked(bool checked)
{
    m_working.forceV4Mode = checked ? 1 : 0;
    checkUserConfigChanged();
}

// Turns the position back into the unit's code: index 5, 115200, becomes 7. A lost selection is
// stored as code 2, 4800. The three slots that follow use the same rule for their own fields.
void DeviceKestrelAHRSProps::on_comboBox_MainBaudLow_currentIndexChanged(int index)
{
    m_working.mainBaudLow = static_cast<std::uint16_t>(std::max(0, index) + 2);
    checkUserConfigChanged();
}

void DeviceKestrelAHRSProps::on_comboBox_MainBaudHigh_currentIndexChanged(int index)
{
    m_working.mainBaudHigh = static_cast<std::uint16_t>(std::max(0, index) + 2);
    checkUserConfigChanged();
}

void DeviceKestrelAHRSProps::on_comboBox_AuxBaudLow_currentIndexChanged(int index)
{
    m_working.auxBaudLow = static_cast<std::uint16_t>(std::max(0, index) + 2);
    checkUserConfigChanged();
}

void DeviceKestrelAHRSProps::on_comboBox_AuxBaudHigh_currentIndexChanged(int index)
{
    m_working.auxBaudHigh = static_cast<std::uint16_t>(std::max(0, index) + 2);
    checkUserConfigChanged();
}

// Takes the period only when Enter is pressed; text merely typed does not reach m_working. Empty
// text or 0 stores 0, and 100 to 10000 is stored as entered. Values such as 50 or 70000 are
// refused and the field returns to the stored period. Text with other characters is left standing
// and changes nothing.
void DeviceKestrelAHRSProps::on_lineEdit_Period_returnPressed()
{
    const QString text = lineEdit_Period->text();
    if (!allDigits(text))
        return;
    // Read whole: a value beyond the 16-bit field is refused like any other
    // out-of-range value, rather than turning the output off.
    bool ok = false;
    // An empty field is not converted, so ok stays false and the next test covers that case by
    // itself.
    const qulonglong value = text.isEmpty() ? 0 : text.toULongLong(&ok);
    if (text.isEmpty() || (ok && value == 0))
        m_working.ahrsPeriodMs = 0;
    else if (ok && value >= 100 && value <= 10000)
        m_working.ahrsPeriodMs = static_cast<std::uint16_t>(value);
    else
        app::setTextNoSignals(lineEdit_Period, QString::number(m_working.ahrsPeriodMs));
    checkUserConfigChanged();
}

// Runs at each keystroke, so the block follows the field as it is typed. Empty text and numbers
// beyond 32 bits fail the conversion and count as 0; text with a non-digit leaves the stored
// number alone.
void DeviceKestrelAHRSProps::on_lineEdit_SerialNo_textChanged(const QString& text)
{
    if (!allDigits(text))
        return;
    bool ok = false;
    const uint value = text.toUInt(&ok);
    m_working.serialNumber = ok ? value : 0;
    checkUserConfigChanged();
}

// Sends the edited block to the model, after a confirmation unless the project has switched
// confirmations off. Without a project the question is asked. Answering No throws the edits away
// and shows the reported block again.
void DeviceKestrelAHRSProps::on_pushButton_ApplyChanges_clicked()
{
    widgets::highlightButton(pushButton_ApplyChanges, false);
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    if (project && project->display.disableChangeConfirmations) {
        emit updateConfig(m_working);
        return;
    }
    MessageBoxWithDisable box(nullptr, formText("Make Changes?"),
                              formText("Are you sure you want to make these changes to %1?").arg(m_device->displayName(false)),
                              QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    if (box.exec() == QMessageBox::Yes) {
        emit updateConfig(m_working);
        return;
    }
    // Reset here as well, because setKestrelAHRSUserConfig() copies the block only if one has been
    // received and otherwise returns early.
    m_working = m_device->reportedUserConfig();
    setKestrelAHRSUserConfig();
}

// m_chooseFile, when set, takes the place of the file dialogs. An empty result means that nothing
// was chosen, and the callers then do nothing.
QString DeviceKestrelAHRSProps::chooseFile(bool save)
{
    if (m_chooseFile)
        return m_chooseFile(save);
    const QString filter = formText("UserBB Config File (*.UserBBCfg)");
    return save ? filechooser::saveFileName(nullptr, formText("Save UserBB Config File"), QString(), filter)
                : filechooser::openFileName(nullptr, formText("Open UserBB Config File"), QString(), filter);
}

// Writes m_working, so edits that have not been applied are part of the file.
void DeviceKestrelAHRSProps::saveUserBlock(const QString& path)
{
    widgets::saveConfigFile(this, path, kestrel::userBlockFileBytes(m_working));
}

// The result comes through a callback. A failure is first shown in a message box, which blocks,
// and then `loaded`, if given, receives the error text, or an empty string on success.
void DeviceKestrelAHRSProps::loadUserBlock(const QString& path, std::function<void(const QString&)> loaded)
{
    widgets::readConfigFile(this, path, kestrel::kUserBlockFileSize + 1,
                            [this, loaded = std::move(loaded)](const widgets::ConfigFileRead& read) {
                                const QString error = applyUserBlock(read);
                                if (!error.isEmpty())
                                    QMessageBox::critical(nullptr, formText("Config Load Failed"), error);
                                if (loaded)
                                    loaded(error);
                            });
}

// Checks the file and takes its block over into the panel, returning an empty string on success or
// the text to show. The size is tested before the opened flag, so a file that fails both is
// reported as having an unexpected size.
QString DeviceKestrelAHRSProps::applyUserBlock(const widgets::ConfigFileRead& read)
{
    if (read.size != kUserBlockFileSize)
        return formText("Unexpected file size");
    if (!read.opened)
        return formText("Invalid UserBBCfg format");
    // The file is read into a copy, so one that turns out to be invalid leaves the current edits
    // untouched.
    KESTRELAHRSUserCfg block = m_working;
    const QString error = kestrel::readUserBlockFile(read.bytes, block);
    if (!error.isEmpty())
        return error;
    // A loaded block is shown for Apply, which asks before it is sent.
    m_working = block;
    updateUserConfigControls();
    checkUserConfigChanged();
    return {};
}

void DeviceKestrelAHRSProps::on_toolButton_SaveConfig_clicked()
{
    const QString path = chooseFile(true);
    if (!path.isEmpty())
        saveUserBlock(path);
}

void DeviceKestrelAHRSProps::on_toolButton_LoadConfig_clicked()
{
    const QString path = chooseFile(false);
    if (!path.isEmpty())
        loadUserBlock(path);
}

// Fills port list, status and name from the model. A passive device has its connection group
// disabled, and that is set after the refreshes above it.
void DeviceKestrelAHRSProps::updateConnectionControls()
{
    updatePortList(m_device->portList());
    setKestrelAHRSVersionInfo();
    onKestrelAHRSStatusChanged();
    groupBox_Connection->setEnabled(!m_device->isPassive());
    // The name stored in the parameters wins: it fills the field and also sets the device label,
    // so "Aft" gives "KA200/500 + AHRS - Aft". Only without a stored name does the field take the
    // suffix of the present display name.
    app::setTextNoSignals(lineEdit_Name, QString::fromStdString(m_device->params().nameText()));
    if (lineEdit_Name->text().isEmpty())
        app::setTextNoSignals(lineEdit_Name, m_device->labelSuffix(m_device->displayName(false)));
    else
        m_device->setLabel(kTypeName + QStringLiteral(" - ") + lineEdit_Name->text());
    gui::showListedName(lineEdit_Name, *m_device);
}

void DeviceKestrelAHRSProps::updatePortList(const QStringList& ports)
{
    // The ports the controller flags as held are greyed; the unit's own is
    // held by the unit itself and stays choosable.
    const DeviceController* controller = DeviceController::instance();
    // Without a controller no port is flagged.
    QStringList flagged = controller ? controller->secondPorts() : QStringList();
    const QString own = QString::fromStdString(m_device->port());
    flagged.removeAll(own);
    // Filled without signals, since a changed selection would otherwise run the port slot and move
    // the unit to another port.
    app::fillComboBoxNoSignals(comboBox_Port, widgets::portsWithTypedPath(ports, own), flagged, own);
}

void DeviceKestrelAHRSProps::onPortsUpdated(QStringList ports) { updatePortList(ports); }

// The QString parameter selects the signal overload that carries the item's text, so the port goes
// to the model by name and not by position.
void DeviceKestrelAHRSProps::on_comboBox_Port_currentIndexChanged(const QString& text)
{
    m_device->onSetSerialPort(text.toStdString());
}

void DeviceKestrelAHRSProps::on_comboBox_BaudRate_currentIndexChanged(const QString& text)
{
    m_device->onSetBaudRate(text.toInt());
}

// Asks the model to look for the unit on the chosen port, with 115200 as the rate to return to.
void DeviceKestrelAHRSProps::on_toolButton_FindDevice_clicked()
{
    // Must come before the signal: it runs the baud rate slot, if the selection changes, and the
    // rate is then read back from the box.
    comboBox_BaudRate->setCurrentIndex(4);
    // The chosen port: text still being typed into the box is no choice.
    emit findDevice(comboBox_Port->itemText(comboBox_Port->currentIndex()).toStdString(),
                    comboBox_BaudRate->currentText().toInt());
}

// Asks first, because the unit needs a power cycle to leave this mode. Answering anything but Yes
// leaves the rate and the unit as they were.
void DeviceKestrelAHRSProps::on_toolButton_Passthrough_clicked()
{
    const auto answer = QMessageBox::question(
        this, formText("Confirmation"),
        formText("After this configuration, a power cycle on the device will be necessary to return to normal operating "
           "mode. Continue?"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    comboBox_BaudRate->setCurrentIndex(4);
    toolButton_RebootDevice->show();
    // As with finding a device, the selected list entry is used and not text being typed.
    emit passthroughDevice(comboBox_Port->itemText(comboBox_Port->currentIndex()).toStdString(),
                           comboBox_BaudRate->currentText().toInt());
}

// The reboot is asked for before the box goes to 9600, since that change runs the slot that gives
// the model its new rate.
void DeviceKestrelAHRSProps::on_toolButton_RebootDevice_clicked()
{
    m_device->onReboot();
    comboBox_BaudRate->setCurrentIndex(0);
}

// Makes the typed text the unit's name unless another unit of this kind has it already. With a
// second unit labelled "KA200/500 + AHRS - Aft", typing "Aft" clears the field and returns,
// leaving this unit's label and parameters unchanged.
void DeviceKestrelAHRSProps::on_lineEdit_Name_editingFinished()
{
    const QString text = lineEdit_Name->text();
    if (!text.isEmpty()) {
        // Only another unit of this kind blocks a name.
        const QString own = m_device->displayName(false);
        if (DeviceController* controller = DeviceController::instance()) {
            for (const DeviceBasePtr& other : controller->deviceList().devices()) {
                if (!other)
                    continue;
                const QString name = other->displayName(false);
                // The unit's own entry is in the list too; comparing display names keeps it from
                // blocking its own name.
                if (other->labelSuffix(name) == text && name != own && name.contains(kTypeName)) {
                    lineEdit_Name->clear();
                    return;
                }
            }
        }
    }
    // Empty text removes the custom label, so the display name falls back to what the device gives
    // without one.
    m_device->setLabel(text.isEmpty() ? QString() : kTypeName + QStringLiteral(" - ") + text);
    // Read from the display name after the label is set, so the order matters: the stored name is
    // then the one really shown, also when the field was left empty.
    m_device->onSetKestrelName(m_device->labelSuffix(m_device->displayName(false)));
}

// Shows the speed for the current mode: the environment's in mode 3, the sonar's in mode 1,
// otherwise the fixed one. The model works in metres per second and only the display is converted.
void DeviceKestrelAHRSProps::updateSosControls()
{
    const int mode = m_device->sosMode();
    const double value = mode == 3 ? m_device->environmentSos() : mode == 1 ? m_device->sosSonar() : m_device->sosFixed();
    // Changing the range can clamp the old value and emit valueChanged, which in fixed mode would
    // store a speed nobody entered.
    const QSignalBlocker quiet(doubleSpinBox_Sos);
    // Range before value: the box clamps to its range, so a value converted to a new unit would be
    // cut to the old unit's limits.
    doubleSpinBox_Sos->setRange(AppUnits::toDisplay(units::speed, 1400.0), AppUnits::toDisplay(units::speed, 1600.0));
    doubleSpinBox_Sos->setSuffix(QStringLiteral(" ") + AppUnits::unitSuffix(units::speed));
    doubleSpinBox_Sos->setValue(AppUnits::toDisplay(units::speed, value));
    // Only a fixed speed can be typed; in the other two modes the box is a read-out.
    const bool editable = mode != 1 && mode != 3;
    doubleSpinBox_Sos->setEnabled(editable);
    doubleSpinBox_Sos->setButtonSymbols(editable ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
    widget_firmware_options->setVisible(mode == 1);
}

// Shows one of the two sonar speeds and stores it. The model gets the exact figure passed in, not
// one read back from the box after conversion and rounding to its decimals.
void DeviceKestrelAHRSProps::chooseSonarSos(float metresPerSecond)
{
    {
        const QSignalBlocker quiet(doubleSpinBox_Sos);
        doubleSpinBox_Sos->setValue(AppUnits::toDisplay(units::speed, metresPerSecond));
    }
    m_device->onSetSoSSonar(metresPerSecond);
}

void DeviceKestrelAHRSProps::on_radioButton_sos1473_clicked(bool) { chooseSonarSos(1473.0f); }

void DeviceKestrelAHRSProps::on_radioButton_sos1500_clicked(bool) { chooseSonarSos(1500.0f); }

// Outside environmental mode the change is ignored, so a fixed speed the user has entered is not
// overwritten.
void DeviceKestrelAHRSProps::onEnvironmentalSosChanged(double sos)
{
    if (m_device->sosMode() != 3)
        return;
    // The environment's speed is also kept as the fixed value, so a later switch to the fixed mode
    // starts from the last one received.
    m_device->onSetSoSFixed(static_cast<float>(sos));
    updateSosControls();
}

void DeviceKestrelAHRSProps::on_doubleSpinBox_altOffset_valueChanged(double) {}

// Like the other display options, a colour goes straight to the model through setGui(), without
// Apply.
void DeviceKestrelAHRSProps::onSetColour200kHz(QColor colour)
{
    setGui([&](KESTRELAHRSGUIConfig& g) { g.colour200kHz = colour; });
}

void DeviceKestrelAHRSProps::onSetColour500kHz(QColor colour)
{
    setGui([&](KESTRELAHRSGUIConfig& g) { g.colour500kHz = colour; });
}

void DeviceKestrelAHRSProps::on_checkBox_3DView_toggled(bool checked)
{
    setGui([&](KESTRELAHRSGUIConfig& g) { g.display3DAltitude = checked; });
}

// Passes on the mode number held in the item data, not the position, then refreshes the speed box,
// since its value, its editability and the sonar choices depend on the mode.
void DeviceKestrelAHRSProps::on_comboBox_SosMode_currentIndexChanged(int index)
{
    m_device->onSetSoSMode(comboBox_SosMode->itemData(index).toInt());
    updateSosControls();
}

// Only the fixed mode (0) takes a typed speed. The value is in the displayed unit and is converted
// back to metres per second first.
void DeviceKestrelAHRSProps::on_doubleSpinBox_Sos_valueChanged(double value)
{
    if (comboBox_SosMode->currentData().toInt() == 0)
        m_device->onSetSoSFixed(static_cast<float>(AppUnits::fromDisplay(units::speed, value)));
}

void DeviceKestrelAHRSProps::updateUnitLabels()
{
    const QString speedUnit = AppUnits::unitSuffix(units::speed);
    // Six significant digits without trailing zeros: 1473.0 reads "1473", while a converted
    // 4832.677 would read "4832.68".
    radioButton_sos1473->setText(QString::number(AppUnits::toDisplay(units::speed, 1473.0), 'g', 6) + speedUnit);
    radioButton_sos1500->setText(QString::number(AppUnits::toDisplay(units::speed, 1500.0), 'g', 6) + speedUnit);
    doubleSpinBox_altOffset->setSuffix(QStringLiteral(" ") + lengthUnit());
    label_altOffset->setText(formText("Altitude Vertical Offset (") + lengthUnit() + QStringLiteral(")"));
    label_RangeA->setText(formText("Range 200kHz (") + lengthUnit() + QStringLiteral(")"));
    label_RangeB->setText(formText("Range 500kHz (") + lengthUnit() + QStringLiteral(")"));
    // The read-outs are shown again from the metres received, so value and unit stay together.
    app::setValueIfChanged(doubleSpinBox_AltitudeA, AppUnits::toDisplay(units::length, m_rangeA));
    app::setValueIfChanged(doubleSpinBox_AltitudeB, AppUnits::toDisplay(units::length, m_rangeB));
}

// The stored values are in metric units and need no change; only their display is worked out
// again.
void DeviceKestrelAHRSProps::onSetUnitSystem(units::UnitSystem)
{
    updateSosControls();
    updateUnitLabels();
}

// Takes one range reading into the diagnostics tab. The text is set only if it differs, as records
// keep coming while the unit runs.
void DeviceKestrelAHRSProps::onProcessAltimeterRec(VQF::AltimeterDataRecord record)
{
    app::setTextIfChanged(lineEdit_Status, formText("Online"));
    // The button's enabled state serves as a latch: after it has been disabled, the first record
    // to arrive does this block once and later ones skip it.
    if (!toolButton_FindDevice->isEnabled()) {
        toolButton_FindDevice->setEnabled(true);
        toolButton_Passthrough->show();
        toolButton_RebootDevice->hide();
    }
    // A reading marked invalid is shown as 0, not as the last good range.
    const double metres = record.valid ? record.altitudeM : 0.0;
    // Channel 'B' belongs to the 500 kHz read-out, and any other channel value goes to the 200 kHz
    // one.
    if (record.channel == 'B')
        m_rangeB = metres;
    else
        m_rangeA = metres;
    // Both ranges are kept in metres, and this call converts and shows them along with their unit
    // labels.
    updateUnitLabels();
}

// Each angle has its own validity bit: 1 for heading, 2 for pitch, 4 for roll. With flags of 5,
// heading and roll are shown and pitch reads 0.
void DeviceKestrelAHRSProps::onProcessCompassRec(VQF::CompassDataRecord r)
{
    app::setValueIfChanged(doubleSpinBox_Heading, (r.statusFlags & 1) ? r.heading : 0.0);
    app::setValueIfChanged(doubleSpinBox_Pitch, (r.statusFlags & 2) ? r.pitch : 0.0);
    app::setValueIfChanged(doubleSpinBox_Roll, (r.statusFlags & 4) ? r.roll : 0.0);
}

// While the display is paused incoming text is dropped, not saved up, so a gap remains after
// resuming. The time shown is that of arrival here.
void DeviceKestrelAHRSProps::onDisplayDiagnosticsString(QString text)
{
    if (pauseDisplayCheckBox->isChecked())
        return;
    plainTextEdit_RawData->appendPlainText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) +
                                           QStringLiteral(" ") + text);
}

void DeviceKestrelAHRSProps::setKestrelAHRSDiagRecord(void*)
{
    if (pauseDisplayCheckBox->isChecked())
        return;
    plainTextEdit_RawData->appendPlainText(QTime::currentTime().toString() + QStringLiteral(" << Diagnostic Record Reply"));
}

void DeviceKestrelAHRSProps::on_clearButton_clicked() { plainTextEdit_RawData->clear(); }

// Loads the display tab from the model's parameters and display configuration.
void DeviceKestrelAHRSProps::updateDisplayControls()
{
    {
        // Clearing and refilling changes the selection, and unblocked each step could store a time
        // range in the model.
        const QSignalBlocker quiet(comboBox_Time_Range);
        comboBox_Time_Range->clear();
        comboBox_Time_Range->addItems({"1 min", "2 min", "5 min", "10 min", "20 min"});
        comboBox_Time_Range->setCurrentIndex(2);
    }
    groupBox_FrequencySelection->setEnabled(!m_device->isPassive());
    const KESTRELAHRSParams& p = m_device->params();
    // With neither channel interrogated no button is touched, so on a new panel the 500 kHz choice
    // from setupUi() stands. The frequency slots use clicked, which setChecked() does not emit, so
    // nothing is written back.
    if (p.interrogateKa200 && p.interrogateKa500)
        radioButton_Both->setChecked(true);
    else if (p.interrogateKa200)
        radioButton_200kHz->setChecked(true);
    else if (p.interrogateKa500)
        radioButton_500kHz->setChecked(true);
    (p.asAltitudeKa200 || p.asAltitudeKa500 ? radioButton_Altitude : radioButton_RangeToSeabed)->setChecked(true);
    const KESTRELAHRSGUIConfig& g = m_device->guiConfig();
    colourButton_200kHz->setColour(g.colour200kHz);
    colourButton_500kHz->setColour(g.colour500kHz);
    app::setCheckedNoSignals(checkBox_flipVerticalRange, g.displayFlippedAltitude);
    // This slot uses toggled, so a changed state does run it; it then writes back the same value
    // that was just read.
    checkBox_showHPR_Values->setChecked(g.displayHprInToolBar);
    checkBox_3DView->hide();
}

// Copies the model's parameters, lets the caller change the fields it cares about and hands back
// the whole block, so the rest, such as the name, is preserved. It takes effect at once, without
// the Apply step of the user block.
void DeviceKestrelAHRSProps::setParams(const std::function<void(KESTRELAHRSParams&)>& change)
{
    KESTRELAHRSParams p = m_device->params();
    change(p);
    m_device->onSetKestrelAHRSParams(p);
}

// The same copy, change and return as setParams(), for the display configuration.
void DeviceKestrelAHRSProps::setGui(const std::function<void(KESTRELAHRSGUIConfig&)>& change)
{
    KESTRELAHRSGUIConfig g = m_device->guiConfig();
    change(g);
    m_device->onSetKestrelAHRSGuiCfg(g);
}

// Both channels are switched together: plain range means 0 in both flags, and the altitude button
// sets both to 1. updateDisplayControls() shows altitude if either flag is set.
void DeviceKestrelAHRSProps::on_radioButton_RangeToSeabed_clicked(bool checked)
{
    setParams([&](KESTRELAHRSParams& p) { p.asAltitudeKa200 = p.asAltitudeKa500 = checked ? 0 : 1; });
}

void DeviceKestrelAHRSProps::on_radioButton_Altitude_clicked(bool checked)
{
    setParams([&](KESTRELAHRSParams& p) { p.asAltitudeKa200 = p.asAltitudeKa500 = checked ? 1 : 0; });
}

// The two single-frequency slots turn one channel on and the other off in the same change, so the
// model never gets a state from them with both on or both off.
void DeviceKestrelAHRSProps::on_radioButton_200kHz_clicked(bool checked)
{
    setParams([&](KESTRELAHRSParams& p) {
        p.interrogateKa200 = checked;
        p.interrogateKa500 = !checked;
    });
}

void DeviceKestrelAHRSProps::on_radioButton_500kHz_clicked(bool checked)
{
    setParams([&](KESTRELAHRSParams& p) {
        p.interrogateKa500 = checked;
        p.interrogateKa200 = !checked;
    });
}

// Sets both flags, the combination that updateDisplayControls() shows as this button.
void DeviceKestrelAHRSProps::on_radioButton_Both_clicked(bool checked)
{
    setParams([&](KESTRELAHRSParams& p) { p.interrogateKa200 = p.interrogateKa500 = checked; });
}

void DeviceKestrelAHRSProps::on_checkBox_flipVerticalRange_clicked(bool checked)
{
    setGui([&](KESTRELAHRSGUIConfig& g) { g.displayFlippedAltitude = checked; });
}

void DeviceKestrelAHRSProps::on_checkBox_showHPR_Values_toggled(bool checked)
{
    setGui([&](KESTRELAHRSGUIConfig& g) { g.displayHprInToolBar = checked; });
}

// Takes the minutes from the first run of digits in the entry, so "10 min" stores 10. Entries must
// therefore be given in minutes with the number first. Text without digits, as from a box with no
// selection, leaves the stored range alone.
void DeviceKestrelAHRSProps::on_comboBox_Time_Range_currentIndexChanged(const QString& text)
{
    const QRegularExpressionMatch digits = QRegularExpression(QStringLiteral("\\d+")).match(text);
    if (!digits.hasMatch())
        return;
    const int minutes = digits.captured().toInt();
    setGui([&](KESTRELAHRSGUIConfig& g) { g.timeRangeDisplay = minutes; });
}

} // namespace gui
