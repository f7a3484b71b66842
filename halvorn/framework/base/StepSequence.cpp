/*
 * Runs queued steps in order, using one timer for whichever wait is at the front. Each delay
 * counts from the step before it: with delays 0, 500 and 0, the first runs inside run, and the
 * other two run together after 500 ms.
 */
#include "framework/base/StepSequence.h"

namespace gui {

StepSequence::~StepSequence()
{
    *m_alive = false;
    cancel();
}

void StepSequence::run(std::vector<Step> steps)
{
    cancel();
    for (Step& step : steps)
        m_pending.push_back(std::move(step));
    if (m_pending.empty())
        return;
    if (m_pending.front().delayMs <= 0)
        runDueSteps();
    else
        timer().start(m_pending.front().delayMs);
}

void StepSequence::cancel()
{
    ++m_generation;
    m_pending.clear();
    if (m_timer)
        m_timer->stop();
}

void StepSequence::setTimerFactory(AliveTimerFactory factory)
{
    cancel();
    m_factory = std::move(factory);
    m_timer.reset();
}

void StepSequence::runDueSteps()
{
    if (m_pending.empty())
        return;
    const std::shared_ptr<bool> alive = m_alive;
    const unsigned generation = m_generation;
    do {
        // The step is moved out and popped before it runs, because its action may call run or
        // cancel and clear the queue that held it.
        Step step = std::move(m_pending.front());
        m_pending.pop_front();
        if (step.action)
            step.action();
        // alive is tested first, since after destruction m_generation may no longer be read.
        if (!*alive || generation != m_generation)
            return;
    } while (!m_pending.empty() && m_pending.front().delayMs <= 0);
    if (!m_pending.empty())
        timer().start(m_pending.front().delayMs);
}

AliveTimer& StepSequence::timer()
{
    if (!m_timer) {
        auto expiry = [this] { runDueSteps(); };
        m_timer = m_factory ? m_factory(expiry) : makeAliveTimer(expiry);
    }
    return *m_timer;
}

} // namespace gui
