/*
 * Turns one text line into an altimeter or compass record. decodeKestrelLine checks length,
 * checksum and address, then passes the parsed sentence to altitude or attitude by its formatter.
 * Both demand an exact field count and test every field before they fill a record, so a line gives
 * a complete record or nothing.
 */
#include "core/KestrelLines.h"

#include "core/NmeaFields.h"
#include "core/NmeaSentence.h"
#include "core/RecordText.h"
#include "vqf/SensorDataRecords.h"

#include <cmath>

namespace echowright {

namespace {

constexpr char kTalker[] = "PKAH";
constexpr char kSourceName[] = "KA200/500 AHRS";
constexpr double kMaxRangeM = 10000.0;
constexpr double kMaxAngle = 100000.0;
constexpr double kDayMs = 86400000.0;

// A present, finite number within [low, high].
bool numberIn(std::string_view text, double low, double high, double& value)
{
    // readNumber can succeed on an empty field, hence the test of present. value is written only
    // on success.
    FieldValue field;
    if (!readNumber(text, field) || !field.present || !std::isfinite(field.value) || field.value < low ||
        field.value > high)
        return false;
    value = field.value;
    return true;
}

bool wholeIn(std::string_view text, double low, double high, double& value)
{
    // A decimal point is refused even when the number is whole, so "1.0" fails as a flag where "1"
    // passes.
    return numberIn(text, low, high, value) && value == std::floor(value) && text.find('.') == std::string_view::npos;
}

std::optional<DecodedItem> altitude(const NmeaSentence& s)
{
    if (s.fields.size() != 5 || (s.field(0) != "A" && s.field(0) != "B"))
        return std::nullopt;
    double range = 0, height = 0, valid = 0, time = 0;
    // kDayMs - 1 makes 86399999 the last time accepted; 86400000 would already be the next
    // midnight.
    if (!numberIn(s.field(1), 0.0, kMaxRangeM, range) || !numberIn(s.field(2), -kMaxRangeM, kMaxRangeM, height) ||
        !wholeIn(s.field(3), 0.0, 1.0, valid) || !wholeIn(s.field(4), 0.0, kDayMs - 1.0, time))
        return std::nullopt;
    VQF::AltimeterDataRecord record;
    record.channel = s.field(0)[0];
    record.rangeM = range;
    record.altitudeM = height;
    record.valid = static_cast<uint8_t>(valid);
    record.timeOfDayMs = static_cast<uint32_t>(time);
    copySlotText(record.sourceName, kSourceName);
    return toDecoded(Processor::DecodedAltimeterRecord, record);
}

std::optional<DecodedItem> attitude(const NmeaSentence& s)
{
    if (s.fields.size() != 4)
        return std::nullopt;
    double heading = 0, pitch = 0, roll = 0, flags = 0;
    // The heading may lie far outside one turn and is stored as sent, without wrapping.
    if (!numberIn(s.field(0), -kMaxAngle, kMaxAngle, heading) || !numberIn(s.field(1), -180.0, 180.0, pitch) ||
        !numberIn(s.field(2), -180.0, 180.0, roll) || !wholeIn(s.field(3), 0.0, 7.0, flags))
        return std::nullopt;
    VQF::CompassDataRecord record;
    record.heading = heading;
    record.pitch = pitch;
    record.roll = roll;
    record.statusFlags = static_cast<uint32_t>(flags);
    copySlotText(record.sourceName, kSourceName);
    return toDecoded(Processor::DecodedCompassRecord, record);
}

} // namespace

std::optional<DecodedItem> decodeKestrelLine(std::string_view line)
{
    if (line.size() > MaxKestrelLine)
        return std::nullopt;
    const auto sentence = parseSentence(line, nullptr, ChecksumRule::Required);
    // The address "PKAHA" has to arrive split into talker "PKAH" and formatter "A" for the
    // comparisons here to match.
    if (!sentence || sentence->talker != kTalker)
        return std::nullopt;
    if (sentence->formatter == "A")
        return altitude(*sentence);
    if (sentence->formatter == "H")
        return attitude(*sentence);
    return std::nullopt;
}

} // namespace echowright
