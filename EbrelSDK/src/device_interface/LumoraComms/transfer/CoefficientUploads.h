#pragma once
// The gain-table and beam-table steps of the sonar worker's upload cycle,
// over narrow views of the objects they read.

#include "gain/GainCurves.h"
#include "transfer/GainTableTransferSlot.h"
#include "transfer/LmrBeamTableUpload.h"
#include "transfer/TransferCoefficients.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace lmr {

// The gain curves of the head as the gain-table step needs them.
class IGainTableSource {
public:
    virtual ~IGainTableSource() = default;
    // Transfer state: 0 idle, 1 requested, 2 sending, 3 complete.
    virtual uint32_t GetState() const = 0;
    virtual void SetState(uint32_t state) = 0;
    // False when the inputs give no usable range resolution.
    virtual bool ComputeCurves(double carrierHz, int32_t clockMode, bool highResolution) = 0;
    // A copy of the packed table of stage 0..2; empty for any other stage.
    virtual std::vector<uint8_t> PackedTable(int stage) const = 0;
};

// What the gain-table step needs from the sonar. All are called on the
// worker with no lock of the step held.
struct GainTableUploadHooks {
    std::function<GainCurveRequest()> curveInputs;
    // Frequency flag of the block bytes (gainTableFrequencyFlag).
    std::function<bool()> frequencyFlag;
    // Reads and clears the fixed-gain-pending flag: when it was set the
    // tables already hold the flat fixed gain and are sent as they are.
    std::function<bool()> takeFixedGainPending;
    // The tables were offered to the sonar (sets the one-shot flag of the
    // next ping configuration).
    std::function<void()> tablesLoaded;
    std::function<bool()> stopRequested;
    CoefficientSendFunction send;
    TransferTimings timings;
};

enum class GainTableUploadResult {
    NotRequested,   // no source, or its state is not "requested"
    Sent,           // all three tables acknowledged
    Failed,         // a table failed; the rest were not sent
    Stopped         // the stop flag ended the sequence between tables
};

// One gain-table step. Leaves the source's state at 3 whatever the result.
GainTableUploadResult UploadGainTables(IGainTableSource* source, const GainTableUploadHooks& hooks,
                                       GainTableTransferSlot& slot);

// The beam rows as the beam-table step needs them.
class IBeamRowSource {
public:
    virtual ~IBeamRowSource() = default;
    virtual bool rowChanged(uint8_t row) const = 0;
    // The angles (radians) of the row in the current beam-table set; empty
    // when the row has no table.
    virtual std::vector<float> beamTable(uint8_t row) const = 0;
    virtual void clearRowChanged(uint8_t row) = 0;
};

struct BeamTableUploadOptions {
    // Rows 1-3 as well as row 0 (the dual-frequency sector heads).
    bool allRows = false;
    // Serial-link heads take the angle words unmasked.
    bool serialLink = false;
};

// One beam-table step; true when any row was uploaded.
bool UploadBeamTables(LmrBeamTableUpload& upload, IBeamRowSource& rows, BeamTableUploadOptions options);

// Heads whose beam tables have four rows.
bool uploadsAllBeamRows(int32_t modelCode);

} // namespace lmr
