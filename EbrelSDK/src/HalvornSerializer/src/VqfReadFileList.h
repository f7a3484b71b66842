#pragma once
// The data files of a replay as one record sequence: files are opened and
// indexed one after the other (on a loading thread in background mode),
// their progress is gathered on a callback thread of the list's own, and
// global record numbers are mapped onto the files.
//
// Lock order: the list lock before a file's lock, never the reverse. No
// callback runs under a lock of the list: the file-changed one on the thread
// that calls GetRecord, the file-list one on the callback thread, the error
// one on the loading thread. None may destroy the list.

#include "VqfReadFile.h"

#include "HalvornSerializer/VqfTypes.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rdx { class IosThread; }

namespace VQF {

class VQF_ReadFileList {
public:
    using FileChangedCallback = std::function<void(unsigned)>;
    using FileListCallback = std::function<void(SInputFileListInfo)>;
    using ErrorCallback = std::function<void(ErrorType, const char*)>;

    VQF_ReadFileList(std::vector<std::string> paths, FileChangedCallback onFileChanged, FileListCallback onFileList,
                     ErrorCallback onError, bool loadInBackground);
    ~VQF_ReadFileList();
    VQF_ReadFileList(const VQF_ReadFileList&) = delete;
    VQF_ReadFileList& operator=(const VQF_ReadFileList&) = delete;

    // 0 read; 0x1000003 no such record once everything is loaded;
    // 0x1000006 not available yet. Throws on a damaged record.
    uint32_t GetRecord(uint32_t globalNumber, VqfRecord& record);
    // Global number of the first record of file `index`; throws
    // std::runtime_error("File index out of range") past the open files.
    uint32_t GetFileStartPosition(uint32_t index);

    // Keeps `resource` alive until the list is gone (extracted members).
    void holdUntilDestroyed(std::shared_ptr<void> resource) { m_held.push_back(std::move(resource)); }

private:
    struct FileReport {
        size_t fileIndex;
        VQF_ReadFile::SInputFileInfo info;
    };
    void LoadFiles(std::vector<std::string> paths);
    void OnFileInfo(size_t fileIndex, VQF_ReadFile::SInputFileInfo info);

    FileChangedCallback m_onFileChanged;
    FileListCallback m_onFileList;
    ErrorCallback m_onError;
    bool m_background;

    std::mutex m_listLock;
    std::vector<std::unique_ptr<VQF_ReadFile>> m_readers;
    uint32_t m_filesExpected = 0;
    int32_t m_currentFile = -1;
    std::string m_message;

    std::atomic<bool> m_cancel{false};
    std::vector<FileReport> m_fileTable;   // callback thread only
    std::chrono::steady_clock::time_point m_lastNotification;
    std::unique_ptr<rdx::IosThread> m_callbackThread;
    std::thread m_loader;
    std::vector<std::shared_ptr<void>> m_held;
};

} // namespace VQF
