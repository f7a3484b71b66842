/*
 * Shows one altimeter's settings and readings and turns the user's edits into changes of the
 * model. Edits to a second-generation unit's record gather in m_pendingConfig and go out together
 * on Apply, while first-generation and display choices reach the model at once. The fill methods
 * run the other way, from the model's settings to the widgets, and write them without signals so
 * that showing a value is not taken for an edit. configChanged compares the pending record with
 * the model's to light the Apply buttons. Nothing of a second-generation record is sent until the
 * unit has reported its own.
 */
#include "devices/altimeter/panel/DeviceAltimeterProps.h"
#include "widgets/TypedPortPath.h"

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "framework/alerts/DeviceAlertsWidget.h"
#include "framework/base/AuxPortHost.h"
#include "framework/base/DeviceAux.h"
#include "framework/base/NameBoxHint.h"
#include "framework/controller/DeviceController.h"
#include "widgets/ColourButton.h"
#include "framework/base/DeviceStatus.h"
#include "framework/firmware/DeviceFirmware.h"
#include "framework/firmware/FirmwareUpdateDialog.h"
#include "widgets/FirmwareProgress.h"
#include "widgets/HighlightButton.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "application/units/DoubleSpinBoxUnits.h"
#include "application/widgets/ComboFill.h"
#include "application/widgets/NoSignals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTime>

#include <cmath>
#include <cstring>

namespace gui {

// Shared by all panels: the destructor stores the open tab here and the next constructor returns
// to it, provided the index is still within the tab count.
int DeviceAltimeterProps::s_lastTabIndex = 0;

namespace {

// The port index of an altimeter whose sonar port is not known.
constexpr std::uint32_t kUnknownAuxPort = 0xFFFFFFFFu;
// An index into kBaudRates, not a speed. The record's uartBaud holds the same kind of index, so
// the two compare directly: 57600 is 5 and counts as slower than 6.
constexpr int kFastestStandardBaud = 6;   // 115200
// The order matters, since a rate's position is the number stored in uartBaud. A rate inserted in
// the middle would change the meaning of the configurations units already report.
const int kBaudRates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800};

QString altimeterPropsText(const char* text) { return QCoreApplication::translate("DeviceAltimeterProps", text); }

// Without project settings the confirmations count as on, so the user is asked.
bool confirmationsOff()
{
    const app::ProjectSettings* settings = app::ProjectSettings::instance();
    return settings && settings->display.disableChangeConfirmations;
}

// The question box; its "Do not show this again" switches the routine questions off.
bool askWithDisable(const QString& title, const QString& text, bool routine)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
    // Stays null for a warning, and for a routine question once the questions are already off, so
    // a warning never offers the option to silence itself.
    QCheckBox* never = nullptr;
    if (routine && !confirmationsOff()) {
        never = new QCheckBox(altimeterPropsText("Do not show this again"), &box);
        box.setCheckBox(never);
    }
    const bool yes = box.exec() == QMessageBox::Yes;
    // The choice is kept only together with Yes; ticking the box and answering No changes nothing.
    if (yes && never && never->isChecked())
        if (app::ProjectSettings* settings = app::ProjectSettings::instance()) {
            bool disabled = true;
            settings->display.onSetDisableChangeConfirmation(disabled);
        }
    return yes;
}

void warnBox(const QString& title, const QString& text)
{
    QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
}

// Rounds to the nearest millimetre and turns a negative distance into 0, which an unsigned field
// needs: 2.4996 m gives 2500 and -1 m gives 0.
std::uint32_t millimetres(double metres) { return static_cast<std::uint32_t>(std::lround(std::max(0.0, metres) * 1000.0)); }

void fillBaudRates(QComboBox* box, bool highSpeeds)
{
    // Clearing the list and adding the first entry both move the current index, which would reach
    // the edit handlers as a user's choice. The callers select the right entry afterwards.
    const QSignalBlocker quiet(box);
    box->clear();
    // Seven entries end at 115200, nine at 460800. The short list is the start of the long one, so
    // an index means the same rate in both.
    for (int i = 0; i < (highSpeeds ? 9 : 7); ++i)
        box->addItem(QString::number(kBaudRates[i]), kBaudRates[i]);
}

} // namespace

DeviceAltimeterProps::DeviceAltimeterProps(std::shared_ptr<DeviceAltimeter> device, QWidget* parent)
    : QWidget(parent), m_device(std::move(device)), m_question(askWithDisable), m_warning(warnBox),
      m_runDialog([](QDialog& dialog) { return dialog.exec(); })
{
    m_form.build(this);
    auto& f = m_form;
    f.doubleSpinBox_Altitude->setQuantityKind(units::length);
    f.doubleSpinBox_Inclination->setQuantityKind(units::angle);
    f.doubleSpinBox_VOS->setQuantityKind(units::speed);
    f.doubleSpinBox_VOS_2->setQuantityKind(units::speed);
    f.doubleSpinBox_AnalogRangeScale->setQuantityKind(units::length);
    f.doubleSpinBox_StartRange->setQuantityKind(units::length);
    f.doubleSpinBox_EndRange->setQuantityKind(units::length);
    f.doubleSpinBox_LockoutPeriod->setQuantityKind(units::length);
    if (s_lastTabIndex >= 0 && s_lastTabIndex < f.tabWidget->count())
        f.tabWidget->setCurrentIndex(s_lastTabIndex);
    // Both members must be set before setupPages and connectEdits: the first decides which pages
    // exist, and the second is the record that every later edit changes.
    m_isMk2 = m_device->isMk2();
    m_pendingConfig = m_device->configuration();
    setupPages();

    connect(this, &DeviceAltimeterProps::altimeterCfgUpdate, m_device.get(), &DeviceAltimeter::onAltimeterCfgUpdated);
    DeviceAltimeter* model = m_device.get();
    connect(model, &DeviceAltimeter::processAltimeterRecord, this, &DeviceAltimeterProps::onProcessAltimeterRec);
    connect(model, &DeviceAltimeter::processAltimeterRecordMk2, this, &DeviceAltimeterProps::onProcessAltimeterRecMk2);
    connect(model, &DeviceAltimeter::processAltimeterInclination, this,
            &DeviceAltimeterProps::onProcessAltimeterInclination);
    connect(model, &DeviceAltimeter::diagAsciiString, this, &DeviceAltimeterProps::onDiagAsciiString);
    connect(model, &DeviceAltimeter::processAltimeterConfig, this, &DeviceAltimeterProps::onProcessAltimeterConfig);
    connect(model, &DeviceGeneric::portsUpdated, this, [this](QStringList ports) { fillPortCombo(ports); });
    connect(model, &DeviceAltimeter::displayDiagnosticsString, this, &DeviceAltimeterProps::onDisplayDiagnosticsString);
    connect(model, &DeviceAltimeter::processAltMk2ProgStatusMsg, this,
            &DeviceAltimeterProps::onProcessAltMk2ProgStatusMsg);
    connect(model, &DeviceAltimeter::altimeterStatusChanged, this, &DeviceAltimeterProps::onAltimeterStatusChanged);
    connect(&model->getStatus(), &DeviceStatus::statusChanged, this, &DeviceAltimeterProps::onDeviceStatus);
    // Suffixes and converted numbers depend on the unit system, so the pages that show them are
    // filled again. A panel without control has just the display and diagnostics pages, hence the
    // test.
    connect(AppUnits::instance(), &AppUnits::unitSystemChanged, this, [this] {
        if (m_device->canControl()) {
            fillConfigurationPage();
            fillIoPage();
        }
        fillDisplayPage();
    });
    connect(model, &DeviceBase::propertyChanged, this, &DeviceAltimeterProps::onPropertyChanged);
    connectEdits();
    f.widget_DeviceAlerts->setTabPage(f.tabWidget, f.tabWidget->indexOf(f.tabDiagnostics));
    f.widget_DeviceAlerts->setAlerts(model->getStatus());
    // The status signal reports changes only, so the present status is applied by hand once. This
    // also runs setupPages a second time, which it is built to bear.
    onDeviceStatus(static_cast<int>(model->getStatus().statusCode()));
    if (model->isAttachedThroughHub()) {
        // On a sonar's port: the sonar's port and line speed are the connection.
        f.label_DevPort->hide();
        f.comboBox_ConnPort->hide();
        f.label_DevBaudRate->setEnabled(false);
        f.comboBox_ConnBaudRate->setEnabled(false);
        linkAuxPortParent();
    } else {
        f.label_SonarDevice->hide();
        f.label_SonarDeviceID->hide();
    }
    // Must follow the onDeviceStatus call above, which sets the button by whether the unit is
    // alive; here the test becomes whether it has reported its configuration.
    f.pushButton_UpdateFirmware->setEnabled(model->configReceived());
}

DeviceAltimeterProps::~DeviceAltimeterProps() { s_lastTabIndex = m_form.tabWidget->currentIndex(); }

void DeviceAltimeterProps::highlightButton(QPushButton* button, bool on) { widgets::highlightButton(button, on); }

void DeviceAltimeterProps::showFirmwareProgress(QProgressBar* bar, QLabel* label, int state, int value)
{
    widgets::showFirmwareProgress(bar, label, state, value);
}

QStringList DeviceAltimeterProps::pageTitles() const
{
    QStringList titles;
    for (int i = 0; i < m_form.tabWidget->count(); ++i)
        titles << m_form.tabWidget->tabText(i);
    return titles;
}

