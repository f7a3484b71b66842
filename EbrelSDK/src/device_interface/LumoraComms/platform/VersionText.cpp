/*
 * Builds the library's version texts: the build's dotted version is parsed into four numbers,
 * padded, and set into the product line.
 */
#include "platform/VersionText.h"

#include <cstdio>
#include <sstream>

#ifndef LUMORACOMMS_VERSION
#error "LUMORACOMMS_VERSION must come from the build"
#endif

namespace lmr {

std::string formatVersionNumber(unsigned major, unsigned minor, unsigned build, unsigned revision)
{
    char text[64];
    std::snprintf(text, sizeof text, "%u.%02u.%02u.%02u", major & 0xFFFF, minor & 0xFFFF, build & 0xFFFF,
                  revision & 0xFFFF);
    return text;
}

std::string versionNumberFromDotted(const std::string& dotted)
{
    unsigned parts[4] = {};
    std::istringstream in(dotted);
    for (int i = 0; i < 4; ++i) {
        if (!(in >> parts[i]))
            return {};
        // Exactly four parts are accepted: "1.2.3" fails here for want of a dot, and "1.2.3.4.5"
        // at the end check below. Both give an empty text.
        if (i < 3 && in.get() != '.')
            return {};
    }
    if (in.peek() != std::char_traits<char>::eof())
        return {};
    return formatVersionNumber(parts[0], parts[1], parts[2], parts[3]);
}

std::string libraryVersionNumber()
{
    static const std::string number = versionNumberFromDotted(LUMORACOMMS_VERSION);
    return number;
}

std::string versionText(const std::string& versionNumber)
{
    return ("Lumora Comms V" + versionNumber + " Vellmora").substr(0, 57);
}

} // namespace lmr
