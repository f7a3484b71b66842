// The VQF:: exports: three process-wide handler slots, a writer lock and one
// reader lock for both reader slots. Calls on a handler copy its shared
// pointer under the slot's lock and run without it, so a close that races a
// call delays the handler's end instead of freeing it under the caller.
#include "HalvornSerializer/VqfLoggerCommonInterface.h"

#include "ArchiveExtractor.h"
#include "VqfReadFileList.h"
#include "VqfSimpleReadFile.h"
#include "VqfWriter.h"

#include "logger/Log.h"

#include <boost/filesystem.hpp>

#include <atomic>
#include <cstring>
#include <mutex>

namespace VQF {
namespace {

// The client holds only the token, which is compared and never dereferenced. A null token marks an
// empty slot.
template <typename T>
struct Slot {
    std::shared_ptr<T> handler;
    void* token = nullptr;
    std::shared_ptr<VqfArchiver> extracted;   // lives as long as the handler
};

std::mutex g_writerLock;
std::mutex g_readerLock;
Slot<VqfWriter> g_writer;
Slot<VQF_ReadFileList> g_fileList;
Slot<VQF_SimpleReadFile> g_singleFile;

// Tokens count up from one counter shared by the slots (0x10, 0x20, 0x30), so none is null and a
// handle kept after its close does not match a later handler.
void* newToken()
{
    static std::atomic<uintptr_t> next{1};
    return reinterpret_cast<void*>(next.fetch_add(1) << 4);
}

template <typename T>
std::shared_ptr<T> lookup(std::mutex& lock, Slot<T>& slot, void* handle)
{
    std::lock_guard<std::mutex> guard(lock);
    // The null check is needed because an empty slot's token is null too and would match.
    if (!handle || handle != slot.token)
        return nullptr;
    return slot.handler;
}

template <typename T>
void clearSlot(Slot<T>& slot)
{
    slot.token = nullptr;
    // The handler is released before the archiver whose extracted files it may still be reading.
    slot.handler.reset();
    slot.extracted.reset();
}

// Compares exactly, so .DAT is not taken for .dat.
bool hasExtension(const boost::filesystem::path& p, const char* ext) { return p.extension().string() == ext; }

} // namespace

uint32_t CreateLogFileWriter(void** handle, const char* folder, OutputFileCallback onOutputFile, ErrorCallback onError,
                             uint32_t maxFileSizeMiB, const char** currentFile)
{
    std::lock_guard<std::mutex> guard(g_writerLock);
    if (!handle)
        return kWrongHandle;
    if (!currentFile || !folder)
        return kNothingToOpen;
    // The slot holds one writer: the old one is dropped here and its handle becomes invalid, while
    // the argument checks above leave it running. If construction fails, the slot stays empty.
    clearSlot(g_writer);
    try {
        g_writer.handler = std::make_shared<VqfWriter>(folder, std::move(onOutputFile), std::move(onError),
                                                       maxFileSizeMiB, currentFile);
    } catch (const std::exception& e) {
        SYS_LOG(warning) << "Log writer not created for " << folder << ": " << e.what();
        return kCreateFailed;
    }
    g_writer.token = newToken();
    *handle = g_writer.token;
    return kOk;
}

namespace {

// Holds back the reports a reader makes while it is built under the reader
// lock; they are told once the lock is released.
class DeferredErrors {
public:
    explicit DeferredErrors(ErrorCallback target) : m_target(std::move(target)) {}
    ErrorCallback callback(const std::shared_ptr<DeferredErrors>& self) const
    {
        if (!m_target)
            return nullptr;
        // The lambda holds a reference to this object, so it lives as long as the reader keeps the
        // callback. The target is called after m_lock is released, so a slow one does not block
        // other reports.
        return [self](ErrorType kind, const char* text) {
            {
                std::lock_guard<std::mutex> lock(self->m_lock);
                if (self->m_holding) {
                    self->m_held.emplace_back(kind, text);
                    return;
                }
            }
            self->m_target(kind, text);
        };
    }
    void release()
    {
        // Takes the held reports out under the lock and tells them outside it. The target is
        // called unchecked, which works because add is used only with a target set and callback
        // returns null without one.
        std::vector<std::pair<ErrorType, std::string>> held;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_holding = false;
            held.swap(m_held);
        }
        for (const auto& h : held)
            m_target(h.first, h.second.c_str());
    }
    void add(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_held.emplace_back(ErrorGeneral, text);
    }

private:
    ErrorCallback m_target;
    std::mutex m_lock;
    bool m_holding = true;
    std::vector<std::pair<ErrorType, std::string>> m_held;
};

uint32_t buildFileList(void** handle, const char** paths, uint32_t pathCount, FileChangedCallback onFileChanged,
                       FileListCallback onFileList, const std::shared_ptr<DeferredErrors>& errors,
                       ErrorCallback onError, bool loadInBackground)
{
    std::lock_guard<std::mutex> guard(g_readerLock);
    try {
        std::vector<std::string> dataFiles, sets, missing;
        for (uint32_t i = 0; paths && i < pathCount; ++i) {
            if (!paths[i]) {
                // A null entry counts as missing with an empty name, so that missing can reach
                // pathCount.
                missing.emplace_back();
                continue;
            }
            boost::filesystem::path p(paths[i]);
            boost::system::error_code ec;
            if (!boost::filesystem::exists(p, ec))
                missing.push_back(paths[i]);
            else if (hasExtension(p, ".dat"))
                dataFiles.push_back(paths[i]);
            else if (hasExtension(p, ".vqf"))
                sets.push_back(paths[i]);
        }
        // Also true for a count of 0, which ends here with an empty list. With one existing file
        // among three paths, missing holds two at most and the absent ones are passed over without
        // a report.
        if (missing.size() == pathCount) {
            std::string text = "File(s) do not exist \r\n";
            for (const auto& m : missing)
                text += m + "\r\n";
            if (onError)
                errors->add(text);
            return kNothingToOpen;
        }
        std::vector<std::string> unpacked;
        auto archiver = std::make_shared<VqfArchiver>(unpacked);
        archiver->unpack(sets);
        // Loose .dat files come first and extracted members after them, whatever the order of the
        // paths: a.vqf, b.dat gives b.dat, then the contents of a.vqf.
        dataFiles.insert(dataFiles.end(), unpacked.begin(), unpacked.end());
        if (dataFiles.empty()) {
            if (onError)
                errors->add("Log file does not contain any replay data file :\r\n");
            return kNothingToOpen;
        }
        // The earlier reader is replaced only once there is something to open; the two early
        // returns above leave it in place. An exception from any step clears the slot as well.
        clearSlot(g_fileList);
        // The extracted members stay until the reader is gone, also while it
        // still loads them in the background.
        g_fileList.handler = std::make_shared<VQF_ReadFileList>(dataFiles, std::move(onFileChanged),
                                                                std::move(onFileList), errors->callback(errors),
                                                                loadInBackground);
        g_fileList.handler->holdUntilDestroyed(archiver);
        g_fileList.token = newToken();
        *handle = g_fileList.token;
        return kOk;
    } catch (const std::exception& e) {
        SYS_LOG(warning) << "Log reader not created: " << e.what();
        clearSlot(g_fileList);
        return kCreateFailed;
    }
}

} // namespace

