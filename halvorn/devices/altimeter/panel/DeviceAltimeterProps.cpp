#include "devices/altimeter/panel/DeviceAltimeterProps.h"
#include "widgets/TypedPortPath.h"

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "framework/base/NameBoxHint.h"
#include "framework/base/DeviceStatus.h"
#include "framework/firmware/DeviceFirmware.h"
#include "framework/firmware/FirmwareUpdateDialog.h"
#include "widgets/FirmwareProgress.h"
#include "widgets/HighlightButton.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectSettings.h"
#include "application/units/DoubleSpinBoxUnits.h"
#include "application/widgets/NoSignals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QCoreApplication>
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

int DeviceAltimeterProps::s_lastTabIndex = 0;

namespace {

constexpr int kFastestStandardBaud = 6;   // 115200
const int kBaudRates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800};

QString altimeterPropsText(const char* text) { return QCoreApplication::translate("DeviceAltimeterProps", text); }

bool confirmationsOff()
{
    const app::ProjectSettings* settings = app::ProjectSettings::instance();
    return settings && settings->display.disableChangeConfirmations;
}

// The question box; its "Do not show this again" switches the routine questions off.
bool askWithDisable(const QString& title, const QString& text, bool routine)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
    QCheckBox* never = nullptr;
    if (routine && !confirmationsOff()) {
        never = new QCheckBox(altimeterPropsText("Do not show this again"), &box);
        box.setCheckBox(never);
    }
    const bool yes = box.exec() == QMessageBox::Yes;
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

std::uint32_t millimetres(double metres) { return static_cast<std::uint32_t>(std::lround(std::max(0.0, metres) * 1000.0)); }

