#pragma once
// The profiler view's store of received traces: the last 6000, each split
// into its two channels. A reply whose head-control word has bit 6 set
// carries both channels interleaved (even bytes the first, odd bytes the
// second). The ring has its own lock: every push, emptying and read holds it.

#include "devices/profiler/records/ProfilerReplies.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace sbp {

constexpr std::uint32_t kMaxTraceSamples = 1500;
constexpr std::uint16_t kDualChannelBit = 1u << 6;

struct ProfilerTrace {
    std::uint32_t time = 0;          // ms from the first reply after the view started
    float sampleInterval = 0.0f;     // ms per sample
    std::uint32_t sampleCount = 0;   // per channel
    std::uint8_t dual = 0;
    std::vector<std::uint8_t> channel1;   // kMaxTraceSamples bytes, index 0 nearest
    std::vector<std::uint8_t> channel2;   // zeros when not dual

    static ProfilerTrace fromReply(const SonarDataReplyMsg& reply, std::uint32_t timeMs);
};

class TraceRing {
public:
    static constexpr int kCapacity = 6000;

    TraceRing();

    void push(ProfilerTrace&& trace);
    void clear();
    int count() const;

    // Holds the ring's lock while it lives.
    class Reader {
    public:
        explicit Reader(const TraceRing& ring) : m_lock(ring.m_mutex), m_ring(ring) {}
        int count() const { return m_ring.m_count; }
        // 0 is the newest trace; back < count().
        const ProfilerTrace& back(int back) const;

    private:
        std::unique_lock<std::mutex> m_lock;
        const TraceRing& m_ring;
    };
    Reader read() const { return Reader(*this); }

private:
    mutable std::mutex m_mutex;
    std::vector<ProfilerTrace> m_traces;
    int m_write = 0;
    int m_tail = 0;
    int m_count = 0;
};

} // namespace sbp
