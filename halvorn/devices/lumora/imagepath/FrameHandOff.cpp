/*
 * Passes frames to a processor within a limit and keeps the surplus in a queue that completions
 * drain. handOff posts or queues; onCompleted frees a slot and posts at most one queued frame.
 * Queued frames therefore move only when completions are reported.
 */
#include "devices/lumora/imagepath/FrameHandOff.h"

#include <algorithm>

namespace lumora {

std::size_t FrameHandOff::boundOf(const FrameProcessor& processor)
{
    // At least 1: with a bound of 0, handOff would pop from an empty queue.
    return std::size_t(std::max(processor.workerCount(), 1));
}

void FrameHandOff::handOff(const CTgtImg& frame, FrameProcessor& processor)
{
    const std::size_t bound = boundOf(processor);
    std::uint32_t id = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_inFlight.size() >= bound) {
            while (m_waiting.size() >= bound) {
                m_waiting.pop_front();
                ++m_discarded;
            }
            m_waiting.push_back(frame);
            return;
        }
        // The id is recorded before post, because a synchronous processor may report completion
        // from inside it.
        id = m_nextId++;
        m_inFlight.push_back(id);
    }
    processor.post(frame, id);
}

void FrameHandOff::onCompleted(std::uint32_t frameId, FrameProcessor& processor)
{
    CTgtImg next;
    std::uint32_t id = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = std::find(m_inFlight.begin(), m_inFlight.end(), frameId);
        if (found != m_inFlight.end())
            m_inFlight.erase(found);
        // No free slot at this point means the id was unknown or the bound has shrunk.
        if (m_waiting.empty() || m_inFlight.size() >= boundOf(processor))
            return;
        id = m_nextId++;
        m_inFlight.push_back(id);
        next = std::move(m_waiting.front());
        m_waiting.pop_front();
    }
    processor.post(next, id);
}

void FrameHandOff::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_nextId runs on, so a late answer for a forgotten frame does not match a newly posted one.
    m_inFlight.clear();
    m_waiting.clear();
}

std::vector<std::uint32_t> FrameHandOff::inFlight() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inFlight;
}

std::size_t FrameHandOff::waiting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiting.size();
}

std::uint64_t FrameHandOff::discarded() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_discarded;
}

} // namespace lumora
