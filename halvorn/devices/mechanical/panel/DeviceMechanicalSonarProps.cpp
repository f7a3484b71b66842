/*
 * Runs a scanning sonar's settings panel. Edits on the setup pages go into local copies of the
 * head's configuration blocks and reach the model only through an Apply button, while display,
 * connection and head-control widgets pass their changes on at once. Blocks that the model
 * announces replace the local copy and refill the page, with signals blocked so that a fill is not
 * taken for an edit. Comparing the local copies with the model's blocks decides whether Apply is
 * lit. File reading and writing run on a disk worker, and the panel acts on the answer.
 */
#include "devices/mechanical/panel/DeviceMechanicalSonarProps.h"

#include "devices/mechanical/panel/MechanicalSonarPositionTab.h"
#include "devices/mechanical/panel/UserConfigFile.h"

#include "framework/alerts/DeviceAlertsWidget.h"
#include "framework/base/TextChecks.h"
#include "framework/controller/DeviceController.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "widgets/position/DevicePositionPage.h"
#include "widgets/IpAddressWidget.h"
#include "widgets/ConfigFileLoad.h"
#include "widgets/TypedPortPath.h"

#include "application/cmdline/RunModes.h"
#include "application/files/ReplaceFile.h"
#include "application/project/ProjectSettings.h"
#include "application/threading/DiskAnswer.h"
#include "application/widgets/ComboFill.h"
#include "widgets/dialogs/MessageBoxWithDisable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include "application/widgets/FileChooser.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <mutex>

