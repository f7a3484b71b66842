/*
 * Strips trailing line breaks, then logs the text; the formatted variant ends in the same path.
 */
#include "core/DebugOutput.h"

#include "logger/Log.h"

#include <cstdarg>
#include <cstdio>

namespace zephalnav {

void debugOutput(const std::string& line)
{
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    SYS_LOG(debug) << text;
}

void debugOutputF(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    // Output beyond 511 characters is cut off, leaving room for the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    debugOutput(buffer);
}

} // namespace zephalnav
