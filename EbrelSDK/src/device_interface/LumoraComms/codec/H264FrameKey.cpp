/*
 * Turns text of two hex digits per byte, high digit first, into a frame key, and reads that text
 * from the environment.
 */
#include "codec/H264FrameKey.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace lmr {

namespace {
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}
} // namespace

bool parseH264FrameKey(const char* text, H264FrameKey& key)
{
    if (!text || std::strlen(text) != key.size() * 2)
        return false;
    H264FrameKey parsed{};
    for (size_t i = 0; i < parsed.size(); ++i) {
        const int hi = hexValue(text[2 * i]), lo = hexValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        parsed[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    // The caller's key is written only once each digit has parsed, which is what lets
    // h264FrameKeyFromEnvironment keep its default after a failed parse.
    key = parsed;
    return true;
}

H264FrameKey h264FrameKeyFromEnvironment()
{
    H264FrameKey key = DefaultH264FrameKey;
    parseH264FrameKey(std::getenv(H264FrameKeyVariable), key);
    return key;
}

} // namespace lmr
