/*
 * Keeps the beam angles of each frequency row and recomputes them from the row's limits, beam
 * count and spacing mode. The row has to be sized first, since the length of its table is the beam
 * count that the angle calculation works from. Copies go through the same resizing, so an empty
 * source row also frees the target's memory.
 */
#include "geometry/LumoraModifierVars.h"

#include "LumoraComms/ModelGroups.h"

#include <cmath>

namespace lmr {

void CLumoraModifierVars::resizeRow(int row, int beams)
{
    if (!validRow(row))
        return;
    auto& angles = table[static_cast<size_t>(row)];
    if (beams <= 0) {
        std::vector<double>().swap(angles);
        return;
    }
    angles.resize(static_cast<size_t>(beams));
}

void CLumoraModifierVars::assignFrom(const CLumoraModifierVars& o)
{
    focusZoneCount = o.focusZoneCount;
    arrayCentre = o.arrayCentre;
    wavelength = o.wavelength;
    startAngle = o.startAngle;
    endAngle = o.endAngle;
    changed = o.changed;
    for (int row = 0; row < Rows; ++row) {
        resizeRow(row, o.count(row));
        table[static_cast<size_t>(row)] = o.table[static_cast<size_t>(row)];
    }
    spacingMode = o.spacingMode;
    speedOfSoundChanged = o.speedOfSoundChanged;
    // The weights of an earlier calculation would not match the copied angles, so they are freed.
    std::vector<std::complex<double>>().swap(elementWeights);
    speedOfSound = o.speedOfSound;
    speedOfSound10 = o.speedOfSound10;
}

namespace {

// Heads whose beams sit half a step inside the limits divide by the beam
// count; all others put the outer beams on the limits.
bool halfStepInside(int32_t headType)
{
    return headType == models::R100 || headType == models::R110 || headType == models::R035 ||
           headType == models::R111 || headType == models::R112;
}

} // namespace

void computeRowAngles(CLumoraModifierVars& set, int row, int32_t headType)
{
    if (!set.hasTable(row))
        return;
    auto& angles = set.table[static_cast<size_t>(row)];
    const double n = static_cast<double>(angles.size());
    const double a = set.startAngle[static_cast<size_t>(row)];
    const double b = set.endAngle[static_cast<size_t>(row)];
    const double centre = (a + b) / 2.0;
    const double halfSpan = (b - a) / 2.0;
    // With four beams, u runs from -0.75 to 0.75 for divisor 4 and from -1 to 1 for divisor 3.
    const double d = halfStepInside(headType) ? n : n - 1.0;
    for (size_t i = 0; i < angles.size(); ++i) {
        const double index = static_cast<double>(i);
        // A single beam with divisor 0 sits in the centre.
        const double u = d != 0.0 ? (2.0 * index + 1.0 - n) / d : 0.0;
        switch (set.spacingMode) {
        // Equal steps in the tangent of the angle.
        case 1: angles[i] = std::atan(std::tan(a) - (std::tan(a) - std::tan(b)) * (d != 0.0 ? index / d : 0.0)); break;
        case 2: angles[i] = centre + halfSpan * u; break;
        case 0:
        // Equal steps in the sine: for limits of -60 and 60 degrees and five beams on the limits,
        // the second lies near -25.7 degrees, where equal angles would give -30.
        case -1: angles[i] = centre + std::asin(std::sin(halfSpan) * u); break;
        default: angles[i] = 0.0; break;
        }
    }
}

} // namespace lmr
