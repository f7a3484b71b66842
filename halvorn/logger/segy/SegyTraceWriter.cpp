#include "logger/segy/SegyTraceWriter.h"

#include "logger/segy/SegyFormat.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace segy {

namespace {

// About half a megabyte of traces a batch: its buffer stays in the cache
// between converting and writing, and a log gives the threads many batches.
constexpr std::size_t kBatchBytes = 512u << 10;
constexpr std::size_t kTracesBeforePairs = 32;

// pread and pwrite may move fewer bytes than asked; both go on from there.
template <typename Bytes, typename Transfer>
bool transferAll(int fd, Bytes* bytes, std::size_t size, std::size_t at, Transfer transfer)
{
    while (size > 0) {
        const ssize_t n = transfer(fd, bytes, size, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;   // no progress, and no reason given
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
        at += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const char* bytes, std::size_t size, std::size_t at)
{
    return transferAll(fd, bytes, size, at, ::pwrite);
}

bool readAll(int fd, char* bytes, std::size_t size, std::size_t at)
{
    return transferAll(fd, bytes, size, at, ::pread);
}

// Bytes 115-118 of a trace header: the trace's sample count and interval.
constexpr std::size_t kTraceSamplesAt = 114;

} // namespace

bool canRelayout(const TraceShape& from, const TraceShape& to)
{
    return !from.fixedRange && !to.fixedRange && to.samples >= from.samples;
}

bool relayoutTraces(int fd, std::size_t firstTraceAt, const TraceShape& from, const TraceShape& to,
                    std::size_t traces)
{
    if (!canRelayout(from, to))
        return false;
    const std::size_t oldBytes = kTraceHeaderBytes + 2 * from.samples;
    const std::size_t newBytes = kTraceHeaderBytes + 2 * to.samples;
    const std::size_t perRun = std::max<std::size_t>(1, kBatchBytes / newBytes);
    std::vector<char> in(perRun * oldBytes);
    std::vector<char> out(perRun * newBytes, 0);
    const auto samples = static_cast<std::uint16_t>(static_cast<std::int16_t>(to.samples));
    const auto interval = static_cast<std::uint16_t>(to.sampleInterval);
    const unsigned char fields[4] = {static_cast<unsigned char>(samples >> 8), static_cast<unsigned char>(samples),
                                     static_cast<unsigned char>(interval >> 8), static_cast<unsigned char>(interval)};
    // A trace's new place is never before its old one: runs are moved from the end back.
    for (std::size_t end = traces; end > 0;) {
        const std::size_t first = end > perRun ? end - perRun : 0;
        const std::size_t count = end - first;
        if (!readAll(fd, in.data(), count * oldBytes, firstTraceAt + first * oldBytes))
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            char* trace = out.data() + i * newBytes;
            std::memcpy(trace, in.data() + i * oldBytes, oldBytes);
            std::memset(trace + oldBytes, 0, newBytes - oldBytes);
            std::memcpy(trace + kTraceSamplesAt, fields, sizeof fields);
        }
        if (!writeAll(fd, out.data(), count * newBytes, firstTraceAt + first * newBytes))
            return false;
        end = first;
    }
    return true;
}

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

void levelPairs(const std::array<std::uint16_t, 256>& levels, std::uint32_t* pairs)
{
    for (std::size_t b = 0; b < 256; ++b) {
        for (std::size_t a = 0; a < 256; ++a) {
            std::uint16_t both[2] = {levels[a], levels[b]};
            std::memcpy(&pairs[a | (b << 8)], both, 4);
        }
    }
}

void writeTraceSamples(const ProfilerScan& scan, const std::array<std::uint16_t, 256>& levels, const TraceShape& shape,
                       char* out, const std::uint32_t* pairs)
{
    const std::size_t have = scan.count;
    if (!shape.fixedRange) {
        const std::size_t n = std::min(shape.samples, have);
        if (scan.step == 1) {
            const std::uint8_t* in = scan.levels;
            std::size_t k = 0;
            // Two samples a look-up halve the work on the longest part of the export.
            if (pairs) {
                for (; k + 2 <= n; k += 2)
                    std::memcpy(out + 2 * k, &pairs[in[k] | (in[k + 1] << 8)], 4);
            }
            for (; k < n; ++k)
                std::memcpy(out + 2 * k, &levels[in[k]], 2);
        } else {
            for (std::size_t k = 0; k < n; ++k)
                std::memcpy(out + 2 * k, &levels[scan.level(k)], 2);
        }
        std::memset(out + 2 * n, 0, 2 * (shape.samples - n));
        return;
    }
    for (std::size_t k = 0; k < shape.samples; ++k) {
        const double tau = static_cast<double>(k) * shape.commonIntervalMicroseconds;
        const std::size_t p = scan.intervalMicroseconds > 0.0 ? static_cast<std::size_t>(tau / scan.intervalMicroseconds)
                                                              : have;
        if (p < have)
            std::memcpy(out + 2 * k, &levels[scan.level(p)], 2);
        else
            std::memset(out + 2 * k, 0, 2);
    }
}

// What one converting thread keeps from batch to batch: its buffer (never
// cleared: every byte of a batch's traces is written before it goes out), the
// level table of the last (span, low) and its local clock.
class TraceWriter::Converter {
public:
    explicit Converter(TraceWriter& writer)
        : m_writer(writer), m_buffer(new char[writer.m_perBatch * writer.m_traceBytes])
    {
    }

