#pragma once
// One device's own publishing thread. `work` runs on it after each poke, one
// run at a time; pokes that come during a run cause one more run, so
// nothing poked is left waiting. The owner stops it (its destructor at the
// latest) before anything `work` uses goes. A stop from the strand's own
// thread (its owner destroyed inside `work`) lets the thread end by itself.
// When the back end ends, `stopAll` stops every strand there is and waits
// for their runs, so nothing is published after it.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace console {

class PublishStrand {
public:
    PublishStrand() = default;
    ~PublishStrand();
    PublishStrand(const PublishStrand&) = delete;
    PublishStrand& operator=(const PublishStrand&) = delete;

    // Starts the thread; false when it already runs or has been stopped.
    bool start(std::string name, std::function<void()> work);
    bool started() const;
    void poke();
    // No run starts after this returns; a run under way is awaited.
    void stop();
    // Stops every started strand and waits up to `limit` for their loops to
    // end, a run under way with them (an owner destroyed in that run
    // included); false when one was still running at the limit. Not from a
    // strand's own thread.
    static bool stopAll(std::chrono::milliseconds limit);

private:
    struct State {
        std::mutex mutex;   // taken alone; never held while `work` runs
        std::condition_variable poked;
        bool pending = false;
        bool stopping = false;
        bool ended = false;   // the loop has returned; `poked` tells of it too
        std::function<void()> work;
    };
    // Every strand's state while its thread may run, for `stopAll`.
    struct Registry;
    static Registry& registry();
    static void loop(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state;
    std::thread m_thread;
    mutable std::mutex m_threadMutex;   // m_state, m_thread; taken before the state's mutex
};

} // namespace console