void fillBaudRates(QComboBox* box, bool highSpeeds)
{
    const QSignalBlocker quiet(box);
    box->clear();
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
    f.doubleSpinBox_StartRange->setQuantityKind(units::length);
    f.doubleSpinBox_EndRange->setQuantityKind(units::length);
    f.doubleSpinBox_LockoutPeriod->setQuantityKind(units::length);
    if (s_lastTabIndex >= 0 && s_lastTabIndex < f.tabWidget->count())
        f.tabWidget->setCurrentIndex(s_lastTabIndex);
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
    connect(model, &DeviceGeneric::portsUpdated, this, [this](QStringList) { fillGeneralPage(); });
    connect(model, &DeviceAltimeter::displayDiagnosticsString, this, &DeviceAltimeterProps::onDisplayDiagnosticsString);
    connect(model, &DeviceAltimeter::processAltMk2ProgStatusMsg, this,
            &DeviceAltimeterProps::onProcessAltMk2ProgStatusMsg);
    connect(model, &DeviceAltimeter::altimeterStatusChanged, this, &DeviceAltimeterProps::onAltimeterStatusChanged);
    connect(&model->getStatus(), &DeviceStatus::statusChanged, this, &DeviceAltimeterProps::onDeviceStatus);
    connect(model, &DeviceBase::propertyChanged, this, &DeviceAltimeterProps::onPropertyChanged);
    connectEdits();
    onDeviceStatus(static_cast<int>(model->getStatus().statusCode()));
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

template <typename Edit>
void DeviceAltimeterProps::edit(Edit change)
{
    change(m_pendingConfig);
    updateApplyButtons();
}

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

std::vector<DeviceAltimeterProps::ChannelCheck> DeviceAltimeterProps::channelChecks() const
{
    using C = Processor::AltimeterChannelConfig;
    const auto& f = m_form;
    return {{f.checkBox_AutoDutyCycle, &C::autoDutyCycle}, {f.checkBox_AutoTVG, &C::autoTvg},
            {f.checkBox_AGCEnabled, &C::agcEnabled}};
}

Processor::AltimeterChannelConfig& DeviceAltimeterProps::shownChannel()
{
    const unsigned channel = app::getEngineeringMode() ? (m_form.radioButton_ch2->isChecked() ? 1u : 0u)
                                                        : (m_pendingConfig.mk2.activeChannel & 1u);
    return m_pendingConfig.mk2.channel[channel];
}

void DeviceAltimeterProps::connectEdits()
{
    auto& f = m_form;
    DeviceAltimeter* model = m_device.get();
    using Config = Processor::AltimeterConfig;
    const auto toggled = &QCheckBox::toggled;
    const auto indexChanged = qOverload<int>(&QComboBox::currentIndexChanged);
    const auto valueChanged = qOverload<double>(&QDoubleSpinBox::valueChanged);
    const auto intChanged = qOverload<int>(&QSpinBox::valueChanged);

    connect(f.doubleSpinBox_VOS, valueChanged, this, [this, model](double vos) {
        if (!m_isMk2) {
            model->onSetManualVOS(vos);
            return;
        }
        edit([vos](Config& c) { c.manualVos = std::round(vos * 100.0) / 100.0; });
    });
    connect(f.checkBox_UseDeviceVOS, toggled, this, [model](bool useDevice) { model->onSetUseManualVOS(!useDevice); });
    connect(f.doubleSpinBox_StartRange, valueChanged, this,
            [this](double m) { edit([m](Config& c) { c.mk2.startRange = millimetres(m); }); });
    connect(f.doubleSpinBox_LockoutPeriod, valueChanged, this,
            [this](double m) { edit([m](Config& c) { c.mk2.lockoutPeriod = millimetres(m); }); });
    connect(f.doubleSpinBox_EndRange, valueChanged, this,
            [this](double m) { edit([m](Config& c) { c.mk2.endRange = millimetres(m); }); });
    connect(f.checkBox_FishFilterEnable, toggled, this, [this](bool on) { edit([on](Config& c) { c.mk2.fishFilter = on; }); });
    connect(f.checkBox_PeakDetect, toggled, this, [this](bool on) { edit([on](Config& c) { c.mk2.peakDetect = on; }); });
    connect(f.checkBox_ScanDataEnable, toggled, this,
            [this](bool on) { edit([on](Config& c) { c.mk2.scanDataEnabled = on; }); });
    connect(f.comboBox_ScanDataFormat, indexChanged, this,
            [this](int i) { edit([i](Config& c) { c.mk2.scanDataFormat = static_cast<std::uint32_t>(std::max(i, 0)); }); });
    connect(f.checkBox_InclinationEnable, toggled, this,
            [this](bool on) { edit([on](Config& c) { c.mk2.inclinationEnabled = on; }); });
    connect(f.checkBox_SlantCorrection, toggled, this,
            [this](bool on) { edit([on](Config& c) { c.mk2.slantCorrection = on; }); });
    connect(f.comboBox_Resolution, indexChanged, this, [this, model](int index) {
        if (index < 0)
            return;
        model->onSetMK2Resolution(static_cast<uint>(index));
        m_pendingConfig.mk2.binCount = static_cast<std::uint32_t>(model->settings().binCount);
    });
    // The shown channel's settings; MAC blocks are only ever reported by the unit.
    for (const ChannelSpin& c : channelSpins()) {
        if (c.box == f.spinBox_MACBlocks)
            continue;
        const auto field = c.field;
        connect(c.box, intChanged, this, [this, field](int v) { edit([this, field, v](Config&) { shownChannel().*field = v; }); });
    }
    for (const ChannelCheck& c : channelChecks()) {
        const auto field = c.field;
        connect(c.box, toggled, this, [this, field](bool on) { edit([this, field, on](Config&) { shownChannel().*field = on; }); });
    }
    connect(f.radioButton_ch1, &QRadioButton::toggled, this, [this](bool) { fillSetupPage(); });
    connect(f.radioButton_ch2, &QRadioButton::toggled, this, [this](bool) { fillSetupPage(); });
    connect(f.comboBox_PhyMode, indexChanged, this, [this](int i) {
        edit([i](Config& c) { c.mk2.phyMode = static_cast<std::uint32_t>(std::max(i, 0)); });
        // RS-232 runs at 115200 at most.
        if (i == 0 && m_pendingConfig.mk2.uartBaud > kFastestStandardBaud) {
            edit([](Config& c) { c.mk2.uartBaud = kFastestStandardBaud; });
            fillIoPage();
        }
    });
    connect(f.comboBox_BaudRate, indexChanged, this,
            [this](int i) { edit([i](Config& c) { c.mk2.uartBaud = static_cast<std::uint32_t>(std::max(i, 0)); }); });
    connect(f.comboBox_Parity, indexChanged, this,
            [this](int i) { edit([i](Config& c) { c.mk2.uartParity = static_cast<std::uint32_t>(std::max(i, 0)); }); });
    connect(f.comboBox_OutputFormat, indexChanged, this,
            [this](int i) { edit([i](Config& c) { c.mk2.outputFormat = static_cast<std::uint32_t>(std::max(i, 0)); }); });
    connect(f.doubleSpinBox_InterrogateRate, valueChanged, this, [this, model](double ms) {
        if (!m_isMk2) {
            model->onSetInterrogateRate(static_cast<int>(ms));
            return;
        }
        edit([ms](Config& c) { c.mk2.interrogateInterval = static_cast<std::uint32_t>(ms); });
    });
    connect(f.comboBox_ConnBaudRate, indexChanged, this, [this, model](int i) {
        if (i >= 0)
            model->onSetBaudRate(m_form.comboBox_ConnBaudRate->itemData(i).toInt());
    });
    widgets::acceptTypedPortPaths(f.comboBox_ConnPort);
    connect(f.comboBox_ConnPort, qOverload<int>(&QComboBox::activated), this,
            [this, model](int) { model->onSetConnectionPort(m_form.comboBox_ConnPort->currentText().toStdString()); });
    connect(f.lineEdit_Name, &QLineEdit::editingFinished, this, [this, model] {
        const QString text = m_form.lineEdit_Name->text().trimmed();
        model->setLabel(text.isEmpty() ? QString()
                                       : (m_isMk2 ? QStringLiteral("Altimeter MKII - ") : QStringLiteral("Altimeter - ")) + text);
        model->onSetAltimeterName(model->labelSuffix(model->displayName(false)));
    });
    connect(f.checkBox_ScanData, toggled, model, &DeviceAltimeter::displayScanData);
    connect(f.checkBox_AltitudeLine, toggled, model, &DeviceAltimeter::setViewAltiLine);
    connect(f.checkBox_AltitudeLineAsPoints, toggled, model, &DeviceAltimeter::setViewAltiLineAsPoints);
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
    connect(f.pushButton_RestoreFactory, &QPushButton::clicked, model, &DeviceAltimeter::onMk2RestoreFactoryDef);
    for (QPushButton* apply : {f.pushButton_ApplyChanges, f.pushButton_ApplyChanges_2, f.pushButton_ApplyChanges_3,
                               f.pushButton_ApplyChanges_4})
        connect(apply, &QPushButton::clicked, this, &DeviceAltimeterProps::on_pushButton_ApplyChanges_clicked);
    connect(f.pushButton_UpdateFirmware, &QPushButton::clicked, this,
            &DeviceAltimeterProps::on_pushButton_UpdateFirmware_clicked);
}

void DeviceAltimeterProps::removePage(QWidget* page)
{
    const int index = m_form.tabWidget->indexOf(page);
    if (index >= 0)
        m_form.tabWidget->removeTab(index);
}

void DeviceAltimeterProps::setupPages()
{
    auto& f = m_form;
    if (m_isMk2) {
        f.label_VOS->setText(tr("Device Speed Of Sound"));
        f.checkBox_UseDeviceVOS->hide();
        f.groupBox_SOS->hide();
        if (!app::getEngineeringMode())
            removePage(f.tabEngineering);
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{f.groupBox_AltimeterMk2, f.doubleSpinBox_Inclination,
                                                          f.label_Inclination, f.groupBox_Parameters, f.groupBox_BoardInfo,
                                                          f.groupBox_Accelerometer, f.widget_Programming_2,
                                                          f.widget_Programming, f.widget_Programming_3, f.widget_Programming_4})
            w->hide();
        for (QWidget* page : {f.tabSetup, f.tabIO, f.tabStandalone, f.tabEngineering})
            removePage(page);
    }
    if (!m_device->canControl()) {
        while (f.tabWidget->count() > 0)
            f.tabWidget->removeTab(0);
        f.tabWidget->addTab(f.tabDisplay, tr("Display"));
        f.tabWidget->addTab(f.tabDiagnostics, tr("Diagnostics"));
        f.tabWidget->setCurrentIndex(0);
    } else {
        fillPages();
    }
    fillDisplayPage();
}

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
    const auto& mk2 = m_device->configuration().mk2;
    f.groupBox_AltimeterMk2Settings->setEnabled(received);
    f.groupBox_Calibration->setEnabled(received);
    f.tableWidget_Calibration->setEnabled(received);
    // The buttons are exclusive: checking one unchecks the other, which sends nothing.
    app::setCheckedNoSignals(mk2.activeChannel == 1 ? f.radioButton_ActiveCh1 : f.radioButton_ActiveCh0, true);
    for (int row = 0; row < 2; ++row) {
        f.tableWidget_Calibration->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        f.tableWidget_Calibration->setItem(row, 1, new QTableWidgetItem(QString::number(mk2.calValue[row])));
        f.tableWidget_Calibration->setItem(row, 2, new QTableWidgetItem(QString::number(mk2.calQuality[row])));
    }
    // Shown, never edited: the box stays disabled.
    f.checkBox_isCalibrated->setCheckable(true);
    app::setCheckedNoSignals(f.checkBox_isCalibrated, mk2.isCalibrated);
    f.pushButton_Reboot->setEnabled(true);
    f.pushButton_RestoreFactory->setEnabled(true);
}

