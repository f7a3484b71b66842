/*
 * Translates between altimeter settings in memory and the text lines of the unit's protocol. A
 * line is '$', a comma-separated body, '*' and a two-digit XOR checksum. A table of key, byte
 * offset and kind drives both directions of the configuration: encodeConfiguration() walks it to
 * write key=value pairs, and decodeConfiguration() looks keys up in it. Incoming lines go through
 * framedBody() and splitFields() before their fields are decoded. Both return views, so the
 * received line must outlive whatever was cut from it.
 */
#include "core/AltimeterDialect.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace echowright::altimeter {

namespace {

using Processor::AltimeterChannelConfig;
using Processor::AltimeterConfig;
using Processor::AltimeterMK2Config;

// The kind decides how many bytes are read or written at an offset: four for U32 and I32, one for
// Flag, a double for Real and a whole text slot for Text.
enum class Kind { U32, I32, Flag, Real, Text };

// Ties a protocol key to a place in AltimeterConfig, counted from the start of the outer struct.
// The kind must match the member's real type and size, since the access goes through raw bytes and
// the compiler can't check it.
struct Field {
    std::string name;
    size_t offset;
    Kind kind;
};

// A Text member must have room for all 24 bytes, because a write clears the whole slot. 23 bytes
// are left for text and one for the closing zero.
constexpr size_t kTextSlot = 24;
constexpr size_t kMk2 = offsetof(AltimeterConfig, mk2);

#define TOP(key, member, kind) Field{key, offsetof(AltimeterConfig, member), Kind::kind}
#define MK2(key, member, kind) Field{key, kMk2 + offsetof(AltimeterMK2Config, member), Kind::kind}

// The order of entries is the order of the pairs in an encoded configuration. To add a setting,
// add one entry here; encoding and decoding both follow.
std::vector<Field> makeTable()
{
    std::vector<Field> table = {
        TOP("mode", mode, U32), TOP("autoint", autoInterrogate, Flag), TOP("irate", interrogateRate, I32),
        TOP("usevos", useManualVos, Flag), TOP("vos", manualVos, Real), TOP("msgtype", messageType, U32),
        TOP("cksum", verifyChecksum, Flag), TOP("name", name, Text),
        MK2("chan", activeChannel, U32), MK2("phy", phyMode, U32), MK2("fmt", outputFormat, U32),
        MK2("node", asciiNode, U32), MK2("term", rs485Termination, Flag), MK2("baud", uartBaud, U32),
        MK2("parity", uartParity, U32), MK2("stop", uartStopBits, U32), MK2("ttl", ttlTriggerMode, U32),
        MK2("scan", scanDataEnabled, Flag), MK2("aout", analogOutputEnabled, Flag),
        MK2("arange", analogRangeScale, I32), MK2("avolt", analogVoltageScale, U32),
        MK2("interval", interrogateInterval, U32), MK2("start", startRange, U32), MK2("end", endRange, U32),
        MK2("lockout", lockoutPeriod, U32), MK2("fish", fishFilter, Flag), MK2("optrange", optimiseForRange, Flag),
        MK2("bins", binCount, U32), MK2("scanfmt", scanDataFormat, U32), MK2("maxne", maxNoEcho, Flag),
        MK2("peak", peakDetect, Flag), MK2("incl", inclinationEnabled, Flag), MK2("slant", slantCorrection, Flag),
        MK2("info", infoText, Text), MK2("fw0", firmwareVersion[0], U32), MK2("fw1", firmwareVersion[1], U32),
        MK2("fw2", firmwareVersion[2], U32), MK2("sv0", secondVersion[0], U32), MK2("sv1", secondVersion[1], U32),
        MK2("dsp", dspRevision, Text), MK2("soap", soapRevision, Text), MK2("serial", serialNumber, Text),
        MK2("cal", isCalibrated, Flag), MK2("calq0", calQuality[0], U32), MK2("calq1", calQuality[1], U32),
        MK2("calv0", calValue[0], U32), MK2("calv1", calValue[1], U32),
    };
    struct ChannelField {
        const char* key;
        size_t offset;
        Kind kind;
    };
// The offset counts from the start of one channel; the loop below adds the position of the channel
// itself.
#define CH(key, member, kind) ChannelField{key, offsetof(AltimeterChannelConfig, member), Kind::kind}
    const ChannelField channelFields[] = {
        CH("sf", startFreq, I32),      CH("ef", endFreq, I32),          CH("pl", pulseLength, I32),
        CH("dc", dutyCycle, I32),      CH("fsf", filterStartFreq, I32), CH("fef", filterEndFreq, I32),
        CH("fl", filterLength, I32),   CH("fas", filterAlphaShading, I32), CH("roa", rssiOffsetA, I32),
        CH("rob", rssiOffsetB, I32),   CH("rga", rssiGainA, I32),       CH("rgb", rssiGainB, I32),
        CH("thr", threshold, I32),     CH("rdw", rxDetWidth, I32),      CH("rdo", rxDetOffset, I32),
        CH("rdt", rxDetTimeout, I32),  CH("tvg", tvgSlope, I32),        CH("mac", macBlocks, I32),
        CH("agcmin", agcMin, I32),     CH("agcmax", agcMax, I32),       CH("agcsp", agcSetpoint, I32),
        CH("agcg", agcGain, I32),      CH("agcmtd", agcMinTxDuty, I32), CH("agc", agcEnabled, Flag),
        CH("adc", autoDutyCycle, Flag), CH("atvg", autoTvg, Flag),
    };
#undef CH
    // Adds the channel settings once per channel with a prefix, so "sf" becomes "c0.sf" and
    // "c1.sf". The second lies one sizeof(AltimeterChannelConfig) further on.
    for (size_t channel = 0; channel < 2; ++channel)
        for (const ChannelField& f : channelFields)
            table.push_back({"c" + std::to_string(channel) + "." + f.key,
                             kMk2 + offsetof(AltimeterMK2Config, channel) + channel * sizeof(AltimeterChannelConfig) +
                                 f.offset,
                             f.kind});
    return table;
}

#undef TOP
#undef MK2

const std::vector<Field>& table()
{
    // Built on the first call and shared from then on; the language makes this initialisation
    // happen once even when threads race to it.
    static const std::vector<Field> fields = makeTable();
    return fields;
}

// XOR over the body without '$' and '*'. For "AB" it is 0x41 ^ 0x42 = 0x03, and for an empty body
// 0.
uint8_t checksumOf(std::string_view body)
{
    uint8_t sum = 0;
    for (char c : body)
        sum ^= static_cast<uint8_t>(c);
    return sum;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// '=' yields -1 like any foreign character, so decodeScan() has to deal with padding before it
// calls this.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Characters that would break the line's framing travel as %XX.
bool needsEscape(unsigned char c) { return c <= 0x20 || c >= 0x7F || std::strchr(",*=$%", c) != nullptr; }

// Stops at the first zero or after 24 bytes, so a slot without a closing zero isn't read past its
// end. Bytes outside printable ASCII are escaped one by one: a UTF-8 "é" travels as %C3%A9.
std::string escapeText(const char* slot)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < kTextSlot && slot[i]; ++i) {
        // Must be unsigned: with a signed char, a byte such as 0xC3 would give a negative index
        // into the digits.
        const auto c = static_cast<unsigned char>(slot[i]);
        if (needsEscape(c)) {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Bytes of `text` that fit a slot of `room` bytes without splitting a UTF-8 character.
size_t wholeCharacters(const char* text, size_t length, size_t room)
{
    if (length <= room)
        return length;
    // Starts at the first byte that no longer fits. With room for 23 bytes and a two-byte
    // character at 22 and 23, byte 23 is a continuation byte, so the cut moves back to 22.
    size_t keep = room;
    // Back to the start of the character the cut would split.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
        --keep;
    return keep;
}

// Decodes into a buffer of its own and touches the slot after the whole text has proved valid, so
// a false return leaves the old text in place. `cut` is only ever raised here, which lets one flag
// gather the result over several fields.
bool unescapeText(std::string_view text, char* slot, bool& cut)
{
    char decoded[kTextSlot * 4] = {};
    size_t used = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Two more characters must follow the percent sign: "%4" at the end of a text is
            // refused.
            if (i + 2 >= text.size())
                return false;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        if (used + 1 >= sizeof decoded)
            return false;   // far beyond any text the unit keeps
        decoded[used++] = c;
    }
    // The slot keeps its terminating zero: a longer text is cut to whole characters.
    const size_t kept = wholeCharacters(decoded, used, kTextSlot - 1);
    cut = cut || kept < used;
    // The whole slot is cleared first, so no tail of a longer earlier text stays behind the new
    // one and the closing zero is there.
    std::memset(slot, 0, kTextSlot);
    std::memcpy(slot, decoded, kept);
    return true;
}

std::string formatField(const Field& field, const uint8_t* base)
{
    const uint8_t* at = base + field.offset;
    switch (field.kind) {
    case Kind::U32: {
        uint32_t v = 0;
        // Copied instead of read through a cast pointer, which keeps the access valid for any
        // alignment and object type.
        std::memcpy(&v, at, sizeof v);
        return std::to_string(v);
    }
    case Kind::I32: {
        int32_t v = 0;
        std::memcpy(&v, at, sizeof v);
        return std::to_string(v);
    }
    case Kind::Flag: return *at ? "1" : "0";
    case Kind::Real: {
        double v = 0;
        std::memcpy(&v, at, sizeof v);
        // Fixed, two decimals, a point whatever the locale; huge values are not speeds of sound.
        char text[48];
        // Infinities, NaN and magnitudes from 1e12 are written as 0.00. The limit also keeps the
        // fixed notation far below the 48 characters of the buffer.
        const double shown = std::isfinite(v) && std::fabs(v) < 1e12 ? v : 0.0;
        const auto written = std::to_chars(text, text + sizeof text, shown, std::chars_format::fixed, 2);
        return std::string(text, written.ptr);
    }
    case Kind::Text: return escapeText(reinterpret_cast<const char*>(at));
    }
    return {};
}

// Parses first and stores afterwards, so a refused value leaves its member unchanged.
bool applyField(const Field& field, std::string_view value, uint8_t* base, bool& cut)
{
    uint8_t* at = base + field.offset;
    switch (field.kind) {
    case Kind::U32: {
        uint64_t v = 0;
        if (!parseUnsigned(value, UINT32_MAX, v))
            return false;
        const auto narrow = static_cast<uint32_t>(v);
        std::memcpy(at, &narrow, sizeof narrow);
        return true;
    }
    case Kind::I32: {
        int64_t v = 0;
        if (!parseSigned(value, INT32_MIN, INT32_MAX, v))
            return false;
        const auto narrow = static_cast<int32_t>(v);
        std::memcpy(at, &narrow, sizeof narrow);
        return true;
    }
    case Kind::Flag:
        // Exactly "0" or "1" is accepted; "01", "true" and an empty value fail.
        if (value != "0" && value != "1")
            return false;
        *at = value == "1" ? 1 : 0;
        return true;
    case Kind::Real: {
        double v = 0;
        if (!parseDecimal(value, v))
            return false;
        std::memcpy(at, &v, sizeof v);
        return true;
    }
    case Kind::Text: return unescapeText(value, reinterpret_cast<char*>(at), cut);
    }
    return false;
}

} // namespace

std::string frameLine(std::string_view body)
{
    // Holds the star, two digits, CR, LF and the closing zero, six bytes in all.
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", checksumOf(body));
    std::string line;
    line.reserve(body.size() + 6);
    line += '$';
    line += body;
    line += tail;
    return line;
}

// Expects a line whose CR and LF have already been removed, because the star is looked for three
// places from the end. The shortest valid line is "$*00", with an empty body and checksum 0. The
// result is a view into `line`.
std::optional<std::string_view> framedBody(std::string_view line)
{
    if (line.size() < 4 || line.front() != '$' || line[line.size() - 3] != '*')
        return std::nullopt;
    const std::string_view body = line.substr(1, line.size() - 4);
    const int high = hexValue(line[line.size() - 2]);
    const int low = hexValue(line[line.size() - 1]);
    if (high < 0 || low < 0 || checksumOf(body) != high * 16 + low)
        return std::nullopt;
    // A further '$' or '*' inside the body is refused even if the checksum fits. Text values can't
    // need one, as escapeText() writes both as %XX.
    if (body.find_first_of("$*") != std::string_view::npos)
        return std::nullopt;
    return body;
}

// Empty fields are kept: "a,,b" gives three, and an empty body gives one empty field, so the
// result is never empty.
std::vector<std::string_view> splitFields(std::string_view body)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = body.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(body.substr(start));
            return fields;
        }
        fields.push_back(body.substr(start, comma - start));
        start = comma + 1;
    }
}

