#pragma once
// A worker thread with its follow-ups: tasks run on the worker in the order
// posted, and each task's follow-up comes back to the posting thread through
// a queued hand-off. The worker starts at the first post; stop() runs what is
// still waiting, joins the worker and then runs the follow-ups that came back
// (only those: no other event of the thread is handled), and a later post
// starts a new one.
//
// Posted and stopped from one thread (the GUI thread), which owns it; no lock.

#include <functional>
#include <memory>

namespace app {

class QueuedHandOff;
class SerialWorker;

class OrderedWork {
public:
    OrderedWork();
    ~OrderedWork();
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // Runs `work` on the worker; `then` (when given) runs afterwards on this
    // thread, unless stop() comes before its turn.
    void post(std::function<void()> work, std::function<void()> then = {});
    void stop();

private:
    std::unique_ptr<QueuedHandOff> m_followUps;   // outlives the worker: made before it, gone after
    std::unique_ptr<SerialWorker> m_worker;
};

} // namespace app
