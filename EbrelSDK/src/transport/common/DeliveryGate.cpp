#include "common/DeliveryGate.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace rdx {

namespace {

// The gates whose passes this thread holds, innermost last.
std::vector<const DeliveryGate*>& passesOfThisThread()
{
    thread_local std::vector<const DeliveryGate*> passes;
    return passes;
}

} // namespace

DeliveryGate::Pass::~Pass()
{
    if (m_gate)
        m_gate->leave();
}

DeliveryGate::~DeliveryGate()
{
    close();
}

DeliveryGate::Pass DeliveryGate::enter()
{
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
        if (m_closed)
            return Pass();
        ++m_passes;
        m_passGiven = true;
    }
    passesOfThisThread().push_back(this);
    return Pass(this);
}

void DeliveryGate::leave()
{
    auto& passes = passesOfThisThread();
    const auto mine = std::find(passes.rbegin(), passes.rend(), this);
    if (mine != passes.rend())
        passes.erase(std::next(mine).base());
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    --m_passes;
    if (m_closed)
        m_left.notify_all();
}

void DeliveryGate::close()
{
    const auto& passes = passesOfThisThread();
    const auto own = static_cast<int>(std::count(passes.begin(), passes.end(), this));
    if constexpr (lmr::lockorder::Checked)
        if (m_passGiven)
            lmr::lockorder::checkJoin("closing a connection, which waits for its delivery, under");
    std::unique_lock<lmr::OrderedMutex> lock(m_mutex);
    m_closed = true;
    m_left.wait(lock, [&] { return m_passes <= own; });
}

void DeliveryGate::reopen()
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    m_closed = false;
}

bool DeliveryGate::closed() const
{
    return m_closed;
}

} // namespace rdx
