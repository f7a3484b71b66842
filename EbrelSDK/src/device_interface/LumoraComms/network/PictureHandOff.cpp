#include "network/PictureHandOff.h"

namespace lmr {

PictureHandOff::PictureHandOff(Deliver deliver) : m_deliver(std::move(deliver)) {}

PictureHandOff::~PictureHandOff() { stop(); }

std::function<void()> PictureHandOff::notifierFor(std::weak_ptr<CLmrSonar> sonar)
{
    {
        std::lock_guard threadLock(m_threadMutex);
        std::lock_guard lock(m_state->mutex);
        if (!m_state->stopping && !m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    std::weak_ptr<State> weakState = m_state;
    return [weakState, sonar = std::move(sonar)] {
        const std::shared_ptr<State> state = weakState.lock();
        if (!state)
            return;
        {
            std::lock_guard lock(state->mutex);
            if (state->stopping)
                return;
            state->sonars.push_back(sonar);
        }
        state->queued.notify_one();
    };
}

void PictureHandOff::stop()
{
    std::lock_guard threadLock(m_threadMutex);
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
        m_state->sonars.clear();
    }
    m_state->queued.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void PictureHandOff::run()
{
    std::unique_lock lock(m_state->mutex);
    for (;;) {
        m_state->queued.wait(lock, [&] { return m_state->stopping || !m_state->sonars.empty(); });
        if (m_state->stopping)
            return;
        const std::weak_ptr<CLmrSonar> sonar = std::move(m_state->sonars.front());
        m_state->sonars.pop_front();
        lock.unlock();
        m_deliver(sonar);
        lock.lock();
    }
}

} // namespace lmr
