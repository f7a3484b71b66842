#pragma once
// Writes the traces of a profiler log into a SEG-Y file while the log is
// still being read. Every trace has the same size, so each one's place in the
// file follows from its number: the reading thread copies each scan's levels
// into a batch, and the writer's threads each turn a whole batch into traces
// in a buffer of their own and write it at its place, so that reading,
// converting and the kernel's taking of the file's new pages overlap. With
// one thread the caller converts and writes each batch itself.
//
// One lock guards the queues of batches; it is never held while converting
// or writing.

#include "logger/segy/PositionOffsets.h"
#include "logger/segy/ProfilerScan.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace segy {

struct TraceShape {
    std::size_t samples = 0;              // written per trace
    std::int16_t sampleInterval = 0;      // microseconds, as the headers state it
    bool fixedRange = false;              // resample each scan to the common interval
    double commonIntervalMicroseconds = 0.0;
    bool operator==(const TraceShape& o) const
    {
        return samples == o.samples && sampleInterval == o.sampleInterval && fixedRange == o.fixedRange &&
               commonIntervalMicroseconds == o.commonIntervalMicroseconds;
    }
    bool operator!=(const TraceShape& o) const { return !(*this == o); }
};

constexpr std::size_t kTraceHeaderBytes = 240;

// The 16-bit samples of one trace, big-endian, into `out` (2 × shape.samples
// bytes); `bigEndianLevels` holds sampleLevels of the scan's (span, low) in
// file byte order, and `levelPairs`, if given, the same for two levels at
// once (levelPairs(bigEndianLevels)).
void writeTraceSamples(const ProfilerScan& scan, const std::array<std::uint16_t, 256>& bigEndianLevels,
                       const TraceShape& shape, char* out, const std::uint32_t* levelPairs = nullptr);
std::array<std::uint16_t, 256> bigEndianLevels(std::uint8_t span, std::uint8_t low);
// Entry a | b << 8: the four file bytes of level a followed by level b.
void levelPairs(const std::array<std::uint16_t, 256>& bigEndianLevels, std::uint32_t* pairs /* 65536 */);

// Whether traces written with `from` can be given `to` where they stand in
// the file, without their scans: only their count can grow and their
// interval change, and neither shape resamples.
bool canRelayout(const TraceShape& from, const TraceShape& to);
// Moves the first `traces` traces of fd, written with `from` after
// firstTraceAt, to their places with `to`: each header takes the new count
// and interval, each trace's samples are padded with zeros. From the last
// trace back, so that no trace is overwritten before it is read. False when
// a read or write failed.
bool relayoutTraces(int fd, std::size_t firstTraceAt, const TraceShape& from, const TraceShape& to,
                    std::size_t traces);

class TraceWriter {
public:
    // Trace k goes at firstTraceAt + k × (240 + 2 × shape.samples) of fd; the
    // first one added is trace firstTrace (those before it are already written).
    TraceWriter(int fd, std::size_t firstTraceAt, const TraceShape& shape, unsigned threads,
                std::size_t firstTrace = 0);
    // Finishes the writing.
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    const TraceShape& shape() const { return m_shape; }
    std::size_t traces() const { return m_added; }   // including those before firstTrace
    // The next trace; the scan's levels are copied before this returns.
    void add(const ProfilerScan& scan, double time, const GeoPosition& position);
    // The first `traces` traces, added before any position was known, stand at `position`.
    void place(const GeoPosition& position, std::size_t traces);
    // Writes what is left and waits for every write; false when one failed.
    bool finish();
    // The errno of the first write that failed, 0 while none has.
    int error() const { return m_error; }

private:
    struct Entry {
        std::uint8_t span, low;
        double intervalMicroseconds;
        double time;
        double latitude, longitude;
        std::size_t count;   // levels, from `at` in the batch's levels
        std::size_t at;
    };
    struct Batch {
        std::size_t first = 0;   // number of its first trace
        std::vector<Entry> entries;
        std::vector<std::uint8_t> levels;
    };
    class Converter;

    std::unique_ptr<Batch> newBatch() const;
    void fail();   // on the failing thread, with its errno
    void dispatch();
    void work();

    const int m_fd;
    const std::size_t m_firstTraceAt;
    const TraceShape m_shape;
    const std::size_t m_traceBytes;
    const std::size_t m_perBatch;
    const unsigned m_threads;
    std::size_t m_added = 0;
    std::size_t m_dispatched = 0;   // traces handed on
    std::size_t m_patchUntil = 0;   // traces handed on before the first position
    GeoPosition m_patchPosition;
    bool m_finished = false;
    std::unique_ptr<Batch> m_filling;
    std::unique_ptr<Converter> m_inline;   // with one thread

    std::mutex m_lock;
    std::condition_variable m_readyOrClosing;
    std::condition_variable m_freed;
    std::deque<std::unique_ptr<Batch>> m_ready;
    std::vector<std::unique_ptr<Batch>> m_free;
    std::size_t m_batches = 0;   // made so far
    bool m_closing = false;

    std::atomic<bool> m_failed{false};
    std::atomic<int> m_error{0};
    std::vector<std::thread> m_pool;
};

} // namespace segy
