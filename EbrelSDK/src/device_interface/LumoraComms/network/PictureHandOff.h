#pragma once
// The thread on which pictures decoded on a sonar's pool of decoders go on
// to its receive path. A decoder's thread only names the sonar in a queue;
// this thread takes the names one at a time and hands each to `deliver`,
// which takes the receive lock. So no decoder's thread ever waits for the
// receive lock, and a pool can be destroyed (its threads joined) by a thread
// that holds it.
//
// The thread starts with the first notifier asked for and is joined by
// stop() or the destructor; a notifier called after that does nothing.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace lmr {

class CLmrSonar;

class PictureHandOff {
public:
    using Deliver = std::function<void(const std::weak_ptr<CLmrSonar>&)>;

    explicit PictureHandOff(Deliver deliver);
    ~PictureHandOff();
    PictureHandOff(const PictureHandOff&) = delete;
    PictureHandOff& operator=(const PictureHandOff&) = delete;

    // A call for the sonar's pool to make when a picture is ready, from any thread.
    std::function<void()> notifierFor(std::weak_ptr<CLmrSonar> sonar);
    // Not from `deliver`.
    void stop();

private:
    struct State {
        std::mutex mutex;   // taken alone, never while `deliver` runs
        std::condition_variable queued;
        std::deque<std::weak_ptr<CLmrSonar>> sonars;
        bool stopping = false;
    };
    void run();

    const Deliver m_deliver;
    const std::shared_ptr<State> m_state = std::make_shared<State>();
    std::mutex m_threadMutex;   // m_thread; taken before the state's mutex
    std::thread m_thread;
};

} // namespace lmr
