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
        worker.reset();   // runs what waits, then joins
        // The follow-ups of the last tasks, and nothing else of this thread's events.
        if (followUps)
            QCoreApplication::sendPostedEvents(followUps.get(), QEvent::MetaCall);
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
