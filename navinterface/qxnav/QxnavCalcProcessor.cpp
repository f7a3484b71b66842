/*
 * Turns vessel positions and USBL vectors into grid and geographic positions. setDatumPosition
 * converts a position to the grid, takes off the antenna offset and stores the datum; processFix
 * then builds on that datum, so attitude and datum must be set before the fix they belong to. Each
 * fix produces a raw and a filtered result side by side, and the filtered one falls back to raw
 * when the solution fails or disagrees with the slant range. The conversion mode, derived from the
 * ellipsoid and two flags, selects which geodesy routines both directions use.
 */
#include "qxnav/QxnavCalcProcessor.h"

#include "core/DebugOutput.h"
#include "settings/ConGlobals.h"

#include <cmath>
#include <cstring>

namespace zephalnav {

// Every filter slot is filled here, which is why processFix and filter() dereference the slots
// without a null test.
QxnavCalcProcessor::QxnavCalcProcessor()
{
    for (auto& f : m_filters) {
        f = std::make_unique<NavFiltLsqProcessor>();
        f->setupForBeacon();
        f->setState(0, 0, 0);
    }
    computeMode();
}

QxnavCalcProcessor::~QxnavCalcProcessor()
{
    debugOutput("QXNAVCalcProcessor Destroy #1");
    for (auto& f : m_filters)
        f.reset();
    debugOutput("QXNAVCalcProcessor Destroy #2");
}

// The flags must be cleared before computeMode runs, which then yields mode 1. Filters, sigmas,
// attitude and the last results keep their contents.
void QxnavCalcProcessor::resetWorkingValues()
{
    m_ellipsoid = 9;
    m_datumIndex = 0;
    m_userDatum = m_flag2 = false;
    computeMode();
    m_antennaOffset = GridPoint{};
    m_transducerOffset = GridPoint{};
    m_datum = NavCoord{};
    m_previousDatum = NavCoord{};
    m_input = NavCoord{};
}

// Must run after any change to the ellipsoid or the flags. With ellipsoid 9, the user datum alone
// gives mode 4, and adding the second flag gives mode 2; the second flag without a user datum
// leaves mode 1.
void QxnavCalcProcessor::computeMode()
{
    m_mode = 1;
    if (m_ellipsoid == 0) {
        if (m_userDatum && m_flag2) m_mode = 2;
        else if (m_userDatum) m_mode = 3;
    } else if (m_ellipsoid == 9) {
        if (m_userDatum && m_flag2) m_mode = 2;
        else if (m_userDatum) m_mode = 4;
    } else if (m_userDatum) {
        m_mode = 2;
    }
}

void QxnavCalcProcessor::setUserDatum(bool on)
{
    m_userDatum = on;
    computeMode();
}

void QxnavCalcProcessor::setDatumFlag2(bool on)
{
    m_flag2 = on;
    computeMode();
}

// Mode 4 goes through the extended conversion, which takes the datum index one higher than stored,
// and reports success in every case. The other modes pass the input height through as z, but only
// if the conversion succeeds.
bool QxnavCalcProcessor::llToGrid(GridPoint& out, const GeoPoint& in) const
{
    if (m_mode == 4) {
        llToGridExt(out, in, m_datumIndex + 1);
        return true;
    }
    const double third = in.height;
    const bool ok = llToTm(out, in, m_ellipsoid);
    if (ok)
        out.z = third;
    return ok;
}

bool QxnavCalcProcessor::gridToLl(GeoPoint& out, const GridPoint& in) const
{
    // A coordinate of exactly zero counts as no position; out is then left as it was.
    if (in.x == 0 || in.y == 0)
        return false;
    if (m_mode == 4) {
        gridToLlExt(out, in, m_datumIndex + 1);
        return true;
    }
    // Outside mode 4 the caller's height survives the conversion, so callers set the height
    // themselves.
    const double third = out.height;
    tmToLl(out, in, m_ellipsoid);
    out.height = third;
    return true;
}

void QxnavCalcProcessor::setDatumPosition(const GeoPoint& position)
{
    m_input.geo = position;
    // A position of exactly 0, 0 is not converted, so the grid point of the previous input stays
    // in use.
    if (position.latitude != 0 || position.longitude != 0)
        llToGrid(m_input.placed.grid, position);
    // The datum keeps no height from the position: z is the antenna offset here and is set to zero
    // once the lever arm is off.
    m_input.placed.grid.z = m_antennaOffset.z;
    m_input.placed.roll = m_attitude.roll;
    m_input.placed.pitch = m_attitude.pitch;
    m_input.placed.heading = m_attitude.heading;
    const PlacedPoint datum = offsetSub(m_input.placed, m_antennaOffset);
    m_datum.placed = datum;
    m_datum.placed.grid.z = 0;
    m_datum.placed.grid.zone = m_input.placed.grid.zone;
    m_datum.placed.grid.band = m_input.placed.grid.band;
    m_datum.geo.height = m_datum.placed.grid.z;
    gridToLl(m_datum.geo, m_datum.placed.grid);
    // Repeated because the mode 4 branch of gridToLl does not restore the height.
    m_datum.geo.height = m_datum.placed.grid.z;
    if (m_globals)
        m_globals->setCurrentPosition(m_datum);
}

// Joins the two halves into the 64-bit pattern of the time and copies the bits without numeric
// conversion. The globals receive this time with the next setDatumPosition, since that call hands
// over the whole datum.
void QxnavCalcProcessor::setDatumTime(uint32_t low, uint32_t high)
{
    const uint64_t bits = (static_cast<uint64_t>(high) << 32) | low;
    std::memcpy(&m_datum.time, &bits, sizeof bits);
}

void QxnavCalcProcessor::setVesselAttitude(const VesselAttitude& attitude) { m_attitude = attitude; }

void QxnavCalcProcessor::setSigmas(double sx, double sy, double sz, double sRange)
{
    m_sigma[0] = sx;
    m_sigma[1] = sy;
    m_sigma[2] = sz;
    m_sigma[3] = sRange;
}

// Turns a grid vector into the ship's frame by subtracting the heading at the ping from the
// vector's bearing, which atan2(x, y) measures clockwise from the y axis. With heading 90 and v =
// (10, 0) the bearing is also 90, so delta is 0, forward is 10 and starboard 0. The time comes
// from m_unit, so the record must be stored first.
VesselRelative QxnavCalcProcessor::vesselRelative(const GridPoint& v, const GridPoint& absolute) const
{
    VesselRelative r;
    const double rho = std::sqrt(v.x * v.x + v.y * v.y);
    const double beta = std::atan2(v.x, v.y);
    double delta = beta - m_pingAttitude.heading * M_PI / 180.0;
    if (delta < 0)
        delta += 2 * M_PI;
    r.starboard = rho * std::sin(delta);
    r.forward = rho * std::cos(delta);
    r.depth = absolute.z;
    r.time = m_unit.pingTime;
    return r;
}

void QxnavCalcProcessor::processFix(const UsblUnitRecord& record)
{
    m_unit = record;
    // The attitude is frozen here so that every result of this fix uses the same one.
    m_pingAttitude = m_attitude;
    GridPoint usbl;
    usbl.x = record.vector[0];
    usbl.y = record.vector[1];
    usbl.z = record.vector[2];
    GridPoint movement = pointSub(m_datum.placed.grid, m_previousDatum.placed.grid);
    // A datum step of more than 20 since the last fix is taken as a jump, not as vessel movement,
    // and adds nothing to the vector.
    if (distance(m_datum.placed.grid, m_previousDatum.placed.grid) > 20)
        movement = GridPoint{};
    m_rawRelative.placed.grid = pointAdd(movement, usbl);
    m_rawRelative.placed.roll = m_pingAttitude.roll;
    m_rawRelative.placed.pitch = m_pingAttitude.pitch;
    m_rawRelative.placed.heading = m_pingAttitude.heading;

    // Unit ids beyond the filter table have no smoothing: their fix stays raw.
    if (record.status == 30 && record.unitId < FilterCount) {
        NavFiltLsqProcessor& f = *m_filters[record.unitId];
        uint32_t words[2];
        // The filter takes the time as two 32-bit words, so the bytes of the double are copied
        // unchanged.
        std::memcpy(words, &record.pingTime, sizeof words);
        const GridPoint& raw = m_rawRelative.placed.grid;
        f.setObservation(0, words[0], words[1], raw.x);
        f.setObservation(1, words[0], words[1], raw.y);
        f.setObservation(2, words[0], words[1], raw.z);
        f.setObservation(3, words[0], words[1], record.slantRange);
        // The sigmas are handed over at each fix, so a setSigmas call takes effect from the next
        // one.
        for (int i = 0; i < 4; ++i)
            f.setSigma(i, m_sigma[i]);
        if (f.startEpoch(record.pingTime)) {
            if (f.solve()) {
                GridPoint filtered = raw;
                filtered.x = f.result()(0);
                filtered.y = f.result()(1);
                filtered.z = f.result()(2);
                const double length = vectorLength(filtered);
                // A solution whose length is more than a tenth off the measured range is dropped.
                // For a range of 200, a length of 225 is 25 off and gives the raw vector, while
                // 215 is 15 off and is kept.
                if (std::fabs(length - record.slantRange) > 0.1 * record.slantRange)
                    m_filteredRelative = m_rawRelative;
                else {
                    m_filteredRelative = m_rawRelative;
                    m_filteredRelative.placed.grid = filtered;
                }
            } else {
                m_filteredRelative = m_rawRelative;
            }
        }
    } else if (record.status == 30) {
        m_filteredRelative = m_rawRelative;
    }

    PlacedPoint transducer = offsetAdd(m_datum.placed, m_transducerOffset);
    transducer.grid.zone = m_datum.placed.grid.zone;
    transducer.grid.band = m_datum.placed.grid.band;
    m_transducer.placed = transducer;
    gridToLl(m_transducer.geo, transducer.grid);

    m_rawAbsolute.placed.grid = pointAdd(transducer.grid, m_rawRelative.placed.grid);
    m_filteredAbsolute.placed.grid = pointAdd(transducer.grid, m_filteredRelative.placed.grid);
    gridToLl(m_rawAbsolute.geo, m_rawAbsolute.placed.grid);
    gridToLl(m_filteredAbsolute.geo, m_filteredAbsolute.placed.grid);
    // The heights are set after the conversion because gridToLl puts back the old ones.
    m_rawAbsolute.geo.height = m_rawAbsolute.placed.grid.z;
    m_filteredAbsolute.geo.height = m_filteredAbsolute.placed.grid.z;

    // The depth is read from the absolute points, so these must be complete by now.
    m_filteredVessel = vesselRelative(m_filteredRelative.placed.grid, m_filteredAbsolute.placed.grid);
    m_rawVessel = vesselRelative(m_rawRelative.placed.grid, m_rawAbsolute.placed.grid);
    m_filteredAbsolute.time = m_rawAbsolute.time = record.pingTime;
    // Stored last, since the movement above needs the datum of the fix before.
    m_previousDatum = m_datum;
}

} // namespace zephalnav
