#include "sector/SectorLayout.h"
#include "LumoraComms/ModelGroups.h"

#include <algorithm>
#include <cmath>

namespace lmr::sector {

namespace {

constexpr double RadiansPerDegree = M_PI / 180.0;

double roundToThousandth(double v)
{
    return v > 0.001 ? std::trunc(1000 * v + 0.5) / 1000 : std::trunc(1000 * v - 0.5) / 1000;
}

RowSpan span(int row, double startDegrees, double endDegrees)
{
    return {row, EqualSine, startDegrees * RadiansPerDegree, endDegrees * RadiansPerDegree};
}

} // namespace

std::vector<RowSpan> transducerSectorRows(int32_t model, uint8_t sector, bool lowFrequency)
{
    double half = 60.0;
    double centre = 32.5;
    if (model == models::ZephalR200) {
        half = lowFrequency ? 45.0 : 40.0;
        centre = 20.0;
    }
    switch (sector & 3) {
    case WholeFan:
        if (lowFrequency)
            return {span(0, -half, half)};
        return {span(1, -half, 0), span(3, 0, half)};
    case LeftHalf: return {span(1, -half, 0)};
    case Centre: return {span(2, -centre, centre)};
    default: return {span(3, 0, half)};
    }
}

uint8_t sectorHandle(double x, double y, bool wholeSector, uint8_t storedSector, uint8_t currentRow)
{
    x = roundToThousandth(x);
    y = roundToThousandth(y);
    if (!wholeSector) {
        if (x >= -32.5 && y <= 32.5)
            return Centre;
    } else if (storedSector == Centre && currentRow == Centre) {
        return Centre;
    }
    if (x >= -60 && x < 0) {
        // A fan that ends at 0 lies wholly in the left half.
        if (y >= -60 && y <= 0)
            return LeftHalf;
        if (y > 0 && y <= 60)
            return WholeFan;
    } else {
        if (y >= 0 && y <= 60)
            return RightHalf;
        if (y >= -60 && y < 0)
            return WholeFan;
    }
    return NoSector;
}

bool isSplitSector(int32_t model, bool lowFrequency, int32_t autoRangeFrequencyMode, uint8_t currentHeadSelection)
{
    if (model == models::R260 || model == models::R270 || model == models::ZephalR200)
        return !lowFrequency;
    if (model == models::R210) {
        if (autoRangeFrequencyMode >= 0 && autoRangeFrequencyMode <= 2)
            return !lowFrequency;
        if (autoRangeFrequencyMode == 3)
            return currentHeadSelection == 0;
    }
    return false;
}

BeamSpacingPlan beamSpacingPlan(int apertureDegrees, int16_t mode, double firstDegrees, double secondDegrees)
{
    const double halfAperture = apertureDegrees * 0.5 * RadiansPerDegree;
    const double lo = std::clamp(std::min(firstDegrees, secondDegrees) * RadiansPerDegree, -halfAperture, halfAperture);
    const double hi = std::clamp(std::max(firstDegrees, secondDegrees) * RadiansPerDegree, -halfAperture, halfAperture);

    BeamSpacingPlan plan;
    plan.row0 = {0, mode, lo, hi};
    // The fan's sector from its lower and upper edge, in either order given.
    // Without the whole-sector rule the handle does not read the stored state.
    plan.sector = sectorHandle(std::min(firstDegrees, secondDegrees), std::max(firstDegrees, secondDegrees), false,
                               NoSector, 0);
    switch (plan.sector) {
    case WholeFan: plan.sectorRows = {{LeftHalf, mode, lo, 0}, {RightHalf, mode, 0, hi}}; break;
    case LeftHalf:
    case Centre:
    case RightHalf: plan.sectorRows = {{plan.sector, mode, lo, hi}}; break;
    default: break;
    }
    return plan;
}

bool beamSpacingMarksTables(int32_t model)
{
    return (model >= models::R165 && model <= models::R130) || (model >= models::Zephal && model <= models::R210) ||
           model == models::ZephalR200;
}

} // namespace lmr::sector
