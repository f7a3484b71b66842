#pragma once
// Checks on several cores that stored zlib pixel blocks inflate to their full
// size, and hands the verdicts back in the order the blocks were handed in.
// The indexing walk frames records on its own thread and leaves the inflating
// (almost all of its time on a compressed recording) to this pool, so that a
// record still becomes part of the index only once it is known to decode.
//
// One lock guards the queue and the verdicts; it is never held while
// inflating and nothing is called out under it.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace VQF {

class PixelCheckPool {
public:
    // The stored bytes, or (stored empty) fileBytes read by the worker at
    // fileOffset of the pool's file, so that the walk never copies them.
    struct Block {
        std::vector<uint8_t> stored;
        uint64_t pixels = 0;
        uint64_t fileOffset = 0;
        uint32_t fileBytes = 0;
    };

    // workers 0 picks one per core but one, at least one and at most sixteen:
    // inflating is nearly all of a compressed walk, and the walk's own thread
    // only frames records. file: a descriptor open for reading that outlives
    // the pool, for blocks that name their place in it (-1: none).
    explicit PixelCheckPool(unsigned workers = 0, int file = -1);
    // The number workers 0 picks on this machine.
    static unsigned defaultWorkers();
    ~PixelCheckPool();
    PixelCheckPool(const PixelCheckPool&) = delete;
    PixelCheckPool& operator=(const PixelCheckPool&) = delete;

    // Hands in the blocks of one record; waits while too many records wait
    // for a worker. A record without blocks is settled (good) at once.
    void submit(std::vector<Block> blocks);
    // Verdicts of the oldest records that are settled, in order, up to the
    // first one that is not. With wait, waits until at least one is settled
    // or nothing is outstanding.
    std::vector<bool> takeSettled(bool wait);
    size_t outstanding() const;
    unsigned workerCount() const { return static_cast<unsigned>(m_workers.size()); }

private:
    struct Job {
        uint64_t ticket;
        std::vector<Block> blocks;
    };
    void work();

    mutable std::mutex m_lock;
    std::condition_variable m_jobReady;
    std::condition_variable m_settled;
    std::condition_variable m_room;
    std::deque<Job> m_queue;
    std::map<uint64_t, bool> m_verdicts;
    uint64_t m_nextTicket = 0;
    uint64_t m_nextToTake = 0;
    size_t m_maxQueued;
    bool m_stopping = false;
    const int m_file;
    std::vector<std::thread> m_workers;
};

} // namespace VQF