namespace devset {

int DeviceMechanicalSonarProps::s_lastTabIndex = 0;

namespace {

using Sonar = gui::DeviceMechanicalSonar;

// Guards g_asks, which setAsks can replace while a panel is open.
std::mutex g_asksMutex;
DeviceMechanicalSonarProps::Asks g_asks;

DeviceMechanicalSonarProps::Asks asks()
{
    // Returns a copy, so the dialog function runs after the lock is gone. A dialog can stay open
    // for long, and a function that called setAsks itself would otherwise deadlock.
    std::lock_guard<std::mutex> lock(g_asksMutex);
    return g_asks;
}

bool askQuestion(QWidget* parent, const QString& title, const QString& text)
{
    // An installed function takes the message box's place entirely, and its answer is the result.
    // This box has no way to switch later questions off, unlike the one in askConfirmation.
    if (const auto ask = asks().question)
        return ask(parent, title, text);
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool askConfirmation(QWidget* parent, const QString& title, const QString& text)
{
    if (const auto ask = asks().confirmation)
        return ask(parent, title, text);
    MessageBoxWithDisable box(parent, title, text, QMessageBox::Question);
    return box.exec() == QMessageBox::Yes;
}

void showCritical(const QString& title, const QString& text)
{
    if (const auto show = asks().critical)
        return show(title, text);
    QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
}

void showInformation(QWidget* parent, const QString& title, const QString& text)
{
    if (const auto show = asks().information)
        return show(parent, title, text);
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

bool confirmationsDisabled()
{
    // Without a project there is no such setting, and the answer is false: confirmations are then
    // asked.
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project && project->display.disableChangeConfirmations;
}

// The order of the entries is part of the block format, because the rate codes are computed from
// the index. Serial and ArcNet lists start at code 3, the aux list at code 2. So 9600 is code 3 in
// both serial lists: index 0 plus 3 here, index 1 plus 2 in the aux list. Inserting an entry at
// the front would shift every code.
const QString kSerialBauds = QStringLiteral("9600,19200,38400,57600,115200");
const QString kAuxBauds = QStringLiteral("4800,9600,19200,38400,57600,115200");
const QString kArcNetBauds = QStringLiteral("312,156,78");
const char* const kApplyStyle = "QPushButton{border:2px solid #00ff00;}";

void fillCombo(QComboBox* combo, const QString& list)
{
    // Qt selects the first entry when items are added to an empty combo. Blocked signals keep that
    // from reaching the slots as a user's choice, so a caller that needs another entry sets the
    // index itself.
    const QSignalBlocker block(combo);
    combo->clear();
    // Splitting an empty string would give one blank entry; the check leaves the combo empty
    // instead.
    if (!list.isEmpty())
        combo->addItems(list.split(QLatin1Char(',')));
}

void setChecked(QAbstractButton* button, bool checked)
{
    // Used for showing the model's state: the toggled slots stay quiet, so the value is not sent
    // straight back to the model.
    const QSignalBlocker block(button);
    button->setChecked(checked);
}

// The channel fields of a digital head's record: object name, offset in channel 1's block, width.
struct ChannelField {
    const char* name;
    std::size_t offset;
    int width;   // bytes; negative: signed
};
// One table drives both the fill and the edit handlers, so a field is read and written at the same
// place. Channel 2's copy lies 43 bytes further on: the slope at 65 is found at 108. A new row
// needs a spin box of that name.
const ChannelField kChannelFields[] = {
    {"spinBox_FiltStartFreq", 47, -4}, {"spinBox_FiltEndFreq", 51, -4}, {"spinBox_FiltLength", 55, -4},
    {"spinBox_TVGSlope", 65, -2},      {"spinBox_Limit", 68, 1},        {"spinBox_Scaler", 69, 1},
    {"spinBox_RSSIOffset", 70, 1},     {"spinBox_Threshold", 71, 1},    {"spinBox_RxDetWidth", 72, -2},
    {"spinBox_RxDetOffset", 74, -2},   {"spinBox_StartFreq", 76, -4},   {"spinBox_EndFreq", 80, -4},
    {"spinBox_PulseLen", 84, -4},      {"spinBox_DutyCycle", 88, 1},
};

// The value is narrowed to the field's width without a range check, so the spin box's limits must
// fit the field. An unknown width writes nothing.
void putField(std::uint8_t* b, std::size_t at, int width, long value)
{
    switch (width) {
    case 1: b[at] = static_cast<std::uint8_t>(value); break;
    case -2: mechsonar::putAt<std::int16_t>(b, at, static_cast<std::int16_t>(value)); break;
    case -4: mechsonar::putAt<std::int32_t>(b, at, static_cast<std::int32_t>(value)); break;
    default: break;
    }
}

// The counterpart of putField and bound to the same width codes; a width that is missing here
// reads as 0.
long getField(const std::uint8_t* b, std::size_t at, int width)
{
    switch (width) {
    case 1: return b[at];
    case -2: return mechsonar::getAt<std::int16_t>(b, at);
    case -4: return mechsonar::getAt<std::int32_t>(b, at);
    default: return 0;
    }
}

// The head's flags of a digital record: object name, byte, stored inverted.
struct FlagField {
    const char* name;
    std::size_t at;
    bool inverted;
};
// An inverted flag is checked when its byte is 0: clearing checkBox_HasCOMV6 stores 1 at byte 215.
// The same rule is applied when the page is filled and when a box is toggled.
const FlagField kFlags[] = {{"checkBox_HalfDuplex", 133, false}, {"checkBox_HasMotor", 134, false},
                            {"checkBox_DualFilter", 158, false}, {"checkBox_HasAttitude", 161, false},
                            {"checkBox_DisableAutoComms", 214, false}, {"checkBox_HasCOMV6", 215, true}};

} // namespace

void DeviceMechanicalSonarProps::setAsks(Asks a)
{
    std::lock_guard<std::mutex> lock(g_asksMutex);
    g_asks = std::move(a);
}

DeviceMechanicalSonarProps::DeviceMechanicalSonarProps(std::shared_ptr<gui::DeviceMechanicalSonar> device,
                                                       QWidget* parent)
    : QWidget(parent), m_device(std::move(device))
{
    ui.setupUi(this);
    m_updatingControls = false;
    // Outside engineering mode the engineering tab goes and the motor flag can be seen but not
    // changed.
    if (!app::getEngineeringMode()) {
        ui.tabWidget->removeTab(ui.tabWidget->indexOf(ui.tabEngineering));
        control<QCheckBox>("checkBox_HasMotor")->setEnabled(false);
    }
    for (const char* name : {"label_ProgramStatus", "progressBar_ProgramStatus", "label_ProgramStatus_3",
                             "progressBar_ProgramStatus_3"})
        control<QWidget>(name)->hide();
    auto* positionPage = new gui::DevicePositionPage(&m_device->position(), ui.tabWidget, false);
    auto* positionGrid = static_cast<QGridLayout*>(ui.tabPosition->layout());
    // The position page takes row 6 across both columns; the stretch on the empty row 7 below
    // pushes the content to the top.
    positionGrid->addWidget(positionPage, 6, 0, 1, 2);
    positionGrid->setRowStretch(7, 1);
    m_positionTab = new MechanicalSonarPositionTab(ui.tabPosition, m_device);
    // There is no block to edit, load or save yet. fillDigitalSetupPage enables the two port
    // groups and the V7 buttons once a head's block is on the page.
    for (const char* name : {"groupBox_MainPort", "groupBox_AuxPorts", "toolButton_LoadConfig", "toolButton_SaveConfig",
                             "toolButton_LoadConfigV7", "toolButton_SaveConfigV7"})
        control<QWidget>(name)->setEnabled(false);
    control<QWidget>("pushButton_ApplyChanges_4")->hide();
    // selectConnectionPort shows this group again for a type-7 head.
    control<QWidget>("groupBox_ChartImage")->hide();

    Sonar* model = m_device.get();
    // The model is connected before the first refresh below, so a block that is announced later
    // runs through the same setters as the one shown at the start.
    connect(model, &gui::DeviceBase::propertyChanged, this, &DeviceMechanicalSonarProps::onPropertyChanged);
    connect(model, &Sonar::sonarStatusChanged, this, &DeviceMechanicalSonarProps::onSonarStatusChanged);
    connect(model, &Sonar::processSonUserConfig, this, &DeviceMechanicalSonarProps::setSonUserConfig);
    connect(model, &Sonar::processDigSonUserConfig, this, &DeviceMechanicalSonarProps::setDigSonUserConfig);
    connect(model, &Sonar::displayDiagnosticsString, this, &DeviceMechanicalSonarProps::onDisplayDiagnosticsString);
    connect(model, &Sonar::portsUpdated, this, &DeviceMechanicalSonarProps::onPortsUpdated);
    connect(model, &Sonar::processSonarDataReplyMsg, this, &DeviceMechanicalSonarProps::onSonarDataReplyMsg);
    connect(model, &Sonar::processSonarVersionInfo, this, &DeviceMechanicalSonarProps::setSonarVersionInfo);
    connect(model, &Sonar::processSonarProgStatusMsg, this, &DeviceMechanicalSonarProps::onProcessSonarProgStatusMsg);

    ui.tabWidget->removeTab(ui.tabWidget->indexOf(ui.tabSetupV5));
    // Must be known before the ports are filled and the panel is refreshed: both choose their
    // lists and pages by it.
    m_isV5Head = model->sonUserReceived();
    control<QRadioButton>("radioButton_v7")->hide();
    auto* stack = control<QStackedWidget>("stackedWidget_SetupComType");
    stack->setCurrentWidget(control<QWidget>("pageChannels"));
    ui.tabWidget->removeTab(ui.tabWidget->indexOf(ui.tabAttitude));

    // Comes before fullRefresh, which fills this combo through onPortsUpdated.
    widgets::acceptTypedPortPaths(control<QComboBox>("comboBox_SerPort"));
    fillConnectionPorts();
    selectPortPage();
    onSonarStatusChanged();
    connectSetupFields();
    fullRefresh();
    m_positionTab->showGroupsForMobilePlatform();
    m_positionTab->applyPlatformTypeVisibility();
    if (auto* alerts = control<gui::DeviceAlertsWidget>("widget_DeviceAlerts")) {
        // The tab index is looked up here, after the removals above, because each removed tab
        // shifts those behind it.
        alerts->setTabPage(ui.tabWidget, ui.tabWidget->indexOf(ui.tabDiagnostics));
        alerts->setAlerts(model->getStatus());
    }
    // The remembered index may come from a panel with more tabs. With index 6 remembered and five
    // tabs present, the last one, index 4, is opened.
    ui.tabWidget->setCurrentIndex(std::min(s_lastTabIndex, ui.tabWidget->count() - 1));
    connect(control<widgets::IpAddressWidget>("widget_DeviceIP"), &widgets::IpAddressWidget::ipAddressChanged, this,
            &DeviceMechanicalSonarProps::onSonarIpEditChanged);
    // Links slots to widgets by the pattern on_object_signal, so renaming a widget or a slot
    // breaks the link without a compile error. Only child objects that exist by now are found.
    QMetaObject::connectSlotsByName(this);
}

// The index is static and so outlives this panel: the next one opens on the same tab. The tab
// widget is still alive here, since child widgets are deleted later, in the base class's
// destructor.
DeviceMechanicalSonarProps::~DeviceMechanicalSonarProps() { s_lastTabIndex = ui.tabWidget->currentIndex(); }

// Offers the ports that the head type can use and selects the model's current one. Connection
// types count Ethernet 0, Serial 1, ArcNet 2, while the combo counts from its own first entry.
void DeviceMechanicalSonarProps::fillConnectionPorts()
{
    const int type = m_device->typeId();
    QString list;
    if (type == 8)
        list = QStringLiteral("Serial");
    else if (type == 7 || type == 10 || m_isV5Head)
        list = QStringLiteral("Serial,Hub ArcNet");
    else
        list = QStringLiteral("Ethernet (localhost),Serial,Hub ArcNet");
    auto* combo = control<QComboBox>("comboBox_ConnPort");
    fillCombo(combo, list);
    const int t = int(m_device->settings().connectionType);
    // A list without Ethernet starts one later, so Serial, type 1, becomes index 0 on a type-7
    // head. on_comboBox_ConnPort_currentIndexChanged adds the one back.
    const int index = (type == 7 || type == 10) ? t - 1 : type == 8 ? 0 : (m_isV5Head ? t - 1 : t);
    const QSignalBlocker block(combo);
    // A stored Ethernet type on a list without Ethernet gives -1 and is shown as the first entry.
    combo->setCurrentIndex(std::clamp(index, 0, combo->count() - 1));
    control<QWidget>("label_RemoteIP")->hide();
    control<QWidget>("widget_RemoteIP")->hide();
}

void DeviceMechanicalSonarProps::selectPortPage()
{
    auto* combo = control<QComboBox>("comboBox_ConnPort");
    auto* stack = control<QStackedWidget>("stackedWidget_Port");
    QWidget* page = control<QWidget>("page_Serial");
    // ArcNet is the last entry of each list except type 8's, which holds Serial alone. There index
    // 0 is also the last, hence the extra condition.
    if (combo->currentIndex() == combo->count() - 1 && m_device->typeId() != 8)
        page = control<QWidget>("page_ArcNet");
    else if (m_device->typeId() == 26 && !m_v5Layout && combo->currentIndex() == 0) {
        page = control<QWidget>("page_Ethernet");
        for (const char* name : {"label_RemoteIP", "widget_RemoteIP", "label_SubnetMask", "widget_SubnetIP",
                                 "label_SurfaceIP", "lineEdit_SurfaceIPAddress"})
            control<QWidget>(name)->hide();
    }
    // A stacked widget takes its size from the largest page. Ignored pages are left out of that,
    // so the area shrinks to the page in view instead of keeping room for the tallest.
    for (int i = 0; i < stack->count(); ++i)
        stack->widget(i)->setSizePolicy(stack->widget(i) == page ? QSizePolicy::Maximum : QSizePolicy::Ignored,
                                        stack->widget(i) == page ? QSizePolicy::Maximum : QSizePolicy::Ignored);
    stack->setCurrentWidget(page);
}

// Ports other devices hold are listed greyed and cannot be chosen; the sonar's own stays choosable.
void DeviceMechanicalSonarProps::onPortsUpdated(QStringList ports)
{
    const QString own = QString::fromStdString(m_device->settings().port);
    const gui::DeviceController* controller = gui::DeviceController::instance();
    // Without a controller nothing counts as in use.
    QStringList inUse = controller ? controller->secondPorts() : QStringList();
    // The controller's list may name this sonar's own port as well; left in, that port would be
    // greyed in its own panel.
    inUse.removeAll(own);
    app::fillComboBoxNoSignals(control<QComboBox>("comboBox_SerPort"), widgets::portsWithTypedPath(ports, own), inUse,
                               own);
}

void DeviceMechanicalSonarProps::fullRefresh()
{
    // Fills the whole panel from the model. The check boxes go through setChecked and the combos
    // are blocked, so showing a setting does not write it back.
    m_positionTab->refresh();
    showName();
    const Sonar& d = *m_device;
    const ParamsBInfo& head = d.settings().head;
    setChecked(control<QCheckBox>("checkBox_8Bit"), head.headControl & 0x0001);
    setChecked(control<QCheckBox>("checkBox_Invert"), head.headControl & 0x0008);
    setChecked(control<QCheckBox>("checkBox_NoSense"), head.headControl & 0x8000);
    setChecked(control<QCheckBox>("checkBox_TransmitOff"), head.headControl & 0x0020);
    setChecked(control<QCheckBox>("checkBox_Detects"), head.controlFlags2 & 0x02);
    setChecked(control<QCheckBox>("checkBox_Flyback"), head.controlFlags2 & 0x40);
    {
        auto* lockout = control<QDoubleSpinBox>("doubleSpinBox_Lockout");
        const QSignalBlocker block(lockout);
        // Turns travel-time counts into metres: 1000 counts at a sound speed of 1500 give 1000 *
        // 1500 / 2000 / 1000 = 0.75. on_doubleSpinBox_Lockout_valueChanged does the reverse, so
        // the two formulas must change together.
        lockout->setValue(head.lockoutMm * double(d.speedOfSound()) / 2000.0 / 1000.0);
    }
    setChecked(control<QCheckBox>("checkBox_ScreenLock"), d.settings().screenLock);
    control<QWidget>("checkBox_ScreenLock")->show();
    control<QWidget>("checkBox_Detects")->hide();
    control<QWidget>("checkBox_8Bit")->setEnabled(false);

    fillCombo(control<QComboBox>("comboBox_MainBaudRate"), kSerialBauds);
    fillCombo(control<QComboBox>("comboBox_AuxBaudRate"), kAuxBauds);
    setChecked(control<QCheckBox>("checkBox_SonarAuxEnabled"), d.auxPort().enabled);
    enableAuxProcessor();
    {
        auto* processor = control<QComboBox>("comboBox_Processor");
        const QSignalBlocker block(processor);
        // Types other than 1 and 3 have no entry of their own and leave the combo's selection as
        // it is.
        if (d.auxPort().processorType == 1)
            processor->setCurrentText(tr("Compass"));
        else if (d.auxPort().processorType == 3)
            processor->setCurrentText(tr("Altimeter"));
    }

    auto* dynamic = control<QGroupBox>("groupBox_DynamicRange");
    {
        const QSignalBlocker block(dynamic);
        dynamic->setChecked(d.dynamicRange().enabled());
    }
    setChecked(control<QCheckBox>("checkBox_AutoDynamicRange"), d.dynamicRange().automatic());
    for (const char* name : {"comboBox_DynamicRangeContrast", "comboBox_DynamicRangeSensitivity"})
        control<QComboBox>(name)->setEnabled(d.dynamicRange().automatic());
    {
        auto* contrast = control<QComboBox>("comboBox_DynamicRangeContrast");
        auto* sensitivity = control<QComboBox>("comboBox_DynamicRangeSensitivity");
        // Both combos are blocked, since their slots write the index straight into the model's
        // dynamic range.
        const QSignalBlocker blockContrast(contrast), blockSensitivity(sensitivity);
        contrast->setCurrentIndex(d.dynamicRange().contrast());
        sensitivity->setCurrentIndex(d.dynamicRange().sensitivity());
    }
    setChecked(control<QCheckBox>("checkBox_DrawGrid"), d.drawGrid());
    setChecked(control<QCheckBox>("checkBox_DrawLabels"), d.drawLabels());
    setChecked(control<QCheckBox>("checkBox_DrawSweep"), d.drawSweep());
    setChecked(control<QCheckBox>("checkBox_DrawSmooth"), d.drawSmooth());
    auto* transparency = control<QDoubleSpinBox>("doubleSpinBox_Transparency");
    transparency->setValue(transparency->minimum() +
                           (transparency->maximum() - transparency->minimum()) * d.imageTransparency());
    onPortsUpdated(d.portList());
    // The setup page comes last. Either setter returns without touching it when the model has no
    // block of that kind yet.
    if (m_isV5Head)
        setSonUserConfig();
    else
        setDigSonUserConfig();
}

void DeviceMechanicalSonarProps::enableAuxProcessor()
{
    bool enabled = m_device->auxPort().enabled;
    // For a head with an attitude sensor the aux switch no longer decides: the processor can be
    // chosen in engineering mode only, even when the port is off.
    if (m_device->digSonUserReceived() && m_device->digSonUserConfig().hasAttitude())
        enabled = app::getEngineeringMode();
    control<QWidget>("comboBox_Processor")->setEnabled(enabled);
    control<QWidget>("label_Processor")->setEnabled(enabled);
}

void DeviceMechanicalSonarProps::onPropertyChanged(int key, QVariant value)
{
    // An invalid value ends the handler here, before the head is named again below.
    if (!value.isValid())
        return;
    if (key == Sonar::KeyDrawGrid)
        setChecked(control<QCheckBox>("checkBox_DrawGrid"), value.toBool());
    else if (key == Sonar::KeyDrawLabels)
        setChecked(control<QCheckBox>("checkBox_DrawLabels"), value.toBool());
    else if (key == Sonar::KeyScreenLock)
        setChecked(control<QCheckBox>("checkBox_ScreenLock"), value.toBool());
    // A property the model announces (as it does when a project brings its
    // settings back) names the head again with what has reached the model:
    // an FPGA identity that came after the version reply is shown then.
    showSonarIdentity();
}

bool DeviceMechanicalSonarProps::confirm(const QString& title, const QString& text)
{
    // With confirmations switched off this counts as a yes and no box appears.
    return confirmationsDisabled() || askConfirmation(this, title, text);
}

void DeviceMechanicalSonarProps::inform(const QString& title, const QString& text)
{
    showInformation(this, title, text);
}

void DeviceMechanicalSonarProps::onSonarIpEditChanged(uint address) { m_device->onSetSonarIpAddress(address); }

int DeviceMechanicalSonarProps::channelOffset() const
{
    // The result serves as a byte offset and, being nonzero for channel 2, as a test for that
    // channel. Byte 65 with channel 2 chosen becomes 108.
    return control<QRadioButton>("radioButton_ch2")->isChecked() ? 43 : 0;
}

void DeviceMechanicalSonarProps::setDigSonUserConfig()
{
    if (!m_device->digSonUserReceived())
        return;
    // The local copy is replaced whole, so edits that were not applied are lost, also when the
    // head sends a new block while the user is typing.
    m_digSonUserCfg = m_device->digSonUserConfig();
    showSonarIdentity();
    // Turns the byte offset, 0 or 43, into the channel number that the page expects.
    fillDigitalSetupPage(channelOffset() ? 1 : 0);
    onSonarStatusChanged();
}

void DeviceMechanicalSonarProps::setSonUserConfig()
{
    if (!m_device->sonUserReceived())
        return;
    // Like the digital block, this replaces the local copy together with edits not yet applied.
    m_sonUserCfg = m_device->sonUserConfig();
    // The page first: the title of a V5 head follows the page's swap.
    fillV5SetupPage();
    showSonarIdentity();
    onSonarStatusChanged();
}

void DeviceMechanicalSonarProps::fillDigitalSetupPage(int channel)
{
    // While this is set, markConfigChanged returns at once. It backs up the signal blockers below:
    // a half-filled page is never compared with the head's block.
    m_updatingControls = true;
    showHeadKind();
    const std::uint8_t* b = m_digSonUserCfg.bytes.data();
    const std::size_t c = channel ? 43 : 0;
    for (const ChannelField& field : kChannelFields) {
        auto* box = control<QSpinBox>(field.name);
        const QSignalBlocker block(box);
        box->setValue(int(getField(b, field.offset + c, field.width)));
    }
    {
        auto* alpha = control<QDoubleSpinBox>("doubleSpinBox_FiltAlphaShading");
        const QSignalBlocker block(alpha);
        alpha->setValue(mechsonar::getAt<std::int16_t>(b, 63 + c));
        auto* gain = control<QSpinBox>("spinBox_XdcrNetGain");
        const QSignalBlocker blockGain(gain);
        // The net gains lie outside the 43-byte channel blocks, in two neighbouring bytes: 216 for
        // channel 1 and 217 for channel 2.
        gain->setValue(b[216 + (channel ? 1 : 0)]);
    }
    for (const FlagField& flag : kFlags)
        setChecked(control<QCheckBox>(flag.name), flag.inverted ? b[flag.at] == 0 : b[flag.at] != 0);
    // The byte is stored the other way round: 0 means on. Both buttons are set explicitly, each
    // with its signals blocked.
    setChecked(control<QRadioButton>("radioButton_AuxOn"), b[237] == 0);
    setChecked(control<QRadioButton>("radioButton_AuxOff"), b[237] != 0);
    {
        auto* serial = control<QLineEdit>("lineEdit_SerialNo");
        const QSignalBlocker block(serial);
        // The serial number can be read by everyone but typed only in engineering mode.
        serial->setText(QString::number(mechsonar::getAt<std::uint32_t>(b, 202)));
        serial->setReadOnly(!app::getEngineeringMode());
    }
    const char* octets[4] = {"plainTextEdit_IP1", "plainTextEdit_IP2", "plainTextEdit_IP3", "plainTextEdit_IP4"};
    for (int i = 0; i < 4; ++i) {
        auto* octet = control<QLineEdit>(octets[i]);
        const QSignalBlocker block(octet);
        // IP1 is the last dotted part: byte 230 (the address is stored first octet first).
        octet->setText(QString::number(b[230 - i]));
    }
    auto* mainMode = control<QComboBox>("comboBox_MainPortMode");
    const bool lan = m_digSonUserCfg.lanMode() == 1;
    // A head type without a list of its own keeps the entries the combo holds.
    if (m_digSonUserCfg.headType() == 39 && lan)
        fillCombo(mainMode, QStringLiteral("RS232,RS485,Ethernet"));
    else if (m_digSonUserCfg.headType() == 2)
        fillCombo(mainMode, QStringLiteral("RS232,RS485,ArcNet"));
    else if (m_digSonUserCfg.headType() == 3)
        fillCombo(mainMode, QStringLiteral("RS232,RS485"));
    {
        const QSignalBlocker block(mainMode);
        // A mode the combo does not list shows as none, not as its last mode.
        mainMode->setCurrentIndex(b[153] < mainMode->count() ? int(b[153]) : -1);
    }
    auto* mainBaud = control<QComboBox>("comboBox_MainBaudRate");
    // Mode 2 stands for Ethernet or ArcNet, depending on head type and LAN mode. Ethernet has no
    // rate, so its list is left empty.
    if (b[153] == 2) {
        const bool ethernet = m_digSonUserCfg.headType() == 39 && lan;
        fillCombo(mainBaud, ethernet ? QString() : kArcNetBauds);
        if (!ethernet) {
            const QSignalBlocker block(mainBaud);
            // Byte 14 holds the ArcNet code: code 4 gives index 1, the entry 156.
            mainBaud->setCurrentIndex(int(mechsonar::getAt<std::uint16_t>(b, 14)) - 3);
        }
    } else {
        fillCombo(mainBaud, kSerialBauds);
        // The serial rate has its own place at byte 24: code 5 gives index 2, the entry 38400.
        // Keeping both rates lets the mode change back and forth without losing either.
        const int index = int(mechsonar::getAt<std::uint16_t>(b, 24)) - 3;
        const QSignalBlocker block(mainBaud);
        mainBaud->setCurrentIndex(index);
        auto* serialBaud = control<QComboBox>("comboBox_SerBaud");
        const QSignalBlocker blockSerial(serialBaud);
        // The connection's rate combo follows the head's rate for display. Its signals are
        // blocked, so the model's own baud rate is not changed by this.
        serialBaud->setCurrentIndex(index);
    }
    auto* auxMode = control<QComboBox>("comboBox_AuxMode");
    {
        const QSignalBlocker block(auxMode);
        auxMode->setCurrentIndex(b[154] < auxMode->count() ? int(b[154]) : -1);
    }
    // An ArcNet aux port runs at the main port's ArcNet rate.
    auto* auxBaud = control<QComboBox>("comboBox_AuxBaudRate");
    const bool auxArcNet = b[154] == 2;
    fillCombo(auxBaud, auxArcNet ? kArcNetBauds : kAuxBauds);
    {
        const QSignalBlocker block(auxBaud);
        // The aux port's serial code counts from 2, as its list starts at 4800: code 3 gives index
        // 1, the entry 9600. In ArcNet mode the main port's code is read instead, which counts
        // from 3.
        auxBaud->setCurrentIndex(auxArcNet ? int(mechsonar::getAt<std::uint16_t>(b, 14)) - 3
                                           : int(mechsonar::getAt<std::uint16_t>(b, 36)) - 2);
    }
    // In ArcNet mode the rate belongs to the main port and can be changed only there.
    auxBaud->setEnabled(!auxArcNet);
    {
        auto* rate = control<QSpinBox>("spinBox_AuxRate");
        const QSignalBlocker block(rate);
        rate->setValue(mechsonar::getAt<std::uint16_t>(b, 156));
    }
    // A real block is on the page now, so there is something to edit and to save.
    for (const char* name : {"groupBox_MainPort", "groupBox_AuxPorts", "comboBox_AuxMode", "toolButton_LoadConfigV7",
                             "toolButton_SaveConfigV7"})
        control<QWidget>(name)->setEnabled(true);
    showHeadInfo(channel);
    // Sets the port combo with its signals blocked, so the combo's slot does not run and the
    // matching page must be chosen by the call that follows.
    selectConnectionPort();
    selectPortPage();
    // Cleared last; edits count from here on.
    m_updatingControls = false;
}

// The connection port the head's block implies; the model's own choice is not changed.
void DeviceMechanicalSonarProps::selectConnectionPort()
{
    auto* port = control<QComboBox>("comboBox_ConnPort");
    const QSignalBlocker block(port);
    const std::uint8_t* b = m_digSonUserCfg.bytes.data();
    if (b[6] == 15) {
        const int type = m_device->typeId();
        // A type-7 head's scan goes on the chart as an image whose transparency is set here.
        if (type == 7)
            control<QWidget>("groupBox_ChartImage")->show();
        const std::uint8_t mode = m_digSonUserCfg.mainPortMode();
        // Lists for types 7, 8 and 10 begin with Serial. The others have Ethernet in front, which
        // puts Serial at index 1.
        if (mode == 0 || mode == 1)
            port->setCurrentIndex(type == 7 || type == 8 || type == 10 ? 0 : 1);
        else if (mode == 2 && m_digSonUserCfg.lanMode() == 0)
            port->setCurrentIndex(port->count() - 1);
        else if (mode == 2 && m_digSonUserCfg.lanMode() == 1)
            port->setCurrentIndex(0);
    } else if (port->currentIndex() == 0) {
        port->setCurrentIndex(2);
    }
}

// Lights or clears the Apply buttons after an edit, by comparing whole blocks instead of noting
// that something was touched. Setting a field back to the reported value by hand therefore turns
// the button off again.
void DeviceMechanicalSonarProps::markConfigChanged()
{
    if (m_updatingControls)
        return;
    // Before a head has reported, the comparison runs against a default block, so untouched
    // defaults do not count as a change.
    const mechsonar::DigSonUserCfg reportedDigital =
        m_device->digSonUserReceived() ? m_device->digSonUserConfig() : mechsonar::DigSonUserCfg();
    const mechsonar::SonUserCfg reportedOlder =
        m_device->sonUserReceived() ? m_device->sonUserConfig() : mechsonar::SonUserCfg();
    const bool changed = !(m_digSonUserCfg == reportedDigital) || !(m_sonUserCfg == reportedOlder);
    for (const char* name : {"pushButton_ApplyChanges", "pushButton_ApplyChanges_2", "pushButton_ApplyChanges_3"}) {
        auto* button = control<QPushButton>(name);
        // A button that is hidden within the panel, on its own or with its page, is skipped and
        // keeps its last state.
        if (!button->isVisibleTo(this))
            continue;
        button->setEnabled(changed);
        button->setStyleSheet(changed ? QString::fromLatin1(kApplyStyle) : QString());
    }
}

// Ties the setup widgets to the local block. Each handler writes one field and then calls
// markConfigChanged; nothing is sent to the head from here.
void DeviceMechanicalSonarProps::connectSetupFields()
{
    for (const ChannelField& field : kChannelFields) {
        auto* box = control<QSpinBox>(field.name);
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, [this, field](int value) {
            // The channel is asked at the moment of the edit, so one connection serves both
            // channels. The field itself is captured by value.
            putField(m_digSonUserCfg.bytes.data(), field.offset + std::size_t(channelOffset()), field.width, value);
            markConfigChanged();
        });
    }
    connect(control<QDoubleSpinBox>("doubleSpinBox_FiltAlphaShading"),
            QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this](double value) {
                // The block holds a whole number, so decimals are cut toward zero: 2.9 is stored
                // as 2 and -2.9 as -2.
                mechsonar::putAt<std::int16_t>(m_digSonUserCfg.bytes.data(), 63 + std::size_t(channelOffset()),
                                               static_cast<std::int16_t>(std::trunc(value)));
                markConfigChanged();
            });
    connect(control<QSpinBox>("spinBox_XdcrNetGain"), QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int value) {
                m_digSonUserCfg.bytes[channelOffset() ? 217 : 216] = static_cast<std::uint8_t>(value);
                markConfigChanged();
            });
    connect(control<QSpinBox>("spinBox_AuxRate"), QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
        mechsonar::putAt<std::uint16_t>(m_digSonUserCfg.bytes.data(), 156, static_cast<std::uint16_t>(value));
        markConfigChanged();
    });
    for (const FlagField& flag : kFlags)
        connect(control<QCheckBox>(flag.name), &QCheckBox::toggled, this, [this, flag](bool checked) {
            // For the inverted flag a checked box stores 0, which matches how the page is filled.
            m_digSonUserCfg.bytes[flag.at] = (flag.inverted ? !checked : checked) ? 1 : 0;
            markConfigChanged();
        });
    // Uses clicked, which Qt emits for the user's action and not for setChecked. Choosing this
    // button stores 0, and choosing the other one stores 1.
    connect(control<QRadioButton>("radioButton_AuxOn"), &QRadioButton::clicked, this, [this](bool checked) {
        m_digSonUserCfg.bytes[237] = checked ? 0 : 1;
        markConfigChanged();
    });
    connect(control<QRadioButton>("radioButton_AuxOff"), &QRadioButton::clicked, this, [this](bool checked) {
        m_digSonUserCfg.bytes[237] = checked ? 1 : 0;
        markConfigChanged();
    });
    for (const char* name : {"plainTextEdit_IP1", "plainTextEdit_IP2", "plainTextEdit_IP3", "plainTextEdit_IP4"})
        connect(control<QLineEdit>(name), &QLineEdit::textChanged, this, [this] { applyIpOctets(); });
    connectV5Fields();
}