// The path of each second-generation edit that waits for Apply: the change is made to the pending
// record alone, then the buttons are lit or cleared. The model learns nothing of it until Apply.
template <typename Edit>
void DeviceAltimeterProps::edit(Edit change)
{
    change(m_pendingConfig);
    updateApplyButtons();
}

// One table pairs each box with its field, and both connectEdits and fillSetupPage walk it. A box
// therefore reads and writes the same field, and a row added here is both shown and editable.
std::vector<DeviceAltimeterProps::ChannelSpin> DeviceAltimeterProps::channelSpins() const
{
    using C = Processor::AltimeterChannelConfig;
    const auto& f = m_form;
    return {{f.spinBox_StartFreq, &C::startFreq},         {f.spinBox_EndFreq, &C::endFreq},
            {f.spinBox_PulseLen, &C::pulseLength},        {f.spinBox_DutyCycle, &C::dutyCycle},
            {f.spinBox_FiltStartFreq, &C::filterStartFreq}, {f.spinBox_FiltEndFreq, &C::filterEndFreq},
            {f.spinBox_FiltLength, &C::filterLength},     {f.spinBox_FiltAlphaShading, &C::filterAlphaShading},
            {f.spinBox_Threshold, &C::threshold},         {f.spinBox_RxDetWidth, &C::rxDetWidth},
            {f.spinBox_RxDetOffset, &C::rxDetOffset},     {f.spinBox_RxDetTimeout, &C::rxDetTimeout},
            {f.spinBox_RSSIOffsetA, &C::rssiOffsetA},     {f.spinBox_RSSIOffsetB, &C::rssiOffsetB},
            {f.spinBox_RSSIGainA, &C::rssiGainA},         {f.spinBox_RSSIGainB, &C::rssiGainB},
            {f.spinBox_TVGSlope, &C::tvgSlope},           {f.spinBox_MACBlocks, &C::macBlocks},
            {f.spinBox_AGCMin, &C::agcMin},               {f.spinBox_AGCMax, &C::agcMax},
            {f.spinBox_AGCSetpoint, &C::agcSetpoint},     {f.spinBox_AGCGain, &C::agcGain},
            {f.spinBox_AGCMinTxDuty, &C::agcMinTxDuty}};
}

// The same pairing as channelSpins, for the channel's yes-or-no fields.
std::vector<DeviceAltimeterProps::ChannelCheck> DeviceAltimeterProps::channelChecks() const
{
    using C = Processor::AltimeterChannelConfig;
    const auto& f = m_form;
    return {{f.checkBox_AutoDutyCycle, &C::autoDutyCycle}, {f.checkBox_AutoTVG, &C::autoTvg},
            {f.checkBox_AGCEnabled, &C::agcEnabled}};
}

// Picks the channel an edit goes to: the one chosen by the radio buttons in engineering mode,
// otherwise the active one. The mask keeps the index inside the two-element array, so a reported 3
// becomes 1. The reference points into m_pendingConfig, so writing through it is an edit.
Processor::AltimeterChannelConfig& DeviceAltimeterProps::shownChannel()
{
    const unsigned channel = app::getEngineeringMode() ? (m_form.radioButton_ch2->isChecked() ? 1u : 0u)
                                                        : (m_pendingConfig.mk2.activeChannel & 1u);
    return m_pendingConfig.mk2.channel[channel];
}