std::string commandLine(std::string_view verb) { return frameLine("HVCMD," + std::string(verb)); }

std::string endRangeLine(uint32_t endRangeMm) { return frameLine("HVRNG," + std::to_string(endRangeMm)); }

std::string peakDetectLine(bool peakDetect) { return frameLine(peakDetect ? "HVPKD,1" : "HVPKD,0"); }

// Size is written in decimal and the sum as four hex digits, so a sum of 0x2A appears as 002A.
std::string firmwareStartLine(uint8_t type, uint32_t size, uint16_t sum)
{
    char sumText[8];
    std::snprintf(sumText, sizeof sumText, "%04X", static_cast<unsigned>(sum));
    return frameLine("HVFWU," + std::to_string(type) + "," + std::to_string(size) + "," + sumText);
}

// Offset in decimal, then two hex digits per byte without separators: offset 256 with bytes 0A and
// FF gives the body "HVFWD,256,0AFF".
std::string firmwareDataLine(uint32_t offset, const uint8_t* bytes, size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string body = "HVFWD," + std::to_string(offset) + ",";
    for (size_t i = 0; i < count; ++i) {
        body += digits[bytes[i] >> 4];
        body += digits[bytes[i] & 0xF];
    }
    return frameLine(body);
}

std::string configurationLine(const Processor::AltimeterConfig& config)
{
    return frameLine("HVSET," + encodeConfiguration(config));
}

