#pragma once
// The recording control's sense of time: the local date and time, from which
// it takes both "now" in seconds (only differences are used) and the time of
// day of the recording schedule. Tests put a clock of their own here.

#include <QDateTime>

#include <functional>

namespace gui {

using LoggerClock = std::function<QDateTime()>;

inline LoggerClock systemLoggerClock()
{
    return [] { return QDateTime::currentDateTime(); };
}

// Seconds (millisecond resolution) of a clock reading.
inline double loggerSeconds(const QDateTime& time) { return time.toMSecsSinceEpoch() / 1000.0; }

} // namespace gui
