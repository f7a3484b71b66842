#pragma once
// Hands frames to a worker (an image filter, a tracker) with at most B of
// them in flight and at most B waiting, B being the worker's thread count.
// A frame that finds B waiting pushes out the oldest waiting one, so a slow
// worker costs frames, never latency or memory.
//
// The bookkeeping is under the hand-off's own mutex; the worker is posted to
// after the mutex is released, so a worker that answers at once, on the
// posting thread, cannot deadlock on it.

#include "ECDLogDataTypes/TgtImg.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace lumora {

class FrameProcessor {
public:
    virtual ~FrameProcessor() = default;
    // Worker threads: the bound of frames in flight and waiting.
    virtual int workerCount() const = 0;
    // Takes its own copy of the frame and returns at once (a synchronous
    // processor handles it before returning).
    virtual void post(const CTgtImg& frame, std::uint32_t frameId) = 0;
};

class FrameHandOff {
public:
    // Posts the frame (the processor copies it) or queues a copy.
    void handOff(const CTgtImg& frame, FrameProcessor& processor);
    // The worker finished frame `frameId`: forgets it (an unknown id forgets
    // nothing) and posts the oldest waiting frame.
    void onCompleted(std::uint32_t frameId, FrameProcessor& processor);
    // Forgets frames in flight and waiting: replay moved back, or the worker
    // was replaced and will never answer for the old ids.
    void clear();

    std::vector<std::uint32_t> inFlight() const;
    std::size_t waiting() const;
    std::uint64_t discarded() const;

private:
    static std::size_t boundOf(const FrameProcessor& processor);

    mutable std::mutex m_mutex;
    std::vector<std::uint32_t> m_inFlight;
    std::deque<CTgtImg> m_waiting;
    std::uint32_t m_nextId = 0;
    std::uint64_t m_discarded = 0;
};

} // namespace lumora
