/*
 * Checks one line and splits it at the commas into talker, formatter and fields. Length, start
 * character, checksum form, characters, checksum value, field lengths and address are tested in
 * that order, and the first failure decides the reported reason. Fields are copied into strings,
 * so the result outlives the line.
 */
#include "core/NmeaSentence.h"

#include "v4utils/HexText.h"

namespace echowright {

namespace {

std::optional<NmeaSentence> fail(SentenceError reason, SentenceError* error)
{
    if (error)
        *error = reason;
    return std::nullopt;
}

} // namespace

std::optional<NmeaSentence> parseSentence(std::string_view line, SentenceError* error, ChecksumRule rule)
{
    if (error)
        *error = SentenceError::None;
    if (line.size() > MaxSentenceLength)
        return fail(SentenceError::Overlong, error);
    if (line.empty() || (line[0] != '$' && line[0] != '!'))
        return fail(SentenceError::NoStart, error);
    size_t star = line.rfind('*');
    const bool checksumPresent = star != std::string_view::npos;
    // Without a checksum the body runs to the end of the line; with one, exactly two characters
    // must follow the star.
    if (!checksumPresent && rule == ChecksumRule::NotVerified)
        star = line.size();
    else if (!checksumPresent || star + 3 != line.size())
        return fail(SentenceError::NoChecksum, error);
    // The 0 for a missing checksum only lets it pass the next test; it is not compared, since this
    // case arises under NotVerified alone.
    const std::optional<uint32_t> checksum =
        checksumPresent ? v4utils::hexTo(line.substr(star + 1, 2)) : std::optional<uint32_t>(0);
    if (!checksum)
        return fail(SentenceError::NoChecksum, error);
    unsigned sum = 0;
    for (size_t i = 1; i < star; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        // The search above found the last star, so an earlier one turns up here and is refused.
        // Control characters and bytes above ASCII fail too.
        if (c < 0x20 || c > 0x7E || c == '$' || c == '*')
            return fail(SentenceError::BadCharacter, error);
        sum ^= c;
    }
    if (rule == ChecksumRule::Required && sum != *checksum)
        return fail(SentenceError::BadChecksum, error);

    // The start character guarantees that star is at least 1, so the length cannot wrap below
    // zero.
    const std::string_view body = line.substr(1, star - 1);
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = body.find(',', start);
        const std::string_view part = body.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                       : comma - start);
        if (part.size() > MaxFieldLength)
            return fail(SentenceError::OverlongField, error);
        // Empty parts are kept so that field positions hold: "GPGGA,," gives the address and two
        // empty fields. An empty body still gives one part, so front() below is valid.
        parts.emplace_back(part);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }

    const std::string& address = parts.front();
    NmeaSentence sentence;
    // Tested before the five-character form, because "PABCD" fits both: it splits into "PABC" and
    // "D", not "PA" and "BCD".
    if (!address.empty() && address[0] == 'P' && address.size() >= 4) {
        sentence.talker = address.substr(0, 4);
        sentence.formatter = address.substr(4);
    } else if (address.size() == 5) {
        sentence.talker = address.substr(0, 2);
        sentence.formatter = address.substr(2);
    } else {
        return fail(SentenceError::BadAddress, error);
    }
    for (char c : address)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return fail(SentenceError::BadAddress, error);
    sentence.fields.assign(parts.begin() + 1, parts.end());
    return sentence;
}

} // namespace echowright