void DeviceAltimeterProps::onActiveChannelChosen(std::uint32_t channel)
{
    m_pendingConfig.mk2.activeChannel = channel;
    emit altimeterCfgUpdate(m_pendingConfig);
}

void DeviceAltimeterProps::fillGeneralPage()
{
    auto& f = m_form;
    const devset::DeviceAltimeterSettings s = m_device->settings();
    fillBaudRates(f.comboBox_ConnBaudRate, true);
    app::setComboDataNoSignals(f.comboBox_ConnBaudRate, s.baudRate);
    {
        const QSignalBlocker quiet(f.comboBox_ConnPort);
        f.comboBox_ConnPort->clear();
        f.comboBox_ConnPort->addItems(widgets::portsWithTypedPath(m_device->portList(), QString::fromStdString(s.port)));
        f.comboBox_ConnPort->setCurrentIndex(f.comboBox_ConnPort->findText(QString::fromStdString(s.port)));
    }
    QString name = QString::fromStdString(s.name);
    if (name.isEmpty())
        name = m_device->labelSuffix(m_device->displayName(false));
    app::setTextNoSignals(f.lineEdit_Name, name);
    showListedName(f.lineEdit_Name, *m_device);
    const auto& mk2 = s.config.mk2;
    f.lineEdit_FirmwareVersion->setText(QStringLiteral("S%1  F%2").arg(mk2.firmwareVersion[0]).arg(mk2.secondVersion[0]));
    f.lineEdit_ID->setText(QString::fromUtf8(mk2.infoText, static_cast<int>(strnlen(mk2.infoText, sizeof mk2.infoText))));
}

