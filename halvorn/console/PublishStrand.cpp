#include "console/PublishStrand.h"

#include "common/ShortTimeSlice.h"

#include <pthread.h>

#include <algorithm>
#include <vector>

namespace console {

struct PublishStrand::Registry {
    std::mutex mutex;   // taken last: after a strand's thread mutex, never with its state's
    std::vector<std::weak_ptr<State>> states;
};

// Never destroyed: the back end's own end, which may come from a static
// destructor at the program's exit, still looks at it.
PublishStrand::Registry& PublishStrand::registry()
{
    static Registry* const instance = new Registry;
    return *instance;
}

PublishStrand::~PublishStrand() { stop(); }

bool PublishStrand::start(std::string name, std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(m_threadMutex);
    if (m_state)
        return false;
    m_state = std::make_shared<State>();
    m_state->work = std::move(work);
    {
        Registry& strands = registry();
        std::lock_guard<std::mutex> listed(strands.mutex);
        const auto gone = [](const std::weak_ptr<State>& s) { return s.expired(); };
        strands.states.erase(std::remove_if(strands.states.begin(), strands.states.end(), gone), strands.states.end());
        strands.states.push_back(m_state);
    }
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
        state->poked.notify_all();   // `stopAll` may be waiting on it too
    }
    if (!thread.joinable())
        return;
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();   // the loop sees `stopping` when this run returns and keeps only its own state
    else
        thread.join();
}

bool PublishStrand::stopAll(std::chrono::milliseconds limit)
{
    std::vector<std::shared_ptr<State>> states;
    {
        Registry& strands = registry();
        std::lock_guard<std::mutex> listed(strands.mutex);
        for (const std::weak_ptr<State>& s : strands.states)
            if (std::shared_ptr<State> live = s.lock())
                states.push_back(std::move(live));
    }
    for (const auto& state : states) {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->stopping = true;
        state->poked.notify_all();
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool allEnded = true;
    for (const auto& state : states) {
        std::unique_lock<std::mutex> lock(state->mutex);
        allEnded = state->poked.wait_until(lock, deadline, [&] { return state->ended; }) && allEnded;
    }
    return allEnded;
}

void PublishStrand::loop(const std::shared_ptr<State>& state)
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->poked.wait(lock, [&] { return state->pending || state->stopping; });
            if (state->stopping) {
                state->ended = true;
                state->poked.notify_all();
                return;
            }
            state->pending = false;
        }
        state->work();
    }
}

} // namespace console
