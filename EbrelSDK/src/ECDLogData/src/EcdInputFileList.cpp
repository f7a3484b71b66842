/*
 * Replays several recorded files as one continuous run of frames. A loader thread opens the files
 * one after another, waits for each index and passes on its reports, while callers ask for frames
 * and sensor records by global frame number, which is turned into a file and a local frame.
 * Progress reports are queued during loading and reach the caller through processEvents, on the
 * thread that calls it, whereas error texts come straight from the loader. m_listLock guards the
 * file list, the expected count and the current file, and m_reportLock guards the collected
 * reports.
 */
#include "ECDLogData/EcdInputFileList.h"

#include "ECDLogDataTypes/SensorRecords.h"
#include "ECDLogDataTypes/TgtImg.h"
#include "logger/Log.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace ecd {

namespace {

// Every file of a replay keeps its descriptor open while the list lives, so a
// long list would otherwise run into the process's descriptor limit and lose
// its later files as unreadable. The soft limit can only rise to the hard one.
void raiseOpenFileLimit(size_t names)
{
    // The margin of 100 covers descriptors used for other things: 100 names ask for 200. With a
    // soft limit of 64 and a hard limit of 150 the result is 150, so part of the list may still
    // fail to open. A failure here is not fatal, because loading goes ahead with the old limit.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    const rlim_t wanted = rlim_t(names) + 100;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted)
        return;
    rlimit raised = limit;
    raised.rlim_cur = (limit.rlim_max == RLIM_INFINITY || wanted <= limit.rlim_max) ? wanted : limit.rlim_max;
    if (raised.rlim_cur <= limit.rlim_cur)
        return;
    if (::setrlimit(RLIMIT_NOFILE, &raised) != 0)
        SYS_LOG(warning) << "Cannot raise the open file limit to " << raised.rlim_cur << ": " << std::strerror(errno);
}

} // namespace

// Counts the files before the newest as complete and adds the newest file's share. With 4
// expected, 3 open and the last at 20, this gives 2 * 25 + 20 * 25 / 100 = 55. The finished case
// is set to 100 directly because the sum is cut to a whole number and rounding could leave it at
// 99. An expected count of zero must be caught before the division.
InputFileListInfo makeListInfo(const std::vector<EcdInputFile::Info>& reports, size_t openFiles, uint32_t expected)
{
    InputFileListInfo info;
    for (const auto& r : reports) {
        info.totalFrames += r.frameCount;
        info.fileNames.push_back(r.fileName);
    }
    info.fileCount = uint32_t(reports.size());
    const double last = reports.empty() ? 0.0 : double(reports.back().progress);
    if (openFiles == 0 || expected == 0)
        info.progress = 0;
    else if (openFiles == expected && last == 100.0)
        info.progress = 100;
    else
        info.progress = uint32_t(double(openFiles - 1) * (100.0 / expected) + last * (100.0 / expected) / 100.0);
    return info;
}

// Both the expected count and the descriptor limit need names.size(), so they come before the
// names move into the thread. The thread starts last, when the limit is already raised.
EcdInputFileList::EcdInputFileList(std::vector<std::string> names, Callbacks callbacks)
    : m_callbacks(std::move(callbacks)), m_expected(uint32_t(names.size()))
{
    raiseOpenFileLimit(names.size());
    m_loader = std::thread([this, names = std::move(names)]() mutable { loadFiles(std::move(names)); });
}

EcdInputFileList::~EcdInputFileList()
{
    // The flag must be set before the list is walked. A file added after the walk is then stopped
    // by loadFiles, which checks the flag under the same lock. The lock is released before the
    // join because the loader needs it to finish.
    m_stop = true;
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        for (auto& f : m_files)
            f->requestStop();
    }
    if (m_loader.joinable())
        m_loader.join();
}

// Returns once the loader has ended. A later call finds nothing to join and returns at once, as
// does the destructor's own check.
void EcdInputFileList::waitUntilLoaded()
{
    if (m_loader.joinable())
        m_loader.join();
}

void EcdInputFileList::error(const std::string& text) const
{
    if (m_callbacks.error)
        m_callbacks.error(text);
}

// Handles one file completely before opening the next, so the last entry in m_fileReports belongs
// to the file being indexed. Errors are reported with no lock held, which lets the callback call
// back into the list.
void EcdInputFileList::loadFiles(std::vector<std::string> names)
{
    for (const std::string& name : names) {
        if (m_stop)
            return;
        std::shared_ptr<EcdInputFile> file;
        try {
            file = std::make_shared<EcdInputFile>(name);
        } catch (const std::exception& e) {
            {
                // A file that cannot be opened no longer counts towards progress, so the remaining
                // files can still reach 100.
                std::lock_guard<std::mutex> guard(m_listLock);
                --m_expected;
            }
            error("Error opening file " + name + "\n" + e.what());
            continue;
        }
        {
            // The file joins the list before its index is complete, so processEvents can fetch its
            // reports during indexing and the destructor can stop it.
            std::lock_guard<std::mutex> guard(m_listLock);
            m_files.push_back(file);
            if (m_stop)
                file->requestStop();
        }
        file->waitForIndex();
        deliverReports(*file);
        if (file->profilerData())
            error("Replay of Profiler data not currenly implemented for file " + name);
        if (file->info().frameCount == 0) {
            error("No valid data in possibly corrupt file " + name);
            std::lock_guard<std::mutex> guard(m_listLock);
            // The file is found by identity rather than by name, since the same path may be in the
            // list more than once.
            for (auto it = m_files.begin(); it != m_files.end(); ++it) {
                if (*it == file) {
                    m_files.erase(it);
                    break;
                }
            }
            --m_expected;
        } else if (file->corrupt()) {
            error("Incomplete data read from corrupt file  " + name);
        }
    }
}

