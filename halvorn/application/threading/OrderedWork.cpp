#include "application/threading/OrderedWork.h"

#include "application/threading/QueuedHandOff.h"
#include "application/threading/SerialWorker.h"

#include <QCoreApplication>
#include <QEvent>

namespace app {

OrderedWork::OrderedWork() = default;

OrderedWork::~OrderedWork() { stop(); }

void OrderedWork::post(std::function<void()> task, std::function<void()> then)
{
    if (!m_worker) {
        m_followUps = std::make_unique<QueuedHandOff>();
        m_worker = std::make_unique<SerialWorker>();
    }
    m_worker->post([task = std::move(task), then = std::move(then), followUps = m_followUps.get()]() mutable {
        task();
        if (then)
            followUps->post(std::move(then));
    });
}

void OrderedWork::stop()
{
    // A follow-up may post more work (a close that goes on once its project
    // is written hands over the settings store): that starts a new worker and
    // hand-off, run and joined in the next round, while the hand-off being
    // emptied stays until it is done.
    while (m_worker) {
        m_worker.reset();   // runs what waits, then joins
        const std::unique_ptr<QueuedHandOff> last = std::move(m_followUps);
        // The follow-ups of the last tasks, and nothing else of this thread's events.
        if (last)
            QCoreApplication::sendPostedEvents(last.get(), QEvent::MetaCall);
    }
    m_followUps.reset();
}

} // namespace app
