/*
 * Writes a log in one pass and completes it on closing. Each message is appended to the log file
 * while its position goes to a separate index file; closing appends the node records, the index
 * and the last byte, then rewrites the header with the final positions. The running offset
 * m_position supplies those positions, so it must advance with what is written. Records that would
 * pass the position limit move the log to a new part, low disk space ends it, and a periodic check
 * starts automatic logs and limits their size. A state handler is told before and after each start
 * and stop.
 */
#include "V4Logger.h"

#include "DateTimeValue.h"

#include "core/MessageTypes.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace navlog {

namespace {

// Storing byte by byte makes the file little-endian on any host, as getU16 and getF64 expect.
void putU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

void putF64(uint8_t* p, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
        p[i] = uint8_t(bits >> (8 * i));
}

double getF64(const uint8_t* p)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= uint64_t(p[i]) << (8 * i);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

uint16_t getU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// An absent file counts as success, so false means that an existing one could not be deleted.
bool removeIfPresent(const std::string& path) { return !fileExists(path) || ::unlink(path.c_str()) == 0; }

// Refuses separators and the two dot names, so that pathOf names an entry directly inside the log
// folder.
bool isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::optional<uint64_t> statvfsFree(const std::string& folder)
{
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0)
        return std::nullopt;
    // f_bavail counts the blocks open to unprivileged users in units of f_frsize; widening both
    // first keeps the product in 64 bits.
    return uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize);
}

// The node-kind names the logger looks at.
bool isLumoraChannel(uint8_t id) { return std::strcmp(zephalnav::nodeKindName(id), "Lumora") == 0; }
bool isSonarChannel(uint8_t id) { return std::strcmp(zephalnav::nodeKindName(id), "Sonar") == 0; }

} // namespace

const std::vector<std::string>& defaultSnapshotSections()
{
    static const std::vector<std::string> sections{"Log", "System", "GPS", "Lumora", "Utilities", "Sidebar", "Locations"};
    return sections;
}

V4Logger::V4Logger(LoggerSettingsStore* store, LoggerEnvironment environment)
    : m_store(store), m_env(std::move(environment)), m_snapshotSections(defaultSnapshotSections())
{
    if (!m_env.freeSpace)
        m_env.freeSpace = statvfsFree;
    if (!m_env.monotonicMs) {
        m_env.monotonicMs = [] {
            return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count());
        };
    }
    if (!m_env.wallClock)
        m_env.wallClock = [] { return std::chrono::system_clock::now(); };
    // Large enough for a record of any unwrapped 16-bit length, so patching one needs no new
    // allocation.
    m_copy.reserve(65536);
}

// The log is closed first, while the settings and the store are still there to be used.
V4Logger::~V4Logger()
{
    stopLogging();
    if (m_store)
        m_store->save(m_settings);
}

void V4Logger::loaded()
{
    char cwd[PATH_MAX] = {};
    // Set before the load so that it can serve as the store's fallback path. The margin is clamped
    // afterwards because a stored value may be any integer.
    if (getcwd(cwd, sizeof cwd))
        m_settings.logPath = cwd;
    if (m_store)
        m_store->load(m_settings);
    m_settings.logSafetyMargin = std::clamp(m_settings.logSafetyMargin, 0, 100);
}

void V4Logger::say(LogNotice notice, const std::string& text) const
{
    if (m_env.notify)
        m_env.notify(notice, text);
}

void V4Logger::tellNodes(int state)
{
    if (m_onLogState)
        m_onLogState(state);
}

std::string V4Logger::folder() const { return m_settings.logPath.empty() ? std::string(".") : m_settings.logPath; }

std::string V4Logger::pathOf(const std::string& name) const { return folder() + "/" + name; }

double V4Logger::now() const
{
    const auto when = m_env.wallClock();
    return m_settings.useUTCTime ? utcDateTime(when) : localDateTime(when);
}