void DeviceAltimeterProps::fillConfigurationPage()
{
    auto& f = m_form;
    const devset::DeviceAltimeterSettings s = m_device->settings();
    const auto& mk2 = s.config.mk2;
    const bool received = m_device->configReceived();
    const bool engineering = app::getEngineeringMode();
    f.groupBox_Parameters->setEnabled(received);
    f.groupBox_Accelerometer->setEnabled(received);
    f.groupBox_BoardInfo->setEnabled(received);
    f.checkBox_FishFilterEnable->setEnabled(engineering);
    const bool detectionOffered = mk2.firmwareVersion[0] > 7 && engineering;
    f.label_PeakDetect->setVisible(detectionOffered);
    f.checkBox_PeakDetect->setVisible(detectionOffered);
    f.doubleSpinBox_StartRange->setEnabled(received && engineering);
    f.doubleSpinBox_LockoutPeriod->setEnabled(received && engineering);
    app::setDoubleValueNoSignals(f.doubleSpinBox_InterrogateRate, m_isMk2 ? mk2.interrogateInterval : s.interrogateRate);
    app::setCheckedNoSignals(f.checkBox_UseDeviceVOS, !s.useManualVos);
    app::setDoubleValueNoSignals(f.doubleSpinBox_VOS, s.manualVos);
    app::setDoubleValueNoSignals(f.doubleSpinBox_StartRange, mk2.startRange / 1000.0);
    app::setDoubleValueNoSignals(f.doubleSpinBox_EndRange, mk2.endRange / 1000.0);
    app::setDoubleValueNoSignals(f.doubleSpinBox_LockoutPeriod, mk2.lockoutPeriod / 1000.0);
    app::setCheckedNoSignals(f.checkBox_ScanDataEnable, mk2.scanDataEnabled);
    f.checkBox_ScanData->setEnabled(mk2.scanDataEnabled);
    app::setCurrentIndexNoSignals(f.comboBox_ScanDataFormat, static_cast<int>(mk2.scanDataFormat));
    app::setCheckedNoSignals(f.checkBox_FishFilterEnable, mk2.fishFilter);
    app::setCheckedNoSignals(f.checkBox_PeakDetect, mk2.peakDetect);
    app::setCheckedNoSignals(f.checkBox_InclinationEnable, mk2.inclinationEnabled);
    app::setCheckedNoSignals(f.checkBox_SlantCorrection, mk2.slantCorrection);
    app::setCurrentIndexNoSignals(f.comboBox_Resolution, s.binResolution);
    app::setCurrentIndexNoSignals(f.comboBox_OutputFormat, static_cast<int>(mk2.outputFormat));
    if (received) {
        f.plainTextEdit_dspInfo->setPlainText(QStringLiteral("Rev: ") + QString::fromLatin1(mk2.dspRevision, static_cast<int>(strnlen(mk2.dspRevision, 24))));
        f.plainTextEdit_soapInfo->setPlainText(QStringLiteral("Rev: ") + QString::fromLatin1(mk2.soapRevision, static_cast<int>(strnlen(mk2.soapRevision, 24))));
    }
}

