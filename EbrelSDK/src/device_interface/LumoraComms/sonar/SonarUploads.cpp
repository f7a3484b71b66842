// The sonar's side of its uploads: the steps the geometry worker runs for
// the current and the serial-link heads, the ping-configuration send with
// what follows it, and the re-sending after a restart.
#include "sonar/LmrSonar.h"
#include "LumoraComms/ModelGroups.h"

#include "transfer/CoefficientsPacket.h"

namespace lmr {

namespace {

using C = LmrPingConfig;

} // namespace

bool CLmrSonar::runCurrentModelUploads()
{
    if (m_bmgRescale.Upload(true))
        return false;
    if (m_gainCoefficients) {
        GainTableSource source(*m_gainCoefficients);
        GainTableUploadHooks hooks;
        hooks.curveInputs = [this] {
            const LmrHeadParameters head = m_head.snapshot();
            return GainCurveRequest{head.carrier(), head.clockMode(), m_pingConfiguration.highRangeResolutionApplied()};
        };
        hooks.frequencyFlag = [this] { return gainTableFrequencyFlag(modelCode(), m_head.lowFrequency()); };
        hooks.takeFixedGainPending = [this] { return m_fixedGainPending.exchange(false); };
        hooks.tablesLoaded = [this] { m_pingConfiguration.markTablesLoaded(); };
        hooks.stopRequested = [this] { return m_geometry.stopRequested(); };
        hooks.send = [this](const uint8_t* message, uint32_t length, uint8_t destination) {
            CLmrDevice::Send(message, length, destination);
        };
        hooks.timings = m_uploadTimings;
        UploadGainTables(&source, hooks, m_gainTableTransfer);
    }
    if (m_geometry.stopRequested())
        return false;
    uploadBeamTables();
    return !m_geometry.stopRequested();
}

bool CLmrSonar::runSerialLinkBeamUpload() { return uploadBeamTables(); }

bool CLmrSonar::uploadBeamTables()
{
    GeometryBeamRows rows(m_geometry);
    const int32_t code = modelCode();
    return UploadBeamTables(m_beamTableUpload, rows, {uploadsAllBeamRows(code), IsSerialLinkModel(code)});
}

// One send at a time: the zoom messages, then the configuration, then the
// arming of the uploads, in the order the sonar expects them.
void CLmrSonar::SendPingConfig()
{
    std::lock_guard sending(m_pingSendMutex);
    const auto out = m_pingConfiguration.complete();
    restartGapIfAsked();

    const LmrPingConfig& p = out.message;
    if (m_head.frequencyChanged())
        m_zoom.MarkChanged();
    m_zoom.sendAll(m_zoom.Apply(p.u16(C::SpeedOfSound) / 10.0, (p.u16(C::CompressionWord) & C::ChirpCompressionBit) != 0,
                                p.u16(C::EndRange)));

    Send(p.data(), LmrPingConfig::Length, out.destination);

    const int32_t code = modelCode();
    if (isProfilerModel(code)) {
        m_geometry.armTransfers(0);
    } else if (isCurrentModel(code)) {
        bool wake = m_bmgRescale.Arm();
        if (m_gainCoefficients && m_gainCoefficients->TakeChanged())
            wake = true;
        if (m_beamTableUpload.takeDone() || wake)
            m_geometry.wake();
    }
    if (m_head.takeFrequencyChanged())
        m_pingPath->requestReset();
}

void CLmrSonar::ResendConfiguration()
{
    SendNetworkConfig();
    CheckOfflineConfig();
    sendDigitisationGatesAgain();
    if (isCurrentModel(modelCode())) {
        if (m_gainCoefficients) {
            m_bmgRescale.RestartUpload();
            m_gainCoefficients->RequestTransfer();
        }
    } else {
        m_geometry.rearmUploads(true);
    }
}

size_t CLmrSonar::GetRowBeamAngles(float* buffer, size_t capacity, int row) const
{
    if (!(IsSplitSector() && row == 0))
        return static_cast<size_t>(std::max(0, m_geometry.getBeamAngles(buffer, capacity, row, false)));
    const auto first = static_cast<size_t>(std::max(0, m_geometry.getBeamAngles(buffer, capacity, 1, false)));
    const size_t used = std::min(first, capacity);
    const auto second = static_cast<size_t>(
        std::max(0, m_geometry.getBeamAngles(buffer ? buffer + used : nullptr, capacity - used, 3, false)));
    return first + second;
}

} // namespace lmr