// Called once, from the constructor; a second call would double every connection and send each
// change twice. The lambdas hold the model as a plain pointer, which m_device keeps alive as long
// as the panel.
void DeviceAltimeterProps::connectEdits()
{
    auto& f = m_form;
    DeviceAltimeter* model = m_device.get();
    using Config = Processor::AltimeterConfig;
    // The signal toggled also fires when code changes a box, clicked only when the user does.
    // Boxes wired to toggled must therefore be filled through the NoSignals helpers.
    const auto toggled = &QCheckBox::toggled;
    const auto clicked = &QCheckBox::clicked;
    const auto indexChanged = qOverload<int>(&QComboBox::currentIndexChanged);
    const auto valueChanged = qOverload<double>(&QDoubleSpinBox::valueChanged);
    const auto intChanged = qOverload<int>(&QSpinBox::valueChanged);
    // A combo box with nothing selected reports -1, which is stored as 0; cast directly it would
    // become 4294967295.
    const auto index = [](int i) { return static_cast<std::uint32_t>(std::max(i, 0)); };

    // Standalone parameters: the second generation edits the pending record,
    // the first generation's go to the model at once.
    connect(f.comboBox_Mode, indexChanged, this, [this, model, index](int i) {
        if (!m_isMk2) {
            model->onSetMode(i);
            return;
        }
        // The auto-interrogate box depends on the mode just chosen, so its state is worked out
        // again.
        updateStandaloneControls(true);
        edit([&](Config& c) { c.mode = index(i); });
    });
    connect(f.doubleSpinBox_InterrogateRate, valueChanged, this, [this, model](double ms) {
        if (!m_isMk2) {
            model->onSetInterrogateRate(static_cast<int>(ms));
            return;
        }
        // The cast drops the fraction: 250.9 is stored as 250.
        edit([ms](Config& c) { c.mk2.interrogateInterval = static_cast<std::uint32_t>(ms); });
    });
    connect(f.checkBox_AutoInterrogate, clicked, this, [this, model](bool on) {
        if (!m_isMk2)
            model->onSetAutoInterrogate(on);
        else
            edit([on](Config& c) { c.autoInterrogate = on; });
    });
    connect(f.checkBox_VerifyChecksum, clicked, this, [this, model](bool on) {
        if (!m_isMk2)
            model->onSetVerifyCheckSum(on);
        else
            edit([on](Config& c) { c.verifyChecksum = on; });
    });
    connect(f.checkBox_UseDeviceVOS, clicked, this, [this, model](bool useDevice) {
        if (m_isMk2) {
            // The box asks for the device's speed while the record holds the opposite flag, so a
            // ticked box stores false.
            edit([useDevice](Config& c) { c.useManualVos = !useDevice; });
            return;
        }
        model->onSetUseManualVOS(!useDevice);
        // The boxes for a typed speed are open only while the device's own speed is not used.
        for (QWidget* w : std::initializer_list<QWidget*>{m_form.doubleSpinBox_VOS, m_form.label_VOS,
                                                          m_form.doubleSpinBox_VOS_2, m_form.label_VOS_2})
            w->setEnabled(!useDevice);
    });
    // The two speed-of-sound boxes show one value.
    const auto speedEdited = [this, model](QDoubleSpinBox* other, double vos) {
        // Set silently, or each box would answer the other's change with one of its own.
        app::setDoubleValueNoSignals(other, vos);
        // The first generation takes the value as typed. The second keeps hundredths, so 1500.126
        // is stored as 1500.13.
        if (!m_isMk2)
            model->onSetManualVOS(vos);
        else
            edit([vos](Config& c) { c.manualVos = std::round(vos * 100.0) / 100.0; });
    };
    connect(f.doubleSpinBox_VOS, valueChanged, this, [this, speedEdited](double v) { speedEdited(m_form.doubleSpinBox_VOS_2, v); });
    connect(f.doubleSpinBox_VOS_2, valueChanged, this, [this, speedEdited](double v) { speedEdited(m_form.doubleSpinBox_VOS, v); });

    // The second generation's own record.
    const auto mm = [this](DoubleSpinBoxUnits* box, std::uint32_t Processor::AltimeterMK2Config::*field) {
        // The field comes as a pointer to member, so one handler serves all three distances. The
        // box holds metres and the record millimetres: 0.5 becomes 500.
        connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                [this, field](double m) { edit([&](Config& c) { c.mk2.*field = millimetres(m); }); });
    };
    mm(f.doubleSpinBox_StartRange, &Processor::AltimeterMK2Config::startRange);
    mm(f.doubleSpinBox_LockoutPeriod, &Processor::AltimeterMK2Config::lockoutPeriod);
    mm(f.doubleSpinBox_EndRange, &Processor::AltimeterMK2Config::endRange);
    connect(f.doubleSpinBox_AnalogRangeScale, valueChanged, this, [this](double m) {
        // The record's field is signed, but the conversion still turns a negative entry into 0.
        edit([m](Config& c) { c.mk2.analogRangeScale = static_cast<std::int32_t>(millimetres(m)); });
    });
    const auto flag = [this](QCheckBox* box, bool Processor::AltimeterMK2Config::*field, QCheckBox* twin = nullptr) {
        // Some fields have a box on two pages. The twin is set without signals, since its own
        // toggled signal would lead back here; a box that has no twin passes null.
        connect(box, &QCheckBox::toggled, this, [this, field, twin](bool on) {
            if (twin)
                app::setCheckedNoSignals(twin, on);
            edit([&](Config& c) { c.mk2.*field = on; });
        });
    };
    using Mk2 = Processor::AltimeterMK2Config;
    flag(f.checkBox_FishFilterEnable, &Mk2::fishFilter, f.checkBox_FishFilterEnable_2);
    flag(f.checkBox_FishFilterEnable_2, &Mk2::fishFilter, f.checkBox_FishFilterEnable);
    flag(f.checkBox_SlantCorrection, &Mk2::slantCorrection, f.checkBox_SlantCorrection_2);
    flag(f.checkBox_SlantCorrection_2, &Mk2::slantCorrection, f.checkBox_SlantCorrection);
    flag(f.checkBox_OptimiseForRange, &Mk2::optimiseForRange);
    flag(f.checkBox_MaxNoEcho, &Mk2::maxNoEcho);
    flag(f.checkBox_PeakDetect, &Mk2::peakDetect);
    flag(f.checkBox_InclinationEnable, &Mk2::inclinationEnabled);
    flag(f.checkBox_AnalogOutputEnable, &Mk2::analogOutputEnabled);
    flag(f.checkBox_RS485TerminationEnable, &Mk2::rs485Termination);
    connect(f.checkBox_ScanDataEnable, toggled, this, [this](bool on) {
        // The display box follows the edit at once, before Apply, so the scan view is not offered
        // while the scan is being switched off.
        m_form.checkBox_ScanData->setEnabled(on);
        edit([on](Config& c) { c.mk2.scanDataEnabled = on; });
    });
    const auto choice = [this, index](QComboBox* box, std::uint32_t Mk2::*field) {
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this, field, index](int i) { edit([&](Config& c) { c.mk2.*field = index(i); }); });
    };
    choice(f.comboBox_ScanDataFormat, &Mk2::scanDataFormat);
    choice(f.comboBox_UARTBaud, &Mk2::uartBaud);
    choice(f.comboBox_UARTParity, &Mk2::uartParity);
    choice(f.comboBox_UARTStopBits, &Mk2::uartStopBits);
    choice(f.comboBox_TTLTriggerMode, &Mk2::ttlTriggerMode);
    choice(f.comboBox_AnalogVoltageScale, &Mk2::analogVoltageScale);
    connect(f.comboBox_OutputFormat, indexChanged, this, [this, index](int i) {
        // The chosen format decides whether the LAN or the DLE node buttons are shown, or neither.
        updateStandaloneControls(true);
        edit([&](Config& c) { c.mk2.outputFormat = index(i); });
    });
    // Every toggle stores; in an exclusive set the button switched on toggles last.
    for (std::size_t i = 0; i < 8; ++i) {
        connect(f.radioButton_Lan[i], &QRadioButton::toggled, this,
                [this, i](bool) { edit([i](Config& c) { c.mk2.asciiNode = static_cast<std::uint32_t>(i); }); });
        // Both sets of buttons share one field, the LAN nodes taking 0 to 7 and the DLE nodes 8 to
        // 15. DLE button 3 stores 11, and fillIoPage takes the 8 off again.
        connect(f.radioButton_Dle[i], &QRadioButton::toggled, this,
                [this, i](bool) { edit([i](Config& c) { c.mk2.asciiNode = static_cast<std::uint32_t>(8 + i); }); });
    }
    connect(f.comboBox_PhyMode, indexChanged, this, [this, index](int i) {
        // Written directly rather than through edit, because the rate list has to be rebuilt and
        // the rate settled before the Apply buttons are worked out.
        m_pendingConfig.mk2.phyMode = index(i);
        auto& mk2 = m_pendingConfig.mk2;
        // Refilling leaves the box on its first entry, so one of the branches below must select
        // the rate again.
        fillBaudRates(m_form.comboBox_UARTBaud, mk2.phyMode == 1);
        // RS-232 runs at 115200 at most.
        if (mk2.phyMode != 0 || mk2.uartBaud < kFastestStandardBaud) {
            app::setCurrentIndexNoSignals(m_form.comboBox_UARTBaud, static_cast<int>(mk2.uartBaud));
        } else {
            // The box and the record are lowered together, so that Apply sends what is shown. An
            // index of 8, 460800, has no entry in the short list and becomes 6, 115200.
            app::setCurrentIndexNoSignals(m_form.comboBox_UARTBaud, kFastestStandardBaud);
            mk2.uartBaud = kFastestStandardBaud;
        }
        updateApplyButtons();
    });
    connect(f.comboBox_Resolution, indexChanged, this, [this, model](int i) {
        if (i < 0)
            return;
        // The resolution goes to the model at once instead of waiting for Apply. The bin count the
        // model then holds is copied back, because configChanged compares it and Apply sends the
        // whole pending record, which would otherwise carry the old count.
        model->onSetMK2Resolution(static_cast<uint>(i));
        m_pendingConfig.mk2.binCount = static_cast<std::uint32_t>(model->settings().binCount);
    });
    // The shown channel's settings; MAC blocks are only ever reported by the unit.
    for (const ChannelSpin& c : channelSpins()) {
        if (c.box == f.spinBox_MACBlocks)
            continue;
        // Copied out because c refers to an entry of a temporary list, which is gone by the time
        // the box changes.
        const auto field = c.field;
        // shownChannel is called at the moment of the edit, not when connecting, so the value goes
        // to the channel then on view.
        connect(c.box, intChanged, this, [this, field](int v) { edit([this, field, v](Config&) { shownChannel().*field = v; }); });
    }
    for (const ChannelCheck& c : channelChecks()) {
        const auto field = c.field;
        connect(c.box, toggled, this, [this, field](bool on) { edit([this, field, on](Config&) { shownChannel().*field = on; }); });
    }
    // Both buttons toggle when the choice changes, so the page is filled twice. The fills are
    // silent and leave the pending record alone.
    connect(f.radioButton_ch1, &QRadioButton::toggled, this, [this](bool) { fillSetupPage(); });
    connect(f.radioButton_ch2, &QRadioButton::toggled, this, [this](bool) { fillSetupPage(); });

    // The connection.
    connect(f.comboBox_ConnBaudRate, indexChanged, this, [this, model](int i) {
        // The connection takes the speed itself, kept as the entry's data, such as 115200; the
        // unit's own uartBaud takes the entry's index, 6. The index is -1 when nothing is
        // selected, and then the model is not told.
        if (i >= 0)
            model->onSetBaudRate(m_form.comboBox_ConnBaudRate->itemData(i).toInt());
    });
    widgets::acceptTypedPortPaths(f.comboBox_ConnPort);
    // The signal activated comes only from the user, so a list refilled after the ports changed
    // cannot switch the connection.
    connect(f.comboBox_ConnPort, qOverload<int>(&QComboBox::activated), this,
            [this, model](int) { model->onSetConnectionPort(m_form.comboBox_ConnPort->currentText().toStdString()); });
    connect(f.lineEdit_Name, &QLineEdit::editingFinished, this, &DeviceAltimeterProps::onNameEdited);

    // Display choices: the model records them and its views follow.
    connect(f.comboBox_trace_width, qOverload<int>(&QComboBox::activated), this, [this, model](int i) {
        const QString text = m_form.comboBox_trace_width->itemText(i);
        // Zero stands for Auto; fillDisplayPage reads it back as the first entry.
        model->onSetTraceWidthInPixels(text == QLatin1String("Auto") ? 0 : text.toInt());
    });
    connect(f.checkBox_DynamicRange, clicked, this, [this, model](bool on) {
        // The switch is held in two places, the range object and the model's own property, and
        // both must be told: fillDisplayPage reads the state back from the range object.
        model->dynamicRange().setEnabled(on);
        m_form.checkBox_AutoDynamicRange->setEnabled(on);
        model->onSetDynamicRangeOn(on);
    });
    connect(f.checkBox_AutoDynamicRange, clicked, this, [model](bool on) {
        model->dynamicRange().setAuto(on);
        model->onSetDynamicRangeAuto(on);
    });
    connect(f.doubleSpinBox_range, valueChanged, this, [model](double shown) {
        // The box shows the user's length unit, so the number is converted before it is handed
        // over as metres.
        model->onSetProperty(DeviceAltimeter::RangeMetres, AppUnits::fromDisplay(units::length, shown));
    });
    connect(f.doubleSpinBox_origin, valueChanged, this, [model](double shown) {
        // The cast to whole millimetres drops the rest instead of rounding: 1.2999 m becomes 1299.
        emit model->setOriginAltiInMm(static_cast<int>(AppUnits::fromDisplay(units::length, shown) * 1000.0));
    });
    connect(f.groupBox_displayArea, &QGroupBox::clicked, model, &DeviceAltimeter::displayArea);
    connect(f.radioButton_aboveAlti, &QRadioButton::clicked, model, [model] { emit model->setAreaAboveCurve(true); });
    connect(f.radioButton_belowAlti, &QRadioButton::clicked, model, [model] { emit model->setAreaAboveCurve(false); });
    connect(f.checkBox_flipHorizontalRange, clicked, model, &DeviceAltimeter::flipHorizontalRange);
    connect(f.checkBox_flipVerticalRange, clicked, model, &DeviceAltimeter::flipVerticalRange);
    connect(f.checkBox_SlantRange, clicked, model, &DeviceAltimeter::slantRangeCorrection);
    connect(f.spinBox_lineWidth, intChanged, model, &DeviceAltimeter::setPlotLineWidth);
    connect(f.widget_AltitudeColour, &widgets::ColourButton::colourChanged, model, &DeviceAltimeter::setAltitudeColour);
    connect(f.radioButton_Local, &QRadioButton::clicked, model, [model] { emit model->displayUTC(false); });
    connect(f.radioButton_UTC, &QRadioButton::clicked, model, [model] { emit model->displayUTC(true); });
    connect(f.checkBox_ScanData, clicked, this, [this, model](bool on) {
        // The signal must go out before the page is filled again. fillDisplayPage reads the choice
        // back from the model's settings, and several other boxes are enabled or locked by it.
        emit model->displayScanData(on);
        fillDisplayPage();
    });
    connect(f.checkBox_ViewAltiLine, clicked, this, [this, model](bool on) {
        emit model->setViewAltiLine(on);
        fillDisplayPage();
    });
    connect(f.checkBox_ViewAltiLineAsPoints, clicked, this, [this, model](bool on) {
        emit model->setViewAltiLineAsPoints(on);
        fillDisplayPage();
    });
    connect(f.checkBox_Inclination, clicked, model, &DeviceAltimeter::displayInclination);
    connect(f.pushButton_resetAltiData, &QPushButton::clicked, model, &DeviceAltimeter::resetData);
    connect(f.clearButton, &QPushButton::clicked, f.plainTextEdit_RawAltimeter, &QPlainTextEdit::clear);

    // Both buttons toggle on a choice; only the one that becomes checked sends.
    connect(f.radioButton_ActiveCh0, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            onActiveChannelChosen(0);
    });
    connect(f.radioButton_ActiveCh1, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            onActiveChannelChosen(1);
    });
    connect(f.pushButton_Reboot, &QPushButton::clicked, model, &DeviceAltimeter::onMk2Reboot);
    connect(f.pushButton_Restore, &QPushButton::clicked, model, &DeviceAltimeter::onMk2RestoreFactoryDef);
    // The four pages each have an Apply button, and all of them send the same pending record, not
    // just the edits of their own page.
    for (QPushButton* apply : {f.pushButton_ApplyChanges, f.pushButton_ApplyChanges_2, f.pushButton_ApplyChanges_3,
                               f.pushButton_ApplyChanges_4})
        connect(apply, &QPushButton::clicked, this, &DeviceAltimeterProps::on_pushButton_ApplyChanges_clicked);
    connect(f.pushButton_UpdateFirmware, &QPushButton::clicked, this,
            &DeviceAltimeterProps::on_pushButton_UpdateFirmware_clicked);
}

