/*
 * Cuts each formatted message to a fixed buffer and passes it to the installed text function or
 * flushes it to standard output; progress without a function is dropped.
 */
#include "ImportOutput.h"

#include <cstdarg>
#include <cstdio>

namespace meshforge {

void ImportOutput::say(const char* format, ...) const
{
    char text[513];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (m_text) {
        m_text(text);
    }
    else {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
}

void ImportOutput::progress(float percent) const
{
    if (m_progress)
        m_progress(percent);
}

} // namespace meshforge