// Takes the four fields together: the address in the block changes only when they form a valid
// one.
void DeviceMechanicalSonarProps::applyIpOctets()
{
    const QString ip1 = control<QLineEdit>("plainTextEdit_IP1")->text();
    const QString ip2 = control<QLineEdit>("plainTextEdit_IP2")->text();
    const QString ip3 = control<QLineEdit>("plainTextEdit_IP3")->text();
    const QString ip4 = control<QLineEdit>("plainTextEdit_IP4")->text();
    // The fields read IP4 . IP3 . IP2 . IP1. The block holds the address first octet first, as the
    // model writes the General page's address: byte 227 takes IP4, the first dotted part.
    std::uint8_t* address = m_digSonUserCfg.bytes.data() + mechsonar::DigSonUserCfg::kIpAddress;
    if (gui::isValidIPv4Text(ip4, ip3, ip2, ip1)) {
        address[0] = static_cast<std::uint8_t>(ip4.toUInt());
        address[1] = static_cast<std::uint8_t>(ip3.toUInt());
        address[2] = static_cast<std::uint8_t>(ip2.toUInt());
        address[3] = static_cast<std::uint8_t>(ip1.toUInt());
    } else {
        const auto& reported = m_device->digSonUserConfig().bytes;
        // While a part is empty or out of range the head's reported address is put back. A
        // half-typed address thus does not light Apply by itself and cannot be sent.
        std::copy_n(reported.begin() + mechsonar::DigSonUserCfg::kIpAddress, 4, address);
    }
    markConfigChanged();
}

