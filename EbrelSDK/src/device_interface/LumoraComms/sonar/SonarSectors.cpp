// The sonar's beams and transducer sectors: the fan of each frequency row,
// the beam count, the digitisation gates and the channel-inhibit list.
#include "sonar/LmrSonar.h"

#include "LumoraComms/ModelGroups.h"
#include "sector/SectorLayout.h"

#include <algorithm>

namespace lmr {

namespace {

bool takesBeamCountOnRowZero(int32_t code)
{
    return code == models::R165 || code == models::R160 || code == models::R140 || code == models::R150 ||
           code == models::R130 || code == models::Zephal;
}

} // namespace

void CLmrSonar::SetFrequencySelect(bool low) { m_head.selectFrequency(low); }

// Mode 0 chooses by range, with the threshold itself still on the high frequency: at 40.0, a range
// of 40.0 selects high and 40.1 low. Modes 2 and 3 fix the high frequency; any other non-zero mode
// fixes the low one.
void CLmrSonar::SelectAutoFrequency()
{
    const int32_t mode = m_settings.autoRangeFrequencyMode;
    bool low;
    if (mode == 0)
        low = !(requestedRange() <= m_settings.autoRangeThreshold);
    else
        low = !(mode == 2 || mode == 3);
    SetFrequencySelect(low);
}

// Stores the sector, then rebuilds the beam fan of each row it covers. Models without sectors are
// left alone.
void CLmrSonar::ConfigureTransducerSector(uint8_t sector)
{
    const int32_t code = modelCode();
    if (!isSectorModel(code))
        return;
    if (sector != m_settings.transducerSector) {
        m_head.markSectorChanged();
        // Two bits are kept, so the stored sector stays within 0 to 3.
        m_settings.transducerSector = sector & 3;
    }
    // The frequency must be chosen before the loop, because the row spans below depend on it.
    if (code == models::ZephalR200)
        SelectAutoFrequency();
    const uint8_t stored = m_settings.transducerSector;
    for (const sector::RowSpan& r : sector::transducerSectorRows(code, stored, m_head.lowFrequency()))
        m_geometry.setBeamSpacing(code, r.mode, r.start, r.end, r.row);
    m_head.applyRowAperture(stored);
    // The fans have changed, so the beam tables are marked for a new upload.
    m_beamTableUpload.setChanged();
}

// Turns the requested angles into a plan for the current aperture and applies it. Row 0 is always
// set; the sector rows and the stored sector change only when the plan names a sector.
void CLmrSonar::SetBeamSpacing(int16_t mode, float firstAngle, float secondAngle)
{
    const int32_t code = modelCode();
    const sector::BeamSpacingPlan plan =
        sector::beamSpacingPlan(m_head.read([](const LmrHeadParameters& p) { return p.apertureDegrees(); }), mode,
                                firstAngle, secondAngle);
    m_geometry.setBeamSpacing(code, plan.row0.mode, plan.row0.start, plan.row0.end, plan.row0.row);
    if (plan.sector != sector::NoSector) {
        for (const sector::RowSpan& r : plan.sectorRows)
            m_geometry.setBeamSpacing(code, r.mode, r.start, r.end, r.row);
        m_settings.transducerSector = plan.sector;
    }
    if (sector::beamSpacingMarksTables(code))
        m_beamTableUpload.setChanged();
}

CLmrSonar::BeamSpacing CLmrSonar::GetBeamSpacing() const
{
    BeamSpacing result;
    const uint8_t stored = m_settings.transducerSector;
    // A split head showing its whole fan has it in rows 1 and 3, so the two are joined. Rows of
    // -60 to 0 and 0 to 60 degrees are reported as -60 to 60, with the mode of row 3.
    if (IsSplitSector() && stored == sector::WholeFan) {
        BeamSpacing left;
        BeamSpacing right;
        m_geometry.getBeamInfo(1, left.mode, left.first, left.last);
        m_geometry.getBeamInfo(3, right.mode, right.first, right.last);
        result.mode = right.mode;
        result.first = std::min(left.first, right.first);
        result.last = std::max(left.last, right.last);
        return result;
    }
    m_geometry.getBeamInfo(stored, result.mode, result.first, result.last);
    return result;
}

// Sets the beam count on the rows that the model and stored sector use, and marks the tables only
// if a count really changes. Counts outside 1 to MaxBeams are ignored.
void CLmrSonar::SetLumoraBeams(int32_t count)
{
    if (count < 1 || count > COTFMutex::MaxBeams)
        return;
    const int32_t code = modelCode();
    const uint8_t stored = m_settings.transducerSector;
    // With no buffer to fill, the call serves only to get the row's number of beams.
    const auto rowCount = [this](int row) { return m_geometry.getBeamAngles(nullptr, 0, row, true); };
    bool changed = false;
    // Some models compare against row 0 and sector models against the row of their stored sector.
    // A split head on sector 0 falls to the branch below, where both halves are set.
    if (takesBeamCountOnRowZero(code) || (isSectorModel(code) && (!IsSplitSector() || stored != 0))) {
        const int compared = takesBeamCountOnRowZero(code) ? rowCount(0) : rowCount(stored);
        if (count != compared) {
            m_geometry.setBeamCount(count, stored);
            changed = true;
        }
    } else if (isSectorModel(code)) {
        // ZephalR200 gets 80 beams in each half whatever count was asked for.
        const int c = code == models::ZephalR200 ? 80 : count;
        // One differing half is enough to set both, so rows 1 and 3 end up with the same count.
        if (c != rowCount(1) || c != rowCount(3)) {
            m_geometry.setBeamCount(c, 1);
            m_geometry.setBeamCount(c, 3);
            changed = true;
        }
    }
    if (changed)
        m_beamTableUpload.setChanged();
    // This tests the upload's own flag rather than the local one, so a change left pending by
    // ConfigureTransducerSector or SetBeamSpacing also wakes the geometry, even if the count
    // stayed the same.
    if (m_beamTableUpload.changed())
        m_geometry.wake();
}

namespace {

// Any head selection other than 0 reads its beams from row 0, whatever the current row is.
int beamInfoRow(uint8_t headSelection, uint8_t currentRow) { return headSelection != 0 ? 0 : currentRow; }

} // namespace

void CLmrSonar::GetBeamInfo(uint8_t& mode, double& span, double& centre) const
{
    int16_t spacing = 0;
    double start = 0;
    double end = 0;
    m_geometry.getBeamInfo(beamInfoRow(m_settings.currentHeadSelection, m_settings.currentRow), spacing, start, end);
    mode = spacing == CLumoraModifierVars::NoSpacing ? 0 : static_cast<uint8_t>(spacing);
    // A fan from -20 to 60 degrees gives a span of 80 and a centre of 20.
    span = end - start;
    centre = (start + end) / 2;
}

std::vector<double> CLmrSonar::GetBeamAngleTable() const
{
    return m_geometry.getBeamTable(beamInfoRow(m_settings.currentHeadSelection, m_settings.currentRow), false);
}

uint32_t CLmrSonar::SetDigitisationGates(const sector::GatePair* pairs, size_t pairCount)
{
    if (!pairs)
        return 0;
    const size_t beams = GetRowBeamAngles(nullptr, 0, m_settings.currentRow);
    sector::DigitisationGates::Extent extent;
    std::array<uint8_t, sector::DigitisationGates::Length> message;
    {
        // The lock covers the update and the copy, so the message matches its extent. Sending
        // happens after it is released, from the copy.
        std::lock_guard lock(m_gatesMutex);
        extent = m_gates.update(pairs, pairCount, beams);
        message = m_gates.message();
    }
    Send(message.data(), static_cast<uint32_t>(message.size()), 2);
    // Remembers which device the gates were made for, so that sendDigitisationGatesAgain repeats
    // them only to the same ID.
    m_gatesPreparedFor = GetDeviceID();
    m_geometry.setDigitisationGates(extent.smallestStart, extent.largestEnd);
    return 1;
}

std::array<uint8_t, sector::DigitisationGates::Length> CLmrSonar::digitisationGatesMessage() const
{
    std::lock_guard lock(m_gatesMutex);
    return m_gates.message();
}

void CLmrSonar::sendDigitisationGatesAgain()
{
    const uint16_t id = GetDeviceID();
    // An ID of 0 never matches, even though m_gatesPreparedFor may hold 0 as well.
    if (id == 0 || m_gatesPreparedFor != id)
        return;
    const auto message = digitisationGatesMessage();
    Send(message.data(), static_cast<uint32_t>(message.size()), 2);
}

void CLmrSonar::SetInhibitChannels(uint16_t count, const uint8_t* flags)
{
    const std::vector<uint8_t> message = sector::channelInhibitMessage(flags, count);
    Send(message.data(), static_cast<uint32_t>(message.size()), 2);
}

} // namespace lmr
