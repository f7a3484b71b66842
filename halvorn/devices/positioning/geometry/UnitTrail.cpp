#include "devices/positioning/geometry/UnitTrail.h"

namespace positioning {

namespace {
constexpr std::size_t kNeverThinned = 9;   // positions 0-9, the ten newest
} // namespace

void addThinned(std::deque<UnitFixRec>& trail, const UnitFixRec& fix, unsigned limit)
{
    if (trail.size() >= limit && trail.size() >= 2) {
        const std::size_t m = trail.size() - 1;
        // From the oldest end, so each removal leaves the positions still to visit in place.
        for (std::size_t position = m - 1; position > kNeverThinned; position -= 2) {
            trail.erase(trail.begin() + static_cast<std::ptrdiff_t>(position));
        }
    }
    trail.push_front(fix);
}

void limitTrail(std::deque<UnitFixRec>& trail, unsigned limit)
{
    while (trail.size() > limit)
        trail.pop_back();
}

} // namespace positioning