// Writes all table entries, whatever their value, as pairs such as "mode=0,autoint=1". Commas and
// equals signs inside texts are escaped, so the result can be split again without ambiguity.
std::string encodeConfiguration(const Processor::AltimeterConfig& config)
{
    const auto* base = reinterpret_cast<const uint8_t*>(&config);
    std::string out;
    for (const Field& field : table()) {
        if (!out.empty())
            out += ',';
        out += field.name;
        out += '=';
        out += formatField(field, base);
    }
    return out;
}

// Applies the pairs in order onto the given configuration. Members without a pair keep their
// value, unknown keys are skipped, and of a repeated key the last one counts. On a false return
// the pairs before the bad one are already stored and textCut is not written, so a caller that
// needs all or nothing should decode into a copy.
bool decodeConfiguration(const std::vector<std::string_view>& fields, Processor::AltimeterConfig& config, bool* textCut)
{
    bool cut = false;
    auto* base = reinterpret_cast<uint8_t*>(&config);
    for (std::string_view entry : fields) {
        // An entry without '=' fails the whole call, and that includes the empty field a trailing
        // comma produces.
        const size_t equals = entry.find('=');
        if (equals == std::string_view::npos)
            return false;
        const std::string_view key = entry.substr(0, equals);
        const std::string_view value = entry.substr(equals + 1);
        for (const Field& field : table()) {
            if (field.name != key)
                continue;
            if (!applyField(field, value, base, cut))
                return false;
            break;
        }
    }
    if (textCut)
        *textCut = cut;
    return true;
}