bool V4Logger::setFileName(const std::string& name)
{
    if (!isPlainName(name))
        return false;
    m_fileName = name;
    // Later parts take their names from this first one, so a new name also restarts the part
    // count.
    m_seriesFirst = name;
    m_part = 1;
    return true;
}

bool V4Logger::put(std::FILE* file, const void* data, size_t size)
{
    return size == 0 || std::fwrite(data, 1, size, file) == size;
}

bool V4Logger::startLogging()
{
    // Cleared before the nodes are told, so that records they supply in answer are kept.
    // finishFiles leaves out ids without a setup record; info records are not cleared here.
    for (auto& setup : m_setup)
        setup.fill(0);
    tellNodes(0);
    if (isLogging()) {
        say(LogNotice::Refused, "already logging");
        return false;
    }
    if (!openFiles())
        return false;
    tellNodes(1);
    if (m_store)
        m_store->save(m_settings);
    say(LogNotice::LoggingOn, m_fileName);
    return true;
}

bool V4Logger::openFiles()
{
    if (!m_store || m_settings.logPath.empty() || !isPlainName(m_fileName)) {
        say(LogNotice::Refused, "no settings store, log folder or file name");
        return false;
    }
    const std::string logPath = pathOf(m_fileName);
    const std::string indexPath = logPath + IndexSuffix;
    if (!removeIfPresent(logPath) || !removeIfPresent(indexPath)) {
        say(LogNotice::Refused, "cannot replace " + logPath);
        return false;
    }
    const auto snapshot = m_store->exportSections(m_snapshotSections);
    if (!snapshot) {
        say(LogNotice::Refused, "settings snapshot failed");
        return false;
    }
    // A snapshot of 1000 bytes puts the first record at 1080. The check below also reserves 74496
    // bytes for node records (256 times 291) and one for the last byte, so that even an empty log
    // can be closed within the limit.
    const uint64_t firstRecord = V4LogHeaderSize + snapshot->size();
    if (firstRecord + NodeRecordsMaximum + 1 > m_env.positionLimit) {
        say(LogNotice::Refused, "settings snapshot too large");
        return false;
    }
    m_log = std::fopen(logPath.c_str(), "wb");
    // Opened for reading too, because finishFiles copies the index back into the log.
    m_index = m_log ? std::fopen(indexPath.c_str(), "w+b") : nullptr;
    if (m_log && m_index) {
        // glibc keeps its own block-sized buffer when given no buffer,
        // whatever size is asked for: the buffers are the logger's.
        m_logBuffer.resize(LogBufferBytes);
        m_indexBuffer.resize(IndexBufferBytes);
        // setvbuf has to come before any other operation on the stream, and the buffers must
        // outlive it.
        std::setvbuf(m_log, m_logBuffer.data(), _IOFBF, m_logBuffer.size());
        std::setvbuf(m_index, m_indexBuffer.data(), _IOFBF, m_indexBuffer.size());
    }
    if (!m_log || !m_index) {
        if (m_log)
            std::fclose(m_log);
        m_log = nullptr;
        ::unlink(logPath.c_str());
        say(LogNotice::Refused, "cannot create " + logPath);
        return false;
    }
    uint8_t head[V4LogHeaderSize] = {};
    // A provisional header: the position fields stay zero until finishFiles knows them and writes
    // the header again.
    std::memcpy(head, V4LogSignature, 32);
    putU32(head + header::Version, V4LogVersion);
    m_startTime = now();
    putF64(head + header::StartTime, m_startTime);
    if (!put(m_log, head, sizeof head) || !put(m_log, snapshot->data(), snapshot->size())) {
        finishFiles();
        say(LogNotice::WriteFailed, logPath);
        return false;
    }
    m_position = firstRecord;
    m_firstRecord = uint32_t(firstRecord);
    m_recordCount = 0;
    // Makes the first record ask for the free space anew instead of using an answer from an
    // earlier log.
    m_queried = false;
    return true;
}

