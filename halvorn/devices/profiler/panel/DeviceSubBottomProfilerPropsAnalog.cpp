// The analog head's Setup page: its controls, motors and CF cycle, edited on
// the analog working copy and sent by its own Apply.
#include "devices/profiler/panel/DeviceSubBottomProfilerProps.h"

#include "widgets/HighlightButton.h"
#include "widgets/dialogs/MessageBoxWithDisable.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectSettings.h"
#include "application/widgets/NoSignals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QPushButton>
#include <QSpinBox>

#include <cstdint>
#include <iterator>

namespace gui {

namespace {

// Offsets in the analog block.
constexpr std::size_t kHasAuxOrCompass = 48;
constexpr std::size_t kAuxComm1Sec = 80;
constexpr std::size_t kAnalogHalfDuplex = 86;
constexpr std::size_t kPanSteps = 110;
constexpr std::size_t kPanSpeed = 112;
constexpr std::size_t kPanLeftLimit = 114;
constexpr std::size_t kPanRightLimit = 116;
constexpr std::size_t kTiltSteps = 118;
constexpr std::size_t kTiltSpeed = 120;
constexpr std::size_t kTiltLeftLimit = 122;
constexpr std::size_t kTiltRightLimit = 124;
constexpr std::size_t kCfStart = 180;
constexpr std::size_t kCfEnd = 181;
constexpr std::size_t kCfCycles = 182;
constexpr std::size_t kPanGain = 184;
constexpr std::size_t kTiltGain = 185;
constexpr std::size_t kHasMotor = 46;
constexpr std::size_t kBoardRevision = 76;
constexpr std::size_t kTxVolts = 183;
// The transmit and receive table, channel c: the calibration and frequency
// words at their offset + 2c, the twelve sensor words at 126 + 24c, the AD
// low byte at 178 + c.
constexpr std::size_t kChannelWords[] = {100, 104, 88, 92, 96};   // PRF Cal, SON Cal, Tx F, Rx F, Slope
constexpr std::size_t kSensorWords = 126;
constexpr std::size_t kSensorStride = 24;
constexpr std::size_t kAdLow = 178;

} // namespace

void DeviceSubBottomProfilerProps::putAnalogField(std::size_t at, int bytes, std::uint32_t value)
{
    for (int i = 0; i < bytes; ++i)
        m_sonUserCfg.bytes[at + std::size_t(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    updateApplyButtons();
}

void DeviceSubBottomProfilerProps::refreshAnalogSetup()
{
    auto& f = m_form;
    const auto& b = m_sonUserCfg.bytes;
    const auto word = [&](std::size_t at) { return int(b[at] | (b[at + 1] << 8)); };
    m_refreshing = true;
    app::setCheckedNoSignals(f.checkBox_HasAuxOrCompass, b[kHasAuxOrCompass] != 0);
    app::setCheckedNoSignals(f.checkBox_AuxComm1Sec, b[kAuxComm1Sec] != 0);
    app::setCheckedNoSignals(f.checkBox_HalfDuplex_2, b[kAnalogHalfDuplex] != 0);
    const std::pair<QSpinBox*, std::size_t> words[] = {
        {f.spinBox_SpRPan, kPanSteps},       {f.spinBox_SpdPan, kPanSpeed},   {f.spinBox_LLPan, kPanLeftLimit},
        {f.spinBox_RLPan, kPanRightLimit},   {f.spinBox_SpRTilt, kTiltSteps}, {f.spinBox_SpdTilt, kTiltSpeed},
        {f.spinBox_LLTilt, kTiltLeftLimit}, {f.spinBox_RLTilt, kTiltRightLimit}};
    for (const auto& [box, at] : words)
        app::setIntValueNoSignals(box, word(at));
    const std::pair<QSpinBox*, std::size_t> bytes[] = {{f.spinBox_CFStart, kCfStart},   {f.spinBox_CFEnd, kCfEnd},
                                                       {f.spinBox_CFOpCycles, kCfCycles}, {f.spinBox_GainPan, kPanGain},
                                                       {f.spinBox_GainTilt, kTiltGain}};
    for (const auto& [box, at] : bytes)
        app::setIntValueNoSignals(box, b[at]);
    app::setCheckedNoSignals(f.checkBox_HasMotor_2, b[kHasMotor] != 0);
    app::setCurrentIndexNoSignals(f.comboBox_BoardRev, b[kBoardRevision]);
    app::setCurrentIndexNoSignals(f.comboBox_TxVolts, b[kTxVolts]);
    using Row = ProfilerPanelForm::TransmitReceiveRow;
    for (std::size_t c = 0; c < 2; ++c) {
        for (std::size_t r = 0; r < std::size(kChannelWords); ++r)
            app::setIntValueNoSignals(f.transmitReceive[r][c], word(kChannelWords[r] + 2 * c));
        for (std::size_t w = 0; w < 12; ++w) {
            const std::size_t at = kSensorWords + kSensorStride * c + 2 * w;
            app::setIntValueNoSignals(f.transmitReceive[Row::POfsA + w][c], int(std::int16_t(word(at))));
        }
        app::setIntValueNoSignals(f.transmitReceive[Row::ADLow][c], b[kAdLow + c]);
    }
    m_refreshing = false;
}

// The analog head's motors and transmitter are the engineer's; its block has
// no AutoComms or COMV6 flags, and no block file is kept for it.
void DeviceSubBottomProfilerProps::applyAnalogEditRules()
{
    auto& f = m_form;
    const bool engineering = app::getEngineeringMode();
    for (QSpinBox* box : {f.spinBox_SpRPan, f.spinBox_SpRTilt, f.spinBox_SpdPan, f.spinBox_SpdTilt, f.spinBox_LLPan,
                          f.spinBox_LLTilt, f.spinBox_RLPan, f.spinBox_RLTilt, f.spinBox_GainPan, f.spinBox_GainTilt,
                          f.spinBox_CFStart, f.spinBox_CFEnd, f.spinBox_CFOpCycles})
        box->setReadOnly(!engineering);
    f.checkBox_DisableAutoComms->hide();
    f.checkBox_HasCOMV6->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{f.toolButton_LoadConfig, f.toolButton_SaveConfig,
                                                      f.toolButton_LoadDigConfig, f.toolButton_SaveDigConfig})
        w->setEnabled(false);
}

void DeviceSubBottomProfilerProps::on_checkBox_HasAuxOrCompass_clicked(bool c) { putAnalogField(kHasAuxOrCompass, 1, c); }
void DeviceSubBottomProfilerProps::on_checkBox_HalfDuplex_2_clicked(bool c) { putAnalogField(kAnalogHalfDuplex, 1, c); }
void DeviceSubBottomProfilerProps::on_checkBox_AuxComm1Sec_clicked(bool c) { putAnalogField(kAuxComm1Sec, 1, c); }
void DeviceSubBottomProfilerProps::on_spinBox_SpRPan_valueChanged(int v) { putAnalogField(kPanSteps, 2, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_SpdPan_valueChanged(int v) { putAnalogField(kPanSpeed, 2, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_LLPan_valueChanged(int v) { putAnalogField(kPanLeftLimit, 2, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_RLPan_valueChanged(int v) { putAnalogField(kPanRightLimit, 2, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_SpRTilt_valueChanged(int v) { putAnalogField(kTiltSteps, 2, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_SpdTilt_valueChanged(int v) { putAnalogField(kTiltSpeed, 2, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_LLTilt_valueChanged(int v) { putAnalogField(kTiltLeftLimit, 2, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_RLTilt_valueChanged(int v) { putAnalogField(kTiltRightLimit, 2, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_GainPan_valueChanged(int v) { putAnalogField(kPanGain, 1, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_GainTilt_valueChanged(int v) { putAnalogField(kTiltGain, 1, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_CFStart_valueChanged(int v) { putAnalogField(kCfStart, 1, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_CFEnd_valueChanged(int v) { putAnalogField(kCfEnd, 1, std::uint32_t(v)); }
void DeviceSubBottomProfilerProps::on_spinBox_CFOpCycles_valueChanged(int v) { putAnalogField(kCfCycles, 1, std::uint32_t(v)); }

// Declining keeps the working copy as edited.
void DeviceSubBottomProfilerProps::on_pushButton_ApplyChanges_3_clicked(bool)
{
    widgets::highlightButton(m_form.pushButton_ApplyChanges_3, false);
    if (!m_model->sonUserReceived())
        return;
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    if (!(project && project->display.disableChangeConfirmations)) {
        MessageBoxWithDisable box(this, tr("Make Changes?"),
                                  tr("Are you sure you want to make these changes to %1?").arg(m_model->displayName(false)),
                                  QMessageBox::Question);
        if (box.exec() != QMessageBox::Yes)
            return;
    }
    m_model->onSetSonUserConfig(m_sonUserCfg);
}

} // namespace gui
