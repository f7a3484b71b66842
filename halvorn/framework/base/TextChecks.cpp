/*
 * Checks and interprets short texts and numbers: baud rates, decimal digits, IPv4 address parts
 * and firmware names. The functions keep no state and report bad input through their return value.
 */
#include "framework/base/TextChecks.h"

#include <array>

namespace gui {

int validBaudRate(int rate)
{
    static constexpr std::array<int, 13> known {300,   600,   1200,   2400,   4800,   9600,  14400,
                                               38400, 57600, 115200, 230400, 460800, 921600};
    for (int k : known)
        if (k == rate)
            return rate;
    // An unlisted rate is replaced by 19200, which is not in the table itself but comes back
    // unchanged through this line.
    return 19200;
}

bool isNumberText(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Only ASCII digits pass, so signs, spaces and other scripts' digits fail; the address check
    // relies on this to rule out negative parts.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool isValidIPv4Text(const QString& a, const QString& b, const QString& c, const QString& d)
{
    const std::array<const QString*, 4> parts {&a, &b, &c, &d};
    std::array<int, 4> values {};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!isNumberText(*parts[i]))
            return false;
        bool ok = false;
        const qlonglong value = parts[i]->toLongLong(&ok);   // not ok only when too long for any part
        if (!ok || value > 255)
            return false;
        values[i] = static_cast<int>(value);
    }
    // Refuses first parts with special meaning, multicast 224 to 239 among them: 223 passes, 224
    // does not.
    if (values[0] == 0 || values[0] == 127 || values[0] == 255 || (values[0] >= 224 && values[0] <= 239))
        return false;
    return values[3] != 0;
}

int deviceTypeFromFirmwareName(const QString& name)
{
    struct Match {
        const char* text;
        int type;
    };
    static constexpr Match kMatches[] = {
        {"TidewellNav100", 24}, {"TidewellNav200", 53}, {"TidewellV", 6},   {"DigDFS", 26},
        {"DigBGS", 10},         {"DigMNS", 8},          {"DFSS", 7},        {"SnBat", 32},
        {"SNSON", 9},           {"Pipit", 37},          {"Murmel", 22},     {"DigBAT7", 54},
        {"DigDF7", 55},         {"MARLOCK", 24},        {"SERIES6_SONAR_ID01", 26},
        {"SERIES6_SONAR_ID05", 10}, {"SERIES6_SONAR_ID02", 8}, {"SERIES6_SONAR_ID16", 7},
        {"SERIES7_SONAR_ID17", 55}, {"ChirpTx", 22},    {"KA_MCU", 61},     {"KA_FPGA", 61},
    };
    // The search is case-sensitive and the first hit in table order wins. A name with "DigDFSS" in
    // it contains both "DigDFS" and "DFSS" and gives 26, so reordering entries can change results.
    for (const Match& m : kMatches)
        if (name.contains(QLatin1String(m.text)))
            return m.type;
    return 0;
}

} // namespace gui