void DeviceAltimeterProps::fillSetupPage()
{
    auto& f = m_form;
    // The altimeter keeps its configuration itself; there are no configuration files to load or save.
    f.toolButton_LoadConfig->hide();
    f.toolButton_SaveConfig->hide();
    const devset::DeviceAltimeterSettings s = m_device->settings();
    const auto& mk2 = s.config.mk2;
    const bool engineering = app::getEngineeringMode();
    const unsigned index = engineering ? (f.radioButton_ch2->isChecked() ? 1u : 0u) : (mk2.activeChannel & 1u);
    const Processor::AltimeterChannelConfig& channel = mk2.channel[index];
    // 100 is what a record the unit never filled holds.
    const bool valid = channel.filterStartFreq != 100 && channel.filterEndFreq != 100 && m_device->configReceived();
    const bool peakFirmware = mk2.firmwareVersion[0] > 7;
    f.label_RSSIOffsetA->setText(peakFirmware ? tr("RSSI Offset A") : tr("RSSI Offset"));
    for (QWidget* w : std::initializer_list<QWidget*>{f.label_RSSIOffsetB, f.spinBox_RSSIOffsetB, f.label_RSSIGainA,
                                                      f.spinBox_RSSIGainA, f.label_RSSIGainB, f.spinBox_RSSIGainB})
        w->setVisible(peakFirmware);
    for (QGroupBox* g : {f.groupBox_Gain, f.groupBox_ReceiverFilter, f.groupBox_TVG, f.groupBox_Receiver,
                         f.groupBox_MatchFilter, f.groupBox_TransmitterDDS, f.groupBox_Transmitter})
        g->setEnabled(valid);
    f.radioButton_ch1->setVisible(engineering);
    f.radioButton_ch2->setVisible(engineering);
    const bool editable = engineering && valid;
    for (const ChannelSpin& c : channelSpins()) {
        app::setIntValueNoSignals(c.box, channel.*c.field);
        c.box->setReadOnly(!editable || c.box == f.spinBox_MACBlocks);
    }
    for (const ChannelCheck& c : channelChecks()) {
        const QSignalBlocker quiet(c.box);
        c.box->setChecked(channel.*c.field);
        c.box->setEnabled(editable);
    }
    f.lineEdit_SerialNo->setText(QString::fromLatin1(mk2.serialNumber, static_cast<int>(strnlen(mk2.serialNumber, 24))));
}

void DeviceAltimeterProps::fillIoPage()
{
    auto& f = m_form;
    const auto& mk2 = m_pendingConfig.mk2;
    fillBaudRates(f.comboBox_BaudRate, mk2.phyMode != 0);
    app::setCurrentIndexNoSignals(f.comboBox_BaudRate, static_cast<int>(mk2.uartBaud));
    app::setCurrentIndexNoSignals(f.comboBox_PhyMode, static_cast<int>(mk2.phyMode));
    app::setCurrentIndexNoSignals(f.comboBox_Parity, static_cast<int>(mk2.uartParity));
}

