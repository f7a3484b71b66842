#include "PixelCheckPool.h"

#include "PixelCompression.h"

#include <algorithm>
#include <exception>

namespace VQF {

namespace {

bool inflatesWhole(const std::vector<PixelCheckPool::Block>& blocks, std::vector<uint8_t>& scratch)
{
    try {
        for (const auto& block : blocks) {
            scratch.resize(block.pixels);
            inflatePixels(block.stored.data(), block.stored.size(), scratch.data(), scratch.size());
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

unsigned PixelCheckPool::defaultWorkers()
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min(16u, std::max(1u, cores - 1));
}

PixelCheckPool::PixelCheckPool(unsigned workers)
{
    if (workers == 0)
        workers = defaultWorkers();
    // Enough records in flight to keep every worker busy while the walk reads
    // ahead, few enough that the stored blocks held stay small.
    m_maxQueued = size_t(workers) * 2;
    m_workers.reserve(workers);
    for (unsigned i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { work(); });
}

PixelCheckPool::~PixelCheckPool()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
        m_queue.clear();
    }
    m_jobReady.notify_all();
    m_room.notify_all();
    for (auto& worker : m_workers)
        worker.join();
}

void PixelCheckPool::submit(std::vector<Block> blocks)
{
    std::unique_lock<std::mutex> lock(m_lock);
    const uint64_t ticket = m_nextTicket++;
    if (blocks.empty()) {
        m_verdicts[ticket] = true;
        m_settled.notify_all();
        return;
    }
    // Bounded by the blocks not yet started, never by verdicts not yet taken:
    // the caller takes those itself, on this same thread.
    m_room.wait(lock, [this] { return m_stopping || m_queue.size() < m_maxQueued; });
    m_queue.push_back(Job{ticket, std::move(blocks)});
    m_jobReady.notify_one();
}

void PixelCheckPool::work()
{
    std::vector<uint8_t> scratch;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_jobReady.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_room.notify_one();
        const bool good = inflatesWhole(job.blocks, scratch);
        job.blocks.clear();
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_verdicts[job.ticket] = good;
        }
        m_settled.notify_all();
    }
}

std::vector<bool> PixelCheckPool::takeSettled(bool wait)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (wait)
        m_settled.wait(lock, [this] {
            return m_stopping || m_nextToTake == m_nextTicket || m_verdicts.count(m_nextToTake) != 0;
        });
    std::vector<bool> verdicts;
    for (auto it = m_verdicts.find(m_nextToTake); it != m_verdicts.end() && it->first == m_nextToTake;
         it = m_verdicts.erase(it)) {
        verdicts.push_back(it->second);
        ++m_nextToTake;
    }
    return verdicts;
}

size_t PixelCheckPool::outstanding() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<size_t>(m_nextTicket - m_nextToTake);
}

} // namespace VQF
