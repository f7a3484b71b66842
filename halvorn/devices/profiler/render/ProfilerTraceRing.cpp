/*
 * Decodes sonar replies into traces with full-length channels and keeps them in a circular store.
 * fromReply touches no shared state, so decoding needs no lock; push then moves the finished trace
 * in at m_write, over the oldest one once the ring is full. Reader counts backwards from m_write,
 * and a reference it returns must not outlive it, since a later push may replace that trace.
 */
#include "devices/profiler/render/ProfilerTraceRing.h"

#include "devices/mechanical/records/Replies.h"

#include <algorithm>

namespace sbp {

namespace {
constexpr double kIntervalUnitNs = 640.0;
}

ProfilerTrace ProfilerTrace::fromReply(const SonarDataReplyMsg& reply, std::uint32_t timeMs)
{
    ProfilerTrace trace;
    trace.time = timeMs;
    const std::uint16_t interval = mechsonar::getAt<std::uint16_t>(reply.head.data(), 28);
    // A count of 100 gives 100 * 640 / 1e6 = 0.064 ms per sample.
    trace.sampleInterval = static_cast<float>(interval * kIntervalUnitNs / 1.0e6);
    trace.dual = (reply.headStatus() & kDualChannelBit) ? 1 : 0;
    // The byte count is the head's claim; only the bytes the reply holds are read.
    const std::size_t bytes = std::min<std::size_t>(reply.sampleBytes(), reply.data.size());
    const std::uint8_t* data = reply.data.data();
    trace.channel1.assign(kMaxTraceSamples, 0);
    trace.channel2.assign(kMaxTraceSamples, 0);
    if (trace.dual) {
        // A last odd byte has no partner and is dropped: 7 bytes give 3 samples per channel.
        trace.sampleCount = static_cast<std::uint32_t>(std::min<std::size_t>(bytes / 2, kMaxTraceSamples));
        for (std::uint32_t i = 0; i < trace.sampleCount; ++i) {
            trace.channel1[i] = data[2 * i];
            trace.channel2[i] = data[2 * i + 1];
        }
    } else {
        trace.sampleCount = static_cast<std::uint32_t>(std::min<std::size_t>(bytes, kMaxTraceSamples));
        std::copy_n(data, trace.sampleCount, trace.channel1.begin());
    }
    return trace;
}

TraceRing::TraceRing() : m_traces(static_cast<std::size_t>(kCapacity)) {}

void TraceRing::push(ProfilerTrace&& trace)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_traces[static_cast<std::size_t>(m_write)] = std::move(trace);
    m_write = (m_write + 1) % kCapacity;
    if (m_count < kCapacity)
        ++m_count;
    else
        m_tail = (m_tail + 1) % kCapacity;
}

void TraceRing::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_count = m_write = m_tail = 0;
}

int TraceRing::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
}

const ProfilerTrace& TraceRing::Reader::back(int back) const
{
    // The second modulo keeps the index from going negative: with m_write at 0, back 0 gives -1,
    // then 5999.
    const int at = ((m_ring.m_write - 1 - back) % kCapacity + kCapacity) % kCapacity;
    return m_ring.m_traces[static_cast<std::size_t>(at)];
}

} // namespace sbp