// A frame count of 1 starts a new entry and a higher count updates the last one: counts of 1, 40
// and 120 leave one entry with 120. The two locks are taken one after the other, never nested. The
// caller must hold m_deliveryLock so that reports arrive in order.
void EcdInputFileList::onFileInfo(const EcdInputFile::Info& report)
{
    size_t open;
    uint32_t expected;
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        open = m_files.size();
        expected = m_expected;
    }
    std::lock_guard<std::mutex> guard(m_reportLock);
    if (report.frameCount == 1)
        m_fileReports.push_back(report);
    else if (report.frameCount > 1 && !m_fileReports.empty())
        m_fileReports.back() = report;
    if (m_callbacks.listInfo)
        m_pendingListReports.push_back(makeListInfo(m_fileReports, open, expected));
}

void EcdInputFileList::deliverReports(EcdInputFile& file)
{
    // A later report replaces the one before it: one taken earlier but
    // applied after it would put the file's frame count back.
    std::lock_guard<std::mutex> delivery(m_deliveryLock);
    for (const auto& report : file.takeReports())
        onFileInfo(report);
}

void EcdInputFileList::processEvents()
{
    // The copied pointers keep a file alive even if the loader drops it meanwhile. The list lock
    // must be free again before deliverReports, because onFileInfo takes it.
    std::vector<std::shared_ptr<EcdInputFile>> files;
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        files = m_files;
    }
    for (const auto& f : files)
        deliverReports(*f);
    std::deque<InputFileListInfo> pending;
    {
        std::lock_guard<std::mutex> guard(m_reportLock);
        // Swapping empties the queue under the lock and leaves the callbacks to run outside it. No
        // null check is needed in the loop, since onFileInfo queues reports only when listInfo is
        // set.
        pending.swap(m_pendingListReports);
    }
    for (const auto& info : pending)
        m_callbacks.listInfo(info);
}

// Gives the global number of a file's first frame by adding up the frame counts before it. Index 0
// yields 0 even for an empty list, while other indexes must name a file in the list.
uint32_t EcdInputFileList::fileStartPosition(uint32_t fileIndex) const
{
    std::lock_guard<std::mutex> guard(m_listLock);
    if (fileIndex == 0)
        return 0;
    if (fileIndex >= m_files.size())
        throw std::out_of_range("File index out of range");
    uint32_t start = 0;
    for (uint32_t i = 0; i < fileIndex; ++i)
        start += m_files[i]->info().frameCount;
    return start;
}

// The caller must hold m_listLock, also while it uses the returned pointer. For files of 3 and 5
// frames, global frame 4 gives index 1 and local frame 1, and frame 8 gives null. The 64-bit base
// keeps the sum from wrapping.
EcdInputFile* EcdInputFileList::locate(uint32_t globalFrame, uint32_t& local, int& index) const
{
    uint64_t base = 0;
    for (size_t i = 0; i < m_files.size(); ++i) {
        const uint32_t count = m_files[i]->info().frameCount;
        if (globalFrame >= base && globalFrame < base + count) {
            local = uint32_t(globalFrame - base);
            index = int(i);
            return m_files[i].get();
        }
        base += count;
    }
    return nullptr;
}

std::unique_ptr<CSensorInfo> EcdInputFileList::firstSensorRecord(uint32_t globalFrame)
{
    std::unique_ptr<CSensorInfo> record;
    bool changed = false;
    int index = -1;
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        uint32_t local = 0;
        EcdInputFile* file = locate(globalFrame, local, index);
        if (!file)
            return nullptr;
        changed = index != m_currentFile;
        m_currentFile = index;
        record = file->firstSensorRecord(local);
    }
    // The callback runs after the lock is released, because m_listLock is not recursive and a
    // callback that asks the list for something would deadlock.
    if (changed && m_callbacks.fileIndexChanged)
        m_callbacks.fileIndexChanged(unsigned(index));
    return record;
}

// Continues in the file chosen by the last successful lookup in firstSensorRecord or getFrame. It
// does not move on to the next file by itself.
std::unique_ptr<CSensorInfo> EcdInputFileList::nextSensorRecord()
{
    std::lock_guard<std::mutex> guard(m_listLock);
    if (m_currentFile < 0 || size_t(m_currentFile) >= m_files.size())
        return nullptr;
    return m_files[size_t(m_currentFile)]->nextSensorRecord();
}

bool EcdInputFileList::getFrame(uint32_t globalFrame, CTgtImg& frame, uint32_t& durationMs)
{
    bool result = false;
    bool changed = false;
    int index = -1;
    durationMs = 0;
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        uint32_t local = 0;
        EcdInputFile* file = locate(globalFrame, local, index);
        if (!file)
            return false;
        changed = index != m_currentFile;
        // The current file changes as soon as the frame is located, even if reading it then fails,
        // so fileIndexChanged can be called although the result is false.
        m_currentFile = index;
        result = file->getFrame(local, frame, durationMs);
    }
    if (changed && m_callbacks.fileIndexChanged)
        m_callbacks.fileIndexChanged(unsigned(index));
    return result;
}

} // namespace ecd
