/*
 * Reads one line of compass or attitude text into an AttitudeLine, or refuses it whole.
 * decodeAttitudeLine() picks a decoder from the first one or two characters, and the tagged forms
 * share readTags(), which writes straight into the result through pointers. decodePsxn() starts
 * from a sentence that is already split. Both entry points finish with anglesInRange(), so an
 * angle outside its limits is not returned. Nothing is kept between calls.
 */
#include "core/AttitudeLines.h"

#include "core/NmeaFields.h"
#include "v4utils/HexText.h"

#include <cmath>
#include <cstdint>

namespace echowright {

namespace {

constexpr size_t kTss1Length = 25;
constexpr std::string_view kPsxnAttitude = "23";
constexpr size_t kPsxnAttitudeFields = 5;

// Where a tag's value goes; `hex` values (the TCM2 error code) are read as
// hexadecimal digits and only checked.
struct Tag {
    std::string_view name;
    // Points at an optional of the caller, which must outlive the readTags() call. Holding a value
    // also marks the tag as already seen, so the optionals must start empty.
    std::optional<double>* value;
    bool hex = false;
};

bool isNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+'; }
bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Both limits are inclusive, so a heading of 360.0 passes; NaN and infinities give nothing.
std::optional<double> bounded(double value, double low, double high)
{
    if (!std::isfinite(value) || value < low || value > high)
        return std::nullopt;
    return value;
}

// Tags followed by their values, each tag at most once; a value that is not
// a plain number, an unknown tag or a repeated one refuses the text.
bool readTags(std::string_view text, Tag* tags, size_t tagCount)
{
    // For "C123.4P1.5", tag C matches at 0, its value runs from 1 to 5, and tag P is looked for at
    // 6. Empty text succeeds with nothing set, so callers must test for the values they need.
    size_t at = 0;
    while (at < text.size()) {
        Tag* tag = nullptr;
        // The first match wins, which is unambiguous because no tag in either table is the
        // beginning of another.
        for (size_t i = 0; i < tagCount && !tag; ++i)
            if (text.substr(at, tags[i].name.size()) == tags[i].name)
                tag = &tags[i];
        if (!tag || tag->value->has_value())
            return false;
        at += tag->name.size();
        const size_t start = at;
        while (at < text.size() && (tag->hex ? isHexDigit(text[at]) : isNumberCharacter(text[at])))
            ++at;
        if (at == start)
            return false;
        // The 0.0 only marks the tag as seen, so that a second one is refused; the digits
        // themselves are not converted.
        if (tag->hex) {
            *tag->value = 0.0;
            continue;
        }
        FieldValue value;
        if (!readNumber(text.substr(start, at - start), value) || !value.present)
            return false;
        *tag->value = value.value;
    }
    return true;
}

// A missing angle passes. A failing one is emptied by the assignment inside the condition, so the
// line must be dropped when this returns false.
bool anglesInRange(AttitudeLine& line)
{
    if (line.heading && !(line.heading = bounded(*line.heading, 0.0, 360.0)))
        return false;
    if (line.pitch && !(line.pitch = bounded(*line.pitch, -180.0, 180.0)))
        return false;
    if (line.roll && !(line.roll = bounded(*line.roll, -180.0, 180.0)))
        return false;
    return true;
}

std::optional<AttitudeLine> decodeTcm2(std::string_view line, bool verifyChecksum)
{
    const std::optional<std::string_view> checked = checkedSentenceBody(line, verifyChecksum);
    if (!checked)
        return std::nullopt;
    std::string_view body = *checked;
    AttitudeLine result;
    // These take the values that are checked for form and then dropped; without them their tags
    // would count as unknown and refuse the line.
    std::optional<double> x, y, z, temperature, error;
    Tag tags[] = {{"C", &result.heading}, {"P", &result.pitch}, {"R", &result.roll}, {"X", &x},
                  {"Y", &y},              {"Z", &z},            {"T", &temperature}, {"E", &error, true}};
    if (!readTags(body, tags, std::size(tags)) || !result.heading)
        return std::nullopt;
    return result;
}

std::optional<AttitudeLine> decodeTagged(std::string_view line, AttitudeForm form)
{
    AttitudeLine result;
    result.form = form;
    const bool togs = form == AttitudeForm::Togs;
    Tag tags[] = {{togs ? "AH" : "H", &result.heading}, {togs ? "AP" : "P", &result.pitch},
                  {togs ? "AR" : "R", &result.roll}};
    if (!readTags(line, tags, std::size(tags)))
        return std::nullopt;
    // Pitch and roll come as a pair; the heading forms need their heading.
    if (result.pitch.has_value() != result.roll.has_value())
        return std::nullopt;
    // MicroTilt takes "P1.2R-0.5" and refuses a heading; the other two forms take "H90" or "AH90"
    // alone. "H90P1" has already failed the pair test above.
    if (form == AttitudeForm::MicroTilt ? (result.heading || !result.pitch) : !result.heading)
        return std::nullopt;
    return result;
}

// A sign character (' ' or '-') and four decimal digits, in hundredths.
std::optional<double> tss1Hundredths(std::string_view text)
{
    // "-0123" reads as 123 and gives -1.23. With the length fixed at five, the value stays within
    // 9999 and cannot overflow the int.
    if (text.size() != 5 || (text[0] != ' ' && text[0] != '-'))
        return std::nullopt;
    int value = 0;
    for (const char c : text.substr(1)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return (text[0] == '-' ? -value : value) / 100.0;
}

std::optional<AttitudeLine> decodeTss1(std::string_view line)
{
    // The exact length comes first because the fixed columns below rely on it: 1 to 6 hexadecimal,
    // 8 to 12 heave, 13 status, 14 to 18 roll, 20 to 24 pitch.
    if (line.size() != kTss1Length || line[7] != ' ' || line[19] != ' ')
        return std::nullopt;
    for (size_t i = 1; i < 7; ++i)
        if (!isHexDigit(line[i]))
            return std::nullopt;
    static constexpr std::string_view kStatusLetters = "UuGgHhFf";
    // Heave must be well formed, but its value is not kept.
    if (kStatusLetters.find(line[13]) == std::string_view::npos || !tss1Hundredths(line.substr(8, 5)))
        return std::nullopt;
    AttitudeLine result;
    result.form = AttitudeForm::Tss1;
    result.roll = tss1Hundredths(line.substr(14, 5));
    result.pitch = tss1Hundredths(line.substr(20, 5));
    if (!result.roll || !result.pitch)
        return std::nullopt;
    return result;
}

} // namespace

std::optional<AttitudeLine> decodeAttitudeLine(std::string_view line, bool verifyChecksum)
{
    std::optional<AttitudeLine> result;
    // The size tests guard the indexing, since an empty line may arrive. A line that matches no
    // branch leaves `result` empty and is refused below; "$HCC" is one of these and has its own
    // decoder, decodeHccLine().
    if (line.size() >= 2 && line[0] == '$' && line[1] == 'C')
        result = decodeTcm2(line, verifyChecksum);
    else if (!line.empty() && line[0] == ':')
        result = decodeTss1(line);
    else if (line.size() >= 2 && line[0] == 'A' && line[1] == 'H')
        result = decodeTagged(line, AttitudeForm::Togs);
    else if (!line.empty() && line[0] == 'H')
        result = decodeTagged(line, AttitudeForm::DigiLog);
    else if (!line.empty() && line[0] == 'P')
        result = decodeTagged(line, AttitudeForm::MicroTilt);
    if (!result || !anglesInRange(*result))
        return std::nullopt;
    return result;
}

std::optional<AttitudeLine> decodePsxn(const NmeaSentence& sentence)
{
    // This address is expected whole in `talker` with an empty formatter, unlike the sentences
    // split into a two-letter talker and a formatter.
    if (sentence.talker != "PSXN" || !sentence.formatter.empty() || sentence.fields.size() != kPsxnAttitudeFields ||
        sentence.field(0) != kPsxnAttitude)
        return std::nullopt;
    AttitudeLine result;
    result.form = AttitudeForm::Psxn;
    FieldValue roll, pitch, heading, heave;
    // An empty field reads as not present rather than as an error. Heave has to be readable, but
    // it is neither range-checked nor kept.
    if (!readNumber(sentence.field(1), roll) || !readNumber(sentence.field(2), pitch) ||
        !readNumber(sentence.field(3), heading) || !readNumber(sentence.field(4), heave))
        return std::nullopt;
    if (heading.present)
        result.heading = heading.value;
    if (roll.present != pitch.present)
        return std::nullopt;
    // Roll and pitch are known to be both present or both absent here, so testing one is enough.
    if (roll.present) {
        result.roll = roll.value;
        result.pitch = pitch.value;
    }
    if (!(result.heading || result.pitch) || !anglesInRange(result))
        return std::nullopt;
    return result;
}

} // namespace echowright
