/*
 * Computes gravity from latitude and renders small values as upper-case hexadecimal text, keeping
 * no state between calls.
 */
#include "charts/geometry/GeoHelpers.h"

#include <cmath>
#include <cstdio>

double localGravity(double latitudeDegrees)
{
    const double s = std::sin(latitudeDegrees * 3.141592653589793 / 180.0);
    const double s2 = s * s;
    return 9.7803184 * (1.0 + 0.0053024 * s2 - 0.0000059 * s2 * s2);
}

std::string nmeaChecksum(const std::string& sentence)
{
    unsigned char sum = 0;
    // "$AB*" gives 0x41 ^ 0x42 = 0x03, returned as "03".
    for (size_t i = 1; i < sentence.size() && sentence[i] != '*'; ++i)
        sum ^= static_cast<unsigned char>(sentence[i]);
    char text[3];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(sum));
    return text;
}

std::string uintToHexString(unsigned value, int start)
{
    // A negative start is refused like one past the end instead of throwing.
    if (value > 0xFFFFu || start < 0 || start > 3)
        return {};
    char text[5];
    std::snprintf(text, sizeof text, "%04X", value);
    // The value has at most four digits after the check above, so start 3 still leaves one. 0x1A2
    // is written as "01A2", and start 1 returns "1A2".
    return std::string(text + start);
}
