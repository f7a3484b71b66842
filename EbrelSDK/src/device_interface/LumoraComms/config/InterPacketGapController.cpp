/*
 * Averages the lost-line share of the pings and, once a second or slower, moves the gap up on
 * heavy loss and down on nearly none. update() collects samples and decides, keeping the gap it
 * last lowered from so that fresh loss can return to it in one step. reset() closes the current
 * window, but its average stays in the history.
 */
#include "config/InterPacketGapController.h"

#include "platform/LmrClock.h"

#include <cmath>
#include <numeric>

namespace lmr {

namespace {
constexpr uint32_t MaxGap = 0xFFFF;
constexpr uint32_t LargeStep = 1250;
constexpr uint32_t SmallStep = 125;
} // namespace

void InterPacketGapController::reset()
{
    // -1 means there is no earlier gap to return to.
    m_rememberedGap = -1;
    // A window cut short still counts in the history, so its losses can hold back the next large
    // reduction.
    if (m_samples > 0)
        m_history.push_back(m_lossSum / static_cast<float>(m_samples));
    m_lossSum = 0;
    m_samples = 0;
    m_evaluations = 0;
}

bool InterPacketGapController::update(int64_t nowNs, uint32_t lost, uint32_t total, uint32_t& gap)
{
    // A ping without lines adds nothing to the average instead of a division by zero.
    m_lossSum += total > 0 ? static_cast<float>(lost) / static_cast<float>(total) : 0.0f;
    ++m_samples;
    // Samples of an early return stay in the sum and weigh in at the next evaluation.
    if (elapsedMs(m_lastEvaluationNs, nowNs) < 1000)
        return false;
    m_lastEvaluationNs = nowNs;
    ++m_evaluations;

    // 1.0 blocks the large step for three evaluations; the fourth uses the real mean, which must
    // be zero.
    float historyMean = 1.0f;
    if (m_evaluations > 3) {
        historyMean = m_history.empty()
                          ? 0.0f
                          : std::accumulate(m_history.begin(), m_history.end(), 0.0f) /
                                static_cast<float>(m_history.size());
        m_history.clear();
        m_evaluations = 0;
    }
    const float average = m_lossSum / static_cast<float>(m_samples);
    const float percent = average * 100.0f;
    bool changed = false;
    if (percent < 0.05f) {
        if (historyMean <= 0.0f && gap != 0) {
            m_rememberedGap = static_cast<int32_t>(gap);
            gap = gap > LargeStep ? gap - LargeStep : 0;
            changed = true;
        } else if (percent > 0.02f && gap > 0) {
            m_rememberedGap = static_cast<int32_t>(gap);
            gap = gap > SmallStep ? gap - SmallStep : 0;
            changed = true;
        }
    } else if (percent >= 1.5f) {
        if (gap < MaxGap && total >= 1) {
            if (m_rememberedGap == -1 || m_rememberedGap == static_cast<int32_t>(gap)) {
                m_rememberedGap = -1;
                // With an average of 0.13 and a gap of 1000: trunc(6.5) * 125 = 750, and 1750 *
                // 1.05 gives 1837.
                const double step = std::ceil(static_cast<double>(std::trunc(average * 50.0f)) * 125.0);
                gap = static_cast<uint32_t>(std::trunc((std::trunc(step) + gap) * 1.05));
            } else {
                gap = static_cast<uint32_t>(m_rememberedGap);
            }
            if (gap > MaxGap)
                gap = MaxGap;
            changed = true;
        }
    }
    m_history.push_back(average);
    m_lossSum = 0;
    m_samples = 0;
    return changed;
}

} // namespace lmr
