#include "VqfReadFile.h"

#include "LoadLimit.h"
#include "PixelCheckPool.h"

#include "logger/Log.h"
#include "rdx/IosThread.h"

#include <boost/archive/binary_iarchive.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <deque>

namespace VQF {

VQF_ReadFile::VQF_ReadFile(const std::string& path, rdx::IosThread* callbackThread, ReportCallback onReport)
    : VQF_SimpleReadFile(path), m_callbackThread(callbackThread), m_onReport(std::move(onReport))
{
    m_indexer = std::thread([this] { BuildIndex(); });
}

VQF_ReadFile::~VQF_ReadFile()
{
    m_running = false;
    if (m_indexer.joinable())
        m_indexer.join();
}

void VQF_ReadFile::publishProgress(uint32_t progress, bool withEntry, const Entry& entry)
{
    SInputFileInfo info;
    {
        std::lock_guard<std::mutex> lock(m_fileLock);
        if (withEntry)
            m_index.push_back(entry);
        m_progress = progress;
        info = SInputFileInfo{static_cast<uint32_t>(m_index.size()), progress, m_path};
    }
    if (m_callbackThread && m_onReport)
        m_callbackThread->post([report = m_onReport, info] { report(info); });
}

namespace {

// The zlib blocks of a record the walk decoded without inflating: their
// stored bytes, or where they lie in the file when the walk stepped over them.
std::vector<PixelCheckPool::Block> takeStoredBlocks(RecordDecoder& decoded, void* body)
{
    std::vector<PixelCheckPool::Block> blocks;
    if (body != &decoded.image)
        return blocks;
    for (GImage* image : {static_cast<GImage*>(&decoded.image.mainImage), static_cast<GImage*>(&decoded.image.zoomImage)}) {
        PixelCheckPool::Block block;
        if (image->storedPixels()) {
            block.stored.swap(image->pixels);
        } else if (image->framedBytes() > 0) {
            block.fileOffset = image->framedAt();
            block.fileBytes = image->framedBytes();
        } else {
            continue;
        }
        block.pixels = image->pixelCount();
        blocks.push_back(std::move(block));
    }
    return blocks;
}

// The walk's own descriptor of the file, for the pool's workers to read pixel blocks with.
class ReadDescriptor {
public:
    explicit ReadDescriptor(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ReadDescriptor(const ReadDescriptor&) = delete;
    ReadDescriptor& operator=(const ReadDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

namespace {

// How the walk over a file ended.
enum class WalkEnd { closingTag, noClosingTag, unreadableRecord, other };

bool endsWithClosingTag(const std::string& path, uint64_t size)
{
    std::ifstream in(path, std::ios::binary);
    uint8_t tag[2] = {};
    in.seekg(static_cast<std::streamoff>(size - 2));
    return in.read(reinterpret_cast<char*>(tag), 2) && tag[0] == 0xDE && tag[1] == 0xDE;
}

} // namespace

// Records are framed here, in file order, and their pixel blocks are inflated
// on the pool's workers. A record joins the index only once it and every
// record before it are known to decode, so the index ends at the first record
// that does not, exactly as a walk that inflated each record in turn.
void VQF_ReadFile::BuildIndex()
{
    // Before the pool: its workers read through it until they end.
    ReadDescriptor file(m_path);
    PixelCheckPool pool(0, file.get());
    // Without a descriptor of its own the walk reads the blocks and hands them over.
    const auto pixels = file.get() >= 0 ? RecordDecoder::Pixels::frame : RecordDecoder::Pixels::keep;
    std::deque<PendingEntry> pending;
    bool damaged = false;
    WalkEnd end = WalkEnd::other;
    uint64_t endAt = 0;   // where the walk stopped, for a file cut short
    const auto publishSettled = [&](bool wait) {
        while (!damaged && !pending.empty()) {
            const std::vector<bool> verdicts = pool.takeSettled(wait);
            if (verdicts.empty())
                return;
            for (bool good : verdicts) {
                if (!good) {
                    damaged = true;   // the index ends before this record
                    return;
                }
                publishProgress(pending.front().progress, true, pending.front().entry);
                pending.pop_front();
            }
        }
    };
    try {
        uint64_t size = 0;
        auto stream = openDataFile(m_path, size);
        boost::archive::binary_iarchive ar(*stream->rdbuf(), m_archiveFlags);
        LoadLimit limit(*stream->rdbuf(), size);
        RecordDecoder scratch;
        uint32_t n = 0;
        double lastTime = 0.0;
        while (m_running && !damaged) {
            uint64_t p = limit.position();
            endAt = p;
            if (size - p <= 2) {
                // Only the end tag remains; without it the recording was cut short.
                end = size - p == 2 && endsWithClosingTag(m_path, size) ? WalkEnd::closingTag
                      : size == p                                       ? WalkEnd::noClosingTag
                                                                        : WalkEnd::unreadableRecord;
                break;
            }
            uint32_t q = static_cast<uint32_t>(static_cast<double>(p) / static_cast<double>(size) * 100.0);
            GCiHeader header;
            header.load(ar);
            if (n == 0)
                lastTime = header.time;
            void* body = scratch.decodeBody(header, ar, limit, RecordDecoder::Upgrade::none, pixels);
            // An unknown type gets no entry. Its body cannot be stepped over,
            // so the walk reads on from where the header ended: a body that
            // is there normally ends the walk at the next header.
            if (!body && header.type != kTypeTargetImage)
                continue;
            double t = header.time;
            uint32_t interval = t > lastTime ? millisecondsBetween(lastTime, t) : 1;
            if (interval == 0)
                interval = 1;
            pending.push_back(PendingEntry{Entry{t, SFileRecordInfo{p, n, interval}}, q});
            pool.submit(takeStoredBlocks(scratch, body));
            publishSettled(false);
            ++n;
            if (t > lastTime)
                lastTime = t;
            // An image record of version 2 has its entry, read as nothing;
            // its body stays unread, as for an unknown type.
        }
    } catch (const std::exception&) {
        // A damaged or truncated record ends the index there.
        end = WalkEnd::unreadableRecord;
    }
    while (m_running && !damaged && !pending.empty())
        publishSettled(true);
    if (m_running && !damaged && end != WalkEnd::closingTag && end != WalkEnd::other) {
        size_t indexed = 0;
        {
            std::lock_guard<std::mutex> lock(m_fileLock);
            indexed = m_index.size();
        }
        // A writer killed or stopped before it closed its file: what is whole is replayed.
        if (end == WalkEnd::noClosingTag)
            SYS_LOG(warning) << "Data file " << m_path << " was cut short (no closing tag): its " << indexed
                             << " records are replayed";
        else
            SYS_LOG(warning) << "Data file " << m_path << " ends in a record that cannot be read, at byte " << endAt
                             << " (cut short there, or damaged): the " << indexed << " records before it are replayed";
    }
    if (m_running)
        publishProgress(100, false, Entry{});
    {
        std::lock_guard<std::mutex> lock(m_fileLock);
        m_walkDone = true;
    }
    m_indexEnded.notify_all();
}

void VQF_ReadFile::waitIndexed(const std::atomic<bool>& cancel) const
{
    std::unique_lock<std::mutex> lock(m_fileLock);
    while (!m_walkDone && !cancel)
        m_indexEnded.wait_for(lock, std::chrono::milliseconds(20));
}

VQF_ReadFile::SInputFileInfo VQF_ReadFile::GetFileInfo() const
{
    std::lock_guard<std::mutex> lock(m_fileLock);
    return SInputFileInfo{static_cast<uint32_t>(m_index.size()), m_progress, m_path};
}

bool VQF_ReadFile::GetRecord(uint32_t number, VqfRecord& record)
{
    std::lock_guard<std::mutex> lock(m_fileLock);
    record.record = nullptr;
    if (number >= m_index.size())
        return false;
    const Entry& entry = m_index[number];
    if (m_streamAt < 0 || static_cast<uint64_t>(m_streamAt) != entry.location.position)
        seekTo(entry.location.position);
    m_streamAt = -1;
    GCiHeader header;
    header.load(*m_archive);
    record.recordNumber = number;
    record.intervalMs = entry.location.intervalMs;
    LoadLimit limit(*m_stream->rdbuf(), m_fileSize);
    record.record = m_buffers.decodeBody(header, *m_archive, limit, RecordDecoder::Upgrade::strict);
    if (record.record)
        m_streamAt = static_cast<int64_t>(limit.position());
    return record.record != nullptr;
}

} // namespace VQF
