/*
 * Turns the raw bytes of a subfield into numbers and S-57 names, and looks codes up in tables.
 * Binary values are read least significant byte first, and text numbers go through a bounded,
 * NUL-terminated copy so that the C parsers can be used. The parse functions write their output
 * only on success, while the two name decoders reset theirs first. Nothing here keeps state
 * between calls.
 */
#include "charts/iso8211/Iso8211Values.h"

#include "charts/iso8211/Iso8211Types.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

// Code 0 closes the table, so asking for 0 gives null, and a table without that entry would be
// read past its end.
const S57CodeEntry* findCode(const S57CodeEntry* table, int code)
{
    if (table == nullptr)
        return nullptr;
    for (const S57CodeEntry* entry = table; entry->code != 0; ++entry) {
        if (entry->code == code)
            return entry;
    }
    return nullptr;
}

std::string codeDescription(const S57CodeEntry* table, int code)
{
    const S57CodeEntry* entry = findCode(table, code);
    return entry ? entry->description : "";
}

namespace iso8211 {

// Bytes 0x34 0x12 give 0x1234, which is 4660. Bytes after the fourth are ignored, and empty input
// gives 0.
uint32_t unsignedBinary(std::string_view bytes)
{
    uint32_t value = 0;
    const size_t n = bytes.size() < 4 ? bytes.size() : 4;
    for (size_t i = 0; i < n; ++i)
        value |= uint32_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return value;
}

// Shorter values are sign-extended from the top bit of their last byte: 0xFE 0xFF reads as 0xFFFE,
// gets its upper 16 bits set and becomes -2. Four bytes need no extension, and a shift by 32 would
// be undefined.
int32_t signedBinary(std::string_view bytes)
{
    uint32_t value = unsignedBinary(bytes);
    if (bytes.size() > 0 && bytes.size() < 4 && (static_cast<unsigned char>(bytes.back()) & 0x80))
        value |= ~uint32_t(0) << (8 * bytes.size());
    return static_cast<int32_t>(value);
}

namespace {
// A NUL-terminated copy of a short text, or false when it is too long or empty.
bool copyNumber(std::string_view text, char (&out)[MaxNumberBytes + 1])
{
    if (text.empty() || text.size() > MaxNumberBytes)
        return false;
    text.copy(out, text.size());
    out[text.size()] = '\0';
    return true;
}
} // namespace

// strtoll sets errno but does not clear it, hence the reset. "12A" fails on the unread tail, and
// 2147483648 parses as long long but fails the range test.
bool parseInt(std::string_view text, int32_t& value)
{
    char buffer[MaxNumberBytes + 1];
    if (!copyNumber(text, buffer))
        return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(buffer, &end, 10);
    if (end == buffer || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

// Parsing as a signed long long lets "-1" be seen and refused, and still covers values up to
// 4294967295.
bool parseUInt(std::string_view text, uint32_t& value)
{
    char buffer[MaxNumberBytes + 1];
    if (!copyNumber(text, buffer))
        return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(buffer, &end, 10);
    if (end == buffer || *end != '\0' || errno != 0 || v < 0 || v > UINT32_MAX)
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

bool parseReal(std::string_view text, double& value)
{
    char buffer[MaxNumberBytes + 1];
    if (!copyNumber(text, buffer))
        return false;
    char* end = nullptr;
    const double v = std::strtod(buffer, &end);
    if (end == buffer || *end != '\0')
        return false;
    value = v;
    return true;
}

// The text form has 17 characters: FIDN is the ten from index 2, FIDS the five from index 12. Five
// digits can exceed 16 bits, so 70000 is refused before the cast would cut it.
bool decodeLongName(std::string_view bytes, Iso8211SubfieldType type, S57LongName& name)
{
    name = S57LongName();
    if (type == Iso8211SubfieldType::BitString && bytes.size() >= 8) {
        name.AGEN = static_cast<uint16_t>(unsignedBinary(bytes.substr(0, 2)));
        name.FIDN = unsignedBinary(bytes.substr(2, 4));
        name.FIDS = static_cast<uint16_t>(unsignedBinary(bytes.substr(6, 2)));
        return true;
    }
    if (type == Iso8211SubfieldType::Text && bytes.size() == 17) {
        uint32_t fidn = 0, fids = 0;
        if (!parseUInt(bytes.substr(2, 10), fidn) || !parseUInt(bytes.substr(12, 5), fids) || fids > 0xFFFF)
            return false;
        name.FIDN = fidn;
        name.FIDS = static_cast<uint16_t>(fids);
        return true;
    }
    return false;
}

// The first byte is RCNM and up to four more form RCID: 0x6E 0x01 0x00 0x00 0x00 gives RCNM 110
// and RCID 1.
bool decodeRecordName(std::string_view bytes, Iso8211SubfieldType type, S57RecordName& name)
{
    name = S57RecordName();
    if (type != Iso8211SubfieldType::BitString || bytes.size() < 2)
        return false;
    name.RCNM = static_cast<unsigned char>(bytes[0]);
    name.RCID = unsignedBinary(bytes.substr(1));
    return true;
}

} // namespace iso8211