// Runs when the user leaves the name field or presses Enter. An empty text clears the label,
// another is checked against the other altimeters and put behind a fixed prefix. Either way the
// stored name is taken from the resulting display name, not from the typed text.
void DeviceAltimeterProps::onNameEdited()
{
    DeviceAltimeter* model = m_device.get();
    const QString text = m_form.lineEdit_Name->text().trimmed();
    if (text.isEmpty()) {
        model->setLabel(QString());
    } else {
        // Another altimeter's name is refused: the field is emptied and nothing changes.
        if (DeviceController* controller = DeviceController::instance()) {
            // Devices are told apart by display name, so the entry equal to this one is skipped
            // below; without that the altimeter would find its own name taken.
            const QString own = model->displayName(false);
            for (const DeviceBasePtr& other : controller->deviceList().devices()) {
                if (!other)
                    continue;
                const QString name = other->displayName(false);
                if (name != own && name.contains(QLatin1String("Altimeter")) && other->labelSuffix(name) == text) {
                    // Emptied without signals, and the return leaves both the label and the stored
                    // name as they were.
                    app::setTextNoSignals(m_form.lineEdit_Name, QString());
                    return;
                }
            }
        }
        // Both prefixes contain the word Altimeter, which is what the search above looks for, so
        // names are compared across the generations. Typing Bow on a first-generation unit gives
        // Altimeter - Bow.
        model->setLabel((m_isMk2 ? QStringLiteral("Altimeter MKII - ") : QStringLiteral("Altimeter - ")) + text);
    }
    model->onSetAltimeterName(model->labelSuffix(model->displayName(false)));
}

// A page that is already gone has index -1 and is passed over, so setupPages can run again. Taking
// a tab out does not delete its widget, which can still be filled.
void DeviceAltimeterProps::removePage(QWidget* page)
{
    const int index = m_form.tabWidget->indexOf(page);
    if (index >= 0)
        m_form.tabWidget->removeTab(index);
}

// Fits the pages to the unit's generation and to whether this panel may control it, then fills
// them. It runs from the constructor and on every status change, so each step must give the same
// result when repeated.
void DeviceAltimeterProps::setupPages()
{
    auto& f = m_form;
    if (m_isMk2) {
        f.label_VOS->setText(altimeterPropsText("Device Speed Of Sound"));
        for (QWidget* w : std::initializer_list<QWidget*>{f.label_UseDeviceVOS, f.checkBox_UseDeviceVOS, f.groupBox_SOS,
                                                          f.checkBox_AutoInterrogate, f.label_AutoInterrogate,
                                                          f.label_PoweredTime, f.lineEdit_PoweredTime})
            w->hide();
        // Shut first; fillSetupPage opens them again once the unit has reported a channel that
        // holds real values.
        for (QGroupBox* g : {f.groupBox_Gain, f.groupBox_ReceiverFilter, f.groupBox_TVG, f.groupBox_Receiver,
                             f.groupBox_MatchFilter, f.groupBox_TransmitterDDS, f.groupBox_Transmitter})
            g->setEnabled(false);
        if (!app::getEngineeringMode())
            removePage(f.tabEngineering);
        // Ignoring the mouse and the keyboard focus keeps the user from changing a mark that is
        // only reported.
        f.checkBox_isCalibrated->setAttribute(Qt::WA_TransparentForMouseEvents);
        f.checkBox_isCalibrated->setFocusPolicy(Qt::NoFocus);
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{f.groupBox_AltimeterMk2, f.doubleSpinBox_Inclination,
                                                          f.label_Inclination, f.groupBox_Parameters, f.groupBox_BoardInfo,
                                                          f.groupBox_Accelerometer, f.widget_Programming_2,
                                                          f.widget_Programming, f.widget_Programming_3,
                                                          f.groupBox_MkIParameters, f.groupBox_TTLMode,
                                                          f.groupBox_AnalogOutput, f.groupBox_StringOptions,
                                                          f.widget_Programming_4, f.lineEdit_PoweredTime,
                                                          f.label_PoweredTime})
            w->hide();
        for (QWidget* page : {f.tabSetup, f.tabIO, f.tabStandalone, f.tabEngineering})
            removePage(page);
    }
    // A panel without control drops all tabs and puts back just these two. The configuration pages
    // are not filled in that case, since nobody could reach them.
    if (!m_device->canControl()) {
        while (f.tabWidget->count() > 0)
            f.tabWidget->removeTab(0);
        f.tabWidget->addTab(f.tabDisplay, altimeterPropsText("Display"));
        f.tabWidget->addTab(f.tabDiagnostics, altimeterPropsText("Diagnostics"));
        f.tabWidget->setCurrentIndex(0);
    } else {
        fillPages();
    }
    fillDisplayPage();
    // Has to come after fillPages, because fillIoPage enables the mode and interval boxes for any
    // unit; for the first generation this call closes them again.
    updateStandaloneControls(m_isMk2);
}

// The argument governs the mode and interval boxes alone. Auto-interrogation is open only for mode
// entry 1, and the node buttons follow the output format.
void DeviceAltimeterProps::updateStandaloneControls(bool enabled)
{
    auto& f = m_form;
    f.comboBox_Mode->setEnabled(enabled);
    f.doubleSpinBox_InterrogateRate->setEnabled(enabled);
    f.checkBox_AutoInterrogate->setEnabled(f.comboBox_Mode->currentIndex() == 1);
    // The format is recognised by the entry's text, so renaming or translating those two entries
    // in the form would hide the node buttons.
    const QString format = f.comboBox_OutputFormat->currentText();
    const bool lan = format == QLatin1String("LAN Interrogate");
    const bool dle = format == QLatin1String("DLE Interrogate");
    f.groupBox_AsciiNodes->setVisible(lan || dle);
    f.frame_LANInterrogate->setVisible(lan);
    f.frame_DLEInterrogate->setVisible(dle);
}

// Covers the pages that show the configuration. The display page is filled separately, since it
// also exists in a panel without control.
void DeviceAltimeterProps::fillPages()
{
    fillGeneralPage();
    fillConfigurationPage();
    fillSetupPage();
    fillIoPage();
    if (m_isMk2)
        fillEngineeringPage();
}

void DeviceAltimeterProps::fillEngineeringPage()
{
    auto& f = m_form;
    const bool received = m_device->configReceived();
    // configuration returns a copy; binding a reference to a member of it keeps the whole copy
    // alive to the end of the method.
    const auto& mk2 = m_device->configuration().mk2;
    f.groupBox_AltimeterMk2Settings->setEnabled(received);
    f.groupBox_Calibration->setEnabled(received);
    f.tableWidget_Calibration->setEnabled(received);
    // The buttons are exclusive: checking one unchecks the other, which sends nothing.
    app::setCheckedNoSignals(mk2.activeChannel == 1 ? f.radioButton_ActiveCh1 : f.radioButton_ActiveCh0, true);
    for (int row = 0; row < 2; ++row) {
        // The table owns its items and deletes the old one when another is set, so repeated fills
        // do not pile up. Rows are numbered from 1 for the user, the arrays from 0.
        f.tableWidget_Calibration->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        f.tableWidget_Calibration->setItem(row, 1, new QTableWidgetItem(QString::number(mk2.calValue[row])));
        f.tableWidget_Calibration->setItem(row, 2, new QTableWidgetItem(QString::number(mk2.calQuality[row])));
    }
    // Shown, never edited: the box stays disabled.
    f.checkBox_isCalibrated->setCheckable(true);
    app::setCheckedNoSignals(f.checkBox_isCalibrated, mk2.isCalibrated);
    f.pushButton_Reboot->setEnabled(true);
    f.pushButton_Restore->setEnabled(true);
}

void DeviceAltimeterProps::onActiveChannelChosen(std::uint32_t channel)
{
    // Before the unit's own record has come there is nothing of its to send.
    if (!m_device->configReceived())
        return;
    m_pendingConfig.mk2.activeChannel = channel;
    // Sends the whole pending record without waiting for Apply, so edits still pending on the
    // other pages go out with the channel.
    emit altimeterCfgUpdate(m_pendingConfig);
}