void DeviceAltimeterProps::fillDisplayPage()
{
    auto& f = m_form;
    const devset::DeviceAltimeterSettings& s = m_device->settings();
    app::setCheckedNoSignals(f.checkBox_ScanData, s.displayScanData);
    app::setCheckedNoSignals(f.checkBox_AltitudeLine, s.displayAltitudeLine);
    app::setCheckedNoSignals(f.checkBox_AltitudeLineAsPoints, s.altitudeLineAsPoints);
}

void DeviceAltimeterProps::updateApplyButtons()
{
    // Both records are copies of the model's (trivially copyable, so copied
    // byte for byte): any difference is an edit.
    const Processor::AltimeterConfig current = m_device->configuration();
    const bool changed = std::memcmp(&current, &m_pendingConfig, sizeof current) != 0;
    for (QPushButton* apply : {m_form.pushButton_ApplyChanges, m_form.pushButton_ApplyChanges_2,
                               m_form.pushButton_ApplyChanges_3, m_form.pushButton_ApplyChanges_4})
        highlightButton(apply, changed);
}

bool DeviceAltimeterProps::ask(const QString& text, bool routine)
{
    return m_question ? m_question(tr("Make Changes?"), text, routine) : false;
}

void DeviceAltimeterProps::on_pushButton_ApplyChanges_clicked()
{
    for (QPushButton* apply : {m_form.pushButton_ApplyChanges, m_form.pushButton_ApplyChanges_2,
                               m_form.pushButton_ApplyChanges_3, m_form.pushButton_ApplyChanges_4})
        highlightButton(apply, false);
    const QString name = m_device->displayName(false);
    QString question = tr("Are you sure you want to make these changes to %1?\n").arg(name);
    bool warning = false;
    const Processor::AltimeterConfig current = m_device->configuration();
    auto& pending = m_pendingConfig.mk2;
    if (m_isMk2) {
        if (pending.uartParity != current.mk2.uartParity || pending.uartStopBits != current.mk2.uartStopBits) {
            question = tr("Note: Halvorn is fixed for No Parity and 1 Stop Bit. You will lose connection after making "
                          "this change.\nAre you sure you want to make these changes to %1?")
                           .arg(name);
            warning = true;
        } else if (pending.uartBaud != current.mk2.uartBaud && pending.uartBaud < kFastestStandardBaud) {
            if (current.mk2.scanDataEnabled) {
                pending.scanDataEnabled = false;
                question = tr("Note: A Baud Rate of 115,200 is required to operate Scan Data which is currently "
                              "enabled. Proceeding will disable Scan Data.\nAre you sure you want to make these "
                              "changes to %1?")
                               .arg(name);
                warning = true;
            }
        } else if (pending.phyMode != current.mk2.phyMode || pending.uartBaud != current.mk2.uartBaud) {
            question = tr("Note: After making this change you will lose communications and need to re-configure "
                          "Port.\nAre you sure you want to make these changes to %1?")
                           .arg(name);
            warning = true;
        }
    }
    if ((!confirmationsOff() || warning) && !ask(question, !warning)) {
        m_pendingConfig = current;
        if (m_device->configReceived())
            fillPages();
        return;
    }
    if (m_isMk2) {
        if (pending.scanDataEnabled != current.mk2.scanDataEnabled) {
            app::setCheckedNoSignals(m_form.checkBox_ScanData, pending.scanDataEnabled);
            emit m_device->displayScanData(pending.scanDataEnabled);
            fillDisplayPage();
            emit m_device->resetData();
        }
        if (pending.peakDetect != current.mk2.peakDetect)
            m_device->onSetMK2Detect(pending.peakDetect ? 0u : 1u);
    }
    emit altimeterCfgUpdate(m_pendingConfig);
}

