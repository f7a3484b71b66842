/*
 * Turns typed vessel texts into stored marker values and back. readVesselEntry parses, converts to
 * metric, rounds and then clamps, so the ranges apply to stored units and not to the typed ones;
 * vesselText reverses the conversion for display.
 */
#include "devices/gps/panel/GpsPanelNumbers.h"

#include "application/units/Units.h"

#include <QString>

#include <clocale>
#include <cmath>
#include <cstdlib>

namespace gpspanel {

namespace {

constexpr std::size_t kLongestNumber = 32;

struct Range {
    double low;
    double high;
};

Range rangeOf(VesselField field)
{
    switch (field) {
    // In tenths of a metre, so 10 to 1500 means 1 m to 150 m.
    case VesselField::Length:
        return {10, 1500};
    case VesselField::Beam:
        return {10, 500};
    case VesselField::BowAngle:
        return {10, 170};
    case VesselField::AntennaX:
    case VesselField::AntennaY:
        return {-500, 500};
    }
    return {0, 0};
}

bool isLength(VesselField field) { return field != VesselField::BowAngle; }

} // namespace

bool parseStrictNumber(const std::string& text, double& value)
{
    // A refusal in these checks leaves value untouched.
    if (text.empty() || text.size() > kLongestNumber)
        return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    std::size_t digits = 0;
    std::size_t points = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    // Needs one digit at least: "-" and "." fail, while "5." and ".5" pass.
    if (digits == 0 || points > 1)
        return false;
    // Digits, one point and a sign only: the C locale's reading cannot differ from the text.
    value = QString::fromStdString(text).toDouble();
    return std::isfinite(value);
}

VesselEntry readVesselEntry(VesselField field, const std::string& text, int unitSystem)
{
    VesselEntry entry;
    double typed = 0.0;
    if (!parseStrictNumber(text, typed))
        return entry;
    entry.accepted = true;
    double value = typed;
    switch (field) {
    case VesselField::Length:
    case VesselField::Beam:
        // Cut to whole tenths, not rounded: 12.36 m gives 123.
        value = std::trunc(units::metricFromDisplay(unitSystem, units::length, typed) * 10.0);
        break;
    case VesselField::BowAngle:
        // Rounds to the nearest degree, halves upwards: 44.5 gives 45.
        value = std::floor(typed + 0.5);
        break;
    case VesselField::AntennaX:
    case VesselField::AntennaY:
        value = units::metricFromDisplay(unitSystem, units::length, typed);
        break;
    }
    const Range range = rangeOf(field);
    // The negated tests count a bound itself as held, and would send a NaN to the low end.
    if (!(value > range.low)) {
        value = range.low;
    } else if (!(value < range.high)) {
        value = range.high;
    }
    // Also true when the typed value is exactly a bound.
    entry.atBound = value == range.low || value == range.high;
    entry.stored = value;
    return entry;
}

std::string vesselText(VesselField field, double stored, int unitSystem)
{
    if (!isLength(field))
        return QString::number(static_cast<int>(stored)).toStdString();
    const double metres = (field == VesselField::Length || field == VesselField::Beam) ? stored / 10.0 : stored;
    // Six significant digits, without trailing zeros: a length stored as 123 shows 12.3 in metres.
    return QString::number(units::convertFromMetric(unitSystem, units::length, metres), 'g', 6).toStdString();
}

} // namespace gpspanel
