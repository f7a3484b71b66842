#pragma once
// The numbers typed into the GPS panel's vessel edits: read strictly (an
// optional minus sign, digits and at most one point, nothing else), turned
// from the display unit into what the marker stores, and held to each
// field's range. Texts such as "1.2.3", "-" or "1e3" are refused, and the
// panel shows the stored value again.

#include <string>

namespace gpspanel {

enum class VesselField { Length, Beam, BowAngle, AntennaX, AntennaY };

// True when `text` is a plain decimal number; `value` is then its value.
bool parseStrictNumber(const std::string& text, double& value);

struct VesselEntry {
    bool accepted = false;
    double stored = 0.0;    // tenths of a metre (length, beam), degrees, or metres (antenna)
    bool atBound = false;   // the value was held to one end of the range
};

// `unitSystem` 1 reads lengths in feet, any other value in metres.
VesselEntry readVesselEntry(VesselField field, const std::string& text, int unitSystem);
// The text an edit shows for a stored value.
std::string vesselText(VesselField field, double stored, int unitSystem);

} // namespace gpspanel
