#pragma once
// A unit's trail on the chart, newest fix first: thinned as it fills so that
// it stays near its limit (the ten newest fixes and the oldest are never
// thinned), cut back when replayed time jumps back, and shortened to a new limit.

#include "devices/positioning/geometry/UnitFix.h"

#include <deque>

namespace positioning {

// Thins a trail holding `limit` fixes or more, then puts the fix in front.
void addThinned(std::deque<UnitFixRec>& trail, const UnitFixRec& fix, unsigned limit);
// At the first fix (newest first) whose GPS time is later than `time`, drops it and every older one.
template <typename Trail>
void trimLaterThan(Trail& trail, std::uint64_t time)
{
    for (auto it = trail.begin(); it != trail.end(); ++it)
        if (it->gpsTime > time) {
            trail.erase(it, trail.end());
            return;
        }
}
// Drops the oldest fixes until at most `limit` remain.
void limitTrail(std::deque<UnitFixRec>& trail, unsigned limit);

} // namespace positioning
