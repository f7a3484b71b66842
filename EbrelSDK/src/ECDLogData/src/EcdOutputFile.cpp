/*
 * Writes sonar frames and sensor readings into a recording file and goes on to a new file when the
 * size limit is reached. Sensor records are held in memory and written just before the next frame,
 * which itself becomes a group of records flushed together. m_wholeBytes remembers the file length
 * after the last flushed frame, and a refused write cuts the file back to it. Full files are
 * closed on background tasks, which the destructor waits for. A null m_stream means that no file
 * is open, and writes then return false.
 */
#include "ECDLogData/EcdOutputFile.h"

#include "ECDLogData/EcdFileFormat.h"
#include "ECDLogDataTypes/FrameRecords.h"
#include "ECDLogDataTypes/SensorRecords.h"
#include "ECDLogDataTypes/Time80.h"
#include "logger/Log.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace ecd {

namespace {

// A path whose status cannot be read counts as not existing.
bool pathExists(const fs::path& p)
{
    std::error_code ec;
    fs::file_status st = fs::status(p, ec);
    return !ec && st.type() != fs::file_type::not_found;
}

// name, then name_2, name_3, ... until one is free.
fs::path firstFreeName(const fs::path& wanted)
{
    // The number goes before the extension, so run.ecd is followed by run_2.ecd and then
    // run_3.ecd.
    if (!pathExists(wanted))
        return wanted;
    for (unsigned n = 2;; ++n) {
        fs::path candidate = wanted.parent_path() / (wanted.stem().string() + "_" + std::to_string(n) + wanted.extension().string());
        if (!pathExists(candidate))
            return candidate;
    }
}

} // namespace

// The size is widened to 64 bits before the shift, so a limit of 4096 MB or more does not
// overflow; 100 MB becomes 104857600 bytes. An empty clock is replaced by the system time, while a
// supplied one lets the caller control names and statistics timing.
EcdOutputFile::EcdOutputFile(std::string path, StatisticsCallback statistics, bool autoName, uint32_t maxFileSizeMB,
                             Clock clock)
    : m_path(std::move(path)),
      m_statistics(std::move(statistics)),
      m_autoName(autoName),
      m_maxFileBytes(uint64_t(maxFileSizeMB) << 20),
      m_clock(clock ? std::move(clock) : Clock(&CTime80::currentSeconds))
{
    // The destructor does not run when a constructor throws, so cleanup happens here. openFile may
    // already have taken the stream when the statistics callback throws, and closeFile then hands
    // it to a task that has to be awaited.
    try {
        openFile(makeFileName());
    } catch (...) {
        closeFile();
        for (auto& f : m_closing)
            f.wait();
        throw;
    }
}

EcdOutputFile::~EcdOutputFile()
{
    if (m_stream) {
        ByteWriter tag;
        tag.u16(kEndTag);
        m_stream->write(reinterpret_cast<const char*>(tag.bytes().data()), std::streamsize(tag.bytes().size()));
        m_stream->close();
        m_stream.reset();
    }
    for (auto& f : m_closing)
        f.wait();
}

// The name is empty when no file is open, although m_info still holds the last one.
std::string EcdOutputFile::currentFileName() const
{
    return m_stream ? m_info.fileName : std::string();
}

std::string EcdOutputFile::makeFileName() const
{
    // Whole seconds are used, and one reading of the clock serves both the folder date and the
    // file name, so the two cannot disagree around midnight.
    const CTime80 now(std::floor(m_clock()));
    if (!m_autoName)
        return firstFreeName(m_path).string();
    std::error_code ec;
    fs::path folder = fs::is_directory(m_path, ec) ? fs::path(m_path) : fs::path(m_path).parent_path();
    std::string datedFolder = folder.string() + now.toLocalString("%Y%m%d");
    fs::create_directories(datedFolder, ec);
    if (ec || !fs::is_directory(datedFolder)) {
        SYS_LOG(warning) << "Cannot create recording folder " << datedFolder << ": " << ec.message();
        return m_path;
    }
    return firstFreeName(fs::path(datedFolder) / ("data_" + now.toLocalString("%Y-%m-%d-%H%M%S") + ".ecd")).string();
}

// Members change only after the header has been written and flushed, so a file that cannot be
// created leaves the object without a half-opened stream. The flush brings out a disk error here
// rather than at the first frame.
void EcdOutputFile::openFile(const std::string& name)
{
    fs::path parent = fs::path(name).parent_path();
    if (parent.empty())
        parent = ".";
    if (!pathExists(parent))
        throw std::runtime_error("Path does not exist");
    auto stream = std::make_unique<std::ofstream>(name, std::ios::binary | std::ios::trunc);
    ByteWriter header;
    writeFileHeader(header);
    stream->write(reinterpret_cast<const char*>(header.bytes().data()), std::streamsize(header.bytes().size()));
    stream->flush();
    if (!*stream)
        throw std::runtime_error("Cannot create data file " + name);
    m_stream = std::move(stream);
    // The header is the first cut-back point: if the very first frame fails, the file returns to
    // just its header.
    m_wholeBytes = header.bytes().size();
    m_framesInFile = 0;
    m_info.fileName = name;
    m_info.framesWritten = 0;
    m_info.bytesWritten = 0;
    m_lastUpdate = m_clock();
    if (m_statistics) {
        updateDiskSpace();
        m_statistics(m_info);
    }
}

