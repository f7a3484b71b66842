#pragma once
// Replays several .ecd files as one sequence of frames. A loader thread opens
// and indexes the files one after another, dropping those that cannot be
// used; frames of the files loaded so far can be read meanwhile.
//
// Locks: m_listLock guards the files, the expected count and the current file;
// m_reportLock guards the per-file reports and the pending list reports. They
// are never held together, and no callback runs while either is held. A
// reading call holds m_listLock while it calls into a file (which takes its
// own lock after it). m_deliveryLock is taken before either of them: a
// thread that hands a file's reports over holds it from taking them until
// they are applied, so the loader and the reader apply them in their order.

#include "ECDLogData/EcdInputFile.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ecd {

struct InputFileListInfo {
    uint32_t totalFrames = 0;
    uint32_t progress = 0;
    uint32_t fileCount = 0;
    std::vector<std::string> fileNames;
};

// The list report from the per-file reports, the number of open files and the
// number of files still expected.
InputFileListInfo makeListInfo(const std::vector<EcdInputFile::Info>& reports, size_t openFiles, uint32_t expected);

class EcdInputFileList {
public:
    struct Callbacks {
        std::function<void(unsigned)> fileIndexChanged;            // on the reading thread
        std::function<void(const InputFileListInfo&)> listInfo;     // from processEvents only
        std::function<void(const std::string&)> error;              // on the loader thread
    };

    EcdInputFileList(std::vector<std::string> names, Callbacks callbacks);
    ~EcdInputFileList();
    EcdInputFileList(const EcdInputFileList&) = delete;
    EcdInputFileList& operator=(const EcdInputFileList&) = delete;

    // Throws std::out_of_range "File index out of range".
    uint32_t fileStartPosition(uint32_t fileIndex) const;
    std::unique_ptr<CSensorInfo> firstSensorRecord(uint32_t globalFrame);
    std::unique_ptr<CSensorInfo> nextSensorRecord();
    bool getFrame(uint32_t globalFrame, CTgtImg& frame, uint32_t& durationMs);

    // Delivers pending file and list reports on the calling thread.
    void processEvents();
    // Blocks until every file has been opened and indexed.
    void waitUntilLoaded();

private:
    void loadFiles(std::vector<std::string> names);
    void onFileInfo(const EcdInputFile::Info& report);
    // Takes the file's waiting reports and applies them, under m_deliveryLock.
    void deliverReports(EcdInputFile& file);
    void error(const std::string& text) const;
    // The file holding globalFrame and its local frame; null when none does.
    EcdInputFile* locate(uint32_t globalFrame, uint32_t& local, int& index) const;

    Callbacks m_callbacks;
    std::mutex m_deliveryLock;
    mutable std::mutex m_listLock;
    std::vector<std::shared_ptr<EcdInputFile>> m_files;
    uint32_t m_expected;
    int m_currentFile = -1;
    std::mutex m_reportLock;
    std::vector<EcdInputFile::Info> m_fileReports;
    std::deque<InputFileListInfo> m_pendingListReports;
    std::atomic<bool> m_stop{false};
    std::thread m_loader;
};

} // namespace ecd
