/*
 * Builds NMEA test lines by XORing the body's bytes into a checksum and framing the body with "$"
 * and "*HH\r\n"; a delta added to that sum makes the deliberately wrong variant.
 */
#include "NmeaTestLines.h"

#include <cstdio>

namespace echowrighttest {

namespace {

std::string withChecksum(const std::string& body, unsigned delta)
{
    unsigned sum = 0;
    for (unsigned char c : body)
        sum ^= c;
    char tail[8];
    std::snprintf(tail, sizeof(tail), "*%02X\r\n", (sum + delta) & 0xFF);
    return "$" + body + tail;
}

} // namespace

std::string sentence(const std::string& body) { return withChecksum(body, 0); }
std::string badChecksum(const std::string& body) { return withChecksum(body, 1); }
std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

} // namespace echowrighttest
