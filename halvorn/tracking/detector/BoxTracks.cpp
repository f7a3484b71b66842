/*
 * Matches boxes greedily, in the order given: an earlier box in the list may claim a track that a
 * later one lies nearer to. Remembered boxes carry the ids they were given, which is how an id
 * passes from call to call.
 */
#include "tracking/detector/BoxTracks.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tracking::detector {

namespace {

double centreDistance(const DetectionBox& a, const DetectionBox& b)
{
    const double dx = (a.x + a.w / 2.0) - (b.x + b.w / 2.0);
    const double dy = (a.y + a.h / 2.0) - (b.y + b.h / 2.0);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

std::vector<DetectionBox> BoxTracks::assign(std::vector<DetectionBox> boxes, bool history, int historyLength,
                                            int maxDistance)
{
    std::set<std::uint32_t> taken;
    for (DetectionBox& box : boxes) {
        const DetectionBox* best = nullptr;
        double bestDistance = 0.0;
        for (const auto& call : m_history) {
            for (const DetectionBox& earlier : call) {
                // The set holds ids, not boxes, so a claimed object is closed in all remembered
                // calls at once.
                if (earlier.classId != box.classId || taken.count(earlier.trackId))
                    continue;
                const double d = centreDistance(earlier, box);
                if (d <= maxDistance && (!best || d < bestDistance)) {
                    best = &earlier;
                    bestDistance = d;
                }
            }
            // A match in a newer call ends the search, even if an older call holds a nearer box.
            if (best)
                break;
        }
        box.trackId = best ? best->trackId : m_nextId++;
        taken.insert(box.trackId);
    }
    // Without history the boxes still get ids, but later calls cannot continue them.
    if (history) {
        m_history.push_front(boxes);
        // At least one call is kept: a length of 0 or less counts as 1.
        while (int(m_history.size()) > std::max(historyLength, 1))
            m_history.pop_back();
    }
    return boxes;
}

} // namespace tracking::detector