void DeviceMechanicalSonarProps::on_lineEdit_SerialNo_textChanged(const QString& text)
{
    // One character that is not a digit leaves the stored number as it was. Empty text passes the
    // loop and is stored as 0, as is a number too large for 32 bits.
    for (const QChar c : text)
        if (!c.isDigit())
            return;
    mechsonar::putAt<std::uint32_t>(m_digSonUserCfg.bytes.data(), 202, text.toUInt());
    markConfigChanged();
}

// Both channel buttons share one handler, which reads the button states itself and ignores its
// argument. Running it twice for one switch only refills the page again.
void DeviceMechanicalSonarProps::on_radioButton_ch1_toggled(bool) { on_radioButton_ch2_toggled(false); }

void DeviceMechanicalSonarProps::on_radioButton_ch2_toggled(bool)
{
    // Leaving a channel for the COMV7 page.
    if (control<QRadioButton>("radioButton_v7")->isChecked())
        return;
    // The head's block again, with the identity, for the channel now chosen: unapplied edits go.
    setDigSonUserConfig();
    control<QStackedWidget>("stackedWidget_SetupComType")->setCurrentWidget(control<QWidget>("pageChannels"));
}

void DeviceMechanicalSonarProps::on_comboBox_MainPortMode_currentIndexChanged(int index)
{
    auto* baud = control<QComboBox>("comboBox_MainBaudRate");
    // Refilling the rate combo would otherwise run its slot, which writes a rate code into the
    // block.
    const QSignalBlocker block(baud);
    // A V5 head lists ArcNet at index 1, where the digital heads have it at index 2.
    if (m_isV5Head) {
        if (index == 0) {
            fillCombo(baud, kSerialBauds);
            baud->setCurrentIndex(int(mechsonar::getAt<std::uint16_t>(m_sonUserCfg.bytes.data(), 24)) - 3);
        } else if (index == 1) {
            fillCombo(baud, kArcNetBauds);
            baud->setCurrentIndex(int(mechsonar::getAt<std::uint16_t>(m_sonUserCfg.bytes.data(), 14)) - 3);
        }
        return;
    }
    // Stored before the combinations are examined. The messages below are warnings: they do not
    // take the new mode back.
    m_digSonUserCfg.bytes[153] = static_cast<std::uint8_t>(index);
    markConfigChanged();
    const bool auxArcNet = control<QComboBox>("comboBox_AuxMode")->currentIndex() == 2;
    const std::uint8_t* b = m_digSonUserCfg.bytes.data();
    // Both serial modes share one rate, so switching between them keeps the code at byte 24.
    if (index == 0 || index == 1) {
        if (auxArcNet)
            showCritical(tr("Unsupported combination"),
                         tr("ArcNet mode on Aux not supported with this change. Reconfigure Aux mode to a supported "
                            "setting before applying..."));
        fillCombo(baud, kSerialBauds);
        baud->setCurrentIndex(int(mechsonar::getAt<std::uint16_t>(b, 24)) - 3);
    } else if (index == 2) {
        // On a LAN head mode 2 is Ethernet, which has no rate to choose; on the others it is
        // ArcNet, with its code at byte 14.
        if (m_digSonUserCfg.lanMode() == 1) {
            if (auxArcNet)
                showCritical(tr("Unsupported combination"),
                             tr("ArcNet mode on Aux not supported with this change. Reconfigure Aux mode to a "
                                "supported setting before applying..."));
            fillCombo(baud, QString());
        } else {
            fillCombo(baud, kArcNetBauds);
            baud->setCurrentIndex(int(mechsonar::getAt<std::uint16_t>(b, 14)) - 3);
        }
    }
}

