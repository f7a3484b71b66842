#include "VqfWriter.h"

#include "DiskSpace.h"

#include "logger/Log.h"
#include "rdx/IosThread.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/filesystem.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace VQF {
namespace {

constexpr int kMaxSameSecondFiles = 1000;

std::string twoDigits(int v)
{
    // Room for any int, though the fields of a date and time are two digits.
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

} // namespace

VqfWriter::VqfWriter(const std::string& folder, OutputFileCallback onOutputFile, ErrorCallback onError,
                     uint32_t maxFileSizeMiB, const char** fileNameOut, std::shared_ptr<WriterClock> clock,
                     unsigned packingWorkers)
    : GLogFile(folder)
    , m_clock(std::move(clock))
    , m_sizeLimit(uint64_t(maxFileSizeMiB) * 1048576u)
    , m_onError(std::move(onError))
    , m_onOutputFile(std::move(onOutputFile))
    , m_packing(packingWorkers)
{
    m_lastReportTicks = m_clock->nowTicks();
    for (GLogTargetImage& image : m_imagePool)
        m_freeImages.push(&image);
    for (size_t i = 0; i < kPoolSize; ++i) {
        m_freeV4.push(&m_v4Pool[i]);
        m_freeVideo.push(&m_videoPool[i]);
        m_freeStatus.push(&m_statusPool[i]);
    }
    bool opened = false;
    {
        std::lock_guard<std::mutex> lock(m_fileLock);
        opened = OpenFile(MakeFileName(), false);
    }
    if (!opened) {
        if (fileNameOut)
            *fileNameOut = nullptr;
        ReportError("Cannot open data file at %s", folder.c_str());
        deliverNotices();
        throw std::runtime_error("unable to open file");
    }
    m_thread = std::make_unique<rdx::IosThread>();
    if (fileNameOut)
        *fileNameOut = m_info.fileName;
    m_notify = static_cast<bool>(m_onOutputFile);
}

VqfWriter::~VqfWriter()
{
    m_notify = false;
    // Ends the thread after the handler it may be running; handlers not yet
    // run are dropped, and what they would have written is written below.
    m_thread.reset();
    WritePending();
    {
        std::lock_guard<std::mutex> lock(m_fileLock);
        // Records refused since the last report are told too: none is lost unsaid.
        reportDrops();
        CloseFile();
    }
    deliverNotices();
}

template <typename T>
bool VqfWriter::takeFreeBuffer(Queue<T*>& freeQueue, T*& buffer, bool waitForRoom)
{
    if (freeQueue.tryPop(buffer))
        return true;
    // V4 replies and video come on the sensors' I/O threads, which must not
    // stall: those are refused at once.
    if (!waitForRoom)
        return false;
    std::unique_lock<std::mutex> lock(m_roomLock);
    if (m_writerStalled)
        return freeQueue.tryPop(buffer);
    // The writer thread returns buffers before it takes the room lock, so a
    // buffer returned before this wait starts is found by the check under it.
    if (freeQueue.tryPop(buffer))
        return true;
    ++m_roomWaits;
    if (m_room.wait_for(lock, m_roomWait, [&] { return freeQueue.tryPop(buffer); }))
        return true;
    m_writerStalled = true;
    return false;
}

void VqfWriter::bufferReturned()
{
    {
        std::lock_guard<std::mutex> lock(m_roomLock);
        m_writerStalled = false;
    }
    m_room.notify_all();
}

template <typename T>
bool VqfWriter::logRecord(const T& record, Queue<T*>& freeQueue, Queue<T*>& fullQueue, RecordType kind,
                          bool waitForRoom)
{
    if (m_refusing) {
        ++m_diskFullDrops;
        return false;
    }
    if (m_fileLost) {
        ++m_dropped;
        return false;
    }
    T* buffer = nullptr;
    if (!takeFreeBuffer(freeQueue, buffer, waitForRoom)) {
        ++m_dropped;
        return false;
    }
    *buffer = record;
    if constexpr (std::is_same_v<T, GLogTargetImage>) {
        // The estimate is the unpacked record's; the pool packs before the
        // buffer is visible to the writer thread, which waits for it there.
        m_imageEstimates[size_t(buffer - m_imagePool.data())] =
            uint64_t(buffer->mainImage.size()) + buffer->zoomImage.size() + 29;
        if (ImagePackingPool::needsPacking(*buffer))
            m_packing.submit(buffer);
    }
    fullQueue.push(buffer);
    m_order.push(kind);
    ++m_logged;
    postWrite();
    return true;
}

bool VqfWriter::LogImage(const GLogTargetImage& r)
{
    return logRecord(r, m_freeImages, m_fullImages, RecordType::TargetImage, true);
}
bool VqfWriter::LogStatus(const LumoraSonarStatusMessage& r)
{
    return logRecord(r, m_freeStatus, m_fullStatus, RecordType::Status, true);
}
bool VqfWriter::LogV4Reply(const GLogV4ReplyMessage& r) { return logRecord(r, m_freeV4, m_fullV4, RecordType::V4Reply, false); }
bool VqfWriter::LogVideo(const GLogCompressRecord& r) { return logRecord(r, m_freeVideo, m_fullVideo, RecordType::Video, false); }

void VqfWriter::postWrite()
{
    m_thread->post([this] { WritePending(); });
}

void VqfWriter::flush()
{
    uint64_t target = m_logged.load();
    postWrite();
    std::unique_lock<std::mutex> lock(m_flushLock);
    m_flushed.wait(lock, [&] { return m_flushedUpTo >= target; });
}

std::string VqfWriter::currentFileName() const
{
    std::lock_guard<std::mutex> lock(m_fileLock);
    return m_info.fileName;
}

void VqfWriter::WritePending()
{
    RecordType kind;
    while (m_order.tryPop(kind)) {
        writeOne(kind);
        ++m_processed;
    }
    {
        std::lock_guard<std::mutex> lock(m_fileLock);
        const bool flushed = m_file && m_file->flushToFile();
        releaseProgressNotices(flushed);
        if (m_file && !flushed) {
            if (m_file->lastFailureWasNoRoom())
                stopForFullDisk();
            else
                ReportProgress(false);
        }
    }
    deliverNotices();
    {
        std::lock_guard<std::mutex> lock(m_flushLock);
        m_flushedUpTo = m_processed;
    }
    m_flushed.notify_all();
}

void VqfWriter::writeOne(RecordType kind)
{
    auto handle = [&](auto& full, auto& free, auto estimate) {
        typename std::remove_reference_t<decltype(full)>::value_type buffer = nullptr;
        if (!full.tryPop(buffer))
            return;
        const uint64_t estimated = estimate(buffer);
        if constexpr (std::is_same_v<decltype(buffer), GLogTargetImage*>)
            m_packing.waitPacked(buffer);
        {
            std::lock_guard<std::mutex> lock(m_fileLock);
            if (m_diskFull) {
                ++m_diskFullDrops;
            } else if (!EnsureRoom(estimated)) {
                ++(m_diskFull ? m_diskFullDrops : m_dropped);
            } else {
                const bool saved = saveRecord(kind, buffer);
                // After a full disk has stopped the writer, its own report says all.
                if (!m_diskFull)
                    ReportProgress(saved);
            }
        }
        deliverNotices();
        free.push(buffer);
        bufferReturned();
    };
    switch (kind) {
    case RecordType::TargetImage:
        handle(m_fullImages, m_freeImages,
               [this](const GLogTargetImage* p) { return m_imageEstimates[size_t(p - m_imagePool.data())]; });
        break;
    case RecordType::V4Reply:
        handle(m_fullV4, m_freeV4,
               [](const GLogV4ReplyMessage* p) { return uint64_t(p->data.payloadLength) + 40; });
        break;
    case RecordType::Video:
        handle(m_fullVideo, m_freeVideo,
               [](const GLogCompressRecord* p) { return uint64_t(p->frame.bytes.size()) + 36; });
        break;
    case RecordType::Status:
        handle(m_fullStatus, m_freeStatus, [](const LumoraSonarStatusMessage*) { return uint64_t(259); });
        break;
    }
}

bool VqfWriter::saveRecord(RecordType kind, void* record)
{
    if (!m_archive) {
        ++m_notSavedFailed;
        return false;
    }
    const uint64_t failuresBefore = m_file->failures();
    try {
        switch (kind) {
        case RecordType::TargetImage: static_cast<GLogTargetImage*>(record)->save(*m_archive); break;
        case RecordType::V4Reply: static_cast<GLogV4ReplyMessage*>(record)->save(*m_archive); break;
        case RecordType::Video: static_cast<GLogCompressRecord*>(record)->save(*m_archive); break;
        case RecordType::Status: static_cast<LumoraSonarStatusMessage*>(record)->save(*m_archive); break;
        }
        m_file->markRecordEnd(static_cast<unsigned>(kind));
        return true;
    } catch (const std::exception& e) {
        if (m_file->failures() != failuresBefore && m_file->lastFailureWasNoRoom()) {
            ++m_notSavedNoRoom;
            stopForFullDisk();
        } else {
            ++m_notSavedFailed;
            SYS_LOG(warning) << "Record not written to " << m_info.fileName << ": " << e.what();
        }
        return false;
    }
}

bool VqfWriter::EnsureRoom(uint64_t estimatedSize)
{
    if (!m_file)
        return true;
    if (m_file->position() + estimatedSize <= m_sizeLimit)
        return true;
    CloseFile();
    if (m_diskFull)
        return false;   // the old file could not be finished for want of room
    std::string path = MakeFileName();
    if (OpenFile(path, true))
        return true;
    // No room for the next file (or its date folder) is a full disk.
    if (m_openError == ENOSPC || m_openError == EDQUOT) {
        stopForFullDisk();
        return false;
    }
    // The recording cannot go on: say so now, and refuse further records.
    m_fileLost = true;
    ReportError("Cannot open data file at %s", path.c_str());
    return false;
}

std::string VqfWriter::MakeFileName()
{
    int64_t seconds = m_clock->nowTicks() / kTicksPerSecond;
    std::tm local = m_clock->localCalendar(seconds);
    std::string year = std::to_string(local.tm_year + 1900);
    std::string folder = m_path + "/" + year + twoDigits(local.tm_mon + 1) + twoDigits(local.tm_mday);
    std::string path = folder + "/data_" + year + "-" + twoDigits(local.tm_mon + 1) + "-" + twoDigits(local.tm_mday) +
                       "-" + twoDigits(local.tm_hour) + twoDigits(local.tm_min) + twoDigits(local.tm_sec) + ".dat";
    boost::system::error_code ec;
    boost::filesystem::create_directories(folder, ec);
    m_folderError = ec ? ec.value() : 0;
    return path;
}

bool VqfWriter::OpenFile(const std::string& path, bool rotation)
{
    boost::system::error_code ec;
    auto parent = boost::filesystem::path(path).parent_path();
    if (!boost::filesystem::is_directory(parent, ec) || ec) {
        m_openError = m_folderError ? m_folderError : ENOENT;
        return false;
    }
    auto file = std::make_unique<OutputFileBuffer>();
    // Names resolve to the second: a file opened in the same second as an
    // earlier one gets a numbered name instead of replacing it.
    std::string chosen = path;
    bool opened = file->openExclusive(chosen);
    std::string stem = path.substr(0, path.size() - 4);
    for (int i = 1; !opened && errno == EEXIST && i < kMaxSameSecondFiles; ++i) {
        chosen = stem + "_" + std::to_string(i) + ".dat";
        opened = file->openExclusive(chosen);
    }
    if (!opened) {
        m_openError = errno;
        return false;
    }
    try {
        m_archive = std::make_unique<boost::archive::binary_oarchive>(*file, m_archiveFlags);
    } catch (const std::exception&) {
        return false;
    }
    file->markCutPoint();   // whatever the archive put first stays when a later write fails
    m_file = std::move(file);
    std::snprintf(m_info.fileName, sizeof m_info.fileName, "%s", chosen.c_str());
    m_info.reportCount = 0;
    m_info.fileSize = 0;
    m_lastReportTicks = m_clock->nowTicks();
    if (rotation) {
        UpdateFreeSpace();
        queueOutputNotice(false);
    }
    return true;
}

void VqfWriter::CloseFile()
{
    // The archive hands its bytes to the file as it goes: a closing tag the
    // file refuses fails there, not at the close, which then finds nothing
    // left to write.
    const uint64_t failuresBefore = m_file ? m_file->failures() : 0;
    try {
        if (m_archive) {
            m_archive->save_binary(&m_endTag, sizeof m_endTag);
            m_archive.reset();
        }
    } catch (const std::exception& e) {
        SYS_LOG(warning) << "End tag not written to " << m_info.fileName << ": " << e.what();
        m_archive.reset();
    }
    if (m_file) {
        const bool closed = m_file->close() && m_file->failures() == failuresBefore;
        releaseProgressNotices(closed);
        addTally(m_closedTally, m_file->tally());
        const bool noRoom = !closed && m_file->lastFailureWasNoRoom();
        m_file.reset();
        if (noRoom)
            stopForFullDisk();
        else if (!closed)
            ReportError("Failed to log data in %s", m_info.fileName);
    }
}

void VqfWriter::addTally(OutputFileBuffer::Tally& to, const OutputFileBuffer::Tally& from)
{
    for (unsigned k = 0; k < OutputFileBuffer::kKinds; ++k) {
        to.whole[k] += from.whole[k];
        to.noRoom[k] += from.noRoom[k];
        to.failed[k] += from.failed[k];
    }
}

void VqfWriter::stopForFullDisk()
{
    if (m_diskFull)
        return;
    m_diskFull = true;
    // What is buffered and would fit is still written, and the end tag after it.
    CloseFile();
    const SWriterRecordCounts counts = countsLocked();
    std::snprintf(m_message, sizeof m_message, "disk full at %s: recording stopped after %llu records",
                  m_info.fileName, static_cast<unsigned long long>(counts.written));
    SYS_LOG(error) << m_message;
    pushNotice(Notice{true, m_message, {}, ErrorDiskFull});
}

SWriterRecordCounts VqfWriter::countsLocked() const
{
    OutputFileBuffer::Tally tally = m_closedTally;
    if (m_file)
        addTally(tally, m_file->tally());
    SWriterRecordCounts counts;
    for (unsigned k = 0; k < OutputFileBuffer::kKinds; ++k) {
        counts.written += tally.whole[k];
        counts.diskFull += tally.noRoom[k];
        counts.failed += tally.failed[k];
    }
    counts.imagesWritten = tally.whole[static_cast<unsigned>(RecordType::TargetImage)];
    counts.behind = m_dropped.load();
    counts.diskFull += m_diskFullDrops.load() + m_notSavedNoRoom;
    counts.failed += m_notSavedFailed;
    return counts;
}

SWriterRecordCounts VqfWriter::recordCounts() const
{
    std::lock_guard<std::mutex> lock(m_fileLock);
    return countsLocked();
}

void VqfWriter::ReportProgress(bool written)
{
    int64_t now = m_clock->nowTicks();
    if (!written) {
        // The first failure is told at once, later ones at most once a
        // second: a record saved into the buffer is no sign that the
        // failure has passed, only a report of records written is.
        if (!m_failureReported || now - m_lastFailureReportTicks >= kTicksPerSecond) {
            m_failureReported = true;
            m_lastFailureReportTicks = now;
            ReportError("Failed to log data in %s", m_info.fileName);
        }
        return;
    }
    int64_t elapsed = now - m_lastReportTicks;
    if (elapsed < kTicksPerSecond)
        return;
    reportDrops();
    m_failureReported = false;
    ++m_info.reportCount;
    uint64_t previous = m_info.fileSize;
    m_info.fileSize = m_file ? m_file->position() : previous;
    int64_t bytes = static_cast<int64_t>(m_info.fileSize - previous);
    std::tm local = m_clock->localCalendar(now / kTicksPerSecond);
    if (local.tm_sec % 30 == 0 || m_info.diskAvailable < 1)
        UpdateFreeSpace();
    double seconds = static_cast<double>(elapsed / 10000) / 1000.0;
    double rate = seconds > 0 ? static_cast<double>(bytes) / seconds : 0.0;
    if (rate > 0)
        m_info.remainingSeconds = static_cast<uint64_t>(static_cast<double>(m_info.diskAvailable) / rate);
    queueOutputNotice(true);
    m_lastReportTicks = now;
}

void VqfWriter::reportDrops()
{
    uint64_t dropped = m_dropped.load();
    if (dropped == m_droppedReported)
        return;
    std::snprintf(m_message, sizeof m_message, "%llu records dropped in %s (no free buffer or no file)",
                  static_cast<unsigned long long>(dropped - m_droppedReported), m_info.fileName);
    m_droppedReported = dropped;
    pushNotice(Notice{true, m_message, {}, ErrorGeneral});
}

void VqfWriter::UpdateFreeSpace()
{
    DiskSpace space;
    auto folder = boost::filesystem::path(m_info.fileName).parent_path().string();
    if (!queryDiskSpace(folder, space) || space.capacity == 0)
        return;   // the figures only feed the notification; keep the last ones
    m_info.diskAvailable = space.available;
    m_info.diskAvailablePercent = static_cast<double>(space.available) * 100.0 / static_cast<double>(space.capacity);
}

void VqfWriter::ReportError(const char* format, const char* argument)
{
    std::snprintf(m_message, 256, format, argument);
    SYS_LOG(warning) << m_message;
    pushNotice(Notice{true, m_message, {}, ErrorGeneral});
}

void VqfWriter::queueOutputNotice(bool progress)
{
    if (!m_notify)
        return;
    if (progress)
        m_heldProgress.push_back(Notice{false, {}, m_info, ErrorGeneral});
    else
        pushNotice(Notice{false, {}, m_info, ErrorGeneral});
}

void VqfWriter::releaseProgressNotices(bool flushed)
{
    // A report whose bytes the file then refused told of records it does not hold.
    if (flushed)
        for (Notice& notice : m_heldProgress)
            pushNotice(std::move(notice));
    m_heldProgress.clear();
}

void VqfWriter::pushNotice(Notice notice)
{
    std::lock_guard<std::mutex> lock(m_noticeLock);
    m_notices.push_back(std::move(notice));
}

void VqfWriter::deliverNotices()
{
    std::vector<Notice> notices;
    {
        std::lock_guard<std::mutex> lock(m_noticeLock);
        notices.swap(m_notices);
    }
    for (const auto& n : notices) {
        if (n.isError && m_onError)
            m_onError(n.kind, n.text.c_str());
        else if (!n.isError && m_notify)
            m_onOutputFile(&n.info);
        // Told first, refused after: a caller learns why before its records are refused.
        if (n.isError && n.kind == ErrorDiskFull)
            m_refusing = true;
    }
}

} // namespace VQF