uint32_t CreateLogFileReader(void** handle, const char** paths, uint32_t pathCount, FileChangedCallback onFileChanged,
                             FileListCallback onFileList, ErrorCallback onError, bool loadInBackground)
{
    if (!handle)
        return kWrongHandle;
    // onError is copied, not moved, because buildFileList still tests it.
    auto errors = std::make_shared<DeferredErrors>(onError);
    uint32_t status = buildFileList(handle, paths, pathCount, std::move(onFileChanged), std::move(onFileList), errors,
                                    onError, loadInBackground);
    // buildFileList has returned and with it released the reader lock, so the callback can call
    // the reader functions without deadlock.
    errors->release();
    return status;
}

uint32_t CreateSingleFileLogReader(void** handle, const char* path)
{
    std::lock_guard<std::mutex> guard(g_readerLock);
    if (!handle)
        return kWrongHandle;
    if (!path)
        return kNothingToOpen;
    try {
        boost::filesystem::path p(path);
        boost::system::error_code ec;
        if (!boost::filesystem::is_regular_file(p, ec) || !(hasExtension(p, ".dat") || hasExtension(p, ".vqf")))
            return kNothingToOpen;
        std::string dataFile = path;
        std::shared_ptr<VqfArchiver> archiver;
        if (hasExtension(p, ".vqf")) {
            std::vector<std::string> unpacked;
            archiver = std::make_shared<VqfArchiver>(unpacked);
            archiver->unpack({path});
            if (unpacked.empty())
                return kNothingToOpen;
            // Of a set with several data files only the first extracted one is read.
            dataFile = unpacked.front();
        }
        clearSlot(g_singleFile);
        g_singleFile.handler = std::make_shared<VQF_SimpleReadFile>(dataFile);
        g_singleFile.extracted = archiver;
        g_singleFile.token = newToken();
        *handle = g_singleFile.token;
        return kOk;
    } catch (const std::exception& e) {
        SYS_LOG(warning) << "Single-file reader not created for " << path << ": " << e.what();
        // Every exception caught here reports kNothingToOpen. One thrown before clearSlot leaves
        // the earlier reader open, one from the new reader's construction leaves the slot empty.
        return kNothingToOpen;
    }
}

