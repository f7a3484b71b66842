/*
 * Looks for a filled depth field in the order metres, feet, fathoms and scales the first one found
 * to metres; a fault in that field refuses the sentence instead of trying the next unit.
 */
#include "core/DepthUnits.h"

namespace echowright {

namespace {
constexpr double MetresPerFoot = 0.3048;
constexpr double MetresPerFathom = 1.8288;
} // namespace

bool readDepthInUnits(const NmeaSentence& s, double& metres)
{
    const struct { size_t field; const char* unit; double scale; } units[] = {
        {2, "M", 1.0}, {0, "f", MetresPerFoot}, {4, "F", MetresPerFathom}};
    for (const auto& unit : units) {
        FieldValue value;
        if (!readNumber(s.field(unit.field), value))
            return false;
        if (!value.present)
            continue;
        if (s.field(unit.field + 1) != unit.unit || value.value < 0)
            return false;
        // With the metres field empty, 10 feet give 10 * 0.3048 = 3.048 m.
        metres = value.value * unit.scale;
        return true;
    }
    return false;
}

} // namespace echowright