void DeviceMechanicalSonarProps::on_comboBox_MainBaudRate_currentIndexChanged(int index)
{
    // The reverse of the fill, for serial and ArcNet rates alike: 19200 at index 1 is stored as
    // code 4.
    const std::uint16_t code = static_cast<std::uint16_t>(index + 3);
    const int mode = control<QComboBox>("comboBox_MainPortMode")->currentIndex();
    if (m_isV5Head) {
        // Mode 0 is serial and writes byte 24; the ArcNet rate goes to byte 14, so neither
        // overwrites the other.
        mechsonar::putAt<std::uint16_t>(m_sonUserCfg.bytes.data(), mode == 0 ? 24 : 14, code);
    } else if (mode == 2) {
        mechsonar::putAt<std::uint16_t>(m_digSonUserCfg.bytes.data(), 14, code);
        // An aux port on ArcNet runs at the main port's rate, so its combo is brought along here.
        // It is blocked meanwhile and stays disabled, because it only mirrors the main rate.
        if (m_digSonUserCfg.bytes[154] == 2) {
            auto* aux = control<QComboBox>("comboBox_AuxBaudRate");
            const QSignalBlocker block(aux);
            fillCombo(aux, kArcNetBauds);
            aux->setCurrentIndex(int(code) - 3);
            aux->setEnabled(false);
        }
    } else {
        mechsonar::putAt<std::uint16_t>(m_digSonUserCfg.bytes.data(), 24, code);
    }
    markConfigChanged();
}

