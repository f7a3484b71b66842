/*
 * Reads the heading sentences into one set of fields with valid bits, then reduces those fields to
 * a single angle. decodeHeading picks the layout by formatter and sets a bit for each value it
 * found; headingDegrees relies on those bits to choose between the true and the magnetic heading.
 */
#include "core/HeadingDecoder.h"

#include "core/NmeaFields.h"

#include <cmath>

namespace echowright {

namespace {

bool readHeading(std::string_view text, FieldValue& out)
{
    // An empty field succeeds here with present false, so the caller must test present as well.
    return readNumber(text, out) && (!out.present || (out.value >= 0 && out.value <= 360));
}

} // namespace

bool isHeadingSentence(std::string_view formatter)
{
    return formatter == "HDT" || formatter == "HDG" || formatter == "HDM" || formatter == "THS";
}

std::optional<HeadingFields> decodeHeading(const NmeaSentence& s)
{
    HeadingFields item;
    FieldValue heading;
    if (!readHeading(s.field(0), heading) || !heading.present)
        return std::nullopt;
    if (s.formatter == "HDT") {
        if (s.field(1) != "T")
            return std::nullopt;
        item.headingTrueDeg = heading.value;
        item.valid |= ValidHeadingTrue;
    } else if (s.formatter == "HDM") {
        if (s.field(1) != "M")
            return std::nullopt;
        item.headingMagneticDeg = heading.value;
        item.valid |= ValidHeadingMagnetic;
    } else if (s.formatter == "THS") {
        const std::string_view mode = s.field(1);
        if (mode.size() != 1 || std::string_view("AEMSV").find(mode[0]) == std::string_view::npos)
            return std::nullopt;
        if (mode[0] == 'V')
            return std::nullopt;   // not valid: nothing to hand on
        item.headingTrueDeg = heading.value;
        item.valid |= ValidHeadingTrue;
    } else {
        // Any formatter not matched above is read with the HDG layout. Deviation and variation may
        // be empty, but a malformed one drops the whole sentence.
        FieldValue deviation, variation;
        if (!readSignedByLetter(s.field(1), s.field(2), deviation) || !readSignedByLetter(s.field(3), s.field(4), variation))
            return std::nullopt;
        item.headingMagneticDeg = heading.value;
        item.valid |= ValidHeadingMagnetic;
        if (deviation.present) {
            item.deviationDeg = deviation.value;
            item.valid |= ValidDeviation;
        }
        if (variation.present) {
            item.variationDeg = variation.value;
            item.valid |= ValidVariation;
        }
    }
    return item;
}

double headingDegrees(const HeadingFields& heading, double variationDeg)
{
    double degrees = heading.headingTrueDeg;
    if (!(heading.valid & ValidHeadingTrue)) {
        // The sentence's own variation is not used here. Magnetic 358 with variationDeg 5 and
        // deviation -1 gives 362, which wraps to 2.
        degrees = heading.headingMagneticDeg + variationDeg;
        if (heading.valid & ValidDeviation)
            degrees += heading.deviationDeg;
    }
    const double wrapped = std::fmod(degrees, 360.0);
    // fmod keeps the sign of its argument, so -10 stays -10 and needs the added turn to become
    // 350.
    return wrapped < 0 ? wrapped + 360.0 : wrapped;
}

} // namespace echowright
