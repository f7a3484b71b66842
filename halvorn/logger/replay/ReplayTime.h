#pragma once
// Replayed records carry the back end's stamps: seconds since 1970-01-01
// 00:00:00 UTC, the time of every message's interface header.

#include <QDateTime>

#include <functional>

namespace gui::replay {

// The date-time a record stamp shows: UTC for a stamp after the epoch, the
// current local time (from `now`) for a stamp of 0 or less.
QDateTime replayDateTime(double stamp, const std::function<QDateTime()>& now = &QDateTime::currentDateTime);

} // namespace gui::replay