void DeviceMechanicalSonarProps::on_comboBox_AuxMode_currentIndexChanged(int index)
{
    auto* aux = control<QComboBox>("comboBox_AuxBaudRate");
    // Held for the whole slot: the refills below must not reach the aux rate slot and overwrite
    // the code at byte 36.
    const QSignalBlocker block(aux);
    if (m_isV5Head) {
        aux->setCurrentIndex(int(mechsonar::getAt<std::uint16_t>(m_sonUserCfg.bytes.data(), 14)) - 3);
        return;
    }
    const std::uint8_t* b = m_digSonUserCfg.bytes.data();
    if (index == 0 || index == 1) {
        fillCombo(aux, kAuxBauds);
        // Returning to a serial mode shows the code still held at byte 36, so a detour through
        // ArcNet does not lose the aux rate.
        aux->setCurrentIndex(int(mechsonar::getAt<std::uint16_t>(b, 36)) - 2);
        aux->setEnabled(true);
    } else if (index == 2) {
        // ArcNet on aux needs ArcNet on the main port, and mode 2 alone does not prove that, since
        // it is Ethernet on a LAN head. This only warns; the aux mode is still stored below.
        if (!(control<QComboBox>("comboBox_MainPortMode")->currentIndex() == 2 && m_digSonUserCfg.lanMode() == 0))
            showCritical(tr("Unsupported combination"), tr("Main Port Mode must also be ArcNet to support this change!"));
        fillCombo(aux, kArcNetBauds);
        aux->setCurrentIndex(int(mechsonar::getAt<std::uint16_t>(b, 14)) - 3);
        aux->setEnabled(false);
    }
    m_digSonUserCfg.bytes[154] = static_cast<std::uint8_t>(index);
    markConfigChanged();
}

