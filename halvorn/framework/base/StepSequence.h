#pragma once
// Steps that a device must take one after another with waits in between (a
// port retuned, then a command once the far end has restarted), run on the
// owner's thread from a timer so that the event loop keeps running during
// the waits. The timer is replaceable so that tests drive the waits on their
// own clock.

#include "framework/base/AliveTimer.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace gui {

class StepSequence {
public:
    struct Step {
        int delayMs;                   // after the step before (or after the start, for the first)
        std::function<void()> action;
    };

    StepSequence() = default;
    ~StepSequence();
    StepSequence(const StepSequence&) = delete;
    StepSequence& operator=(const StepSequence&) = delete;

    // Drops any steps still waiting, then starts these: undelayed steps at the front run before this returns.
    void run(std::vector<Step> steps);
    // Drops the steps still waiting; a step already running finishes.
    void cancel();
    bool isRunning() const { return !m_pending.empty(); }

    // The timer for the waits from now on (a Qt timer when none is given); cancels the steps waiting.
    void setTimerFactory(AliveTimerFactory factory);

private:
    void runDueSteps();
    AliveTimer& timer();

    AliveTimerFactory m_factory;
    std::unique_ptr<AliveTimer> m_timer;
    std::deque<Step> m_pending;
    // Bumped by run and cancel, so a step that restarts or cancels the sequence stops the loop that ran it.
    unsigned m_generation = 0;
    // Cleared on destruction, so a step that destroys the owner stops the loop that ran it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace gui
