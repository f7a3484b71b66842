/*
 * Each submitted record gets the next ticket, and its blocks become a job in m_queue. A worker
 * takes the oldest job, inflates the blocks into throwaway memory and files the verdict under the
 * ticket; takeSettled then releases verdicts strictly by ticket, whatever order the workers
 * finished in. m_jobReady wakes workers, m_room a submitter held back by a full queue, and
 * m_settled a caller waiting for verdicts.
 */
#include "PixelCheckPool.h"

#include "PixelCompression.h"

#include "common/UsableProcessors.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>

namespace VQF {

namespace {

// Reads n bytes at offset; false when the file holds fewer.
bool readAt(int file, uint64_t offset, uint8_t* to, size_t n)
{
    // pread takes its own offset and leaves the descriptor's alone, so the workers can share one
    // file. It may return less than was asked, hence the loop.
    while (n > 0) {
        const ssize_t got = ::pread(file, to, n, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        to += got;
        n -= size_t(got);
        offset += uint64_t(got);
    }
    return true;
}

bool inflatesWhole(const std::vector<PixelCheckPool::Block>& blocks, int file, std::vector<uint8_t>& input,
                   std::vector<uint8_t>& scratch)
{
    // An exception leaving a worker thread would end the process, so a damaged stream, and equally
    // a failed allocation, becomes a false verdict here.
    try {
        for (const auto& block : blocks) {
            const uint8_t* stored = block.stored.data();
            size_t storedBytes = block.stored.size();
            if (block.stored.empty() && block.fileBytes > 0) {
                input.resize(block.fileBytes);
                if (file < 0 || !readAt(file, block.fileOffset, input.data(), input.size()))
                    return false;
                stored = input.data();
                storedBytes = input.size();
            }
            scratch.resize(block.pixels);
            inflatePixels(stored, storedBytes, scratch.data(), scratch.size());
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

unsigned PixelCheckPool::defaultWorkers()
{
    const unsigned cores = rdx::usableProcessors();
    // 8 processors give 7 workers, 1 gives 1 and 32 give 16.
    return std::min(16u, std::max(1u, cores - 1));
}

PixelCheckPool::PixelCheckPool(unsigned workers, int file) : m_file(file)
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
        // The flag is set under the lock; otherwise a worker that has just tested it and is about
        // to sleep could miss the wake-up, and join would hang. Queued jobs are dropped without a
        // verdict, while one already being inflated is finished first.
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
    std::vector<uint8_t> input, scratch;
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
        const bool good = inflatesWhole(job.blocks, m_file, input, scratch);
        // Frees the stored bytes before the lock is taken again.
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
    // With verdicts filed for tickets 3 and 5 while 4 is still being inflated, this returns only
    // the one for 3; 5 stays in the map until 4 is filed.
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
    // A settled record still counts until takeSettled has returned its verdict.
    return static_cast<size_t>(m_nextTicket - m_nextToTake);
}

} // namespace VQF