void DeviceMechanicalSonarProps::on_comboBox_AuxBaudRate_currentIndexChanged(int index)
{
    // The aux list starts one rate lower than the main list, so 57600 at index 4 becomes code 6,
    // the same code that the main port uses for it.
    if (m_isV5Head) {
        mechsonar::putAt<std::uint16_t>(m_sonUserCfg.bytes.data(), 36, static_cast<std::uint16_t>(index + 2));
    } else {
        // The combo shows the main port's ArcNet rate then. Writing its index to byte 36 would
        // destroy the serial rate kept there.
        if (control<QComboBox>("comboBox_AuxMode")->currentIndex() == 2)
            return;
        mechsonar::putAt<std::uint16_t>(m_digSonUserCfg.bytes.data(), 36, static_cast<std::uint16_t>(index + 2));
    }
    markConfigChanged();
}

void DeviceMechanicalSonarProps::applyDigital()
{
    // Both buttons are put out before the question appears, so the same edit cannot be applied a
    // second time from the other page.
    for (const char* name : {"pushButton_ApplyChanges", "pushButton_ApplyChanges_2"}) {
        control<QPushButton>(name)->setEnabled(false);
        control<QPushButton>(name)->setStyleSheet(QString());
    }
    const QString who = m_device->displayName(true);
    QString question = tr("Are you sure you want to make these changes to %1?").arg(who);
    // Drops the edits: the model's block becomes the local one again and the page is refilled from
    // it.
    const auto restore = [this] {
        m_digSonUserCfg = m_device->digSonUserConfig();
        setDigSonUserConfig();
    };
    // Set when the port mode change needs a question of its own. Such a question is put even if
    // confirmations are switched off.
    bool asked = false;
    if (!m_isV5Head) {
        const std::uint8_t next = m_digSonUserCfg.bytes[153];
        const std::uint8_t previous = m_device->digSonUserConfig().bytes[153];
        // Byte 214 at 0 means that automatic communication is on, and the head's reported block
        // decides, not the edited one. Ticking the box together with a new mode therefore still
        // brings up this note.
        if (next != previous && m_device->digSonUserConfig().bytes[214] == 0 && m_device->typeId() != 8) {
            question = tr("Note: The Main Port Mode change will be overriden as AutoComms is Enabled. Do you want to "
                          "make these changes to %1?")
                           .arg(who);
            // This note comes before the restart note: when both would apply, only this one is
            // shown.
            asked = true;
        } else if ((next == 2) != (previous == 2)) {
            // Concerns a move into or out of mode 2. Going from 0 to 1 does not count; from 1 to 2
            // does.
            question = tr("Note: This Main Port Mode change may require an Application restart. Do you want to "
                          "continue?");
            asked = true;
        }
    }
    if (asked) {
        if (!askQuestion(this, tr("Make Changes?"), question)) {
            restore();
            return;
        }
    } else if (!confirmationsDisabled() && !askConfirmation(this, tr("Make Changes?"), question)) {
        // For a digital head a refusal throws the edits away, as it does for the special questions
        // above.
        if (!m_isV5Head)
            restore();
        return;
    }
    // Sends the whole block, not only the changed fields. Values from the last report that the
    // user did not touch go along.
    m_device->onSetDigSonUserConfig(m_digSonUserCfg);
}

void DeviceMechanicalSonarProps::on_pushButton_ApplyChanges_clicked() { applyDigital(); }
void DeviceMechanicalSonarProps::on_pushButton_ApplyChanges_2_clicked() { applyDigital(); }

void DeviceMechanicalSonarProps::on_pushButton_ApplyChanges_3_clicked()
{
    auto* button = control<QPushButton>("pushButton_ApplyChanges_3");
    button->setEnabled(false);
    button->setStyleSheet(QString());
    const QString question = tr("Are you sure you want to make these changes to %1?").arg(m_device->displayName(true));
    if (!confirmationsDisabled() && !askConfirmation(this, tr("Make Changes?"), question))
        return;
    // The older block has its own Apply button and its own path to the model; the question follows
    // the project's confirmation setting.
    m_device->onSetSonUserConfig(m_sonUserCfg);
}

void DeviceMechanicalSonarProps::saveConfig(bool digital)
{
    const QString caption = tr("Save UserBB Config File");
    const QString filter = tr("UserBB Config File (*.UserBBCfg)");
    const auto choose = asks().saveFile;
    const QString name = choose ? choose(caption, filter) : filechooser::saveFileName(nullptr, caption, QString(), filter);
    // An empty name means that the user cancelled.
    if (name.isEmpty())
        return;
    // Encoded here, before the worker starts, so edits made while the file is being written do not
    // get into it. The local block is what gets saved, including changes not yet applied.
    const QByteArray bytes = digital ? mechsonar::encodeUserConfigFile(m_digSonUserCfg)
                                     : mechsonar::encodeUserConfigFile(m_sonUserCfg);
    // Written whole on the disk worker, or the earlier file stays. A
    // configuration that did not reach its file is said so: the user would count on it.
    app::diskwork::ask<bool>(
        this, [name, bytes] { return replaceFile(name, bytes); },
        [name](bool whole) {
            if (!whole)
                showCritical(tr("Config Save Failed"), tr("The configuration could not be written to %1").arg(name));
        });
}

