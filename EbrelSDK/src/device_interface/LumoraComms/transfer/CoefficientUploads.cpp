/*
 * Sends coefficient tables to the sonar in two independent ways. Gain tables go out as a fixed
 * series of three transfers through one slot, driven by the state of their source and by optional
 * hooks. Beam tables go out row by row, and each row keeps its own changed mark until its upload
 * succeeds.
 */
#include "transfer/CoefficientUploads.h"
#include "LumoraComms/ModelGroups.h"

#include "transfer/CoefficientsPacket.h"

#include "logger/Log.h"

#include <array>

namespace lmr {

namespace {

constexpr uint32_t Requested = 1;
constexpr uint32_t Sending = 2;
constexpr uint32_t Complete = 3;

struct GainTableRoute {
    int stage;
    uint8_t type;
    uint8_t destination;
};

// Digital gain to the main node; amplifier and time-varied gain to node 4.
constexpr std::array<GainTableRoute, 3> GainTableRoutes{{
    {0, CGainCoefficientsPacket::DigitalGainType, 2},
    {2, CGainCoefficientsPacket::AmplifierGainType, 4},
    {1, CGainCoefficientsPacket::TimeVariedGainType, 4},
}};

} // namespace

GainTableUploadResult UploadGainTables(IGainTableSource* source, const GainTableUploadHooks& hooks,
                                       GainTableTransferSlot& slot)
{
    if (!source || source->GetState() != Requested)
        return GainTableUploadResult::NotRequested;
    // Leaving Requested before any work makes a further call return NotRequested until the source
    // is requested again.
    source->SetState(Sending);

    // With a fixed gain pending the curves are not computed, and the tables go out as the source
    // holds them.
    const bool fixedGain = hooks.takeFixedGainPending && hooks.takeFixedGainPending();
    if (!fixedGain) {
        const GainCurveRequest inputs = hooks.curveInputs ? hooks.curveInputs() : GainCurveRequest{};
        if (!source->ComputeCurves(inputs.carrierHz, inputs.clockMode, inputs.highResolution)) {
            SYS_LOG(warning) << "Gain curves not computed for carrier " << inputs.carrierHz
                             << " Hz; the tables go out as they were";
        }
    }

    const bool frequencyFlag = hooks.frequencyFlag ? hooks.frequencyFlag() : true;
    GainTableUploadResult result = GainTableUploadResult::Sent;
    for (const GainTableRoute& route : GainTableRoutes) {
        // Checked before each table, so a stop seen here ends the series between two transfers.
        if (hooks.stopRequested && hooks.stopRequested()) {
            result = GainTableUploadResult::Stopped;
            break;
        }
        const std::vector<uint8_t> table = source->PackedTable(route.stage);
        CGainCoefficientsPacket packet(route.type, frequencyFlag);
        // The tests short-circuit, so no transfer starts without a send hook or with an empty
        // table. The first failure ends the series: if the amplifier table fails, the time-varied
        // one is not tried.
        if (!hooks.send || table.empty() ||
            !slot.RunTransfer(packet, route.destination, hooks.send, table.data(), table.size(), 0, hooks.timings)) {
            result = GainTableUploadResult::Failed;
            break;
        }
    }

    source->SetState(Complete);
    if (hooks.tablesLoaded)
        hooks.tablesLoaded();
    return result;
}

// Returns true when at least one row went out, even if another failed.
bool UploadBeamTables(LmrBeamTableUpload& upload, IBeamRowSource& rows, BeamTableUploadOptions options)
{
    if (!upload.changed())
        return false;
    // Without allRows only row 0 is considered; changes in rows 1 to 3 stay marked.
    const uint8_t rowCount = options.allRows ? 4 : 1;
    bool uploaded = false;
    for (uint8_t row = 0; row < rowCount; ++row) {
        if (!rows.rowChanged(row))
            continue;
        const std::vector<float> angles = rows.beamTable(row);
        if (angles.empty())
            continue;
        if (upload.Upload(angles.data(), static_cast<uint32_t>(angles.size()), !options.serialLink, row == 0,
                          row)) {
            // Cleared only after success, so a failed row remains marked as changed.
            rows.clearRowChanged(row);
            uploaded = true;
        }
    }
    return uploaded;
}

bool uploadsAllBeamRows(int32_t modelCode)
{
    return modelCode == models::R260 || modelCode == models::R270 || modelCode == models::R210;
}

} // namespace lmr
