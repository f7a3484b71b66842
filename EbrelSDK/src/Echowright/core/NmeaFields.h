#pragma once
// Strict readers of NMEA field text. An empty field is "absent" (nullopt);
// a field that is present but malformed makes the reader fail, which the
// decoders turn into a refused sentence.

#include <optional>
#include <string_view>

namespace echowright {

struct FieldValue {
    bool present = false;
    double value = 0;
};

// Decimal number; false when the text is present and not a plain number.
bool readNumber(std::string_view text, FieldValue& out);
// "ddmm.mmmm" / "dddmm.mmmm" with its hemisphere letter, to signed degrees.
bool readLatitude(std::string_view text, std::string_view hemisphere, FieldValue& out);
bool readLongitude(std::string_view text, std::string_view hemisphere, FieldValue& out);
// "hhmmss.ss" to seconds of the day.
bool readTime(std::string_view text, FieldValue& out);
// "ddmmyy" to yyyymmdd (years 80-99 are 19xx).
bool readDate(std::string_view text, FieldValue& out);
// A number with a sign from an E/W letter (east positive).
bool readSignedByLetter(std::string_view number, std::string_view letter, FieldValue& out);
// A sentence's text between its start character and its "*hh" checksum,
// with the checksum checked when there is one; nullopt when the checksum is
// malformed or wrong, or missing and asked for.
std::optional<std::string_view> checkedSentenceBody(std::string_view line, bool verifyChecksum);

} // namespace echowright
