#include "strategies/RollAngleTable.h"

#include <cmath>

namespace lmr {

std::vector<float> rollAngleTable(uint32_t beamCount)
{
    std::vector<float> angles;
    if (beamCount < 2)
        return angles;
    angles.reserve(beamCount);
    const double edge = std::tan(65.0 * M_PI / 180.0);
    const double span = static_cast<double>(beamCount - 1);
    for (uint32_t k = 0; k < beamCount; ++k)
        angles.push_back(static_cast<float>(std::atan(edge * (2.0 * k - span) / span)));
    return angles;
}

} // namespace lmr