void DeviceMechanicalSonarProps::loadConfig(bool digital)
{
    const QString caption = tr("Open UserBB Config File");
    const QString filter = tr("UserBB Config File (*.UserBBCfg)");
    const auto choose = asks().openFile;
    const QString name = choose ? choose(caption, filter) : filechooser::openFileName(nullptr, caption, QString(), filter);
    // Cancelled; the local block stays as it is.
    if (name.isEmpty())
        return;
    // Read on the disk worker, applied here once it is back.
    widgets::readConfigFile(this, name, mechsonar::kUserConfigFileSize + 1, [this, digital](const widgets::ConfigFileRead& read) {
        if (read.size != mechsonar::kUserConfigFileSize) {
            showCritical(tr("Config Load Failed"), tr("Unexpected file size"));
            return;
        }
        if (!read.opened)
            return;
        // Loads into the local block only. The head gets the configuration when the user presses
        // Apply.
        const mechsonar::UserConfigLoad result = digital ? mechsonar::loadUserConfigFile(read.bytes, m_digSonUserCfg)
                                                         : mechsonar::loadUserConfigFile(read.bytes, m_sonUserCfg);
        switch (result) {
        case mechsonar::UserConfigLoad::WrongSize:
            showCritical(tr("Config Load Failed"), tr("Unexpected file size"));
            return;
        case mechsonar::UserConfigLoad::WrongFormat:
            showCritical(tr("Config Load Failed"), tr("Invalid UserBBCfg format"));
            return;
        case mechsonar::UserConfigLoad::OlderDesignFile:
            showCritical(tr("Config Load Failed"), tr("The file holds an older-design head's configuration"));
            return;
        // Nothing was replaced, but the case still goes on to refill the page, unlike the failures
        // above, which return.
        case mechsonar::UserConfigLoad::Unchanged:
            showCritical(tr("Config Not Loaded"),
                         tr("The file holds a configuration of the panel's own kind; nothing was replaced"));
            break;
        case mechsonar::UserConfigLoad::Replaced:
            break;
        }
        // The loaded block names the head as a block from the head does.
        if (m_isV5Head) {
            // Page first, then identity, as setSonUserConfig does it, since the title depends on
            // what the page fill has swapped.
            fillV5SetupPage();
            showSonarIdentity();
        } else {
            showSonarIdentity();
            fillDigitalSetupPage(channelOffset() ? 1 : 0);
        }
        onSonarStatusChanged();
        // Must follow the fill, which ends by clearing the updating flag. A loaded block that
        // differs from the head's then lights Apply.
        markConfigChanged();
    });
}

// These switches go to the model at once and need no Apply. fullRefresh sets the boxes with
// signals blocked, so showing a state does not end up here.
void DeviceMechanicalSonarProps::on_checkBox_8Bit_toggled(bool checked) { m_device->onSet8BitOn(checked); }
void DeviceMechanicalSonarProps::on_checkBox_Invert_toggled(bool checked) { m_device->onSetInvertOn(checked); }
void DeviceMechanicalSonarProps::on_checkBox_Detects_toggled(bool checked) { m_device->onSetDetectsOn(checked); }
void DeviceMechanicalSonarProps::on_checkBox_ScreenLock_toggled(bool checked) { m_device->onSetScreenLockOn(checked); }
void DeviceMechanicalSonarProps::on_checkBox_Flyback_toggled(bool checked) { m_device->onSetFlybackOn(checked); }
void DeviceMechanicalSonarProps::on_checkBox_NoSense_toggled(bool checked) { m_device->onSetNoSenseOn(checked); }
void DeviceMechanicalSonarProps::on_checkBox_TransmitOff_toggled(bool checked) { m_device->onSetTransmitOff(checked); }

void DeviceMechanicalSonarProps::on_doubleSpinBox_Lockout_valueChanged(double metres)
{
    // The spin box shows a range; the head takes a two-way travel time in counts of 1/2000 of the sound speed unit.
    const double sos = m_device->speedOfSound();
    // The reverse of the conversion in fullRefresh: 0.75 m at 1500 gives 0.75 * 1000 * 2000 / 1500
    // = 1000 counts. Rounding keeps a shown value from drifting by a count on the way back.
    // Without a positive sound speed 0 is sent, which avoids a division by zero.
    m_device->onSetLockoutChanged(sos > 0.0 ? std::round(metres * 1000.0 * 2000.0 / sos) : 0.0);
}

void DeviceMechanicalSonarProps::on_comboBox_ConnPort_currentIndexChanged(int index)
{
    selectPortPage();
    const int type = m_device->typeId();
    // Turns the index back into a connection type. Type 8 offers Serial alone, always 1; a list
    // without Ethernet adds one, so index 0 becomes 1; the full list needs no shift.
    const int port = type == 8 ? 1 : (type == 7 || type == 10 || m_isV5Head) ? index + 1 : index;
    m_device->onSetConnectionPort(port);
}

void DeviceMechanicalSonarProps::on_comboBox_SerPort_currentIndexChanged(const QString& text)
{
    m_device->onSetSerialPort(text.toStdString());
}

void DeviceMechanicalSonarProps::on_comboBox_SerBaud_currentIndexChanged(const QString& text)
{
    // The entry's text is the rate itself, so no code table is involved here, unlike in the head's
    // block.
    m_device->onSetBaudRate(text.toInt());
}

void DeviceMechanicalSonarProps::on_checkBox_SonarAuxEnabled_clicked(bool checked)
{
    m_device->setAuxPortEnabled(0, checked);
    // Called after the model has the new state, because it reads the port's switch from there.
    enableAuxProcessor();
}

void DeviceMechanicalSonarProps::on_comboBox_Processor_currentIndexChanged(const QString& text)
{
    // The entries are compared in translated form, just as fullRefresh selects them. Any other
    // text leaves the processor as it is.
    if (text == tr("Compass"))
        m_device->setAuxPortProcessor(0, 1);
    else if (text == tr("Altimeter"))
        m_device->setAuxPortProcessor(0, 3);
}

void DeviceMechanicalSonarProps::on_checkBox_DrawLabels_toggled(bool checked) { m_device->setDrawLabels(checked); }
void DeviceMechanicalSonarProps::on_checkBox_DrawGrid_toggled(bool checked) { m_device->setDrawGrid(checked); }
void DeviceMechanicalSonarProps::on_checkBox_DrawSweep_toggled(bool checked) { m_device->setDrawSweep(checked); }
void DeviceMechanicalSonarProps::on_checkBox_DrawSmooth_toggled(bool checked) { m_device->setDrawSmooth(checked); }

void DeviceMechanicalSonarProps::on_groupBox_DynamicRange_clicked(bool checked)
{
    // The range object and the model's slot are both told; fullRefresh later reads the state back
    // from the range object.
    m_device->dynamicRange().setEnabled(checked);
    m_device->onSetDynamicRangeOn(checked);
}

void DeviceMechanicalSonarProps::on_checkBox_AutoDynamicRange_clicked(bool checked)
{
    m_device->dynamicRange().setAuto(checked);
    m_device->onSetDynamicRangeAuto(checked);
    // Contrast and sensitivity can be set only while the range is automatic; fullRefresh keeps to
    // the same rule.
    for (const char* name : {"comboBox_DynamicRangeContrast", "comboBox_DynamicRangeSensitivity"})
        control<QComboBox>(name)->setEnabled(checked);
}

void DeviceMechanicalSonarProps::on_comboBox_DynamicRangeContrast_currentIndexChanged(int index)
{
    m_device->dynamicRange().setContrast(index);
}

void DeviceMechanicalSonarProps::on_comboBox_DynamicRangeSensitivity_currentIndexChanged(int index)
{
    m_device->dynamicRange().setSensitivity(index);
}

void DeviceMechanicalSonarProps::hideEvent(QHideEvent* event)
{
    // Takes the position tab's marker selection away with the panel, so that it does not stay
    // behind when the panel is hidden.
    m_positionTab->hideMarkerSelection();
    QWidget::hideEvent(event);
}

void DeviceMechanicalSonarProps::on_doubleSpinBox_Transparency_valueChanged(double value)
{
    m_device->setImageTransparency(float(value));
}

void DeviceMechanicalSonarProps::on_clearButton_clicked() { control<QPlainTextEdit>("plainTextEdit_RawData")->clear(); }

} // namespace devset
