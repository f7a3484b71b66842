/*
 * Turns the current inputs, or one fixed gain, into three packed stage tables and tracks whether
 * they must be uploaded. Setters and PatchPingConfig raise a change flag when a value differs;
 * TakeChanged consumes it and moves the transfer state to requested. ComputeCurves then runs curve
 * computation, encoding and packing on local tables, and stores them in one locked step, so
 * readers never see a mix of two computations.
 */
#include "gain/GainCoefficients.h"

#include "config/LmrPingConfig.h"

#include <cmath>

namespace lmr {

namespace {
// Unity gain of the digital stage (0 dB).
constexpr int32_t DigitalUnity = 1024;

// Read here from the bytes, so that this library needs only the header.
uint16_t configWord(const LmrPingConfig& config, size_t offset)
{
    // Low byte first, and byte by byte, so neither host byte order nor alignment matters. The
    // offset must leave two readable bytes.
    const uint8_t* bytes = config.data() + offset;
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}
} // namespace

GainCoefficients::GainCoefficients()
{
    for (uint32_t stage = 0; stage < GainStageCount; ++stage) {
        m_stages.tables[stage].stage = stage;
        // The packed arrays have no initializer of their own; without this, PackedTable would hand
        // out indeterminate bytes before the first computation.
        m_stages.packed[stage].fill(0);
    }
}

bool GainCoefficients::ComputeCurves(double carrierHz, int clockMode, bool highResolution)
{
    GainCurveInputs inputs;
    {
        std::lock_guard lock(m_mutex);
        // A setter that changes an input after this copy raises m_changed, so the next TakeChanged
        // still reports the newer value.
        inputs = m_inputs;
    }
    GainCurves curves;
    // On failure the previous tables and absorption stay in place.
    if (!ComputeGainCurves(inputs, {carrierHz, clockMode, highResolution}, curves))
        return false;

    StageTables computed;
    // The order must match GainStage and m_codecs, since one index picks the curve, the codec and
    // the table.
    const std::array<const std::vector<double>*, GainStageCount> stageCurves{&curves.digital, &curves.tvg,
                                                                             &curves.amplifier};
    for (uint32_t stage = 0; stage < GainStageCount; ++stage) {
        GainTable& table = computed.tables[stage];
        table.stage = stage;
        const auto& curve = *stageCurves[stage];
        computed.tolerance[stage] = EncodeGainCurve(curve.data(), curve.size(), *m_codecs[stage], table);
        PackGainTable(table, computed.packed[stage]);
    }

    std::lock_guard lock(m_mutex);
    m_absorption = curves.absorption;
    storeTables(computed);
    return true;
}

bool GainCoefficients::SetFixedGain(double totalDb, double baseDb)
{
    const GainStageSplit split = SplitGain(totalDb, baseDb);
    StageTables computed;
    for (uint32_t stage = 0; stage < GainStageCount; ++stage)
        computed.tables[stage].stage = stage;
    SetSingleRunTable(computed.tables[GainStageDigital], DigitalUnity);
    // The time-varied code is rounded and the amplifier code truncated. A total of 20 with base 0
    // splits into 20 and 0: the first encodes to about 1139.8 and is stored as 1140, the second to
    // about 711.6 and is stored as 711.
    SetSingleRunTable(computed.tables[GainStageTvg],
                      static_cast<int32_t>(std::floor(m_tvgCodec.Encode(split.tvg) + 0.5)));
    SetSingleRunTable(computed.tables[GainStageAmplifier],
                      static_cast<int32_t>(std::trunc(m_amplifierCodec.Encode(split.amplifier))));
    for (uint32_t stage = 0; stage < GainStageCount; ++stage)
        PackGainTable(computed.tables[stage], computed.packed[stage]);

    std::lock_guard lock(m_mutex);
    storeTables(computed);
    // No curve input differs here, so the flag has to be raised by hand for the new tables to be
    // noticed.
    m_changed = true;
    return true;
}

void GainCoefficients::storeTables(const StageTables& computed)
{
    m_stages = computed;
}

bool GainCoefficients::PackedTable(uint32_t stage, PackedGainTable& out) const
{
    if (stage >= GainStageCount)
        return false;
    std::lock_guard lock(m_mutex);
    out = m_stages.packed[stage];
    return true;
}

double GainCoefficients::EncodingTolerance(uint32_t stage) const
{
    std::lock_guard lock(m_mutex);
    return stage < GainStageCount ? m_stages.tolerance[stage] : 0.0;
}

void GainCoefficients::PatchPingConfig(const LmrPingConfig& config)
{
    const uint16_t speedOfSound = configWord(config, LmrPingConfig::SpeedOfSound);
    const uint16_t endRange = configWord(config, LmrPingConfig::EndRange);
    const uint16_t txLength = configWord(config, LmrPingConfig::TxLengthWord);
    // A zero speed or range cannot describe a ping, so the whole configuration is ignored,
    // transmit length included.
    if (speedOfSound == 0 || endRange == 0)
        return;
    std::lock_guard lock(m_mutex);
    // Only a real difference raises the flag, so patching the same configuration repeatedly
    // requests no new transfer. The transmit length counts too, although the curves do not use it.
    if (speedOfSound != m_inputs.speedOfSoundX10 || endRange != m_inputs.endRange || txLength != m_txLengthWord) {
        m_inputs.speedOfSoundX10 = speedOfSound;
        m_inputs.endRange = endRange;
        m_txLengthWord = txLength;
        m_changed = true;
    }
}

bool GainCoefficients::TakeChanged()
{
    std::lock_guard lock(m_mutex);
    if (!m_changed)
        return false;
    // Flag and state change under one lock, so one change is handed to a single caller. Unlike
    // SetState, this also leaves the complete state.
    m_changed = false;
    m_state = GainTransferRequested;
    return true;
}

void GainCoefficients::OnStatusToggle(uint8_t toggle)
{
    std::lock_guard lock(m_mutex);
    // The first toggle is only a baseline, as there is nothing to compare it with. For 0, 0, 1 the
    // first is stored, the second does nothing and the third ends a completed transfer.
    if (!m_toggleSeen) {
        m_toggleSeen = true;
        m_lastToggle = toggle;
        return;
    }
    if (toggle != m_lastToggle) {
        m_lastToggle = toggle;
        if (m_state == GainTransferComplete)
            m_state = GainTransferIdle;
    }
}

void GainCoefficients::RequestTransfer()
{
    std::lock_guard lock(m_mutex);
    m_changed = true;
}

void GainCoefficients::SetPercentGain(double percent)
{
    std::lock_guard lock(m_mutex);
    if (percent != m_inputs.percent) {
        m_inputs.percent = percent;
        m_changed = true;
    }
}

void GainCoefficients::SetBoost(double boost1, double boost2, double boost3)
{
    std::lock_guard lock(m_mutex);
    if (boost1 != m_inputs.boost1 || boost2 != m_inputs.boost2 || boost3 != m_inputs.boost3)
        m_changed = true;
    m_inputs.boost1 = boost1;
    m_inputs.boost2 = boost2;
    m_inputs.boost3 = boost3;
}

void GainCoefficients::PreviewBoost(double boost1, double boost2, double boost3, int32_t t, double percent,
                                    double* gain, double* ceiling) const
{
    // Short ranges (t counts sixteenths of the full line table) blend the
    // mid boost towards the high one.
    const double mid = t < 16 ? boost2 + (boost3 - boost2) * (16 - t) / 12.0 : boost2;
    if (gain)
        *gain = std::floor((mid - boost1) * percent / 100.0 + boost1 + 0.5);
    if (ceiling)
        *ceiling = std::floor(mid + 0.5);
}

void GainCoefficients::SetClamp(double clamp)
{
    std::lock_guard lock(m_mutex);
    if (clamp != m_inputs.clamp) {
        m_inputs.clamp = clamp;
        m_changed = true;
    }
}

void GainCoefficients::SetState(uint32_t state)
{
    std::lock_guard lock(m_mutex);
    // Complete is sticky: a late state report cannot overwrite it, and only a changed status
    // toggle or TakeChanged leaves it.
    if (m_state != GainTransferComplete)
        m_state = state;
}

uint32_t GainCoefficients::GetState() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

uint16_t GainCoefficients::GetEndRange() const
{
    std::lock_guard lock(m_mutex);
    return m_inputs.endRange;
}

uint16_t GainCoefficients::GetTXLength() const
{
    std::lock_guard lock(m_mutex);
    return m_txLengthWord;
}

uint16_t GainCoefficients::GetSpeedOfSound() const
{
    std::lock_guard lock(m_mutex);
    // The double holds either the default 15000 or a 16-bit configuration word, so the cast loses
    // nothing.
    return static_cast<uint16_t>(m_inputs.speedOfSoundX10);
}

double GainCoefficients::GetAbsorption() const
{
    std::lock_guard lock(m_mutex);
    // Stays at its initial 90 until ComputeCurves first succeeds; SetFixedGain does not touch it.
    return m_absorption;
}

double GainCoefficients::GetSpreading() const
{
    std::lock_guard lock(m_mutex);
    return m_inputs.spreading;
}

double GainCoefficients::GetBoost1() const
{
    std::lock_guard lock(m_mutex);
    return m_inputs.boost1;
}

double GainCoefficients::GetBoost2() const
{
    std::lock_guard lock(m_mutex);
    return m_inputs.boost2;
}

double GainCoefficients::GetBoost3() const
{
    std::lock_guard lock(m_mutex);
    return m_inputs.boost3;
}

double GainCoefficients::GetClamp() const
{
    std::lock_guard lock(m_mutex);
    return m_inputs.clamp;
}

} // namespace lmr
