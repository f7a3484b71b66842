/*
 * Opens the paths in order, merges the readers' reports into one loading progress and answers
 * reads by global record number. LoadFiles adds a reader and waits for its index before it goes
 * on; meanwhile that reader's reports reach OnFileInfo, which posts the summed state to the
 * caller. GetRecord and GetFileStartPosition add up the readers' record counts at each call, so
 * they also work during loading. These threads share m_readers and m_filesExpected under
 * m_listLock.
 */
#include "VqfReadFileList.h"

#include "rdx/IosThread.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace VQF {

VQF_ReadFileList::VQF_ReadFileList(std::vector<std::string> paths, FileChangedCallback onFileChanged,
                                   FileListCallback onFileList, ErrorCallback onError, bool loadInBackground)
    : m_onFileChanged(std::move(onFileChanged))
    , m_onFileList(std::move(onFileList))
    , m_onError(std::move(onError))
    , m_background(loadInBackground)
    , m_filesExpected(static_cast<uint32_t>(paths.size()))
    , m_lastNotification(std::chrono::steady_clock::now())
    , m_callbackThread(std::make_unique<rdx::IosThread>())
{
    // The loader starts in the body, once the members it uses exist. Without background mode the
    // constructor returns only after LoadFiles has gone through the paths.
    if (m_background)
        m_loader = std::thread([this, paths = std::move(paths)]() mutable { LoadFiles(std::move(paths)); });
    else
        LoadFiles(std::move(paths));
}

VQF_ReadFileList::~VQF_ReadFileList()
{
    // Set before the join: it ends the wait in LoadFiles and keeps it from opening another file,
    // so the join need not last until everything is indexed.
    m_cancel = true;
    if (m_loader.joinable())
        m_loader.join();
    // Readers first: their indexing threads post to the callback thread,
    // which the member destructors then stop and join (the pointer itself is
    // read by reports running on that thread until it has ended).
    std::lock_guard<std::mutex> lock(m_listLock);
    m_readers.clear();
}

void VQF_ReadFileList::LoadFiles(std::vector<std::string> paths)
{
    for (const auto& path : paths) {
        if (m_cancel)
            return;
        VQF_ReadFile* reader = nullptr;
        std::string failure;
        {
            std::lock_guard<std::mutex> lock(m_listLock);
            // A path that fails to open takes no index: if the second of three fails, the third
            // gets index 1.
            size_t index = m_readers.size();
            try {
                auto report = [this, index](VQF_ReadFile::SInputFileInfo info) { OnFileInfo(index, std::move(info)); };
                m_readers.push_back(std::make_unique<VQF_ReadFile>(path, m_callbackThread.get(), report));
                reader = m_readers.back().get();
            } catch (const std::exception& e) {
                // GetRecord compares the open readers with this number; left too high, it would go
                // on answering 0x1000006 after the loading.
                --m_filesExpected;
                m_message = "Error opening file " + path + "\n" + e.what();
                failure = m_message;
            }
        }
        if (!reader) {
            if (m_onError)
                m_onError(ErrorOpeningFile, failure.c_str());
            continue;
        }
        reader->waitIndexed(m_cancel);
    }
}

void VQF_ReadFileList::OnFileInfo(size_t fileIndex, VQF_ReadFile::SInputFileInfo info)
{
    // Keyed by file, not by name: the same path given twice is two files.
    bool found = false;
    for (auto& row : m_fileTable) {
        if (row.fileIndex == fileIndex) {
            row.info.recordCount = info.recordCount;
            row.info.progress = info.progress;
            found = true;
        }
    }
    if (!found)
        m_fileTable.push_back(FileReport{fileIndex, info});

    SInputFileListInfo list;
    for (const auto& row : m_fileTable)
        list.totalRecords += row.info.recordCount;
    list.fileCount = static_cast<uint32_t>(std::min<size_t>(m_fileTable.size(), 10));
    for (uint32_t i = 0; i < list.fileCount; ++i)
        std::snprintf(list.fileNames[i], sizeof list.fileNames[i], "%s", m_fileTable[i].info.fileName.c_str());

    size_t n = 0;
    uint32_t expected = 0;
    {
        // LoadFiles holds this lock until the new reader is in m_readers, so even a report posted
        // during its construction finds it counted in n.
        std::lock_guard<std::mutex> lock(m_listLock);
        n = m_readers.size();
        expected = m_filesExpected;
    }
    // Progress of the newest reader; one that has not reported yet stands at 0,
    // so an earlier file's 100 % is never taken for the end of the loading.
    uint32_t p = 0;
    for (const auto& row : m_fileTable)
        if (n > 0 && row.fileIndex == n - 1)
            p = row.info.progress;
    // Each expected file has an equal share of the 100. With 4 expected, 2 open and the second at
    // 50, the result is 1 * 25 + 50 * 25 / 100 = 37.5, cut to 37.
    if (n == 0 || expected == 0)
        list.progress = 0;
    else if (n == expected && p == 100)
        list.progress = 100;
    else
        list.progress = static_cast<uint32_t>((double(n) - 1) * (100.0 / expected) + p * (100.0 / expected) / 100.0);

    auto now = std::chrono::steady_clock::now();
    // Interim reports need background mode and more than 500 ms since the last one; a report at
    // 100 goes out whatever the time or mode.
    bool due = m_background &&
               std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastNotification).count() > 500;
    if ((list.progress == 100 || due) && m_onFileList) {
        m_lastNotification = now;
        m_callbackThread->post([callback = m_onFileList, list] { callback(list); });
    }
}

uint32_t VQF_ReadFileList::GetRecord(uint32_t globalNumber, VqfRecord& record)
{
    int32_t changedTo = -1;
    uint32_t status = 0;
    std::exception_ptr failure;
    {
        std::lock_guard<std::mutex> lock(m_listLock);
        record.record = nullptr;
        status = m_readers.size() == m_filesExpected ? 0u : 0x1000006u;
        uint64_t base = 0;
        // base is the global number of file i's first record. With counts 100 and 50, number 120
        // misses file 0 and is read from file 1 as local record 20.
        for (size_t i = 0; i < m_readers.size(); ++i) {
            auto info = m_readers[i]->GetFileInfo();
            if (info.progress < 100)
                status = 0x1000006u;
            if (globalNumber >= base && globalNumber < base + info.recordCount) {
                if (static_cast<int32_t>(i) != m_currentFile)
                    changedTo = m_currentFile = static_cast<int32_t>(i);
                try {
                    m_readers[i]->GetRecord(static_cast<uint32_t>(globalNumber - base), record);
                } catch (...) {
                    record.record = nullptr;
                    failure = std::current_exception();
                }
                break;
            }
            base += info.recordCount;
        }
    }
    // Told outside the lock, also when the read in that file failed.
    if (changedTo >= 0 && m_onFileChanged)
        m_onFileChanged(static_cast<unsigned>(changedTo));
    if (failure)
        std::rethrow_exception(failure);
    if (record.record)
        return 0;
    return status == 0 ? 0x1000003u : 0x1000006u;
}

uint32_t VQF_ReadFileList::GetFileStartPosition(uint32_t index)
{
    std::lock_guard<std::mutex> lock(m_listLock);
    if (index >= m_readers.size()) {
        // Index 0 is valid even before a file is open, since the first file starts at 0.
        if (index == 0)
            return 0;
        throw std::runtime_error("File index out of range");
    }
    uint64_t base = 0;
    for (uint32_t i = 0; i < index; ++i)
        base += m_readers[i]->GetFileInfo().recordCount;
    return static_cast<uint32_t>(base);
}

} // namespace VQF
