#pragma once
// Gain curves of a current head: computed from the ping configuration, the
// percent gain and the boost model, run-length encoded per stage and packed
// for the coefficient upload, with the upload's transfer state.
//
// Threads: the host's threads change the inputs while the sonar's worker
// computes and uploads. One private mutex guards everything; it is one of
// the sonar's component locks (nothing is called out while it is held). ComputeCurves copies its inputs
// under it, computes without it and stores the tables under it again; what
// leaves the object is a copy.

#include "gain/GainCodecs.h"
#include "gain/GainCurves.h"
#include "gain/GainTable.h"
#include "gain/IGainCoefficient.h"
#include "transport/LockOrder.h"

#include <array>
#include <mutex>

namespace lmr {

constexpr uint32_t GainStageCount = 3;
enum GainStage : uint32_t { GainStageDigital = 0, GainStageTvg = 1, GainStageAmplifier = 2 };

class GainCoefficients final : public IGainCoefficient {
public:
    GainCoefficients();

    bool ComputeCurves(double carrierHz, int clockMode, bool highResolution) override;
    bool SetFixedGain(double totalDb, double baseDb) override;
    bool PackedTable(uint32_t stage, PackedGainTable& out) const override;
    uint32_t PackedTableSize() const override { return PackedGainTableSize; }
    void PatchPingConfig(const LmrPingConfig& config) override;
    bool TakeChanged() override;
    void OnStatusToggle(uint8_t toggle) override;
    void RequestTransfer() override;
    void SetPercentGain(double percent) override;
    void SetBoost(double boost1, double boost2, double boost3) override;
    void PreviewBoost(double boost1, double boost2, double boost3, int32_t t, double percent, double* gain,
                      double* ceiling) const override;
    void SetClamp(double clamp) override;
    void SetState(uint32_t state) override;
    uint32_t GetState() const override;
    uint16_t GetEndRange() const override;
    uint16_t GetTXLength() const override;
    uint16_t GetSpeedOfSound() const override;
    double GetAbsorption() const override;
    double GetSpreading() const override;
    double GetBoost1() const override;
    double GetBoost2() const override;
    double GetBoost3() const override;
    double GetClamp() const override;

    // Tolerance the last encoding of a stage needed (stage units); 0 before any.
    double EncodingTolerance(uint32_t stage) const;
    const IGainCodec& Codec(uint32_t stage) const { return *m_codecs.at(stage); }

private:
    struct StageTables {
        std::array<GainTable, GainStageCount> tables;
        std::array<PackedGainTable, GainStageCount> packed;
        std::array<double, GainStageCount> tolerance{};
    };
    void storeTables(const StageTables& computed);

    FirmwareGainCodec m_digitalCodec;
    TgcGainCodec m_tvgCodec;
    VmagGainCodec m_amplifierCodec;
    const std::array<const IGainCodec*, GainStageCount> m_codecs{&m_digitalCodec, &m_tvgCodec, &m_amplifierCodec};

    mutable OrderedMutex m_mutex{LockLevel::Component};
    // Guarded by m_mutex.
    GainCurveInputs m_inputs;
    double m_absorption = 90.0;
    uint16_t m_txLengthWord = 0;
    uint32_t m_state = GainTransferIdle;
    bool m_changed = false;
    bool m_toggleSeen = false;
    uint8_t m_lastToggle = 0;
    StageTables m_stages;
};

} // namespace lmr