void EcdOutputFile::closeFile()
{
    if (!m_stream)
        return;
    ByteWriter tag;
    tag.u16(kEndTag);
    m_stream->write(reinterpret_cast<const char*>(tag.bytes().data()), std::streamsize(tag.bytes().size()));
    // The closing tag reaches the file before the next file opens: a process
    // killed then leaves this one whole, not waiting on its closer.
    m_stream->flush();
    // Moving the stream out leaves m_stream null, which marks the file as closed for the other
    // methods. The shared pointer keeps the stream alive until the task has closed it.
    std::shared_ptr<std::ofstream> closing(std::move(m_stream));
    // Finished closers are dropped; the destructor waits for the rest.
    for (auto it = m_closing.begin(); it != m_closing.end();) {
        if (it->wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            it = m_closing.erase(it);
        else
            ++it;
    }
    // The future has to be kept: one returned by std::async waits for its task when destroyed, so
    // dropping it here would make the writer wait for the close.
    m_closing.push_back(std::async(std::launch::async, [closing] { closing->close(); }));
}

// Adds one record, framed by its header and an end tag. False has two causes: a payload that
// throws is logged and leaves the stream untouched, while a refused write goes through
// failedWrite, which replaces the stream.
bool EcdOutputFile::writeRecord(RecordType type, const std::function<void(ByteWriter&)>& payload)
{
    if (!m_stream)
        return false;
    // The whole record is built first, so a failure leaves no partial record.
    ByteWriter out;
    try {
        writeRecordHeader(out, type);
        payload(out);
        out.u16(kEndTag);
    } catch (const std::exception& e) {
        SYS_LOG(error) << "Record not written to " << m_info.fileName << ": " << e.what();
        return false;
    }
    m_stream->write(reinterpret_cast<const char*>(out.bytes().data()), std::streamsize(out.bytes().size()));
    if (!*m_stream) {
        failedWrite();
        return false;
    }
    return true;
}

void EcdOutputFile::failedWrite()
{
    // A full disk refuses every frame until there is room: one line says so.
    if (!m_writeFailing) {
        SYS_LOG(error) << "Failed to log data in " << m_info.fileName;
    }
    // This must run before the flag is set, because cutBackAfterFailedWrite reads the flag to
    // decide whether its own error is the first.
    cutBackAfterFailedWrite();
    m_writeFailing = true;
}

void EcdOutputFile::cutBackAfterFailedWrite()
{
    // Closing may still put part of the buffer on the disk: the cut removes it.
    m_stream->close();
    std::error_code ec;
    fs::resize_file(m_info.fileName, m_wholeBytes, ec);
    // Opening with in keeps the existing content, where a plain output open would empty the file.
    // Writing would then start at byte 0, hence the seek. If the last whole frame ended at 5000
    // and 300 more bytes reached the disk, the file is cut to 5000 and the next write starts
    // there.
    auto stream = std::make_unique<std::ofstream>(m_info.fileName, std::ios::binary | std::ios::in);
    if (!ec && *stream)
        stream->seekp(std::streamoff(m_wholeBytes));
    if (ec || !*stream) {
        // Later writes keep failing and each tries again.
        if (!m_writeFailing) {
            SYS_LOG(error) << "Cannot cut " << m_info.fileName << " back to its last whole frame: " << ec.message();
        }
        // The bad state makes the next write fail too, which leads back here for another attempt.
        stream->setstate(std::ios::badbit);
    }
    m_stream = std::move(stream);
}

// Writes held sensor records first, then the frame as an optional list record followed by ping,
// extension and zoom. A failure at any step ends the frame with false.
bool EcdOutputFile::writeSonarFrame(const CTgtImg& frame)
{
    if (!m_stream)
        return false;
    // tellp returns -1 on a failed stream, which counts as position 0 here.
    const uint64_t position = uint64_t(std::max<std::streamoff>(m_stream->tellp(), 0));
    // A file without a frame takes the frame whatever its size: rolling over
    // would only leave an empty file behind.
    if (m_framesInFile > 0 && position + frame.estimatedRecordSize() > m_maxFileBytes) {
        closeFile();
        try {
            openFile(makeFileName());
        } catch (const std::exception& e) {
            SYS_LOG(error) << "Cannot open the next data file: " << e.what();
            // The old file is already closed at this point. This call matters when openFile had
            // taken the new stream before it threw. With no stream left, later frames are refused
            // at the top of the method.
            closeFile();
            return false;
        }
    }
    if (!writeHeldSensorRecords())
        return false;
    if (!frame.m_header.m_listEntries.empty()) {
        CListRecordECDType2 list;
        frame.SaveToECDRecord(list);
        if (!writeRecord(RecordType::list, [&](ByteWriter& out) { list.save(out); }))
            return false;
    }
    CPingRecordECDType3 ping;
    frame.SaveToECDRecord(ping);
    if (!writeRecord(RecordType::ping, [&](ByteWriter& out) { ping.save(out); }))
        return false;
    CPingExtRecordECDType4 extension;
    frame.SaveToECDRecord(extension);
    if (!writeRecord(RecordType::pingExtension, [&](ByteWriter& out) { extension.save(out); }))
        return false;
    CZoomRecordECDType5 zoom;
    frame.SaveToECDRecord(zoom);
    if (!writeRecord(RecordType::zoom, [&](ByteWriter& out) { zoom.save(out); }))
        return false;
    // Each frame goes to the disk whole, so a refused write can be cut back to the frame before it.
    m_stream->flush();
    if (!*m_stream) {
        failedWrite();
        return false;
    }
    // From here on the frame belongs to the part that a later cut keeps, so this line must come
    // after the flush has been checked.
    m_wholeBytes = uint64_t(std::max<std::streamoff>(m_stream->tellp(), 0));
    if (m_writeFailing) {
        m_writeFailing = false;
        SYS_LOG(info) << "Logging data again in " << m_info.fileName;
    }
    ++m_framesInFile;
    ++m_info.framesWritten;
    reportStatistics();
    return true;
}

// Serializes the record at once, with its kind as the first byte, and keeps the bytes for the next
// frame. True therefore means held, not yet written to the file.
bool EcdOutputFile::writeSensorRecord(const CSensorInfo& record)
{
    if (!m_stream)
        return false;
    ByteWriter stored;
    stored.u8(record.m_kind);
    bool saved = false;
    try {
        saved = record.save(stored);
    } catch (const std::exception& e) {
        SYS_LOG(error) << "Sensor record of kind " << unsigned(record.m_kind) << " cannot be stored: " << e.what();
        return false;
    }
    if (!saved) {
        SYS_LOG(error) << "Sensor record of kind " << unsigned(record.m_kind) << " cannot be stored";
        return false;
    }
    if (m_heldSensorRecords.size() >= kMaxHeldSensorRecords) {
        // No frame for a long time: the oldest readings go first.
        m_heldSensorRecords.erase(m_heldSensorRecords.begin());
        if (!m_heldDropNoted) {
            m_heldDropNoted = true;
            SYS_LOG(warning) << "More than " << kMaxHeldSensorRecords
                             << " sensor records wait for a frame; the oldest are dropped";
        }
    }
    m_heldSensorRecords.push_back(std::move(stored.bytes()));
    return true;
}

// The list is cleared after the stream has taken all of it. If one write is refused, the file is
// cut back and every held record is tried again with the next frame. Clearing the drop flag allows
// a new warning in the next long gap.
bool EcdOutputFile::writeHeldSensorRecords()
{
    for (const std::vector<uint8_t>& stored : m_heldSensorRecords)
        if (!writeRecord(RecordType::sensor, [&](ByteWriter& out) { out.raw(stored.data(), stored.size()); }))
            return false;
    m_heldSensorRecords.clear();
    m_heldDropNoted = false;
    return true;
}

void EcdOutputFile::updateDiskSpace()
{
    std::error_code ec;
    // A bare file name is in the working folder, as openFile takes it.
    fs::path folder = fs::path(m_info.fileName).parent_path();
    if (folder.empty())
        folder = ".";
    fs::space_info space = fs::space(folder, ec);
    // The previous figures stay in place when the space cannot be read, and a zero capacity must
    // not reach the division.
    if (ec || space.capacity == 0)
        return;
    m_info.freeBytes = space.available;
    m_info.freePercent = double(space.available) * 100.0 / double(space.capacity);
}

// Reports at most once per second of the clock, and only after a frame has been written. The
// elapsed time is at least 1000 ms when the rate is computed, so the divisor cannot be zero.
void EcdOutputFile::reportStatistics()
{
    if (!m_statistics)
        return;
    const double now = m_clock();
    const double elapsed = now - m_lastUpdate;
    if (elapsed < 1.0)
        return;
    const int64_t position = int64_t(std::max<std::streamoff>(m_stream->tellp(), 0));
    const int64_t written = position - m_info.bytesWritten;
    m_info.bytesWritten = position;
    // Disk space is read again when the whole second is a multiple of 30, such as 1700000010, or
    // while no free space is known.
    if (int64_t(std::floor(now)) % 30 == 0 || m_info.freeBytes < 1)
        updateDiskSpace();
    const int64_t milliseconds = int64_t(elapsed * 1000.0);
    const double rate = double(written) / (double(milliseconds) / 1000.0);
    if (rate > 0) {
        // With 4000000 bytes written in 2 seconds the rate is 2000000 per second, and 8000000000
        // free bytes last 4000 seconds. The bound lies below the largest int64_t, because
        // converting a larger double would be undefined.
        const double seconds = double(m_info.freeBytes) / rate;
        m_info.remainingSeconds = seconds < 9.0e18 ? int64_t(seconds) : INT64_MAX;
    }
    m_statistics(m_info);
    m_lastUpdate = now;
}

} // namespace ecd
