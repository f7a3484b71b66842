/*
 * Supplies the scramble key and the image-valid marker, starting from built-in defaults and
 * replacing each one only when its environment variable parses completely.
 */
#include "firmware/FirmwareSettings.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace lmr {

namespace {

constexpr char DefaultKeyText[] =
    "Halvorn-test-key:7Qm2#Vx9!Lp4&Zr8*Tn1(Wb6)Yc3+Gd5=Kf0?Hj2~Ms7;Pu9<Rv4>Ea8]Ob1[Sx";
// 80 characters plus the terminating zero, which defaultKey does not copy.
static_assert(sizeof(DefaultKeyText) == 81, "the scramble key is 80 characters");

} // namespace

FirmwareScrambleKey FirmwareSettings::defaultKey()
{
    FirmwareScrambleKey key{};
    std::memcpy(key.data(), DefaultKeyText, key.size());
    return key;
}

bool parseFirmwareKey(const char* text, FirmwareScrambleKey& key)
{
    if (!text || std::strlen(text) != key.size())
        return false;
    for (size_t i = 0; i < key.size(); ++i) {
        // The cast matters because isprint is undefined for negative char values.
        if (!std::isprint(static_cast<unsigned char>(text[i])))
            return false;
    }
    std::memcpy(key.data(), text, key.size());
    return true;
}

bool parseImageValidMarker(const char* text, uint32_t& marker)
{
    if (!text)
        return false;
    const size_t length = std::strlen(text);
    // Eight digits fill 32 bits, so the shifts below cannot lose any.
    if (length == 0 || length > 8)
        return false;
    uint32_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isxdigit(c))
            return false;
        // "1aF" goes through 0x1 and 0x1A to 0x1AF.
        value = (value << 4) | static_cast<uint32_t>(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    marker = value;
    return true;
}

FirmwareSettings FirmwareSettings::fromEnvironment()
{
    FirmwareSettings s;
    // The results can be ignored because a failed parse leaves the default in place.
    parseFirmwareKey(std::getenv(FirmwareKeyVariable), s.key);
    parseImageValidMarker(std::getenv(ImageValidMarkerVariable), s.imageValidMarker);
    return s;
}

} // namespace lmr
