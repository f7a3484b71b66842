#include "codec/CodecLogging.h"

#include "logger/Log.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <mutex>
#include <string>

namespace lmr {

namespace {

// A line longer than this without its end is passed on as it is.
constexpr size_t LongestLine = 4096;

logger::Severity severityOf(int level)
{
    if (level <= AV_LOG_FATAL)
        return logger::Severity::fatal;
    if (level <= AV_LOG_ERROR)
        return logger::Severity::error;
    if (level <= AV_LOG_WARNING)
        return logger::Severity::warning;
    if (level <= AV_LOG_INFO)
        return logger::Severity::info;
    if (level <= AV_LOG_DEBUG)
        return logger::Severity::debug;
    return logger::Severity::trace;
}

void pushLine(logger::Severity severity, std::string& line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    if (!line.empty() && logger::wouldLog(logger::Channel::System, severity))
        logger::push(logger::Channel::System, severity, __PRETTY_FUNCTION__, __FILE__, __LINE__, line);
    line.clear();
}

// FFmpeg may build one line from several calls; each thread keeps its part
// line until the line's end arrives.
void toLog(void* object, int level, const char* format, va_list arguments)
{
    level &= 0xFF;   // the upper bits carry a colour hint
    if (level > av_log_get_level())
        return;
    thread_local int printPrefix = 1;
    thread_local std::string line;
    char text[1024];
    av_log_format_line2(object, level, format, arguments, text, sizeof text, &printPrefix);
    line += text;
    if ((!line.empty() && line.back() == '\n') || line.size() >= LongestLine)
        pushLine(severityOf(level), line);
}

} // namespace

void routeCodecLogging()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(toLog); });
}

} // namespace lmr
