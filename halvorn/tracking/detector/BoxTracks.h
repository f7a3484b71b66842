#pragma once
// Track ids for detections: a box continues the object of an earlier call
// when a box of the same class lay within the distance (between centres,
// pixels) in one of the last calls; otherwise it starts a new object. The
// nearest earlier box wins, the newest call first; no earlier box serves
// two boxes of one call.

#include "tracking/model/ModelDetector.h"

#include <deque>
#include <vector>

namespace tracking::detector {

class BoxTracks {
public:
    std::vector<DetectionBox> assign(std::vector<DetectionBox> boxes, bool history, int historyLength, int maxDistance);

private:
    std::deque<std::vector<DetectionBox>> m_history;   // newest first
    std::uint32_t m_nextId = 1;
};

} // namespace tracking::detector
