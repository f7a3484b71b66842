#include "console/PublishStrand.h"

#include "common/ShortTimeSlice.h"

#include <pthread.h>

namespace console {

PublishStrand::~PublishStrand() { stop(); }

bool PublishStrand::start(std::string name, std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(m_threadMutex);
    if (m_state)
        return false;
    m_state = std::make_shared<State>();
    m_state->work = std::move(work);
    m_thread = std::thread([state = m_state, name = std::move(name)] {
        // Thread names are cut to 15 characters by the system.
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        // Each run is short, and what it publishes waits for it to be scheduled.
        rdx::requestShortTimeSlice();
        loop(state);
    });
    return true;
}

bool PublishStrand::started() const
{
    std::lock_guard<std::mutex> lock(m_threadMutex);
    return m_state != nullptr && m_thread.joinable();
}

void PublishStrand::poke()
{
    std::shared_ptr<State> state;
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        state = m_state;
    }
    if (!state)
        return;
    std::lock_guard<std::mutex> lock(state->mutex);
    state->pending = true;
    state->poked.notify_one();
}

void PublishStrand::stop()
{
    std::thread thread;
    std::shared_ptr<State> state;
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        thread = std::move(m_thread);
        state = m_state;
    }
    if (!state)
        return;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->stopping = true;
        state->poked.notify_one();
    }
    if (!thread.joinable())
        return;
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();   // the loop sees `stopping` when this run returns and keeps only its own state
    else
        thread.join();
}

void PublishStrand::loop(const std::shared_ptr<State>& state)
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->poked.wait(lock, [&] { return state->pending || state->stopping; });
            if (state->stopping)
                return;
            state->pending = false;
        }
        state->work();
    }
}

} // namespace console
