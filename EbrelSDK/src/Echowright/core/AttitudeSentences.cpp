/*
 * Recognises a split sentence by its address and field count and turns it into an AttitudeLine
 * with checked angles. Sentences with plain signed numbers go through anglesOf(), which takes
 * heading, pitch and roll in that order whatever order the sentence has. Those with sense letters
 * go through trimAndRoll(). HCC is read from the raw line instead, in decodeHccLine(), and no
 * state is kept.
 */
#include "core/AttitudeSentences.h"

#include "core/NmeaFields.h"
#include "v4utils/HexText.h"

#include <cmath>

namespace echowright {

namespace {

constexpr double kMaxHeave = 100.0;
constexpr std::string_view kHccStart = "$HCC,";

// An absent value passes, so callers that need one must test `present` themselves.
bool within(const FieldValue& value, double low, double high)
{
    return !value.present || (std::isfinite(value.value) && value.value >= low && value.value <= high);
}

// Heading, pitch and roll fields as AttitudeSentences.h allows them.
std::optional<AttitudeLine> anglesOf(AttitudeForm form, std::string_view headingText, std::string_view pitchText,
                                     std::string_view rollText)
{
    FieldValue heading, pitch, roll;
    if (!readNumber(headingText, heading) || !readNumber(pitchText, pitch) || !readNumber(rollText, roll))
        return std::nullopt;
    // Once pitch and roll are known to come together, the second test refuses a sentence with no
    // angle at all. A heading alone passes; a pitch without its roll does not.
    if (pitch.present != roll.present || (!heading.present && !pitch.present))
        return std::nullopt;
    if (!within(heading, 0.0, 360.0) || !within(pitch, -180.0, 180.0) || !within(roll, -180.0, 180.0))
        return std::nullopt;
    AttitudeLine line;
    line.form = form;
    if (heading.present)
        line.heading = heading.value;
    if (pitch.present) {
        line.pitch = pitch.value;
        line.roll = roll.value;
    }
    return line;
}

// An unsigned angle with its sense letter: `positive` or `negative`.
std::optional<double> sensedAngle(std::string_view number, std::string_view letter, char positive, char negative)
{
    // The sign lives in the letter alone: "2.5" with the negative letter gives -2.5, while "-2.5"
    // is refused with either.
    FieldValue value;
    if (!readNumber(number, value) || !value.present || !std::isfinite(value.value) || value.value < 0.0 ||
        value.value > 180.0 || letter.size() != 1)
        return std::nullopt;
    if (letter[0] == positive)
        return value.value;
    if (letter[0] == negative)
        return -value.value;
    return std::nullopt;
}

bool heaveValid(std::string_view text)
{
    // Empty text counts as valid here; the TRH branch adds its own test because it requires a
    // heave.
    FieldValue heave;
    return readNumber(text, heave) && within(heave, -kMaxHeave, kMaxHeave);
}

std::optional<AttitudeLine> trimAndRoll(const NmeaSentence& s, AttitudeForm form)
{
    const auto pitch = sensedAngle(s.field(0), s.field(1), 'M', 'P');
    const auto roll = sensedAngle(s.field(2), s.field(3), 'T', 'B');
    if (!pitch || !roll)
        return std::nullopt;
    AttitudeLine line;
    line.form = form;
    line.pitch = pitch;
    line.roll = roll;
    return line;
}

} // namespace

std::optional<AttitudeLine> decodeAttitudeSentence(const NmeaSentence& s)
{
    const std::string address = s.talker + s.formatter;
    const size_t fields = s.fields.size();
    const std::string_view formatter = address.size() == 5 ? std::string_view(address).substr(2) : std::string_view();
    if (address == "POSII" && fields == 3)
        return anglesOf(AttitudeForm::Posii, s.field(0), s.field(1), s.field(2));
    if (address == "PSMCS" && fields == 3) {
        if (!heaveValid(s.field(2)))
            return std::nullopt;
        // Roll is the first field of this sentence and pitch the second. Both have the same range,
        // so a swap of the two would pass the checks unnoticed.
        auto line = anglesOf(AttitudeForm::Psmcs, {}, s.field(1), s.field(0));
        return line && line->pitch ? line : std::nullopt;
    }
    if (address == "PSMCD" && fields == 4)
        return heaveValid(s.field(2)) ? anglesOf(AttitudeForm::Psmcd, s.field(3), s.field(1), s.field(0))
                                      : std::nullopt;
    if (formatter == "TRO" && fields == 4)
        return trimAndRoll(s, AttitudeForm::Tro);
    if (formatter == "TRH" && fields == 5)
        return heaveValid(s.field(4)) && !s.field(4).empty() ? trimAndRoll(s, AttitudeForm::Trh) : std::nullopt;
    if (formatter == "RND" && fields == 3)
        return anglesOf(AttitudeForm::Rnd, s.field(0), s.field(1), s.field(2));
    if (formatter == "DID" && fields == 3)
        return anglesOf(AttitudeForm::Did, s.field(2), s.field(0), s.field(1));
    return std::nullopt;
}

std::optional<AttitudeLine> decodeHccLine(std::string_view line, bool verifyChecksum)
{
    // This takes a raw line rather than a split sentence, so the limits on line and field length
    // are applied by hand.
    if (line.substr(0, kHccStart.size()) != kHccStart || line.size() > MaxSentenceLength)
        return std::nullopt;
    const std::optional<std::string_view> checked = checkedSentenceBody(line, verifyChecksum);
    if (!checked)
        return std::nullopt;
    std::string_view body = *checked;
    // kHccStart counts the '$' that the checked body no longer has, so one less than its size
    // skips "HCC,".
    const std::string_view heading = body.substr(kHccStart.size() - 1);
    // A comma would mean a second field, and this sentence has exactly one.
    if (heading.size() > MaxFieldLength || heading.find(',') != std::string_view::npos)
        return std::nullopt;
    FieldValue value;
    if (!readNumber(heading, value) || !value.present || !within(value, 0.0, 360.0))
        return std::nullopt;
    AttitudeLine result;
    result.form = AttitudeForm::Hcc;
    result.heading = value.value;
    return result;
}

} // namespace echowright