bool V4Logger::lowOnSpace(size_t aboutToWrite)
{
    const int64_t nowMs = m_env.monotonicMs();
    // The file system is asked at most once a second, not for each record.
    if (!m_queried || nowMs - m_queriedAt >= 1000) {
        m_freeAtQuery = m_env.freeSpace(folder());
        m_queriedAt = nowMs;
        m_queried = true;
        m_writtenSinceQuery = 0;
    }
    // A failed query counts as enough space, so it does not end the log.
    if (!m_freeAtQuery)
        return false;
    // Between queries, what this logger wrote is taken off the last answer.
    const uint64_t used = m_writtenSinceQuery + aboutToWrite;
    // Guards the unsigned subtraction: with 1000 bytes free and 1500 used the result is 0, not a
    // huge number.
    const uint64_t left = *m_freeAtQuery > used ? *m_freeAtQuery - used : 0;
    return left < LowSpaceBytes;
}

void V4Logger::writeRecord(const uint8_t* message, size_t available)
{
    if (!isLogging() || !message || available < 2)
        return;
    const uint16_t declared = getU16(message);
    // A record is at least a message header and never more than was given.
    if (declared == 0 || declared < 15 || declared > available)
        return;
    const uint8_t channel = message[10];
    // An imaging sonar's message may pass what its 16-bit length counts: a
    // length of 64016 or more on its channel has wrapped once when the caller
    // handed over that many more bytes.
    size_t length = declared;
    // A message of 129600 bytes declares 64064; when that many bytes were handed over, the 65536
    // lost in the length field are added back.
    if (isLumoraChannel(channel) && declared >= LumoraWrapFrom && available >= length + 65536)
        length += 65536;
    // The 4 is the record's index entry. The record that meets low space is dropped, not written.
    if (lowOnSpace(length + 4)) {
        stopLogging();
        say(LogNotice::LowDiskSpace, "Disk drive low on space. Logging stopped.");
        return;
    }
    // Positions stay 32-bit: a part that would pass them ends here and the
    // series goes on in the next part.
    const uint64_t projected = m_position + length + uint64_t(m_recordCount + 1) * 4 + NodeRecordsMaximum + 1;
    if (projected > m_env.positionLimit && !rollOver())
        return;

    if (isLumoraChannel(channel) && !m_hasMultiBeam) {
        m_hasMultiBeam = true;
        // Raises a small limit to 40 million bytes; 0 still means none. The size limit already in
        // force does not change, as automaticCheck computes it when it sets up an automatic log.
        if (m_settings.maxSize > 0 && m_settings.maxSize < 40000)
            m_settings.maxSize = 40000;
    }
    // Length 22 ensures that the flag bytes at 20 and 21 exist.
    const bool marksSector = isSonarChannel(channel) && m_sonTargetSectorOn && length >= 22;
    const uint8_t* record = message;
    // The caller's message must not change, so edits go into a copy; without edits the message is
    // written directly.
    if (m_settings.useUTCTime || marksSector) {
        m_copy.assign(message, message + length);
        record = m_copy.data();
    }
    if (m_settings.useUTCTime) {
        const double stamp = getF64(&m_copy[2]);
        if (stamp != 0.0)
            putF64(&m_copy[2], localToUtc(stamp));
    }
    if (marksSector) {
        // Sets bit 11, which adds 0x08 to byte 21 and leaves byte 20 as it was.
        const uint16_t flags = uint16_t(getU16(&m_copy[20]) | 0x800);
        m_copy[20] = uint8_t(flags);
        m_copy[21] = uint8_t(flags >> 8);
    }
    uint8_t position[4];
    // The index holds where the record starts, so this must come before m_position advances.
    putU32(position, uint32_t(m_position));
    if (!put(m_index, position, 4) || !put(m_log, record, length)) {
        const std::string name = m_fileName;
        stopLogging();
        say(LogNotice::WriteFailed, name);
        return;
    }
    // Reached only after both writes succeeded, which keeps the count and the offset in step with
    // accepted records.
    m_position += length;
    m_writtenSinceQuery += length + 4;
    ++m_recordCount;
}

