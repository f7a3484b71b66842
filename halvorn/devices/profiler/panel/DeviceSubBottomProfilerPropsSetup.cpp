// The digital head's Setup page: its two receive channels, the transmitter
// and the controls, edited on the digital working copy and sent by Apply.
#include "devices/profiler/panel/DeviceSubBottomProfilerProps.h"

#include "devices/profiler/records/ReceiverFigures.h"

#include "application/cmdline/RunModes.h"
#include "application/widgets/NoSignals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace gui {

namespace {

// Offsets in the block; the fields of channel n lie 43 x n bytes after those of channel 0.
constexpr std::size_t kChannelStride = 43;
constexpr std::size_t kFilterStart = 47;
constexpr std::size_t kFilterEnd = 51;
constexpr std::size_t kFilterLength = 55;
constexpr std::size_t kSampleRate = 59;
constexpr std::size_t kAlphaShading = 63;
constexpr std::size_t kTvgSlope = 65;
constexpr std::size_t kMacBlocks = 67;
constexpr std::size_t kRssiOffset = 70;
constexpr std::size_t kThreshold = 71;
constexpr std::size_t kDetectionWidth = 72;
constexpr std::size_t kDetectionOffset = 74;
constexpr std::size_t kHfFrequency = 76;
constexpr std::size_t kLfStart = 80;
constexpr std::size_t kLfEnd = 81;
constexpr std::size_t kLfIncrement = 82;
constexpr std::size_t kLfLength = 83;
constexpr std::size_t kHalfDuplex = 133;
constexpr std::size_t kDualFilter = 158;
constexpr std::size_t kAdcGain = 159;
constexpr std::size_t kSerialNumber = 202;
constexpr std::size_t kAutoCommsDisabled = 214;
constexpr std::size_t kNoComV6 = 215;
constexpr double kAlphaScale = 10000.0;
constexpr std::uint8_t kRs485Mode = 1;

std::uint32_t fieldOf(const sbp::DigSonPsbpUserCfg& block, std::size_t at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint32_t(block.bytes[at + std::size_t(i)]) << (8 * i);
    return value;
}

bool allDigits(const QString& text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

int DeviceSubBottomProfilerProps::channel() const { return m_form.radioButton_ch2->isChecked() ? 1 : 0; }

void DeviceSubBottomProfilerProps::putField(std::size_t at, int bytes, std::uint32_t value)
{
    for (int i = 0; i < bytes; ++i)
        m_digSonUserCfg.bytes[at + std::size_t(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

void DeviceSubBottomProfilerProps::putChannelField(std::size_t at, int bytes, std::uint32_t value)
{
    putField(at + kChannelStride * std::size_t(channel()), bytes, value);
    updateApplyButtons();
}

void DeviceSubBottomProfilerProps::putTransmitterField(std::size_t at, int bytes, std::uint32_t value)
{
    putField(at, bytes, value);
    refreshDigitalSetup();
    updateApplyButtons();
}

// The controls are written with their signals blocked: a stored value
// outside a control's range is shown clamped but never written back.
void DeviceSubBottomProfilerProps::refreshDigitalSetup()
{
    auto& f = m_form;
    const sbp::DigSonPsbpUserCfg& b = m_digSonUserCfg;
    const int ch = channel();
    const std::size_t offset = kChannelStride * std::size_t(ch);
    const auto channelField = [&](std::size_t at, int bytes) { return fieldOf(b, at + offset, bytes); };
    m_refreshing = true;
    app::setIntValueNoSignals(f.spinBox_FiltStartFreq, int(channelField(kFilterStart, 4)));
    app::setIntValueNoSignals(f.spinBox_FiltEndFreq, int(channelField(kFilterEnd, 4)));
    app::setIntValueNoSignals(f.spinBox_FiltLength, int(channelField(kFilterLength, 4)));
    m_sampleRate[std::size_t(ch)] = channelField(kSampleRate, 4);
    app::setTextNoSignals(f.lineEdit_SampleRate, QString::number(m_sampleRate[std::size_t(ch)]));
    app::setDoubleValueNoSignals(f.doubleSpinBox_FiltAlphaShading, channelField(kAlphaShading, 2) / kAlphaScale);
    app::setIntValueNoSignals(f.spinBox_TVGSlope, int(channelField(kTvgSlope, 2)));
    m_macBlocks[std::size_t(ch)] = channelField(kMacBlocks, 1);
    app::setTextNoSignals(f.lineEdit_MACBlocks, QString::number(m_macBlocks[std::size_t(ch)]));
    app::setIntValueNoSignals(f.spinBox_RSSIOffset, int(channelField(kRssiOffset, 1)));
    app::setIntValueNoSignals(f.spinBox_Threshold, int(channelField(kThreshold, 1)));
    app::setIntValueNoSignals(f.spinBox_RxDetWidth, int(channelField(kDetectionWidth, 2)));
    app::setIntValueNoSignals(f.spinBox_RxDetOffset, int(std::int16_t(channelField(kDetectionOffset, 2))));
    app::setIntValueNoSignals(f.spinBox_HFFreq, int(fieldOf(b, kHfFrequency, 4)));
    app::setIntValueNoSignals(f.spinBox_LFFreqStart, b.bytes[kLfStart]);
    app::setIntValueNoSignals(f.spinBox_LFFreqEnd, b.bytes[kLfEnd]);
    app::setIntValueNoSignals(f.spinBox_LFFreqInc, b.bytes[kLfIncrement]);
    app::setIntValueNoSignals(f.spinBox_LFFreqLen, b.bytes[kLfLength]);
    app::setCurrentIndexNoSignals(f.comboBox_ADCGain, b.bytes[kAdcGain + std::size_t(ch)]);
    app::setCheckedNoSignals(f.checkBox_HalfDuplex, b.bytes[kHalfDuplex] != 0);
    app::setCheckedNoSignals(f.checkBox_DualFilter, b.bytes[kDualFilter] != 0);
    app::setCheckedNoSignals(f.checkBox_DisableAutoComms, b.bytes[kAutoCommsDisabled] != 0);
    app::setCheckedNoSignals(f.checkBox_HasCOMV6, b.bytes[kNoComV6] == 0);
    app::setTextNoSignals(f.lineEdit_SerialNo, QString::number(fieldOf(b, kSerialNumber, 4)));
    applyEditRules();
    showReceiverFigures();
    m_refreshing = false;
}

// What an ordinary user may change of the head's block, and what only engineering mode opens.
void DeviceSubBottomProfilerProps::applyEditRules()
{
    auto& f = m_form;
    const bool engineering = app::getEngineeringMode();
    for (QWidget* w : std::initializer_list<QWidget*>{f.comboBox_AuxMode, f.radioButton_ch2})
        w->setEnabled(true);
    for (QAbstractSpinBox* box : std::initializer_list<QAbstractSpinBox*>{
             f.spinBox_HFFreq, f.spinBox_LFFreqStart, f.spinBox_LFFreqEnd, f.spinBox_LFFreqInc, f.spinBox_LFFreqLen,
             f.spinBox_Threshold, f.spinBox_RxDetWidth, f.spinBox_RxDetOffset, f.spinBox_RSSIOffset, f.spinBox_TVGSlope,
             f.doubleSpinBox_FiltAlphaShading})
        box->setReadOnly(!engineering);
    // Derived from the transmitter: never typed.
    for (QSpinBox* box : {f.spinBox_FiltStartFreq, f.spinBox_FiltEndFreq, f.spinBox_FiltLength})
        box->setReadOnly(true);
    f.checkBox_DisableAutoComms->show();
    f.checkBox_DisableAutoComms->setEnabled(engineering);
    f.checkBox_HasCOMV6->show();
    for (QWidget* w : std::initializer_list<QWidget*>{f.comboBox_ADCGain, f.lineEdit_SampleRate, f.lineEdit_MACTaps,
                                                      f.lineEdit_MACBlocks, f.lineEdit_MACTime})
        w->setEnabled(engineering);
    const sbp::DigSonPsbpUserCfg& b = m_digSonUserCfg;
    // RS-485 is half duplex by its nature.
    f.checkBox_HalfDuplex->setEnabled(b.mainPortMode() != kRs485Mode);
}

// The figures follow from the transmitter as the spin boxes hold it, which
// keep every setting within its range; they are shown only, the block keeps
// what the head gave until the user edits it.
void DeviceSubBottomProfilerProps::showReceiverFigures()
{
    auto& f = m_form;
    sbp::TransmitterSettings tx;
    tx.hfFrequency = std::uint32_t(f.spinBox_HFFreq->value());
    tx.lfStart = std::uint8_t(f.spinBox_LFFreqStart->value());
    tx.lfEnd = std::uint8_t(f.spinBox_LFFreqEnd->value());
    tx.lfIncrement = std::uint8_t(std::max(1, f.spinBox_LFFreqInc->value()));
    tx.lfLength = std::uint8_t(std::max(1, f.spinBox_LFFreqLen->value()));
    m_macBlocks[0] = m_digSonUserCfg.bytes[kMacBlocks];
    m_macBlocks[1] = m_digSonUserCfg.bytes[kMacBlocks + kChannelStride];
    const int ch = channel();
    const sbp::ReceiverFigures figures = sbp::receiverFigures(tx, m_macBlocks[0], m_macBlocks[1], ch);
    app::setIntValueNoSignals(f.spinBox_FiltStartFreq, int(figures.filterStart));
    app::setIntValueNoSignals(f.spinBox_FiltEndFreq, int(figures.filterEnd));
    app::setIntValueNoSignals(f.spinBox_FiltLength, int(figures.filterLength));
    // No filter length leaves the last figures; no MAC blocks gives none, there is nothing to divide by.
    if (figures.filterLength == 0)
        return;
    if (!figures.sampling) {
        for (QLineEdit* edit : {f.lineEdit_SampleRate, f.lineEdit_MACTaps, f.lineEdit_MACTime})
            app::setTextNoSignals(edit, QString());
        app::setTextNoSignals(f.lineEdit_MACBlocks, QString::number(0));
        return;
    }
    const sbp::ReceiverSampling& s = *figures.sampling;
    m_sampleRate[std::size_t(ch)] = s.sampleRate;
    app::setTextNoSignals(f.lineEdit_SampleRate, s.sampleRateText());
    app::setTextNoSignals(f.lineEdit_MACBlocks, QString::number(s.macBlocks));
    app::setTextNoSignals(f.lineEdit_MACTaps, QString::number(s.macTaps()));
    app::setTextNoSignals(f.lineEdit_MACTime, s.macTimeText());
}

// Either button: the working copy is reloaded, so an unapplied edit is dropped.
void DeviceSubBottomProfilerProps::on_radioButton_ch1_toggled(bool) { setDigSonUserConfig(); }
void DeviceSubBottomProfilerProps::on_radioButton_ch2_toggled(bool) { setDigSonUserConfig(); }

void DeviceSubBottomProfilerProps::on_spinBox_FiltStartFreq_valueChanged(int v) { putChannelField(kFilterStart, 4, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_FiltEndFreq_valueChanged(int v) { putChannelField(kFilterEnd, 4, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_FiltLength_valueChanged(int v) { putChannelField(kFilterLength, 4, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_TVGSlope_valueChanged(int v) { putChannelField(kTvgSlope, 2, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_RSSIOffset_valueChanged(int v) { putChannelField(kRssiOffset, 1, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_Threshold_valueChanged(int v) { putChannelField(kThreshold, 1, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_RxDetWidth_valueChanged(int v) { putChannelField(kDetectionWidth, 2, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_RxDetOffset_valueChanged(int v)
{
    putChannelField(kDetectionOffset, 2, std::uint16_t(std::int16_t(v)));
}

void DeviceSubBottomProfilerProps::on_doubleSpinBox_FiltAlphaShading_valueChanged(double value)
{
    if (m_refreshing)
        return;
    // A three-decimal value times 10000 is whole; rounding keeps 0.123 at 1230.
    putChannelField(kAlphaShading, 2, std::uint32_t(std::lround(value * kAlphaScale)));
}

void DeviceSubBottomProfilerProps::on_lineEdit_SampleRate_textChanged(const QString&)
{
    putChannelField(kSampleRate, 4, m_sampleRate[std::size_t(channel())]);
}

void DeviceSubBottomProfilerProps::on_lineEdit_MACBlocks_textChanged(const QString& text)
{
    bool ok = false;
    const unsigned blocks = text.toUInt(&ok);
    m_macBlocks[std::size_t(channel())] = ok ? std::min(blocks, 255u) : 0u;
    putChannelField(kMacBlocks, 1, m_macBlocks[std::size_t(channel())]);
}

void DeviceSubBottomProfilerProps::on_spinBox_HFFreq_valueChanged(int v) { putTransmitterField(kHfFrequency, 4, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_LFFreqStart_valueChanged(int v) { putTransmitterField(kLfStart, 1, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_LFFreqEnd_valueChanged(int v) { putTransmitterField(kLfEnd, 1, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_LFFreqInc_valueChanged(int v) { putTransmitterField(kLfIncrement, 1, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_LFFreqLen_valueChanged(int v) { putTransmitterField(kLfLength, 1, std::uint32_t(v)); }

void DeviceSubBottomProfilerProps::on_comboBox_ADCGain_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    putField(kAdcGain + std::size_t(channel()), 1, std::uint32_t(index));
    updateApplyButtons();
}

void DeviceSubBottomProfilerProps::on_checkBox_HalfDuplex_toggled(bool checked)
{
    putField(kHalfDuplex, 1, checked ? 1u : 0u);
    updateApplyButtons();
}

void DeviceSubBottomProfilerProps::on_checkBox_DualFilter_toggled(bool checked)
{
    putField(kDualFilter, 1, checked ? 1u : 0u);
    updateApplyButtons();
}

void DeviceSubBottomProfilerProps::on_checkBox_DisableAutoComms_toggled(bool checked)
{
    putField(kAutoCommsDisabled, 1, checked ? 1u : 0u);
    updateApplyButtons();
}

void DeviceSubBottomProfilerProps::on_checkBox_HasCOMV6_toggled(bool checked)
{
    putField(kNoComV6, 1, checked ? 0u : 1u);
    updateApplyButtons();
}

// Only a text of digits that fits the 32-bit field becomes the serial number.
void DeviceSubBottomProfilerProps::on_lineEdit_SerialNo_textChanged(const QString& text)
{
    if (allDigits(text)) {
        bool ok = true;
        const qulonglong value = text.isEmpty() ? 0 : text.toULongLong(&ok);
        if (ok && value <= std::numeric_limits<std::uint32_t>::max())
            putField(kSerialNumber, 4, std::uint32_t(value));
    }
    updateApplyButtons();
}

} // namespace gui
