#pragma once
// Replayed records are stamped in seconds since 1980-01-01 00:00:00 UTC.

#include <QDateTime>

#include <functional>

namespace gui::replay {

constexpr double kSecondsFrom1970To1980 = 315532800.0;

// The date-time a record stamp shows: UTC for a stamp after the epoch, the
// current local time (from `now`) for a stamp of 0 or less.
QDateTime replayDateTime(double stamp, const std::function<QDateTime()>& now = &QDateTime::currentDateTime);

} // namespace gui::replay
