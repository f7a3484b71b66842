/*
 * Lets the ping configuration and the upload steps reach the sonar's geometry, gain and beam-table
 * objects through small interfaces. The adapters keep only references, so the objects behind them
 * must outlive them. Gain coefficients may be absent, and each ping-side method that uses them
 * tests the pointer first.
 */
#include "sonar/SonarPeers.h"

#include "sonar/LmrSonar.h"

namespace lmr {

namespace {

bool transferring(uint32_t state) { return state == 1 || state == 2; }

} // namespace

// The percentage goes to the coefficients and the rescale curve together, as in
// CLmrSonar::SetPercentGain. The source level is set to 0 even without coefficients.
void SonarPingPeers::applyAutomaticGain(uint16_t percent)
{
    m_sonar.geometry().setTransmitSourceLevel(0);
    if (GainCoefficients* gain = m_sonar.gainCoefficients()) {
        gain->SetPercentGain(percent);
        m_sonar.bmgRescale().SetGainParameter(percent);
    }
}

void SonarPingPeers::applyGainBoostRow(int row)
{
    GainCoefficients* gain = m_sonar.gainCoefficients();
    if (!gain)
        return;
    const auto values = m_sonar.gainBoostRow(row);
    gain->SetBoost(values[0], values[1], values[2]);
    gain->SetClamp(values[3]);
}

void SonarPingPeers::applyGeometry(LmrPingConfig& config)
{
    m_sonar.geometry().applyPingConfiguration(config);
}

bool SonarPingPeers::currentModelTablesReady(const LmrPingConfig& config)
{
    const auto rescale = static_cast<uint32_t>(m_sonar.bmgRescale().State());
    uint32_t gainState = 0;
    if (GainCoefficients* gain = m_sonar.gainCoefficients()) {
        gainState = gain->GetState();
        // The patch is applied on every call, whether or not the tables turn out to be ready.
        gain->PatchPingConfig(config);
    }
    // One finished table (state 3) is enough if the other isn't moving: rescale 3 with gain 0 is
    // complete, rescale 3 with gain 2 is not. A finished beam-table upload counts as ready in
    // either case.
    const bool complete = (rescale == 3 || gainState == 3) && !transferring(rescale) && !transferring(gainState);
    return complete || m_sonar.beamTableUpload().done();
}

uint32_t GainTableSource::GetState() const { return m_gain.GetState(); }

void GainTableSource::SetState(uint32_t state) { m_gain.SetState(state); }

bool GainTableSource::ComputeCurves(double carrierHz, int32_t clockMode, bool highResolution)
{
    return m_gain.ComputeCurves(carrierHz, clockMode, highResolution);
}

std::vector<uint8_t> GainTableSource::PackedTable(int stage) const
{
    PackedGainTable table{};
    // A negative stage must be caught before the cast, which would turn -1 into 4294967295.
    if (stage < 0 || !m_gain.PackedTable(static_cast<uint32_t>(stage), table))
        return {};
    return std::vector<uint8_t>(table.begin(), table.end());
}

bool GeometryBeamRows::rowChanged(uint8_t row) const { return m_geometry.isRowChanged(row); }

std::vector<float> GeometryBeamRows::beamTable(uint8_t row) const
{
    const std::vector<double> angles = m_geometry.getBeamTable(row, true);
    return std::vector<float>(angles.begin(), angles.end());
}

void GeometryBeamRows::clearRowChanged(uint8_t row) { m_geometry.setRowChanged(row, false); }

} // namespace lmr
