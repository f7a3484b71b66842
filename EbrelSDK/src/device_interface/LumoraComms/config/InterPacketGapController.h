#pragma once
// Adapts the sonar's inter-packet gap to the line losses its pings report,
// evaluating at most once a second.

#include <cstdint>
#include <vector>

namespace lmr {

class InterPacketGapController {
public:
    // Adds one ping's losses; returns true when gap was changed.
    bool update(int64_t nowNs, uint32_t lost, uint32_t total, uint32_t& gap);
    // Forgets the remembered gap and starts a new averaging window.
    void reset();

private:
    int64_t m_lastEvaluationNs = 0;
    float m_lossSum = 0;
    uint32_t m_samples = 0;
    uint32_t m_evaluations = 0;
    std::vector<float> m_history;
    int32_t m_rememberedGap = -1;
};

} // namespace lmr
