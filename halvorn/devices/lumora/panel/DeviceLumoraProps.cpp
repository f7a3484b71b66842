/*
 * Builds the settings panel of one sonar and keeps it in step with the DeviceLumora model in both
 * directions. An edit runs an on_<widget>_<signal> slot, which converts the value where needed and
 * passes it to the model. Changes in the model come back as signals, and their handlers write the
 * widgets through the NoSignals helpers so that an update is not sent back as an edit. The
 * constructor loads everything first and connects the edit slots last. The index of the last
 * selected tab is shared by all panels in the process.
 */
#include "devices/lumora/panel/DeviceLumoraProps.h"

#include "devices/lumora/panel/LumoraPanelApply.h"
#include "devices/lumora/panel/LumoraPanelRules.h"

#include "application/cmdline/RunModes.h"
#include "application/units/DoubleSpinBoxUnits.h"
#include "application/widgets/NoSignals.h"
#include "framework/base/LumoraModelTables.h"
#include "devices/lumora/views/widgets/GainCurveWidget.h"
#include "widgets/IpAddressWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <atomic>

namespace gui {

namespace {

// Outlives the single panel: a newly built one opens on the tab last selected in any panel. It
// holds a tab position, not a page identity.
std::atomic<int> s_lastSelectedTab {0};

} // namespace

int DeviceLumoraProps::lastSelectedTab()
{
    return s_lastSelectedTab.load();
}

// The order matters. setupUi creates the widgets that all later steps use, the model options are
// applied before values are loaded, and the edit slots are connected at the very end.
DeviceLumoraProps::DeviceLumoraProps(std::shared_ptr<DeviceLumora> device, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<LumoraPanelForm>()), m_device(std::move(device))
{
    m_ui->setupUi(this);
    m_ui->tabWidget->setCurrentIndex(s_lastSelectedTab.load());
    loadOutputRouting();
    setupAddressEditors();
    addMountingPage();
    m_ui->doubleSpinBox_Sos->setQuantityKind(units::speed);
    m_ui->doubleSpinBox_AutoRange->setQuantityKind(units::length);
    const lumora_panel::PanelModelOptions options = lumora_panel::panelModelOptions(modelInputs());
    applyPanelModelOptions(this, *m_ui, options);
    showName();
    if (options.connectGainCurves) {
        // The lambda captures the plain pointer, not the shared_ptr, so the connection does not
        // keep the model alive. With the model as context object, Qt drops the connection when the
        // model is destroyed.
        DeviceLumora* model = m_device.get();
        connect(m_ui->widget_GainSettings, &DeviceLumoraGainWidget::gainConfigChanged, model,
                [model](console::GAIN_SETTINGS gainSet, console::LumoraGainConfig& curve) {
                    model->onSetGainConfig(gainSet, curve);
                });
    }
    m_ui->widget_GainSettings->setGainConfig(m_device->lumoraConfig(), m_device->deviceType());
    app::setIntValueNoSignals(m_ui->spinBox_DeviceID, int(m_device->getDeviceID()));
    refreshFromDevice();
    // Comes after the load, because loading sets the enabled state of single controls itself.
    if (!m_device->canControl())
        setControlsLocked(true);

    connect(m_device.get(), &DeviceLumora::apertureChanged, this, &DeviceLumoraProps::onApertureChanged);
    connect(m_device.get(), &DeviceLumora::chirpModeChanged, this, &DeviceLumoraProps::onChirpModeChanged);
    connect(m_device.get(), &DeviceLumora::frequencyConfigChanged, this,
            &DeviceLumoraProps::onFrequencyConfigChanged);
    connect(m_device.get(), &DeviceLumora::sosChanged, this, [this](float sos) { onLumoraSosChanged(sos); });
    connect(m_device.get(), &DeviceLumora::sosFixedChanged, this,
            [this](float sos) { onLumoraFixedSosChanged(sos); });
    connect(m_device.get(), &DeviceLumora::sectorChanged, this, &DeviceLumoraProps::onSectorChanged);
    connect(m_device.get(), &DeviceBase::propertyChanged, this, &DeviceLumoraProps::onPropertyChanged);
    connect(m_device.get(), &DeviceBase::deviceIDChanged, this, &DeviceLumoraProps::onDeviceIDChanged);
    connect(m_device.get(), &DeviceLumora::setTargetTrackingState, this, &DeviceLumoraProps::onSetTrackingEnabled);
    connect(m_device.get(), &DeviceLumora::trackingSensitivityChanged, this,
            &DeviceLumoraProps::onTrackingSensitivityChanged);
    connectStatusDisplay();
    connectDisplayTab();
    connectPositionTab();
    connectTrackingTab();
    // A project's settings were loaded into the model.
    connect(m_device.get(), &DeviceLumora::reloadSettings, this, [this] { refreshFromDevice(); });
    connect(m_ui->widget_DeviceIP, &widgets::IpAddressWidget::ipAddressChanged, this,
            &DeviceLumoraProps::onSonarIpEditChanged);
    connect(m_ui->widget_SubnetIP, &widgets::IpAddressWidget::ipAddressChanged, this,
            &DeviceLumoraProps::onSubnetIpEditChanged);

    // Last, so that building and loading run none of the handlers.
    QMetaObject::connectSlotsByName(this);
}

// Deleting the form through its unique_ptr needs the complete form type, which is available here.
DeviceLumoraProps::~DeviceLumoraProps() = default;

// Used for the first load and again whenever the model reports reloaded settings. On a reload the
// edit slots are already connected, so a load step that set a value with signals on would send it
// straight back to the model.
void DeviceLumoraProps::refreshFromDevice()
{
    onLumoraStatusChanged();
    loadSonarTab();
    loadGeneralAndEngineering();
    loadDisplayTab();
    showAuxPort(0);
    loadTrackingPage();
    loadPositionTab();
    updateConnectionPage();
    onEthPortsUpdated(m_device->ethernetPorts());
}

lumora_panel::PanelModelInputs DeviceLumoraProps::modelInputs() const
{
    lumora_panel::PanelModelInputs in;
    in.deviceType = m_device->deviceType();
    // The callback holds only a plain pointer to the model, so the returned inputs must not be
    // used after the device is gone.
    const DeviceLumora* model = m_device.get();
    in.supports = [model](int feature) { return model->supportsFeature(feature); };
    in.surfaceMode = app::getSurfaceMode();
    in.engineeringMode = app::getEngineeringMode();
    in.developerMode = app::getDeveloperMode();
    in.displayBroadcastMode = app::getDisplayBroadcast();
    in.outOfWaterMode = app::getOutOfWaterMode();
    in.minifiedMode = app::isMinifiedMode();
    in.statusLinkWord = m_device->lastStatus().statusFlags;
    in.firmwareVersion = m_device->lastStatus().firmwareVersion0;
    return in;
}

// Collects the pages that now live under some other parent widget, such as one shown in another
// window. The pointers are not owned by the caller, and the list is empty while all pages are in
// the panel.
std::vector<QWidget*> DeviceLumoraProps::lentPages() const
{
    std::vector<QWidget*> lent;
    for (QWidget* page : {m_ui->tabGeneral, m_ui->tabPosition, m_ui->tabSonar, m_ui->tabSerialPorts, m_ui->tabDisplay,
                          m_ui->tabDiagnostics, m_ui->tabEngineering, m_ui->tabDevelopment, m_ui->tabTargetTracking})
        if (page && !isAncestorOf(page))
            lent.push_back(page);
    return lent;
}

// Names are compared exactly, including case. An unknown name gives the whole tab widget rather
// than null, so callers always get a widget to show.
QWidget* DeviceLumoraProps::pageByName(const QString& name) const
{
    if (name == QLatin1String("IO") || name == QLatin1String("Ports"))
        return m_ui->tabSerialPorts;
    if (name == QLatin1String("Display"))
        return m_ui->tabDisplay;
    if (name == QLatin1String("General"))
        return m_ui->tabGeneral;
    if (name == QLatin1String("Position"))
        return m_ui->tabPosition;
    if (name == QLatin1String("Tracking"))
        return m_ui->tabTargetTracking;
    if (name == QLatin1String("Sonar"))
        return m_ui->tabSonar;
    if (name == QLatin1String("Engineering"))
        return m_ui->tabEngineering;
    if (name == QLatin1String("Diagnostics"))
        return m_ui->tabDiagnostics;
    return m_ui->tabWidget;
}

lumora_panel::BearingLimits DeviceLumoraProps::bearingLimits() const
{
    lumora_panel::BearingLimits limits;
    // The maximum comes before the minimum in this call. Both are doubles filled by reference, so
    // the compiler would not notice if they were swapped.
    lumoraBearingLimits(std::uint32_t(m_device->deviceType()), limits.maxBearing, limits.minBearing);
    return limits;
}

lumora_panel::ApertureLimits DeviceLumoraProps::apertureLimits() const
{
    lumora_panel::ApertureLimits limits;
    lumoraApertureLimits(std::uint32_t(m_device->deviceType()), limits.startLimit, limits.endLimit);
    return limits;
}

// With nothing selected the data is an invalid QVariant and the result is 0, the same as for a row
// whose data is 0.
int DeviceLumoraProps::selectedData(const QComboBox* combo) const
{
    return combo->currentData().toInt();
}

void DeviceLumoraProps::loadSonarTab()
{
    LumoraPanelForm& ui = *m_ui;
    const DeviceLumora& model = *m_device;
    app::setComboDataNoSignals(ui.comboBox_SosMode, model.sosMode());
    showSosControl();
    app::setComboDataNoSignals(ui.comboBox_Chirp, model.chirpMode());
    app::setComboDataNoSignals(ui.comboBox_Frequency, model.frequencyMode());
    const int type = model.deviceType();
    // The upper limit depends on the device type: 150 for types 14, 47 and 50, 30 for type 65,
    // otherwise 50. It is set before the value, since a spin box cuts a value to its current
    // range.
    const double autoRangeMax = (type == 14 || type == 47 || type == 50) ? 150.0 : type == 65 ? 30.0 : 50.0;
    app::setRangeNoSignals(ui.doubleSpinBox_AutoRange, ui.doubleSpinBox_AutoRange->minimum(), autoRangeMax);
    app::setDoubleValueNoSignals(ui.doubleSpinBox_AutoRange, model.lumoraConfig().frequency.crossoverRange);
    ui.doubleSpinBox_AutoRange->setEnabled(model.frequencyMode() == 0);
    if (model.supportsFeature(ApertureControl))
        onApertureChanged(model.apertureConfig());
    app::setSliderValueNoSignals(ui.horizontalSlider_Performance, model.lumoraConfig().performanceLevel);
    // The finest range resolution takes the top performance level.
    app::setCheckedNoSignals(ui.checkBox_ImprovedRangeResolution,
                             model.lumoraConfig().improvedRangeResolution != 0 &&
                                 model.lumoraConfig().performanceLevel == 3);
    app::setCheckedNoSignals(ui.checkBox_DataCompression, model.lumoraConfig().dataCompression != 0);
    ui.horizontalSlider_Compression->setEnabled(model.lumoraConfig().dataCompression != 0);
    app::setSliderValueNoSignals(ui.horizontalSlider_Compression, model.lumoraConfig().rleThresholdPercent);
    ui.label_CompressionVal->setText(QString::number(model.lumoraConfig().rleThresholdPercent) + QLatin1Char('%'));
    const std::uint32_t rate = model.lumoraConfig().maxFrameRate;
    // Zero selects the first row. Other rates are looked up by their text, so 15 needs a row "15
    // fps"; a rate without such a row leaves the selection unchanged.
    if (rate == 0)
        app::setCurrentIndexNoSignals(ui.comboBox_MaxFrameRate, 0);
    else if (const int index = ui.comboBox_MaxFrameRate->findText(QStringLiteral("%1 fps").arg(rate)); index >= 0)
        app::setCurrentIndexNoSignals(ui.comboBox_MaxFrameRate, index);
    app::setComboDataNoSignals(ui.comboBox_Sector, int(model.lumoraConfig().frequency.transducerSector));
    app::setIntValueNoSignals(ui.spinBox_StayAlive, model.lumoraConfig().stayAlivePeriodMs);
    const bool automatic = model.autoTxPulseLength();
    app::setCheckedNoSignals(ui.checkBox_autoTxPulseLength, automatic);
    // The model counts pulse lengths from 1 and the box from 0: 3 selects row 2. The clamp puts 0
    // on the first row and too large an index on the last. The edit slot adds the 1 back.
    app::setCurrentIndexNoSignals(ui.comboBox_TxPulseLength,
                                  std::clamp(model.txPulseLengthIndex() - 1, 0, ui.comboBox_TxPulseLength->count() - 1));
    ui.comboBox_TxPulseLength->setEnabled(!automatic);
}

// The box always shows the model's current speed of sound, but it can be edited, and has its
// arrows, only in the fixed mode.
void DeviceLumoraProps::showSosControl()
{
    QDoubleSpinBox* sos = m_ui->doubleSpinBox_Sos;
    app::setDoubleValueNoSignals(sos, m_device->getSpeedOfSound());
    const bool fixed = m_device->sosMode() == SosFixed;
    sos->setEnabled(fixed);
    sos->setButtonSymbols(fixed ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
    if (m_device->supportsFeature(SosStep))
        sos->setSingleStep(lumoraSosStep(std::uint32_t(m_device->deviceType())));
}

// --- model updates ---

void DeviceLumoraProps::onApertureChanged(console::ApertureConfig config)
{
    // The ranges are renewed before the values, because a spin box would cut a new angle to the
    // old limits. The boxes show the model's angles with the opposite sign: an end angle of 60
    // appears as -60.
    const lumora_panel::ApertureSpinRanges ranges =
        lumora_panel::apertureSpinRanges(config.startAngle, config.endAngle, bearingLimits(), apertureLimits());
    app::setRangeNoSignals(m_ui->doubleSpinBox_ApertureStart, ranges.start.minimum, ranges.start.maximum);
    app::setRangeNoSignals(m_ui->doubleSpinBox_ApertureEnd, ranges.end.minimum, ranges.end.maximum);
    app::setDoubleValueNoSignals(m_ui->doubleSpinBox_ApertureEnd, -config.endAngle);
    app::setDoubleValueNoSignals(m_ui->doubleSpinBox_ApertureStart, -config.startAngle);
}

void DeviceLumoraProps::onChirpModeChanged(uint mode)
{
    app::setComboDataNoSignals(m_ui->comboBox_Chirp, int(mode));
}

void DeviceLumoraProps::onFrequencyConfigChanged(console::LumoraFrequencyConfig config)
{
    app::setComboDataNoSignals(m_ui->comboBox_Frequency, int(config.frequencyMode));
    // The range applies to frequency mode 0 only, the same rule as when the tab is loaded.
    m_ui->doubleSpinBox_AutoRange->setEnabled(config.frequencyMode == 0);
}

void DeviceLumoraProps::onSectorChanged(int sector)
{
    app::setComboDataNoSignals(m_ui->comboBox_Sector, sector);
}

void DeviceLumoraProps::onLumoraSosChanged(double sos)
{
    // The live speed is shown if this panel cannot control the sonar or the sonar's own sensor is
    // the source. Otherwise it would overwrite the fixed value the user is editing.
    if (!m_device->canControl() || m_device->sosMode() == SosSonarSensor)
        app::setDoubleValueNoSignals(m_ui->doubleSpinBox_Sos, sos);
}

void DeviceLumoraProps::onLumoraFixedSosChanged(double sos)
{
    if (m_device->sosMode() != SosSonarSensor)
        app::setDoubleValueNoSignals(m_ui->doubleSpinBox_Sos, sos);
}

// --- controls ---

void DeviceLumoraProps::on_tabWidget_currentChanged(int index)
{
    s_lastSelectedTab.store(index);
}

void DeviceLumoraProps::on_comboBox_SosMode_currentIndexChanged(int)
{
    // The model must have the new mode first, since showSosControl() reads the mode and the speed
    // back from it.
    m_device->setSosMode(selectedData(m_ui->comboBox_SosMode));
    showSosControl();
}

void DeviceLumoraProps::on_doubleSpinBox_Sos_valueChanged(double value)
{
    if (m_device->supportsFeature(SosStep)) {
        const double snapped =
            lumora_panel::snapSpeedOfSound(value, lumoraSosStep(std::uint32_t(m_device->deviceType())));
        // The typed value is moved to the device's step and the box corrected without signals; a
        // plain setValue would run this slot a second time. The model receives the snapped value.
        if (snapped != value) {
            value = snapped;
            app::setDoubleValueNoSignals(m_ui->doubleSpinBox_Sos, snapped);
        }
    }
    m_device->changeSosFixed(float(value));
}

void DeviceLumoraProps::on_comboBox_Chirp_currentIndexChanged(int)
{
    // A disabled combo box can still change its index from code; such a change is not passed to
    // the model.
    if (m_ui->comboBox_Chirp->isEnabled())
        m_device->changeChirpMode(selectedData(m_ui->comboBox_Chirp));
}

void DeviceLumoraProps::on_comboBox_Frequency_currentIndexChanged(int)
{
    m_device->changeFrequencyMode(selectedData(m_ui->comboBox_Frequency));
}

void DeviceLumoraProps::on_doubleSpinBox_AutoRange_valueChanged(double value)
{
    m_device->changeFrequencyAutoRange(value);
}

void DeviceLumoraProps::on_doubleSpinBox_ApertureStart_valueChanged(double value)
{
    // The box value is converted against the model's current end angle and the device limits, so
    // the two edges are checked together. On a symmetric device one edge determines the whole
    // opening, and the width is sent instead of a single angle.
    const double start =
        lumora_panel::apertureStartFromBox(value, m_device->endAngle(), bearingLimits(), apertureLimits());
    if (m_device->supportsFeature(SymmetricAperture))
        m_device->changeAperture(lumora_panel::symmetricApertureWidth(start));
    else
        m_device->changeApertureStart(start);
}

void DeviceLumoraProps::on_doubleSpinBox_ApertureEnd_valueChanged(double value)
{
    const double end =
        lumora_panel::apertureEndFromBox(value, m_device->startAngle(), bearingLimits(), apertureLimits());
    if (m_device->supportsFeature(SymmetricAperture))
        m_device->changeAperture(lumora_panel::symmetricApertureWidth(end));
    else
        m_device->changeApertureEnd(end);
}

void DeviceLumoraProps::on_toolButton_ApertureReset_clicked()
{
    // Signals stay on here, so each setValue runs its edit slot and reaches the model. The end
    // box's maximum is read only after the start change has been handled.
    m_ui->doubleSpinBox_ApertureStart->setValue(m_ui->doubleSpinBox_ApertureStart->minimum());
    m_ui->doubleSpinBox_ApertureEnd->setValue(m_ui->doubleSpinBox_ApertureEnd->maximum());
}

void DeviceLumoraProps::on_horizontalSlider_Performance_valueChanged(int value)
{
    m_device->changePerformanceLevel(value);
    if (m_device->supportsFeature(ImprovedRangeResolution)) {
        // The option is tied to level 3: moving the slider from 3 to 2 disables and unchecks the
        // box, and moving back to 3 enables and checks it again.
        m_ui->checkBox_ImprovedRangeResolution->setEnabled(value == 3);
        m_ui->checkBox_ImprovedRangeResolution->setChecked(value == 3);
    }
}

void DeviceLumoraProps::on_checkBox_autoTxPulseLength_toggled(bool checked)
{
    m_device->setAutoTxPulseLength(checked);
    // The pulse length is sent on both changes of the switch, worked out from the selected row,
    // the current range and the new switch state.
    m_device->changeManualTxPulseLength(int(lumora_panel::manualTxPulseLength(
        m_ui->comboBox_TxPulseLength->currentIndex(), m_device->range(), checked)));
    m_ui->comboBox_TxPulseLength->setEnabled(!checked);
}

void DeviceLumoraProps::on_comboBox_TxPulseLength_currentIndexChanged(int index)
{
    m_device->setTxPulseLengthIndex(index + 1);
    m_device->changeManualTxPulseLength(int(lumora_panel::manualTxPulseLength(
        index, m_device->range(), m_ui->checkBox_autoTxPulseLength->isChecked())));
}

// Taking the text makes the by-name connection choose the signal's text overload, so the rate is
// read from the row's label and not from its position.
void DeviceLumoraProps::on_comboBox_MaxFrameRate_currentIndexChanged(const QString& text)
{
    m_device->changeMaxFrameRate(uint(lumora_panel::maxFrameRateFromText(text)));
}

// clicked comes from the user's action and, unlike toggled, not from setChecked().
void DeviceLumoraProps::on_checkBox_DataCompression_clicked(bool checked)
{
    m_ui->horizontalSlider_Compression->setEnabled(checked);
    m_device->changeDataCompression(checked);
}

// Follows the handle during a drag and changes only the label. The model gets the threshold from
// valueChanged, which also covers keyboard and wheel changes.
void DeviceLumoraProps::on_horizontalSlider_Compression_sliderMoved(int position)
{
    m_ui->label_CompressionVal->setText(QString::number(position) + QLatin1Char('%'));
}

void DeviceLumoraProps::on_horizontalSlider_Compression_valueChanged(int value)
{
    m_device->changeRleThreshold(value);
    m_ui->label_CompressionVal->setText(QString::number(value) + QLatin1Char('%'));
}

void DeviceLumoraProps::on_comboBox_Sector_currentIndexChanged(int)
{
    m_device->changeSector(selectedData(m_ui->comboBox_Sector));
}

void DeviceLumoraProps::on_spinBox_StayAlive_valueChanged(int value)
{
    m_device->changeStayAliveTime(value);
}

} // namespace gui