// Closes the current part and opens the next. The name is built from the series' first name so
// that suffixes do not pile up: A.V4LOG is followed by A(2).V4LOG and A(3).V4LOG. False means that
// the new part could not be opened and logging is off.
bool V4Logger::rollOver()
{
    stopLogging();
    ++m_part;
    std::string base = m_seriesFirst;
    const auto dot = base.rfind('.');
    if (dot != std::string::npos)
        base.erase(dot);
    m_fileName = base + "(" + std::to_string(m_part) + ")" + V4LogExtension;
    return startLogging();
}

void V4Logger::setNodeInfo(uint8_t id, const uint8_t* record, size_t size)
{
    // Clearing first keeps the tail of a longer earlier record from surviving behind a shorter
    // one; an oversized record is cut.
    m_info[id].fill(0);
    std::memcpy(m_info[id].data(), record, std::min(size, NodeInfoSize));
}

void V4Logger::setNodeSetup(uint8_t id, const uint8_t* record, size_t size)
{
    m_setup[id].fill(0);
    std::memcpy(m_setup[id].data(), record, std::min(size, NodeSetupSize));
}

void V4Logger::stopLogging()
{
    if (!isLogging())
        return;
    // State 2 goes out while the files are open, so that node records supplied in answer are still
    // written; state 3 follows once they are closed.
    tellNodes(2);
    finishFiles();
    tellNodes(3);
}

void V4Logger::finishFiles()
{
    const std::string logPath = pathOf(m_fileName);
    bool ok = true;
    uint8_t head[V4LogHeaderSize] = {};
    std::memcpy(head, V4LogSignature, 32);
    putU32(head + header::Version, V4LogVersion);
    putU32(head + header::SnapshotPosition, uint32_t(V4LogHeaderSize));
    putU32(head + header::FirstRecordPosition, m_firstRecord);
    putU32(head + header::RecordCount, m_recordCount);

    putU32(head + header::NodeRecordsPosition, uint32_t(m_position));
    for (size_t id = 0; id < NodeIdCount && ok; ++id) {
        // The length comes from the record's own first two bytes, capped at the array size. An id
        // without a setup record is left out even if it has an info record.
        const uint16_t setupLength = std::min<uint16_t>(getU16(m_setup[id].data()), NodeSetupSize);
        if (setupLength == 0)
            continue;
        const uint16_t infoLength = std::min<uint16_t>(getU16(m_info[id].data()), NodeInfoSize);
        ok = put(m_log, m_setup[id].data(), setupLength) && put(m_log, m_info[id].data(), infoLength);
        m_position += setupLength + infoLength;
    }
    putU32(head + header::AfterNodeRecords, uint32_t(m_position));
    putU32(head + header::IndexPosition, uint32_t(m_position));

    // A stream that was written to must be flushed or repositioned before it is read; checking the
    // flush also catches index writes that failed late.
    if (ok && std::fflush(m_index) == 0 && std::fseek(m_index, 0, SEEK_SET) == 0) {
        uint8_t chunk[65536];
        size_t got;
        // Copies 4 bytes per record, so three records put AfterIndex 12 bytes beyond
        // IndexPosition.
        while (ok && (got = std::fread(chunk, 1, sizeof chunk, m_index)) > 0) {
            ok = put(m_log, chunk, got);
            m_position += got;
        }
    } else {
        ok = false;
    }
    putU32(head + header::AfterIndex, uint32_t(m_position));
    const uint8_t last = 'B';
    ok = ok && put(m_log, &last, 1);
    m_position += 1;
    putF64(head + header::StartTime, m_startTime);
    putF64(head + header::StopTime, now());
    // The header goes last, once all positions are known. If an earlier step failed, the
    // provisional one stays.
    ok = ok && std::fseek(m_log, 0, SEEK_SET) == 0 && put(m_log, head, sizeof head);
    // fclose stands first so that the file is closed even after a failure, and its result counts
    // because it writes out what is still buffered.
    ok = (std::fclose(m_log) == 0) && ok;
    std::fclose(m_index);
    m_log = nullptr;
    m_index = nullptr;
    ::unlink((logPath + IndexSuffix).c_str());
    if (!ok)
        say(LogNotice::WriteFailed, logPath);
    // Sent after a failure too. When all writes succeeded, m_position is the size of the file.
    say(LogNotice::LoggingOff, m_fileName + " " + std::to_string(m_position));
}