// Decodes exactly `count` bytes from hex ('A') or base64 ('B'). The text length must fit the
// count, and a failure midway can leave the first bytes of `out` overwritten.
bool decodeScan(char encoding, std::string_view text, uint32_t count, uint8_t* out, uint32_t capacity)
{
    if (count > capacity)
        return false;
    if (encoding == 'A') {
        // The ull factor makes the product 64 bits wide, so doubling a large count can't wrap and
        // match a short text.
        if (text.size() != 2ull * count)
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            const int high = hexValue(text[2 * i]);
            const int low = hexValue(text[2 * i + 1]);
            if (high < 0 || low < 0)
                return false;
            out[i] = static_cast<uint8_t>(high * 16 + low);
        }
        return true;
    }
    // The base64 length is rounded up to whole groups: 5 bytes need (5 + 2) / 3 = 2 groups, which
    // is 8 characters with one '=' at the end.
    if (encoding != 'B')
        return false;
    // Padded base64: four characters per three bytes.
    if (text.size() != 4ull * ((count + 2) / 3))
        return false;
    uint32_t written = 0;
    for (size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding is valid in the last group alone, and there at the third or fourth place.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                v[k] = 0;
                ++padding;
                continue;
            }
            // Once a '=' has been seen, no ordinary character may follow, so a last group like
            // "AB=C" is refused.
            if (padding)
                return false;
            v[k] = base64Value(c);
            if (v[k] < 0)
                return false;
        }
        // Joins four 6-bit values into 24 bits: "TWFu" is 19, 22, 5 and 46, which makes 0x4D616E,
        // the bytes of "Man".
        const uint32_t triple = (static_cast<uint32_t>(v[0]) << 18) | (static_cast<uint32_t>(v[1]) << 12) |
                                (static_cast<uint32_t>(v[2]) << 6) | static_cast<uint32_t>(v[3]);
        const uint8_t bytes[3] = {static_cast<uint8_t>(triple >> 16), static_cast<uint8_t>(triple >> 8),
                                  static_cast<uint8_t>(triple)};
        // Each '=' drops one byte from the end of the group.
        for (int k = 0; k < 3 - padding; ++k) {
            // The length check can't tell 1, 2 and 3 bytes apart, as all take one group. Too
            // little padding is caught here, before writing past `count`, and too much by the
            // final comparison.
            if (written >= count)
                return false;
            out[written++] = bytes[k];
        }
    }
    return written == count;
}

