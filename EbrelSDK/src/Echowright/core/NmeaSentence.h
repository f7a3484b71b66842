#pragma once
// One NMEA 0183 sentence checked and split: "$TTSSS,f1,f2*HH". Lines that
// do not pass are refused with the reason.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace echowright {

constexpr size_t MaxSentenceLength = 160;   // longer than the standard's 82 for proprietary sentences
constexpr size_t MaxFieldLength = 64;

enum class SentenceError { None, NoStart, NoChecksum, BadChecksum, Overlong, OverlongField, BadAddress, BadCharacter };

struct NmeaSentence {
    std::string talker;      // "GP", "HE", ... ("P" plus maker for proprietary sentences)
    std::string formatter;   // "GGA", ...
    std::vector<std::string> fields;   // after the address field

    // Field i, or an empty view when the sentence has fewer fields.
    std::string_view field(size_t i) const { return i < fields.size() ? std::string_view(fields[i]) : std::string_view(); }
};

// Required: every sentence carries a checksum that matches. NotVerified:
// a sensor set up to skip the check may send sentences without one, and a
// checksum present is taken off unread.
enum class ChecksumRule { Required, NotVerified };

// The line without its line end.
std::optional<NmeaSentence> parseSentence(std::string_view line, SentenceError* error = nullptr,
                                          ChecksumRule rule = ChecksumRule::Required);

} // namespace echowright