// A null handle is the value of every empty slot: closing it closes
// nothing and succeeds while any slot is empty.
uint32_t CloseLogFileHandler(void*& handle)
{
    bool closed = false;
    std::shared_ptr<void> last;   // destroyed after the lock is released
    {
        std::lock_guard<std::mutex> guard(g_writerLock);
        if (handle == g_writer.token) {
            // The second reference keeps the writer alive past clearSlot, so its destructor runs
            // at last.reset() without the writer lock, unless a running call still holds it.
            last = g_writer.handler;
            clearSlot(g_writer);
            closed = true;
        }
    }
    last.reset();
    {
        std::lock_guard<std::mutex> guard(g_readerLock);
        // Readers, unlike the writer, are destroyed under their lock if no call still uses them.
        if (handle == g_fileList.token) {
            clearSlot(g_fileList);
            closed = true;
        } else if (handle == g_singleFile.token) {
            clearSlot(g_singleFile);
            closed = true;
        }
    }
    if (!closed)
        return kWrongHandle;
    handle = nullptr;
    return kOk;
}

uint32_t GetLogFilename(void*& writer, char* buffer, uint32_t bufferSize)
{
    auto w = lookup(g_writerLock, g_writer, writer);
    if (!w)
        return kWrongHandle;
    if (!buffer || bufferSize == 0)
        return kNothingToOpen;
    std::string name = w->currentFileName();
    // Leaves room for the terminator: a 10-character name in a buffer of 8 becomes 7 characters
    // and a null. A cut name still returns kOk.
    size_t n = std::min<size_t>(name.size(), bufferSize - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return kOk;
}

uint32_t GetLogWriterCounts(void* writer, SWriterRecordCounts& counts)
{
    auto w = lookup(g_writerLock, g_writer, writer);
    if (!w)
        return kWrongHandle;
    w->flush();
    counts = w->recordCounts();
    return kOk;
}

uint32_t GetFileStartPosition(void* reader, uint32_t fileIndex, uint32_t& position)
{
    auto list = lookup(g_readerLock, g_fileList, reader);
    if (!list)
        return kWrongHandle;
    try {
        // position is assigned only when the lookup succeeds, so a failure leaves the caller's
        // value as it was.
        position = list->GetFileStartPosition(fileIndex);
        return kOk;
    } catch (const std::exception&) {
        return kNothingToOpen;
    }
}

uint32_t GetRecord(void* reader, uint32_t number, VqfRecord& record)
{
    auto list = lookup(g_readerLock, g_fileList, reader);
    if (!list)
        return kWrongHandle;
    try {
        return list->GetRecord(number, record);
    } catch (const std::exception& e) {
        // Cleared so the caller cannot go on with the pointer of an earlier record.
        record.record = nullptr;
        SYS_LOG(warning) << "Record " << number << " cannot be read: " << e.what();
        return kNoRecord;
    }
}

uint32_t GetNextRecord(void* reader, VqfRecord& record)
{
    // Only a single-file handle is accepted here; one from CreateLogFileReader gives kWrongHandle,
    // as this one does in GetRecord.
    auto single = lookup(g_readerLock, g_singleFile, reader);
    if (!single)
        return kWrongHandle;
    return single->GetNextRecord(record);
}

namespace {
// Shared path of the four log calls: the member pointer selects the writer method and its record
// type. A false return and a caught exception both reach the client as kNotAccepted, without a log
// line or detail.
template <typename Record>
uint32_t logThrough(void* writer, const Record& record, bool (VqfWriter::*log)(const Record&))
{
    auto w = lookup(g_writerLock, g_writer, writer);
    if (!w)
        return kWrongHandle;
    try {
        return ((*w).*log)(record) ? kOk : kNotAccepted;
    } catch (const std::exception&) {
        return kNotAccepted;
    }
}
} // namespace

uint32_t LogLumoraData(void* w, const GLogTargetImage& r) { return logThrough(w, r, &VqfWriter::LogImage); }
uint32_t LogLumoraStatus(void* w, const LumoraSonarStatusMessage& r) { return logThrough(w, r, &VqfWriter::LogStatus); }
uint32_t LogV4Data(void* w, const GLogV4ReplyMessage& r) { return logThrough(w, r, &VqfWriter::LogV4Reply); }
uint32_t LogVideoData(void* w, const GLogCompressRecord& r) { return logThrough(w, r, &VqfWriter::LogVideo); }

} // namespace VQF