// Lists the ports and marks those other devices hold. The model's own port is taken off the in-use
// list first, otherwise the unit's present connection would be shown as occupied.
void DeviceAltimeterProps::fillPortCombo(const QStringList& ports)
{
    const DeviceController* controller = DeviceController::instance();
    QStringList inUse = controller ? controller->secondPorts() : QStringList();
    const QString own = QString::fromStdString(m_device->settings().port);
    inUse.removeAll(own);
    app::fillComboBoxNoSignals(m_form.comboBox_ConnPort, widgets::portsWithTypedPath(ports, own), inUse, own);
}

void DeviceAltimeterProps::fillGeneralPage()
{
    auto& f = m_form;
    const devset::DeviceAltimeterSettings s = m_device->settings();
    // The connection offers the fast rates for every unit, unlike the unit's own rate list, which
    // depends on its physical mode.
    fillBaudRates(f.comboBox_ConnBaudRate, true);
    // Selected by the speed stored with the entry, since the settings hold a speed here and not an
    // index.
    app::setComboDataNoSignals(f.comboBox_ConnBaudRate, s.baudRate);
    fillPortCombo(m_device->portList());
    // The line speed of a sonar's port is the sonar's, not the model's copy.
    if (m_device->isAttachedThroughHub())
        linkAuxPortParent();
    // A unit that has no stored name shows the suffix of its display name instead.
    QString name = QString::fromStdString(s.name);
    if (name.isEmpty())
        name = m_device->labelSuffix(m_device->displayName(false));
    app::setTextNoSignals(f.lineEdit_Name, name);
    showListedName(f.lineEdit_Name, *m_device);
    const auto& mk2 = s.config.mk2;
    f.lineEdit_FirmwareVersion->setText(QStringLiteral("S%1  F%2").arg(mk2.firmwareVersion[0]).arg(mk2.secondVersion[0]));
    // The text may fill its field with no closing zero, so the length is bounded by the field's
    // size.
    f.lineEdit_ID->setText(QString::fromUtf8(mk2.infoText, static_cast<int>(strnlen(mk2.infoText, sizeof mk2.infoText))));
}

// Finds the sonar an auxiliary altimeter hangs on. The result is empty for an altimeter on its own
// line or with an unknown port, and host is null when the parent offers no auxiliary ports. Host
// is the same object as device seen through another interface, so it may be used only while device
// is held.
DeviceAltimeterProps::ParentHost DeviceAltimeterProps::parentHost() const
{
    const auto* aux = dynamic_cast<const DeviceAux*>(m_device.get());
    if (!aux || aux->portIndex() == kUnknownAuxPort)
        return {};
    ParentHost found;
    found.device = aux->lockParent();
    found.host = dynamic_cast<AuxPortHost*>(found.device.get());
    found.port = aux->portIndex();
    return found;
}

// Shows the parent sonar's id and line speed. It runs from the constructor and again from each
// fill of the general page, so it must not add a second connection to the parent's removal signal.
void DeviceAltimeterProps::linkAuxPortParent()
{
    auto& f = m_form;
    const ParentHost parent = parentHost();
    if (!parent.device) {
        f.label_SonarDeviceID->setText(QStringLiteral("N/A"));
        return;
    }
    // A parent that is no port host counts as Other and returns below, which is why the later call
    // through host needs no test of its own.
    const AuxPortHost::Kind kind = parent.host ? parent.host->auxHostKind() : AuxPortHost::Kind::Other;
    if (kind == AuxPortHost::Kind::Other)
        return;
    if (kind == AuxPortHost::Kind::ScanningSonar)
        f.label_SonarDevice->setText(altimeterPropsText("Sonar Node"));
    f.label_SonarDeviceID->setText(QString::number(parent.device->getDeviceID()));
    // Looked up by text: 9600 finds entry 2. A speed that is not in the list leaves the selection
    // alone, and the silent set keeps the model from taking the sonar's speed as a user's choice.
    const int baud = f.comboBox_ConnBaudRate->findText(QString::number(parent.host->auxPortBaudRate(parent.port)));
    if (baud >= 0)
        app::setCurrentIndexNoSignals(f.comboBox_ConnBaudRate, baud);
    // Drops the connection of an earlier call before the new one is made, so one removal gives one
    // notice.
    disconnect(m_parentRemoved);
    m_parentRemoved =
        connect(parent.device.get(), &DeviceBase::deviceRemoved, this, &DeviceAltimeterProps::onParentDeviceRemoved);
}

void DeviceAltimeterProps::onParentDeviceRemoved()
{
    disconnect(m_parentRemoved);
    m_form.label_SonarDeviceID->setText(QStringLiteral("N/A"));
}

