/*
 * Converts between the metric values the program holds and the numbers shown in the imperial
 * system, and supplies the unit text that goes with them. One table, indexed by quantity kind,
 * gives both the texts and the factors, so its rows must stay in the order of units::QuantityKind.
 * Nothing is stored between calls.
 */
#include "application/units/Units.h"

namespace units {
namespace {

struct Conversion {
    const char* metricText;
    const char* imperialText;
    double toImperial;   // multiplied
    double toMetric;     // the double nearest to 1 / toImperial
};

// Lengths use 3.28083 where speeds use 3.28084 and accelerations 3.2808; the
// displayed figures of the instruments' panels follow these factors.
const Conversion table[] = {
    {"", "", 1.0, 1.0},
    {"m", "ft", 3.28083, 0.30480091927957254},
    {"\u00B0C", "\u00B0F", 1.8, 0.5555555555555556},
    {"m/s", "ft/s", 3.28084, 0.3047999902464003},
    {"m\u00B2", "ft\u00B2", 10.76391, 0.09290304359661128},
    {"m\u00B3", "ft\u00B3", 35.31467, 0.028316843963146193},
    {"mbar", "psia", 0.01450377, 68.9475908677537},
    {"\u00B0", "\u00B0", 1.0, 1.0},
    {"%", "%", 1.0, 1.0},
    {"kt", "kt", 1.0, 1.0},
    {"g/cm\u00B3", "lb/ft\u00B3", 62.42796, 0.01601846352179376},
    {"m/s\u00B2", "ft/s\u00B2", 3.2808, 0.30480370641307},
    {"mS/cm", "S/ft", 0.1, 10.0},   // conductivity has its own rule below
};

// Keeps the table index in bounds: 13 or -1 becomes none, whose row has factor 1 and empty texts.
// A kind added after conductivity needs this bound moved as well as a new row.
int clampKind(int kind) { return kind >= 0 && kind <= conductivity ? kind : none; }

} // namespace

double convertFromMetric(int system, int kind, double value)
{
    if (system != imperial)
        return value;
    switch (clampKind(kind)) {
    case temperature:
        // A factor alone cannot carry the offset: 100 gives 100 * 1.8 + 32 = 212.
        return value * 1.8 + 32.0;
    case conductivity:
        // 50 mS/cm is 5 S/m, which per foot is 5 / 3.28084, about 1.524 S/ft.
        return value * 0.1 / 3.28084;
    default:
        return value * table[clampKind(kind)].toImperial;
    }
}

double metricFromDisplay(int system, int kind, double value)
{
    if (system != imperial)
        return value;
    switch (clampKind(kind)) {
    case temperature:
        return (value - 32.0) * 0.5555555555555556;
    case conductivity:
        return value * 3.28084 / 0.1;
    default:
        return value * table[clampKind(kind)].toMetric;
    }
}

QString unitSuffixFor(int system, int kind)
{
    const Conversion& row = table[clampKind(kind)];
    return QString::fromUtf8(system == imperial ? row.imperialText : row.metricText);
}

} // namespace units
