#pragma once
// Reader of one data file by record number: an indexing thread walks the
// file once, notes where every record starts and posts its progress to the
// caller's callback thread; GetRecord then reads any indexed record.
//
// The file lock guards the index, the progress and everything the random
// reads use (the base's stream, archive and buffers). The indexing thread
// holds it only to publish, never while reading.

#include "VqfSimpleReadFile.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rdx { class IosThread; }

namespace VQF {

class VQF_ReadFile : public VQF_SimpleReadFile {
public:
    struct SFileRecordInfo {
        uint64_t position = 0;
        uint32_t recordNumber = 0;
        uint32_t intervalMs = 0;
    };
    struct SInputFileInfo {
        uint32_t recordCount = 0;
        uint32_t progress = 0;
        std::string fileName;
    };
    using ReportCallback = std::function<void(SInputFileInfo)>;

    VQF_ReadFile(const std::string& path, rdx::IosThread* callbackThread, ReportCallback onReport);
    ~VQF_ReadFile() override;

    // Reads local record `number`. False when it is not indexed (yet), is an
    // image record of version 2 or its V4 payload cannot be upgraded. Throws
    // on a damaged record.
    bool GetRecord(uint32_t number, VqfRecord& record);
    SInputFileInfo GetFileInfo() const;
    // Waits until the walk has ended or cancel becomes true.
    void waitIndexed(const std::atomic<bool>& cancel) const;

private:
    struct Entry {
        double time;
        SFileRecordInfo location;
    };
    struct PendingEntry {
        Entry entry;
        uint32_t progress;
    };
    void BuildIndex();
    void publishProgress(uint32_t progress, bool withEntry, const Entry& entry);

    rdx::IosThread* m_callbackThread;
    ReportCallback m_onReport;
    mutable std::mutex m_fileLock;
    mutable std::condition_variable m_indexEnded;
    std::vector<Entry> m_index;
    uint32_t m_progress = 0;
    bool m_walkDone = false;
    std::atomic<bool> m_running{true};
    // Byte offset at which the random-read stream stands after a whole
    // read; -1 when unknown. A read goes on from there only when its record
    // starts there: a record without an entry may lie between two entries.
    int64_t m_streamAt = -1;
    std::thread m_indexer;
};

} // namespace VQF
