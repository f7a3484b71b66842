#include "logger/segy/SegyTraceWriter.h"

#include "logger/segy/SegyFormat.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

namespace segy {

namespace {

constexpr std::size_t kTraceHeaderBytes = 240;
// About 4 MB a run: large writes, and enough runs for the threads to share.
constexpr std::size_t kRunBytes = 4u << 20;

bool writeAll(int fd, const char* bytes, std::size_t size, std::size_t at)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, bytes, size, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
        at += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::array<std::uint16_t, 256> bigEndianLevels(std::uint8_t span, std::uint8_t low)
{
    const std::array<std::int16_t, 256> levels = sampleLevels(span, low);
    std::array<std::uint16_t, 256> table{};
    for (std::size_t v = 0; v < levels.size(); ++v) {
        const auto u = static_cast<std::uint16_t>(levels[v]);
        const unsigned char bytes[2] = {static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u & 0xFF)};
        std::memcpy(&table[v], bytes, 2);
    }
    return table;
}

void writeTraceSamples(const ProfilerScan& scan, const std::array<std::uint16_t, 256>& levels, const TraceShape& shape,
                       char* out)
{
    const std::uint8_t* in = scan.samples.data();
    const std::size_t have = scan.samples.size();
    if (!shape.fixedRange) {
        const std::size_t n = std::min(shape.samples, have);
        for (std::size_t k = 0; k < n; ++k)
            std::memcpy(out + 2 * k, &levels[in[k]], 2);
        std::memset(out + 2 * n, 0, 2 * (shape.samples - n));
        return;
    }
    for (std::size_t k = 0; k < shape.samples; ++k) {
        const double tau = static_cast<double>(k) * shape.commonIntervalMicroseconds;
        const std::size_t p = scan.intervalMicroseconds > 0.0 ? static_cast<std::size_t>(tau / scan.intervalMicroseconds)
                                                              : have;
        if (p < have)
            std::memcpy(out + 2 * k, &levels[in[p]], 2);
        else
            std::memset(out + 2 * k, 0, 2);
    }
}

bool writeTraces(int fd, std::size_t firstTraceAt, const std::vector<Trace>& traces, const TraceShape& shape,
                 unsigned threads)
{
    const std::size_t traceBytes = kTraceHeaderBytes + 2 * shape.samples;
    const std::size_t perRun = std::max<std::size_t>(1, kRunBytes / traceBytes);
    const std::size_t runs = (traces.size() + perRun - 1) / perRun;
    if (runs == 0)
        return true;
    std::atomic<std::size_t> nextRun{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        std::vector<char> buffer(perRun * traceBytes);
        std::array<std::uint16_t, 256> levels{};
        int levelsFor = -1;   // (span << 8) | low of `levels`
        LocalClock clock;
        for (std::size_t run = nextRun++; run < runs && !failed; run = nextRun++) {
            const std::size_t first = run * perRun;
            const std::size_t last = std::min(traces.size(), first + perRun);
            char* at = buffer.data();
            for (std::size_t k = first; k < last; ++k, at += traceBytes) {
                const Trace& trace = traces[k];
                TraceFields fields;
                fields.index = static_cast<std::int32_t>(k);
                fields.latitude = trace.position.latitude;
                fields.longitude = trace.position.longitude;
                fields.time = trace.time;
                // Each trace states what it holds: the written count at the common interval.
                fields.samples = static_cast<std::int16_t>(shape.samples);
                fields.sampleInterval = shape.sampleInterval;
                const auto header = traceHeader(fields, clock);
                std::memcpy(at, header.data(), header.size());
                const int key = (trace.scan.span << 8) | trace.scan.low;
                if (key != levelsFor) {
                    levels = bigEndianLevels(trace.scan.span, trace.scan.low);
                    levelsFor = key;
                }
                writeTraceSamples(trace.scan, levels, shape, at + kTraceHeaderBytes);
            }
            if (!writeAll(fd, buffer.data(), (last - first) * traceBytes, firstTraceAt + first * traceBytes))
                failed = true;
        }
    };
    const unsigned helpers = static_cast<unsigned>(std::min<std::size_t>(std::max(1u, threads), runs)) - 1;
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (unsigned i = 0; i < helpers; ++i)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    return !failed;
}

} // namespace segy
