#pragma once
// The gain-curve object of a current head, as the sonar's ping configuration,
// coefficient upload and detection reception see it.

#include "gain/GainTable.h"

#include <cstdint>

namespace lmr {

class LmrPingConfig;

enum GainTransferState : uint32_t {
    GainTransferIdle = 0,
    GainTransferRequested = 1,
    GainTransferSending = 2,
    GainTransferComplete = 3,
};

class IGainCoefficient {
public:
    virtual ~IGainCoefficient() = default;
    virtual bool ComputeCurves(double carrierHz, int clockMode, bool highResolution) = 0;
    virtual bool SetFixedGain(double totalDb, double baseDb) = 0;
    // Copies the packed table of a stage (0 digital, 1 time-varied, 2 amplifier);
    // false for any other stage.
    virtual bool PackedTable(uint32_t stage, PackedGainTable& out) const = 0;
    virtual uint32_t PackedTableSize() const = 0;
    virtual void PatchPingConfig(const LmrPingConfig& config) = 0;
    virtual bool TakeChanged() = 0;
    virtual void OnStatusToggle(uint8_t toggle) = 0;
    virtual void RequestTransfer() = 0;
    virtual void SetPercentGain(double percent) = 0;
    virtual void SetBoost(double boost1, double boost2, double boost3) = 0;
    virtual void PreviewBoost(double boost1, double boost2, double boost3, int32_t t, double percent,
                              double* gain, double* ceiling) const = 0;
    virtual void SetClamp(double clamp) = 0;
    virtual void SetState(uint32_t state) = 0;
    virtual uint32_t GetState() const = 0;
    virtual uint16_t GetEndRange() const = 0;
    virtual uint16_t GetTXLength() const = 0;
    virtual uint16_t GetSpeedOfSound() const = 0;
    virtual double GetAbsorption() const = 0;
    virtual double GetSpreading() const = 0;
    virtual double GetBoost1() const = 0;
    virtual double GetBoost2() const = 0;
    virtual double GetBoost3() const = 0;
    virtual double GetClamp() const = 0;
};

} // namespace lmr
