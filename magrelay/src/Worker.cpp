#include "Worker.h"

#include "Magrelay/HalvornMagrelay.h"

namespace magrelay {

namespace {
constexpr std::chrono::milliseconds LongestWait{1000};
}

Worker::Worker(HalvornMagrelay& owner, kit::TimeLimits limits)
    : m_limits(limits), m_shared(std::make_shared<Shared>())
{
    m_thread = std::thread(&Worker::run, m_shared, this, &owner);
}

Worker::~Worker()
{
    m_shared->running = false;
    wake();
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else if (m_thread.joinable())
        m_thread.join();
}

void Worker::wake()
{
    m_shared->wake();
}

std::chrono::milliseconds Worker::nextWait() const
{
    if (!m_deadline)
        return LongestWait;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*m_deadline - Clock::now());
    return std::max(std::chrono::milliseconds(0), std::min(LongestWait, left));
}

void Worker::run(std::shared_ptr<Shared> shared, Worker* worker, HalvornMagrelay* owner)
{
    // `worker` and `owner` are used only while running is set: a bridge
    // destroyed on this thread clears it before it goes.
    while (shared->running) {
        {
            std::unique_lock<std::mutex> lock(shared->mutex);
            shared->wakeUp.wait_for(lock, worker->nextWait(), [&] { return shared->woken || !shared->running; });
            shared->woken = false;
        }
        if (!shared->running)
            break;
        owner->ProcessCommand();
    }
}

} // namespace magrelay
