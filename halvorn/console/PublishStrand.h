#pragma once
// One device's own publishing thread. `work` runs on it after each poke, one
// run at a time; pokes that come during a run cause one more run, so
// nothing poked is left waiting. The owner stops it (its destructor at the
// latest) before anything `work` uses goes. A stop from the strand's own
// thread (its owner destroyed inside `work`) lets the thread end by itself.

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

private:
    struct State {
        std::mutex mutex;   // taken alone; never held while `work` runs
        std::condition_variable poked;
        bool pending = false;
        bool stopping = false;
        std::function<void()> work;
    };
    static void loop(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state;
    std::thread m_thread;
    mutable std::mutex m_threadMutex;   // m_state, m_thread; taken before the state's mutex
};

} // namespace console
