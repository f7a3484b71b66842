#pragma once
// The log-set writer: logging calls copy a record into a buffer of a fixed
// pool and queue it; one writer thread appends the queued records, in logging
// order, to the current data file, rotating at the size limit. The zlib
// pixels of a queued image are packed meanwhile on the packing pool's cores,
// so that the one writer thread keeps up with several sonars.
//
// WritePending runs on the writer thread only, and once more on the
// destroying thread after that thread has ended, so its runs never overlap.
// A logging call that finds its kind's buffers all queued waits a little for
// the writer thread to hand one back rather than lose a burst of records;
// once such a wait has run out it refuses at once until the writer returns a
// buffer again, so a stalled disk holds the caller up once, not per record.
//
// Records count as written once they are whole in the file, not when they
// are queued or buffered. A file system without room stops the writer: what
// fits is kept in whole records, the error callback is told once
// (ErrorDiskFull, "disk full at <file>: recording stopped after N records"),
// and every later record is refused and counted.
//
// Lock order: the room lock, then a queue's own lock (briefly); the packing
// pool's lock (briefly, never with another), then the file lock, then the
// notice lock; the room lock is never taken with those. Reports are queued under the file lock and
// delivered after it is released, on the writer thread (or on the
// constructing/destroying thread); the callbacks must not destroy the writer.

#include "GLogFile.h"
#include "ImagePackingPool.h"
#include "OutputFileBuffer.h"
#include "WriterClock.h"

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"
#include "HalvornSerializer/VqfTypes.h"
#include "common/Queue.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rdx { class IosThread; }

namespace VQF {

class VqfWriter : public GLogFile {
public:
    using OutputFileCallback = std::function<void(const SOutputFileInfo*)>;
    using ErrorCallback = std::function<void(ErrorType, const char*)>;

    // Buffers of status, V4 and video records.
    static constexpr size_t kPoolSize = 10;
    // Images wait in theirs while their pixels are packed and while the disk
    // is slow: 40 are two seconds of one sonar at 20 pings/s, one second of
    // two, so a disk that stalls for less than that loses none.
    static constexpr size_t kImagePoolSize = 40;

    // Opens the first data file below folder/<local date>/. Throws
    // std::runtime_error("unable to open file") after reporting when it cannot.
    // packingWorkers: threads that pack images' pixels beside the writer
    // thread, which packs what none has started (0: the writer thread alone).
    VqfWriter(const std::string& folder, OutputFileCallback onOutputFile, ErrorCallback onError,
              uint32_t maxFileSizeMiB, const char** fileNameOut,
              std::shared_ptr<WriterClock> clock = systemWriterClock(),
              unsigned packingWorkers = ImagePackingPool::defaultWorkers());
    ~VqfWriter() override;

    // How long an image or status call waits for a buffer of its kind to
    // come back; V4 replies and video never wait.
    static constexpr std::chrono::milliseconds kRoomWait{100};

    // Copy the record into a free buffer and queue it. False when no buffer
    // of that kind was free (images and status: none came free within
    // kRoomWait, or at once while the writer is known to be stalled; V4
    // replies and video: at once), the record being dropped and counted,
    // or when the writer has lost its file after a failed rotation.
    bool LogImage(const GLogTargetImage& record);
    bool LogStatus(const LumoraSonarStatusMessage& record);
    bool LogV4Reply(const GLogV4ReplyMessage& record);
    bool LogVideo(const GLogCompressRecord& record);

    // Returns once every record logged before the call has been written and
    // handed to the file system (or has failed).
    void flush();

    uint64_t droppedRecords() const { return m_dropped.load(); }
    // What became of every record offered so far; call flush() first for
    // figures that no record still on its way can change.
    SWriterRecordCounts recordCounts() const;
    // Logging calls that found their pool empty and waited for a buffer.
    uint64_t roomWaits() const { return m_roomWaits.load(); }
    // Replaces kRoomWait; before the first logging call.
    void setRoomWait(std::chrono::milliseconds wait) { m_roomWait = wait; }
    unsigned packingWorkers() const { return m_packing.workerCount(); }
    // The current data file's path, copied under the file lock.
    std::string currentFileName() const;

private:
    template <typename T>
    // waitForRoom: wait up to the room wait for a buffer to come back.
    bool takeFreeBuffer(Queue<T*>& freeQueue, T*& buffer, bool waitForRoom);
    // After the writer thread has put a buffer back on its free queue.
    void bufferReturned();
    template <typename T>
    bool logRecord(const T& record, Queue<T*>& freeQueue, Queue<T*>& fullQueue, RecordType kind, bool waitForRoom);
    void postWrite();
    void WritePending();
    void writeOne(RecordType kind);

