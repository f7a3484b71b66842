// The GPS panel's text fields: the strict number reading of the vessel
// edits (every field, metric and imperial), the icon names it accepts, and
// the latitude/longitude reading of the coordinate entries in each display
// form. The first byte chooses, the rest is the typed text.

#include "devices/gps/panel/GpsIconStore.h"
#include "devices/gps/panel/GpsPanelNumbers.h"
#include "widgets/dialogs/LatLongValidator.h"

#include <QString>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Looser than the parser: 1.2.3 passes here although the panel refuses it. It therefore serves one
// way, to catch accepted text that holds an exponent, a plus sign or a space.
bool plainNumberText(const std::string& text)
{
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    return !text.empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t choice = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (choice % 3) {
    case 0: {
        // Field and units come from separate parts of the byte, so all ten pairs can occur: 18
        // gives case 0, field 18 / 3 % 5 = 1 and units 18 / 15 % 2 = 1.
        const auto field = static_cast<gpspanel::VesselField>((choice / 3) % 5);
        const int units = (choice / 15) % 2;
        double value = 0.0;
        const bool plain = gpspanel::parseStrictNumber(text, value);
        if (plain && (!plainNumberText(text) || !std::isfinite(value)))
            std::abort();
        const gpspanel::VesselEntry entry = gpspanel::readVesselEntry(field, text, units);
        // An out-of-range number still counts as accepted and has to come back within the limits;
        // refusal is for text that is no plain number.
        if (entry.accepted != plain)
            std::abort();
        if (entry.accepted) {
            const bool antenna = field == gpspanel::VesselField::AntennaX || field == gpspanel::VesselField::AntennaY;
            const double low = antenna ? -500.0 : 10.0;
            const double high = field == gpspanel::VesselField::Length   ? 1500.0
                                : field == gpspanel::VesselField::Beam   ? 500.0
                                : field == gpspanel::VesselField::BowAngle ? 170.0
                                                                         : 500.0;
            // Negated as a whole so that a NaN, which fails both comparisons, aborts as well.
            if (!(entry.stored >= low && entry.stored <= high))
                std::abort();
            if (gpspanel::vesselText(field, entry.stored, units).empty())
                std::abort();
        }
        return 0;
    }
    case 1: {
        const QString name = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
        // Judges accepted names only, so a stricter rule for names would still pass here.
        if (gpspanel::acceptableIconName(name) &&
            (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QStringLiteral(".."))))
            std::abort();
        return 0;
    }
    default: {
        const QString entry = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
        double value = 0.0;
        // A false return leaves value unjudged, and infinity is not tested here, unlike in case 0.
        if (parseLatLongString(value, entry, (choice / 3) % 3) && std::isnan(value))
            std::abort();
        return 0;
    }
    }
}