// Shows the model's settings, not the pending record, so values typed but not applied are
// overwritten on the screen.
void DeviceAltimeterProps::fillConfigurationPage()
{
    auto& f = m_form;
    const devset::DeviceAltimeterSettings s = m_device->settings();
    const auto& mk2 = s.config.mk2;
    const bool received = m_device->configReceived();
    const bool engineering = app::getEngineeringMode();
    f.groupBox_Parameters->setEnabled(received);
    f.comboBox_ScanDataFormat->setEnabled(true);
    f.label_OptimiseForRange->setVisible(engineering);
    f.checkBox_OptimiseForRange->setVisible(engineering);
    f.checkBox_FishFilterEnable->setEnabled(engineering);
    f.checkBox_FishFilterEnable_2->setEnabled(engineering);
    // Peak detection needs firmware 8 or later and engineering mode; version 7 does not show it.
    const bool detectionOffered = mk2.firmwareVersion[0] > 7 && engineering;
    f.label_PeakDetect->setVisible(detectionOffered);
    f.checkBox_PeakDetect->setVisible(detectionOffered);
    // A first-generation unit reports no configuration, so its group must not wait for one.
    f.groupBox_MkIParameters->setEnabled(received || !m_isMk2);
    f.groupBox_Accelerometer->setEnabled(received);
    f.groupBox_BoardInfo->setEnabled(received);
    for (QDoubleSpinBox* box : {static_cast<QDoubleSpinBox*>(f.doubleSpinBox_StartRange),
                                static_cast<QDoubleSpinBox*>(f.doubleSpinBox_LockoutPeriod)}) {
        // Outside engineering mode the two distances can be read but not changed, and the arrows
        // go as well.
        box->setEnabled(received && engineering);
        box->setButtonSymbols(engineering ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
    }
    app::setCurrentIndexNoSignals(f.comboBox_Mode, static_cast<int>(s.altimeterMode));
    // The generations keep the interval in different fields: the second in its own record, the
    // first in the general settings.
    app::setDoubleValueNoSignals(f.doubleSpinBox_InterrogateRate, m_isMk2 ? mk2.interrogateInterval : s.interrogateRate);
    app::setCheckedNoSignals(f.checkBox_AutoInterrogate, s.autoInterrogate);
    app::setCheckedNoSignals(f.checkBox_VerifyChecksum, s.verifyChecksum);
    app::setCheckedNoSignals(f.checkBox_UseDeviceVOS, !s.useManualVos);
    // False only for a first-generation unit that uses the device's speed. The second generation
    // has no such box on view, so its speed stays open to editing whatever the hidden box holds.
    const bool manual = !(f.checkBox_UseDeviceVOS->isChecked() && !m_isMk2);
    for (QWidget* w : std::initializer_list<QWidget*>{f.doubleSpinBox_VOS, f.label_VOS, f.doubleSpinBox_VOS_2})
        w->setEnabled(manual);
    const QString speed = QLatin1Char(' ') + AppUnits::unitSuffix(units::speed);
    const QString length = QLatin1Char(' ') + AppUnits::unitSuffix(units::length);
    app::setDoubleValueNoSignals(f.doubleSpinBox_VOS, s.manualVos);
    app::setDoubleValueNoSignals(f.doubleSpinBox_VOS_2, s.manualVos);
    f.doubleSpinBox_VOS_2->setSuffix(speed);
    // The reverse of millimetres: a stored 500 is shown as 0.5.
    app::setDoubleValueNoSignals(f.doubleSpinBox_StartRange, mk2.startRange / 1000.0);
    app::setDoubleValueNoSignals(f.doubleSpinBox_EndRange, mk2.endRange / 1000.0);
    app::setDoubleValueNoSignals(f.doubleSpinBox_LockoutPeriod, mk2.lockoutPeriod / 1000.0);
    for (QDoubleSpinBox* box : {static_cast<QDoubleSpinBox*>(f.doubleSpinBox_StartRange),
                                static_cast<QDoubleSpinBox*>(f.doubleSpinBox_EndRange),
                                static_cast<QDoubleSpinBox*>(f.doubleSpinBox_LockoutPeriod)})
        box->setSuffix(length);
    app::setCheckedNoSignals(f.checkBox_MaxNoEcho, mk2.maxNoEcho);
    app::setCheckedNoSignals(f.checkBox_ScanDataEnable, mk2.scanDataEnabled);
    f.checkBox_ScanData->setEnabled(mk2.scanDataEnabled);
    app::setCurrentIndexNoSignals(f.comboBox_ScanDataFormat, static_cast<int>(mk2.scanDataFormat));
    app::setCheckedNoSignals(f.checkBox_FishFilterEnable, mk2.fishFilter);
    app::setCheckedNoSignals(f.checkBox_FishFilterEnable_2, mk2.fishFilter);
    app::setCheckedNoSignals(f.checkBox_OptimiseForRange, mk2.optimiseForRange);
    app::setCheckedNoSignals(f.checkBox_PeakDetect, mk2.peakDetect);
    app::setCheckedNoSignals(f.checkBox_InclinationEnable, mk2.inclinationEnabled);
    app::setCheckedNoSignals(f.checkBox_SlantCorrection, mk2.slantCorrection);
    app::setCheckedNoSignals(f.checkBox_SlantCorrection_2, mk2.slantCorrection);
    app::setCurrentIndexNoSignals(f.comboBox_Resolution, s.binResolution);
    // Before the first report the two revision texts would be just the program's defaults, so the
    // fields are left as they are.
    if (received) {
        f.plainTextEdit_dspInfo->setPlainText(QStringLiteral("Rev: ") + QString::fromLatin1(mk2.dspRevision, static_cast<int>(strnlen(mk2.dspRevision, 24))));
        f.plainTextEdit_soapInfo->setPlainText(QStringLiteral("Rev: ") + QString::fromLatin1(mk2.soapRevision, static_cast<int>(strnlen(mk2.soapRevision, 24))));
    }
}

// Fills the page for one channel of the reported record. Whether the channel holds real values
// decides what is enabled, and engineering mode decides what can be edited.
void DeviceAltimeterProps::fillSetupPage()
{
    auto& f = m_form;
    // The altimeter keeps its configuration itself; there are no configuration files to load or save.
    f.toolButton_LoadConfig->hide();
    f.toolButton_SaveConfig->hide();
    const devset::DeviceAltimeterSettings s = m_device->settings();
    const auto& mk2 = s.config.mk2;
    const bool engineering = app::getEngineeringMode();
    // The same choice as in shownChannel, but made from the model's settings rather than the
    // pending record.
    const unsigned index = engineering ? (f.radioButton_ch2->isChecked() ? 1u : 0u) : (mk2.activeChannel & 1u);
    const Processor::AltimeterChannelConfig& channel = mk2.channel[index];
    // 100 is what a record the unit never filled holds.
    const bool valid = channel.filterStartFreq != 100 && channel.filterEndFreq != 100 && m_device->configReceived();
    // Firmware 8 and later has a second offset and two gains; for older firmware these boxes are
    // hidden and the one offset loses its letter.
    const bool peakFirmware = mk2.firmwareVersion[0] > 7;
    f.label_RSSIOffsetA->setText(peakFirmware ? altimeterPropsText("RSSI Offset A") : altimeterPropsText("RSSI Offset"));
    for (QWidget* w : std::initializer_list<QWidget*>{f.label_RSSIOffsetB, f.spinBox_RSSIOffsetB, f.label_RSSIGainA,
                                                      f.spinBox_RSSIGainA, f.label_RSSIGainB, f.spinBox_RSSIGainB})
        w->setVisible(peakFirmware);
    for (QWidget* g : std::initializer_list<QWidget*>{f.widget_ChannelRadioButtons, f.frame_serialNumber, f.groupBox_Gain,
                                                      f.groupBox_ReceiverFilter, f.groupBox_TVG, f.groupBox_Receiver,
                                                      f.groupBox_MatchFilter, f.groupBox_TransmitterDDS,
                                                      f.groupBox_Transmitter})
        g->setEnabled(valid);
    f.radioButton_ch1->setVisible(engineering);
    f.radioButton_ch2->setVisible(engineering);
    f.label_Chan->setVisible(!engineering);
    f.lineEdit_Chan->setVisible(!engineering);
    f.lineEdit_Chan->setEnabled(false);
    const bool editable = engineering && valid;
    for (const ChannelSpin& c : channelSpins()) {
        app::setIntValueNoSignals(c.box, channel.*c.field);
        // Read-only instead of disabled, so the numbers stay legible to users who may not change
        // them. The MAC block count stays read-only in engineering mode too.
        c.box->setReadOnly(!editable || c.box == f.spinBox_MACBlocks);
    }
    for (const ChannelCheck& c : channelChecks()) {
        app::setCheckedNoSignals(c.box, channel.*c.field);
        c.box->setEnabled(editable);
    }
    f.lineEdit_SerialNo->setText(QString::fromLatin1(mk2.serialNumber, static_cast<int>(strnlen(mk2.serialNumber, 24))));
    f.lineEdit_Chan->setText(QString::number(mk2.activeChannel));
}

void DeviceAltimeterProps::fillIoPage()
{
    auto& f = m_form;
    const devset::DeviceAltimeterSettings s = m_device->settings();
    const auto& mk2 = s.config.mk2;
    // The unit's serial and standalone settings are its own: nothing of them
    // is offered before it has told them.
    const bool received = m_device->configReceived();
    for (QWidget* w : std::initializer_list<QWidget*>{f.frame_IO, f.groupBox_TTLMode, f.groupBox_AnalogOutput,
                                                      f.groupBox_StringOptions})
        w->setEnabled(received);
    app::setCheckedNoSignals(f.checkBox_AnalogOutputEnable, mk2.analogOutputEnabled);
    app::setCurrentIndexNoSignals(f.comboBox_AnalogVoltageScale, static_cast<int>(mk2.analogVoltageScale));
    f.checkBox_VerifyChecksum->hide();
    f.label_VerifyChecksum->hide();
    app::setDoubleValueNoSignals(f.doubleSpinBox_AnalogRangeScale, mk2.analogRangeScale / 1000.0);
    f.doubleSpinBox_AnalogRangeScale->setSuffix(QLatin1Char(' ') +
                                                AppUnits::unitSuffix(units::length));
    app::setCurrentIndexNoSignals(f.comboBox_PhyMode, static_cast<int>(mk2.phyMode));
    // The list has to be built before the rate is selected: entries 7 and 8 exist only in the long
    // list, which physical mode 1 gets.
    fillBaudRates(f.comboBox_UARTBaud, mk2.phyMode == 1);
    app::setCurrentIndexNoSignals(f.comboBox_UARTBaud, static_cast<int>(mk2.uartBaud));
    app::setCurrentIndexNoSignals(f.comboBox_UARTParity, static_cast<int>(mk2.uartParity));
    app::setCurrentIndexNoSignals(f.comboBox_UARTStopBits, static_cast<int>(mk2.uartStopBits));
    app::setCurrentIndexNoSignals(f.comboBox_OutputFormat, static_cast<int>(mk2.outputFormat));
    updateStandaloneControls(true);
    app::setCurrentIndexNoSignals(f.comboBox_TTLTriggerMode, static_cast<int>(mk2.ttlTriggerMode));
    app::setCheckedNoSignals(f.checkBox_RS485TerminationEnable, mk2.rs485Termination);
    // LAN node 0 is the fallback for 0 and for numbers above 15, so one button is always chosen. A
    // stored 11 selects DLE button 3.
    QRadioButton* node = f.radioButton_Lan[0];
    if (mk2.asciiNode >= 1 && mk2.asciiNode <= 7)
        node = f.radioButton_Lan[mk2.asciiNode];
    else if (mk2.asciiNode >= 8 && mk2.asciiNode <= 15)
        node = f.radioButton_Dle[mk2.asciiNode - 8];
    app::setCheckedNoSignals(node, true);
}

// Fills the display page in two passes: first the boxes from the model's settings, then, at the
// end, which of them are open. The second pass reads the boxes themselves.
void DeviceAltimeterProps::fillDisplayPage()
{
    auto& f = m_form;
    const devset::DeviceAltimeterSettings& s = m_device->settings();
    const bool engineering = app::getEngineeringMode();
    app::setCheckedNoSignals(f.checkBox_ViewAltiLine, s.displayAltitudeLine);
    app::setCheckedNoSignals(f.checkBox_ViewAltiLineAsPoints, s.altitudeLineAsPoints);
    // The colour is locked in a single case, the scan shown without the altitude line. The line
    // width below follows the same rule written the other way round.
    f.widget_AltitudeColour->setEnabled(!(s.displayScanData && !s.displayAltitudeLine));
    {
        // Keeps the stored colour from going back to the model as a new choice.
        const QSignalBlocker quiet(f.widget_AltitudeColour);
        f.widget_AltitudeColour->setColour(s.plotColour);
    }
    f.spinBox_lineWidth->setEnabled(s.displayAltitudeLine || !s.displayScanData);
    app::setIntValueNoSignals(f.spinBox_lineWidth, s.lineWidthIndex);
    app::setCheckedNoSignals(f.checkBox_flipHorizontalRange, s.flipHorizontalRange);
    app::setCheckedNoSignals(f.checkBox_flipVerticalRange, s.flipVerticalRange);
    f.groupBox_displayArea->setEnabled(!(s.displayScanData && m_isMk2));
    app::setGroupCheckedNoSignals(f.groupBox_displayArea, s.displayMk1Area);
    app::setCheckedNoSignals(s.areaAboveCurve ? f.radioButton_aboveAlti : f.radioButton_belowAlti, true);
    app::setCheckedNoSignals(s.displayTimeUtc ? f.radioButton_UTC : f.radioButton_Local, true);
    f.label_origin->setVisible(engineering);
    f.doubleSpinBox_origin->setVisible(engineering);
    app::setDoubleValueNoSignals(f.doubleSpinBox_origin, s.originMm / 1000.0);
    if (engineering) {
        f.doubleSpinBox_origin->setSuffix(AppUnits::unitSuffix(units::length));
        // The limit goes before the value, because a spin box clamps what it is given. Where
        // lengths are shown in feet, 90 m is about 295, and a value near it would be cut by a
        // lower limit.
        f.doubleSpinBox_origin->setMaximum(AppUnits::toDisplay(units::length, 90.0));
        app::setDoubleValueNoSignals(f.doubleSpinBox_origin, AppUnits::toDisplay(units::length, s.originMm / 1000.0));
    }
    f.label_range->setVisible(!m_isMk2);
    f.doubleSpinBox_range->setVisible(!m_isMk2);
    if (!m_isMk2) {
        f.doubleSpinBox_range->setSuffix(AppUnits::unitSuffix(units::length));
        // The largest range the model takes, converted to the shown unit and again set before the
        // value.
        f.doubleSpinBox_range->setMaximum(AppUnits::toDisplay(units::length, 100.0));
        app::setDoubleValueNoSignals(f.doubleSpinBox_range, AppUnits::toDisplay(units::length, s.rangeMm / 1000.0));
    }
    f.groupBox_MK2->setVisible(m_isMk2);
    f.checkBox_SlantRange->hide();
    f.pushButton_resetAltiData->setEnabled(m_device->getStatus().isAlive());
    app::setCheckedNoSignals(f.checkBox_ScanData, s.displayScanData);
    app::setCheckedNoSignals(f.checkBox_SlantRange, s.slantRangeCorrected);
    app::setCheckedNoSignals(f.checkBox_Inclination, s.displayInclination);
    // Entry 0 is Auto and stands for a stored width of 0. A width that is not in the list gives -1
    // from the search and is shown as the first entry too.
    int trace = 0;
    if (s.traceWidthPixels != 0)
        trace = std::max(0, f.comboBox_trace_width->findText(QString::number(s.traceWidthPixels), Qt::MatchExactly | Qt::MatchCaseSensitive));
    app::setCurrentIndexNoSignals(f.comboBox_trace_width, trace);
    app::DynamicRange& range = m_device->dynamicRange();
    app::setCheckedNoSignals(f.checkBox_DynamicRange, range.enabled());
    app::setCheckedNoSignals(f.checkBox_AutoDynamicRange, range.automatic());
    // From here on the boxes set above are read, so these lines must stay below them. The points
    // option, for example, opens only while the altitude line is ticked.
    f.checkBox_DynamicRange->setEnabled(f.checkBox_ScanData->isChecked());
    f.checkBox_ViewAltiLine->setEnabled(f.checkBox_ScanData->isChecked());
    f.checkBox_ViewAltiLineAsPoints->setEnabled(f.checkBox_ViewAltiLine->isChecked());
    f.checkBox_AutoDynamicRange->setEnabled(f.checkBox_ScanData->isChecked() && f.checkBox_DynamicRange->isChecked());
    f.checkBox_SlantRange->setEnabled(!s.displayScanData);
}

// Tells whether the pending record differs from the model's in a field the user can edit; putting
// an old value back makes it false again. The fields are listed one by one, so a new editable
// field must be added here or its change will not light the Apply buttons.
bool DeviceAltimeterProps::configChanged() const
{
    const Processor::AltimeterConfig current = m_device->configuration();
    const Processor::AltimeterConfig& p = m_pendingConfig;
    const Processor::AltimeterMK2Config& a = current.mk2;
    const Processor::AltimeterMK2Config& b = p.mk2;
    // The product information the unit reports and the name are not the user's edits.
    const auto sameChannel = [](const Processor::AltimeterChannelConfig& x, const Processor::AltimeterChannelConfig& y) {
        return std::memcmp(&x, &y, sizeof x) == 0;   // no implicit padding
    };
    return current.mode != p.mode || current.autoInterrogate != p.autoInterrogate ||
           current.interrogateRate != p.interrogateRate || current.useManualVos != p.useManualVos ||
           current.manualVos != p.manualVos || current.verifyChecksum != p.verifyChecksum ||
           a.activeChannel != b.activeChannel || a.phyMode != b.phyMode || a.outputFormat != b.outputFormat ||
           a.asciiNode != b.asciiNode || a.rs485Termination != b.rs485Termination || a.uartBaud != b.uartBaud ||
           a.uartParity != b.uartParity || a.uartStopBits != b.uartStopBits || a.ttlTriggerMode != b.ttlTriggerMode ||
           a.flag36 != b.flag36 || a.scanDataEnabled != b.scanDataEnabled ||
           a.analogOutputEnabled != b.analogOutputEnabled || a.analogRangeScale != b.analogRangeScale ||
           a.analogVoltageScale != b.analogVoltageScale || !sameChannel(a.channel[0], b.channel[0]) ||
           !sameChannel(a.channel[1], b.channel[1]) || a.interrogateInterval != b.interrogateInterval ||
           a.startRange != b.startRange || a.endRange != b.endRange || a.lockoutPeriod != b.lockoutPeriod ||
           a.fishFilter != b.fishFilter || a.optimiseForRange != b.optimiseForRange || a.binCount != b.binCount ||
           a.scanDataFormat != b.scanDataFormat || a.maxNoEcho != b.maxNoEcho || a.peakDetect != b.peakDetect ||
           a.inclinationEnabled != b.inclinationEnabled || a.slantCorrection != b.slantCorrection;
}

// Needed after each change of the pending record, and after the model's configuration replaces it.
// The four buttons change together because they send the same record.
void DeviceAltimeterProps::updateApplyButtons()
{
    // Before a second-generation unit's own record has come there is nothing to apply it over.
    const bool changed = configChanged() && (!m_isMk2 || m_device->configReceived());
    for (QPushButton* apply : {m_form.pushButton_ApplyChanges, m_form.pushButton_ApplyChanges_2,
                               m_form.pushButton_ApplyChanges_3, m_form.pushButton_ApplyChanges_4})
        highlightButton(apply, changed);
}

// With no question function set the answer is no, so a change is dropped rather than made unasked.
bool DeviceAltimeterProps::ask(const QString& text, bool routine)
{
    return m_question ? m_question(altimeterPropsText("Make Changes?"), text, routine) : false;
}

// Checks the pending record against the model's, picks the question that fits the change, asks it,
// and sends the record. Refusing puts the model's configuration back into the pending record.
void DeviceAltimeterProps::on_pushButton_ApplyChanges_clicked()
{
    for (QPushButton* apply : {m_form.pushButton_ApplyChanges, m_form.pushButton_ApplyChanges_2,
                               m_form.pushButton_ApplyChanges_3, m_form.pushButton_ApplyChanges_4})
        highlightButton(apply, false);
    // Before the unit has reported its own record the pending one is the
    // program's default: sending it would overwrite the unit's setup.
    if (m_isMk2 && !m_device->configReceived())
        return;
    const QString name = m_device->displayName(false);
    QString question = altimeterPropsText("Are you sure you want to make these changes to %1?\n").arg(name);
    bool warning = false;
    const Processor::AltimeterConfig current = m_device->configuration();
    auto& pending = m_pendingConfig.mk2;
    if (m_isMk2) {
        // The cases are tried in order and the first that fits supplies the text: a change of both
        // parity and physical mode shows the parity warning alone.
        if (pending.uartParity != current.mk2.uartParity || pending.uartStopBits != current.mk2.uartStopBits) {
            question = altimeterPropsText("Note: Halvorn is fixed for No Parity and 1 Stop Bit. You will lose connection after making "
                          "this change.\nAre you sure you want to make these changes to %1?")
                           .arg(name);
            warning = true;
        } else if (pending.uartBaud != current.mk2.uartBaud && pending.uartBaud < kFastestStandardBaud) {
            if (current.mk2.scanDataEnabled) {
                // Switched off before the question is asked, so that the record matches its text;
                // a No undoes this along with the other edits. A change from 115200 to 57600,
                // index 6 to 5, comes this way while scan data is on.
                pending.scanDataEnabled = false;
                question = altimeterPropsText("Note: A Baud Rate of 115,200 is required to operate Scan Data which is currently "
                              "enabled. Proceeding will disable Scan Data.\nAre you sure you want to make these "
                              "changes to %1?")
                               .arg(name);
                warning = true;
            }
        } else if (pending.phyMode != current.mk2.phyMode || pending.uartBaud != current.mk2.uartBaud) {
            question = altimeterPropsText("Note: After making this change you will lose communications and need to re-configure "
                          "Port.\nAre you sure you want to make these changes to %1?")
                           .arg(name);
            warning = true;
        }
    }
    // Switching the confirmations off silences routine questions only; a warning is still asked.
    // The second argument marks a question as routine, which is what lets it carry the checkbox.
    if ((!confirmationsOff() || warning) && !ask(question, !warning)) {
        // The refused edits are dropped from the record, and the pages are filled again so that
        // the widgets do not go on showing them.
        m_pendingConfig = current;
        if (m_device->configReceived())
            fillPages();
        return;
    }
    if (m_isMk2) {
        // The scan view follows the unit's scan output. The display signal comes before the page
        // fill, which reads the new choice from the model's settings, and the shown data is
        // cleared because it was gathered under the old setting.
        if (pending.scanDataEnabled != current.mk2.scanDataEnabled) {
            app::setCheckedNoSignals(m_form.checkBox_ScanData, pending.scanDataEnabled);
            emit m_device->displayScanData(pending.scanDataEnabled);
            fillDisplayPage();
            emit m_device->resetData();
        }
        // The model takes an index here, 0 for peak detection on and 1 for off; onPropertyChanged
        // reads it the same way round.
        if (pending.peakDetect != current.mk2.peakDetect)
            m_device->onSetMK2Detect(pending.peakDetect ? 0u : 1u);
    }
    emit altimeterCfgUpdate(m_pendingConfig);
}

// Runs the whole update: it refuses a slow line, takes the unit offline, holds the dialog open
// while programming goes on, and then restores the earlier transmitting state.
void DeviceAltimeterProps::on_pushButton_UpdateFirmware_clicked()
{
    // Compares indices, so 57600, which is 5, is refused and 115200, which is 6, passes.
    if (m_pendingConfig.mk2.uartBaud < kFastestStandardBaud) {
        if (m_warning)
            m_warning(altimeterPropsText("Baud Rate too low for Firmware Programming!"),
                      altimeterPropsText("A Baud Rate of 115,200 is required for firmware programming.\nSwitch to a higher "
                         "communications baud rate in the 'IO' tab page before re-attempting.\n"));
        return;
    }
    FirmwareUpdateDialog dialog(m_device->firmware(), m_device->displayName(false), this, 15000, 5000);
    // The unit's next status notice after programming ends the update.
    connect(m_device.get(), &DeviceAltimeter::altimeterStatusChanged, &dialog, &FirmwareUpdateDialog::onRebootComplete);
    // A programmed unit runs its new image once told to reboot.
    connect(&dialog, &FirmwareUpdateDialog::requestReboot, m_device.get(), &DeviceAltimeter::onMk2Reboot);
    DeviceStatus& status = m_device->getStatus();
    // Remembered because the unit is taken offline for programming; one that was not transmitting
    // before must not be started afterwards.
    const bool wasTransmitting = status.isTransmitting();
    status.setTransmitting(false);
    m_device->onSetOnline(false);
    // The updating flag set next keeps the button shut, since onDeviceStatus and
    // onProcessAltimeterConfig would otherwise open it in the middle of programming. A later
    // status or configuration opens it once the flag is cleared.
    m_form.pushButton_UpdateFirmware->setEnabled(false);
    m_device->setFirmwareUpdating(true);
    // Returns only when the dialog has closed, so the lines below run after the update has ended
    // or been given up.
    if (m_runDialog)
        m_runDialog(dialog);
    m_device->setFirmwareUpdating(false);
    status.setTransmitting(wasTransmitting);
    m_device->onSetOnline(wasTransmitting);
}

// Keeps the two boxes in step when the property is changed elsewhere. Detection is an index, so 0
// ticks the peak box and 1 clears it; the silent set makes no pending edit.
void DeviceAltimeterProps::onPropertyChanged(int key, QVariant value)
{
    if (key == DeviceAltimeter::Resolution)
        app::setCurrentIndexNoSignals(m_form.comboBox_Resolution, value.toInt());
    else if (key == DeviceAltimeter::Detection)
        app::setCheckedNoSignals(m_form.checkBox_PeakDetect, value.toUInt() == 0);
}

void DeviceAltimeterProps::onDiagAsciiString(QString asciiString)
{
    if (!app::getEngineeringMode() || m_form.pauseDisplayCheckBox->isChecked())
        return;
    // The text box starts a new paragraph for each line by itself, so line ends left in the text
    // would show as blank lines.
    asciiString.remove(QRegularExpression(QStringLiteral("[\n\t\r]")));
    m_form.plainTextEdit_RawAltimeter->appendPlainText(asciiString);
}

// Unlike the raw lines above, this text is shown outside engineering mode as well. Text that
// arrives during a pause is dropped, not kept for later.
void DeviceAltimeterProps::onDisplayDiagnosticsString(QString text)
{
    if (m_form.pauseDisplayCheckBox->isChecked())
        return;
    m_form.plainTextEdit_RawAltimeter->appendPlainText(QTime::currentTime().toString(Qt::TextDate) + ' ' + text);
}

// An invalid reading is shown as 0, so the last good altitude does not stay on view as if it were
// current.
void DeviceAltimeterProps::onProcessAltimeterRec(VQF::AltimeterDataRecord record)
{
    app::setDoubleValueNoSignals(m_form.doubleSpinBox_Altitude, record.valid ? record.altitudeM : 0.0);
}

void DeviceAltimeterProps::onProcessAltimeterRecMk2(const VQF::AltimeterDataRecordMk2& record)
{
    onProcessAltimeterRec(record.reading);
    app::setIntValueNoSignals(m_form.spinBox_BinCount, static_cast<int>(record.scanBytes()));
}

void DeviceAltimeterProps::onProcessAltimeterInclination(double inclin)
{
    app::setDoubleValueNoSignals(m_form.doubleSpinBox_Inclination, inclin);
}

// Brings the panel in line with the unit's state: readings, progress bars, page contents and the
// firmware button. The constructor calls it once for the starting state.
void DeviceAltimeterProps::onDeviceStatus(int status)
{
    auto& f = m_form;
    // Any status other than 0 clears the readings, which would otherwise stay at their last
    // values.
    if (status != 0) {
        app::setDoubleValueNoSignals(f.doubleSpinBox_Altitude, 0.0);
        app::setDoubleValueNoSignals(f.doubleSpinBox_Inclination, 0.0);
    }
    const bool alive = m_device->getStatus().isAlive();
    // A live unit has no programming left to show, so the progress displays on all four pages are
    // reset.
    if (alive) {
        showFirmwareProgress(f.progressBar_ProgramStatus, f.label_ProgramStatus, 0, 0);
        showFirmwareProgress(f.progressBar_ProgramStatus_3, f.label_ProgramStatus_3, 0, 0);
        showFirmwareProgress(f.progressBar_ProgramStatus_4, f.label_ProgramStatus_4, 0, 0);
        showFirmwareProgress(f.progressBar_ProgramStatus_5, f.label_ProgramStatus_5, 0, 0);
    }
    f.lineEdit_Status->setText(alive ? altimeterPropsText("Online") : altimeterPropsText("Offline"));
    // Both conditions are needed: a unit can report itself alive while its update is still
    // running.
    f.pushButton_UpdateFirmware->setEnabled(alive && !m_device->firmwareUpdating());
    setupPages();
    f.pushButton_resetAltiData->setEnabled(alive);
    updateFirmwareButton();
}

void DeviceAltimeterProps::updateFirmwareButton()
{
    const bool needed = m_device->firmware().isUpdateNeeded();
    // The General tab and the button carry the warning while an update is due.
    QPushButton* button = m_form.pushButton_UpdateFirmware;
    const int general = m_form.tabWidget->indexOf(m_form.tabGeneral);
    // The button's icon doubles as the memory of what is shown. Icons are touched only when the
    // need changes, not on every status signal.
    if (needed && button->icon().isNull()) {
        const QIcon warning(QStringLiteral(":/icons/alerts/warning.png"));
        button->setIcon(warning);
        if (general >= 0)
            m_form.tabWidget->setTabIcon(general, warning);
    } else if (!needed && !button->icon().isNull()) {
        button->setIcon(QIcon());
        if (general >= 0)
            m_form.tabWidget->setTabIcon(general, QIcon());
    }
    // Users see the button when an update is due and the configuration is known; in engineering
    // mode it is always visible. Whether it can be pressed is decided elsewhere.
    m_form.pushButton_UpdateFirmware->setVisible((m_device->configReceived() && needed) || app::getEngineeringMode());
}

void DeviceAltimeterProps::onAltimeterStatusChanged()
{
    // A unit that is to tell its record again (on another port) is shown as
    // one that has not told it: its record's controls and Apply go until it has.
    if (m_isMk2 && m_device->canControl() && !m_device->configReceived() && m_form.frame_IO->isEnabledTo(this)) {
        // An enabled frame_IO marks pages filled from an earlier report. fillPages disables it, so
        // further status signals do not come this way again until the next report. The pending
        // record is replaced first, so that the Apply buttons find no difference.
        m_pendingConfig = m_device->configuration();
        fillPages();
        updateApplyButtons();
    }
    if (!m_device->firmwareUpdating())
        updateFirmwareButton();
}

void DeviceAltimeterProps::onProcessAltimeterConfig(Processor::AltimeterConfig cfg)
{
    // Edits not yet applied give way to the reported configuration, so the pending record again
    // matches what the model holds.
    m_pendingConfig = m_device->configuration();
    (void)cfg;   // the model has adopted it; its configuration carries the model's own fields too
    fillPages();
    if (!m_device->firmwareUpdating())
        m_form.pushButton_UpdateFirmware->setEnabled(true);
    updateApplyButtons();
}

// Loads the panel from the model on request, as a report would, but does nothing until the unit
// has reported.
void DeviceAltimeterProps::setAltimeterConfig()
{
    if (!m_device->configReceived())
        return;
    m_pendingConfig = m_device->configuration();
    fillPages();
}

void DeviceAltimeterProps::onProcessAltMk2ProgStatusMsg(const gui::altimeter::FirmwareUpgradeStatus* status)
{
    if (!status)
        return;
    auto& f = m_form;
    // Held to 100, so a reported 250 shows a full bar; comparing while still unsigned keeps a huge
    // value from turning negative in the cast.
    const int percent = static_cast<int>(std::min<std::uint32_t>(status->percent, 100));
    showFirmwareProgress(f.progressBar_ProgramStatus, f.label_ProgramStatus, status->state, percent);
    showFirmwareProgress(f.progressBar_ProgramStatus_3, f.label_ProgramStatus_3, status->state, percent);
    showFirmwareProgress(f.progressBar_ProgramStatus_4, f.label_ProgramStatus_4, status->state, percent);
    showFirmwareProgress(f.progressBar_ProgramStatus_5, f.label_ProgramStatus_5, status->state, percent);
}

} // namespace gui