    bool EnsureRoom(uint64_t estimatedSize);
    std::string MakeFileName();
    bool OpenFile(const std::string& path, bool rotation);
    void CloseFile();
    bool saveRecord(RecordType kind, void* record);
    void ReportProgress(bool written);
    // Queues the report of records refused since the last one (file lock held).
    void reportDrops();
    void UpdateFreeSpace();
    void ReportError(const char* format, const char* argument);
    // The file system had no room: closes the file and tells once (file lock held).
    void stopForFullDisk();
    SWriterRecordCounts countsLocked() const;
    static void addTally(OutputFileBuffer::Tally& to, const OutputFileBuffer::Tally& from);
    // A progress report waits (file lock held) until the bytes it counts are
    // in the file: released by the next flush or close that succeeds, dropped
    // by one that fails. A new file's report goes at once, after them.
    void queueOutputNotice(bool progress);
    void releaseProgressNotices(bool flushed);
    // Calls the callbacks for what was queued, holding no lock.
    void deliverNotices();

    struct Notice {
        bool isError;
        std::string text;
        SOutputFileInfo info;   // a copy: the callback's pointer stays valid during its call
        ErrorType kind;
    };
    void pushNotice(Notice notice);

    std::shared_ptr<WriterClock> m_clock;
    uint64_t m_sizeLimit;
    ErrorCallback m_onError;
    OutputFileCallback m_onOutputFile;
    std::atomic<bool> m_notify{false};

    mutable std::mutex m_fileLock;
    std::unique_ptr<OutputFileBuffer> m_file;
    std::unique_ptr<boost::archive::binary_oarchive> m_archive;
    SOutputFileInfo m_info;
    int64_t m_lastReportTicks = 0;
    int64_t m_lastFailureReportTicks = 0;
    bool m_failureReported = false;
    uint64_t m_droppedReported = 0;
    OutputFileBuffer::Tally m_closedTally;   // the records of the files closed so far
    uint64_t m_notSavedNoRoom = 0;           // records whose save the file refused for want of room
    uint64_t m_notSavedFailed = 0;           // records whose save failed otherwise
    bool m_diskFull = false;                 // the writer stopped for want of room
    int m_folderError = 0;                   // errno of the last date folder MakeFileName could not make
    int m_openError = 0;                     // errno of the last OpenFile that failed
    char m_message[512] = {};
    std::vector<Notice> m_heldProgress;   // under m_fileLock
    std::mutex m_noticeLock;
    std::vector<Notice> m_notices;   // under m_noticeLock

    std::array<GLogTargetImage, kImagePoolSize> m_imagePool;
    std::array<GLogV4ReplyMessage, kPoolSize> m_v4Pool;
    std::array<GLogCompressRecord, kPoolSize> m_videoPool;
    std::array<LumoraSonarStatusMessage, kPoolSize> m_statusPool;
    Queue<GLogTargetImage*> m_fullImages, m_freeImages;
    Queue<GLogV4ReplyMessage*> m_fullV4, m_freeV4;
    Queue<GLogCompressRecord*> m_fullVideo, m_freeVideo;
    Queue<LumoraSonarStatusMessage*> m_fullStatus, m_freeStatus;
    Queue<RecordType> m_order;
    // The size check's estimate of each queued image, taken before its
    // pixels are packed; indexed like m_imagePool.
    std::array<uint64_t, kImagePoolSize> m_imageEstimates{};
    // After the pools: its workers end before the buffers they pack go.
    ImagePackingPool m_packing;

    std::mutex m_roomLock;
    std::condition_variable m_room;   // a buffer went back to a free queue
    bool m_writerStalled = false;     // under m_roomLock: a wait for a buffer ran out
    std::chrono::milliseconds m_roomWait = kRoomWait;
    std::atomic<uint64_t> m_roomWaits{0};

    std::atomic<uint64_t> m_dropped{0};
    std::atomic<uint64_t> m_diskFullDrops{0};   // refused or dropped once the disk was full
    std::atomic<bool> m_refusing{false};         // set once the full disk has been told
    std::atomic<bool> m_fileLost{false};
    std::atomic<uint64_t> m_logged{0};
    uint64_t m_processed = 0;   // WritePending's thread only
    std::mutex m_flushLock;
    std::condition_variable m_flushed;
    uint64_t m_flushedUpTo = 0;   // under m_flushLock

    std::unique_ptr<rdx::IosThread> m_thread;
};

} // namespace VQF