void DeviceAltimeterProps::on_pushButton_UpdateFirmware_clicked()
{
    if (m_pendingConfig.mk2.uartBaud < kFastestStandardBaud) {
        if (m_warning)
            m_warning(tr("Baud Rate too low for Firmware Programming!"),
                      tr("A Baud Rate of 115,200 is required for firmware programming.\nSwitch to a higher "
                         "communications baud rate in the 'IO' tab page before re-attempting.\n"));
        return;
    }
    FirmwareUpdateDialog dialog(m_device->firmware(), m_device->displayName(false), this, 15000, 5000);
    // The unit's next status notice after programming ends the update.
    connect(m_device.get(), &DeviceAltimeter::altimeterStatusChanged, &dialog, &FirmwareUpdateDialog::onRebootComplete);
    // A programmed unit runs its new image once told to reboot.
    connect(&dialog, &FirmwareUpdateDialog::requestReboot, m_device.get(), &DeviceAltimeter::onMk2Reboot);
    DeviceStatus& status = m_device->getStatus();
    const bool wasTransmitting = status.isTransmitting();
    status.setTransmitting(false);
    m_device->onSetOnline(false);
    m_form.pushButton_UpdateFirmware->setEnabled(false);
    m_device->setFirmwareUpdating(true);
    if (m_runDialog)
        m_runDialog(dialog);
    m_device->setFirmwareUpdating(false);
    status.setTransmitting(wasTransmitting);
    m_device->onSetOnline(wasTransmitting);
}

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
    asciiString.remove(QRegularExpression(QStringLiteral("[\n\t\r]")));
    m_form.plainTextEdit_RawAltimeter->appendPlainText(asciiString);
}

void DeviceAltimeterProps::onDisplayDiagnosticsString(QString text)
{
    if (m_form.pauseDisplayCheckBox->isChecked())
        return;
    m_form.plainTextEdit_RawAltimeter->appendPlainText(QTime::currentTime().toString(Qt::TextDate) + ' ' + text);
}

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

void DeviceAltimeterProps::onDeviceStatus(int status)
{
    auto& f = m_form;
    if (status != 0) {
        app::setDoubleValueNoSignals(f.doubleSpinBox_Altitude, 0.0);
        app::setDoubleValueNoSignals(f.doubleSpinBox_Inclination, 0.0);
    }
    const bool alive = m_device->getStatus().isAlive();
    if (alive) {
        showFirmwareProgress(f.progressBar_ProgramStatus, f.label_ProgramStatus, 0, 0);
        showFirmwareProgress(f.progressBar_ProgramStatus_3, f.label_ProgramStatus_3, 0, 0);
        showFirmwareProgress(f.progressBar_ProgramStatus_4, f.label_ProgramStatus_4, 0, 0);
        showFirmwareProgress(f.progressBar_ProgramStatus_5, f.label_ProgramStatus_5, 0, 0);
    }
    f.lineEdit_Status->setText(alive ? tr("Online") : tr("Offline"));
    f.pushButton_UpdateFirmware->setEnabled(alive && !m_device->firmwareUpdating());
    setupPages();
    f.pushButton_resetAltiData->setEnabled(alive);
    updateFirmwareButton();
}

void DeviceAltimeterProps::updateFirmwareButton()
{
    const bool needed = m_device->firmware().isUpdateNeeded();
    m_form.pushButton_UpdateFirmware->setVisible((m_device->configReceived() && needed) || app::getEngineeringMode());
}

void DeviceAltimeterProps::onAltimeterStatusChanged()
{
    if (!m_device->firmwareUpdating())
        updateFirmwareButton();
}

void DeviceAltimeterProps::onProcessAltimeterConfig(Processor::AltimeterConfig cfg)
{
    m_pendingConfig = m_device->configuration();
    (void)cfg;   // the model has adopted it; its configuration carries the model's own fields too
    fillPages();
    if (!m_device->firmwareUpdating())
        m_form.pushButton_UpdateFirmware->setEnabled(true);
    updateApplyButtons();
}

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
    const int percent = static_cast<int>(std::min<std::uint32_t>(status->percent, 100));
    showFirmwareProgress(f.progressBar_ProgramStatus, f.label_ProgramStatus, status->state, percent);
    showFirmwareProgress(f.progressBar_ProgramStatus_3, f.label_ProgramStatus_3, status->state, percent);
    showFirmwareProgress(f.progressBar_ProgramStatus_4, f.label_ProgramStatus_4, status->state, percent);
    showFirmwareProgress(f.progressBar_ProgramStatus_5, f.label_ProgramStatus_5, status->state, percent);
}

} // namespace gui