    bool write(const Batch& batch)
    {
        const TraceShape& shape = m_writer.m_shape;
        char* at = m_buffer.get();
        for (std::size_t i = 0; i < batch.entries.size(); ++i, at += m_writer.m_traceBytes) {
            const Entry& entry = batch.entries[i];
            TraceFields fields;
            fields.index = static_cast<std::int32_t>(batch.first + i);
            fields.latitude = entry.latitude;
            fields.longitude = entry.longitude;
            fields.time = entry.time;
            // Each trace states what it holds: the written count at the common interval.
            fields.samples = static_cast<std::int16_t>(shape.samples);
            fields.sampleInterval = shape.sampleInterval;
            const auto header = traceHeader(fields, m_clock);
            std::memcpy(at, header.data(), header.size());
            const int key = (entry.span << 8) | entry.low;
            if (key != m_levelsFor) {
                m_levels = bigEndianLevels(entry.span, entry.low);
                m_levelsFor = key;
                m_sameLevels = 0;
            }
            // The pair table costs about as much as converting a few dozen
            // traces: it is made once the same (span, low) has lasted that long.
            if (!shape.fixedRange && m_pairsFor != key && ++m_sameLevels >= kTracesBeforePairs) {
                if (!m_pairs)
                    m_pairs.reset(new std::uint32_t[65536]);
                levelPairs(m_levels, m_pairs.get());
                m_pairsFor = key;
            }
            ProfilerScan scan;
            scan.intervalMicroseconds = entry.intervalMicroseconds;
            scan.levels = batch.levels.data() + entry.at;
            scan.count = entry.count;
            writeTraceSamples(scan, m_levels, shape, at + kTraceHeaderBytes, m_pairsFor == key ? m_pairs.get() : nullptr);
        }
        const std::size_t size = static_cast<std::size_t>(at - m_buffer.get());
        // The file system takes one write to a file at a time; queueing for it in user space gained nothing.
        return writeAll(m_writer.m_fd, m_buffer.get(), size, m_writer.m_firstTraceAt + batch.first * m_writer.m_traceBytes);
    }

private:
    TraceWriter& m_writer;
    std::unique_ptr<char[]> m_buffer;
    std::array<std::uint16_t, 256> m_levels{};
    int m_levelsFor = -1;   // (span << 8) | low of m_levels
    std::size_t m_sameLevels = 0;   // traces in a row with m_levelsFor
    std::unique_ptr<std::uint32_t[]> m_pairs;
    int m_pairsFor = -1;
    LocalClock m_clock;
};

TraceWriter::TraceWriter(int fd, std::size_t firstTraceAt, const TraceShape& shape, unsigned threads,
                         std::size_t firstTrace)
    : m_fd(fd),
      m_firstTraceAt(firstTraceAt),
      m_shape(shape),
      m_traceBytes(kTraceHeaderBytes + 2 * shape.samples),
      m_perBatch(std::max<std::size_t>(1, kBatchBytes / m_traceBytes)),
      m_threads(std::max(1u, threads)),
      m_added(firstTrace),
      m_dispatched(firstTrace)
{
    if (m_threads == 1) {
        m_inline = std::make_unique<Converter>(*this);
        m_filling = newBatch();
        m_filling->first = m_added;
        return;
    }
    m_pool.reserve(m_threads);
    try {
        for (unsigned i = 0; i < m_threads; ++i)
            m_pool.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // Fewer threads than asked, or none: then the caller converts.
        if (m_pool.empty()) {
            m_inline = std::make_unique<Converter>(*this);
            m_filling = newBatch();
            m_filling->first = m_added;
        }
    }
}

TraceWriter::~TraceWriter() { finish(); }

// Sized for a batch of scans as long as the traces: grown sample by sample,
// each batch's first filling would copy its levels several times over.
std::unique_ptr<TraceWriter::Batch> TraceWriter::newBatch() const
{
    auto batch = std::make_unique<Batch>();
    batch->entries.reserve(m_perBatch);
    batch->levels.reserve(m_perBatch * m_shape.samples);
    return batch;
}

void TraceWriter::add(const ProfilerScan& scan, double time, const GeoPosition& position)
{
    if (!m_filling) {
        std::unique_lock<std::mutex> lock(m_lock);
        // Two batches a thread: one being converted, one waiting.
        if (m_free.empty() && m_batches < 2 * m_threads) {
            ++m_batches;
            lock.unlock();
            m_filling = newBatch();
        } else {
            m_freed.wait(lock, [this] { return !m_free.empty(); });
            m_filling = std::move(m_free.back());
            m_free.pop_back();
        }
        m_filling->first = m_added;
    }
    Batch& batch = *m_filling;
    batch.entries.push_back({scan.span, scan.low, scan.intervalMicroseconds, time, position.latitude,
                             position.longitude, scan.count, batch.levels.size()});
    if (scan.step == 1) {
        batch.levels.insert(batch.levels.end(), scan.levels, scan.levels + scan.count);
    } else {
        for (std::size_t i = 0; i < scan.count; ++i)
            batch.levels.push_back(scan.level(i));
    }
    ++m_added;
    if (batch.entries.size() == m_perBatch)
        dispatch();
}

void TraceWriter::dispatch()
{
    if (!m_filling || m_filling->entries.empty())
        return;
    m_dispatched = m_added;
    if (m_inline) {
        if (!m_failed && !m_inline->write(*m_filling))
            fail();
        m_filling->entries.clear();
        m_filling->levels.clear();
        m_filling->first = m_added;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_ready.push_back(std::move(m_filling));
    }
    m_readyOrClosing.notify_one();
}

void TraceWriter::place(const GeoPosition& position, std::size_t traces)
{
    if (m_filling) {
        for (std::size_t i = 0; i < m_filling->entries.size() && m_filling->first + i < traces; ++i) {
            m_filling->entries[i].latitude = position.latitude;
            m_filling->entries[i].longitude = position.longitude;
        }
    }
    m_patchUntil = std::min(traces, m_dispatched);
    m_patchPosition = position;
}

void TraceWriter::fail()
{
    int none = 0;
    m_error.compare_exchange_strong(none, errno != 0 ? errno : EIO);
    m_failed = true;
}

void TraceWriter::work()
{
    Converter converter(*this);
    for (;;) {
        std::unique_ptr<Batch> batch;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_readyOrClosing.wait(lock, [this] { return !m_ready.empty() || m_closing; });
            if (m_ready.empty())
                return;
            batch = std::move(m_ready.front());
            m_ready.pop_front();
        }
        // After a failed write the rest is only taken off the queue, so that the reader never waits for a batch.
        if (!m_failed && !converter.write(*batch))
            fail();
        batch->entries.clear();
        batch->levels.clear();
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_free.push_back(std::move(batch));
        }
        m_freed.notify_one();
    }
}

bool TraceWriter::finish()
{
    if (m_finished)
        return !m_failed;
    m_finished = true;
    dispatch();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_closing = true;
    }
    m_readyOrClosing.notify_all();
    for (std::thread& t : m_pool)
        t.join();
    m_pool.clear();
    // Traces written before the log's first position take it now.
    const auto coordinates = traceCoordinates(m_patchPosition.latitude, m_patchPosition.longitude);
    for (std::size_t k = 0; k < m_patchUntil && !m_failed; ++k) {
        const std::size_t at = m_firstTraceAt + k * m_traceBytes + kTraceCoordinatesAt;
        if (!writeAll(m_fd, reinterpret_cast<const char*>(coordinates.data()), coordinates.size(), at))
            fail();
    }
    return !m_failed;
}

} // namespace segy