std::string V4Logger::nextFileName() const
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder().c_str())) {
        while (dirent* entry = ::readdir(dir))
            names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    const std::string extension = upper(V4LogExtension);
    // Takes the highest number in use plus one and does not fill gaps, ignoring case:
    // AutoLog3.V4LOG and autolog7.v4log lead to AutoLog8.V4LOG.
    if (m_settings.autoLogUseBase) {
        const std::string base = upper(m_settings.autoLogBaseName);
        long long largest = 0;
        for (const auto& name : names) {
            const std::string up = upper(name);
            if (up.size() < base.size() + extension.size() || up.compare(0, base.size(), base) != 0 ||
                up.compare(up.size() - extension.size(), extension.size(), extension) != 0)
                continue;
            const std::string middle = up.substr(base.size(), up.size() - base.size() - extension.size());
            char* end = nullptr;
            errno = 0;
            const long long number = middle.empty() ? 0 : std::strtoll(middle.c_str(), &end, 10);
            // Skips names whose middle is no plain int, such as the rolled-over part
            // AutoLog7(2).V4LOG. An empty middle counts as 0.
            if (!middle.empty() && (errno != 0 || *end != '\0' || number > INT_MAX || number < INT_MIN))
                continue;
            largest = std::max(largest, number);
        }
        return m_settings.autoLogBaseName + std::to_string(largest + 1) + V4LogExtension;
    }
    const std::time_t seconds = std::chrono::system_clock::to_time_t(m_env.wallClock());
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[64] = {};
    // Names are in local time whatever useUTCTime says, and exact to the minute; a second log
    // within that minute gets "(2)" before the extension.
    std::strftime(stamp, sizeof stamp, "%a_%d_%b_%H_%M", &local);
    std::string name = std::string(stamp) + V4LogExtension;
    for (int n = 2; fileExists(pathOf(name)) && n < 100000; ++n)
        name = std::string(stamp) + "(" + std::to_string(n) + ")." + (V4LogExtension + 1);
    return name;
}

uint64_t V4Logger::automaticSizeLimit(uint64_t freeBytes, int32_t safetyMargin, int32_t maxSize)
{
    const int32_t margin = std::clamp(safetyMargin, 0, 100);
    // With 1000000000 bytes free and a margin of 10 the limit is 900000000; a maxSize of 40000
    // lowers it to 40000000.
    uint64_t limit = uint64_t(std::llround(double(freeBytes) * double(100 - margin) / 100.0));
    if (maxSize > 0 && uint64_t(maxSize) * 1000 < limit)
        limit = uint64_t(maxSize) * 1000;
    return limit;
}

void V4Logger::automaticCheck()
{
    if (isLogging()) {
        uint64_t indexBytes = uint64_t(m_recordCount) * 4;
        // The index still to be appended counts towards the size, the node records do not. Further
        // parts keep the same limit.
        if (m_sizeLimit > 0 && m_position + indexBytes > m_sizeLimit)
            rollOver();
        return;
    }
    if (!m_settings.autoLogOn)
        return;
    const std::string name = nextFileName();
    if (name.empty())
        return;
    m_fileName = name;
    m_seriesFirst = name;
    m_part = 1;
    const auto free = m_env.freeSpace(folder());
    if (!free)
        return;
    m_sizeLimit = automaticSizeLimit(*free, m_settings.logSafetyMargin, m_settings.maxSize);
    // If too little space is left nothing starts, and the next check tries again with a fresh name
    // and a fresh space query.
    if (m_sizeLimit > SmallestAutomaticLimit)
        startLogging();
}

} // namespace navlog
