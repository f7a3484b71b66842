#include "application/threading/DiskWork.h"

#include "application/threading/QueuedHandOff.h"
#include "application/threading/SerialWorker.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>

namespace app::diskwork {

namespace {

// The GUI thread's alone: no lock.
struct Work {
    std::unique_ptr<QueuedHandOff> followUps;   // outlives the worker: made before it, gone after
    std::unique_ptr<SerialWorker> worker;

    ~Work() { stop(); }

    void stop()
    {
        // A follow-up may post more work (a close that goes on once its
        // project is written hands over the settings store): that starts a
        // new worker and hand-off, run and joined in the next round, while
        // the hand-off being emptied stays until it is done.
        while (worker) {
            worker.reset();   // runs what waits, then joins
            const std::unique_ptr<QueuedHandOff> last = std::move(followUps);
            // The follow-ups of the last tasks, and nothing else of this thread's events.
            if (last)
                QCoreApplication::sendPostedEvents(last.get(), QEvent::MetaCall);
        }
        followUps.reset();
    }
};

Work& work()
{
    static Work instance;
    return instance;
}

} // namespace

void post(std::function<void()> task, std::function<void()> then)
{
    Work& w = work();
    if (!w.worker) {
        w.followUps = std::make_unique<QueuedHandOff>();
        w.worker = std::make_unique<SerialWorker>();
    }
    w.worker->post([task = std::move(task), then = std::move(then), followUps = w.followUps.get()]() mutable {
        task();
        if (then)
            followUps->post(std::move(then));
    });
}

void finish() { work().stop(); }

} // namespace app::diskwork