// Accepts plain digits up to `max`, with no sign or blanks, and leaves `value` alone on failure.
// The limit of 20 characters suits the longest 64-bit number and also counts leading zeros.
bool parseUnsigned(std::string_view text, uint64_t max, uint64_t& value)
{
    if (text.empty() || text.size() > 20)
        return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Tests for overflow before it can happen. With max 4294967295 and v = 429496729, digit 5
        // passes, while digit 6 gives (max - 6) / 10 = 429496728 and is refused. Checking the
        // digit against max first keeps the subtraction from wrapping for a small max.
        if (digit > max || v > (max - digit) / 10)
            return false;
        v = v * 10 + digit;
    }
    value = v;
    return true;
}

bool parseSigned(std::string_view text, int64_t min, int64_t max, int64_t& value)
{
    const bool negative = !text.empty() && text.front() == '-';
    uint64_t magnitude = 0;
    // The size of `min` is found by way of min + 1, since negating the lowest int64_t would
    // overflow. For INT32_MIN this gives 2147483647 + 1 = 2147483648.
    const uint64_t limit = negative ? static_cast<uint64_t>(-(min + 1)) + 1 : static_cast<uint64_t>(max);
    if (!parseUnsigned(negative ? text.substr(1) : text, limit, magnitude))
        return false;
    // Subtracts one before the cast and again after negating, so a magnitude of 2^63 also passes
    // without overflow.
    value = negative ? -static_cast<int64_t>(magnitude - 1) - 1 : static_cast<int64_t>(magnitude);
    if (negative && magnitude == 0)
        value = 0;
    return true;
}

// Checks the characters before from_chars sees them, because that function would also take
// exponents, "inf" and "nan". At least one digit is required, so "-" and "." fail. `value` changes
// on success alone.
bool parseDecimal(std::string_view text, double& value)
{
    if (text.empty() || text.size() > 32)
        return false;
    // Digits, one point, an optional leading minus: nothing locale-dependent.
    bool point = false;
    bool digit = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-' && i == 0)
            continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return false;
        digit = true;
    }
    if (!digit)
        return false;
    double v = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The number must use up the entire text and be finite.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

} // namespace echowright::altimeter
