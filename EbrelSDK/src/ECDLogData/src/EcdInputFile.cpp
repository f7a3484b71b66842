/*
 * Replays an .ecd file through two readers that share a descriptor but not a buffer: the index
 * thread walks the file once to find its frames, while the caller reads the records of frames
 * already indexed. A frame is a run of sensor records, possibly none, and the sonar records after
 * it; it lasts until a sensor record follows, a sonar type repeats or the file closes. The
 * caller's position and current frame are not locked, so sensor and frame reads belong to one
 * thread.
 */
#include "ECDLogData/EcdInputFile.h"

#include "ECDLogData/EcdFileFormat.h"
#include "EcdFileWindow.h"
#include "ECDLogDataTypes/FrameRecords.h"
#include "ECDLogDataTypes/MfcString.h"
#include "ECDLogDataTypes/SensorRecords.h"
#include "logger/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace ecd {

// Owns the descriptor. A file that cannot be opened keeps size 0, which the constructor refuses as
// one without data.
struct EcdInputFile::File {
    int fd = -1;
    size_t size = 0;

    explicit File(const std::string& name)
    {
        fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st{};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0)
            size = size_t(st.st_size);
    }
    ~File()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

uint16_t readRecordHeader(ByteReader& in)
{
    uint16_t type = in.u16();
    uint16_t tag = in.u16();
    // The test for 0 is needed: type 9 with tag 0 would otherwise pass, since versionTagOf(9) is
    // also 0.
    if (versionTagOf(type) == 0 || versionTagOf(type) != tag)
        throw std::runtime_error("Record header type and version don't match");
    return type;
}

void processSonarRecord(ByteReader& in, uint16_t type, CTgtImg& frame)
{
    switch (type) {
    case 2: {
        CListRecordECDType2 r;
        r.load(in);
        frame.LoadFromECDRecord(r);
        break;
    }
    case 3: {
        CPingRecordECDType3 r;
        r.load(in);
        frame.LoadFromECDRecord(r);
        break;
    }
    case 4: {
        CPingExtRecordECDType4 r;
        r.load(in);
        frame.LoadFromECDRecord(r);
        break;
    }
    case 5: {
        CZoomRecordECDType5 r;
        r.load(in);
        frame.LoadFromECDRecord(r);
        break;
    }
    default:
        break;
    }
    // A payload whose length was misread leaves the reader off the end tag, so the mismatch stops
    // the walk here and not at some later false header.
    if (in.u16() != kEndTag)
        throw std::runtime_error("No end recoprd tag");
}

namespace {

std::unique_ptr<CSensorInfo> readSensorRecord(ByteReader& in)
{
    std::unique_ptr<CSensorInfo> record = createSensorRecord(in.u8());
    // The record cannot tell a cut from a damaged one: the reading window
    // grows on either before the file counts as damaged here.
    if (record && !record->load(in))
        throw TruncatedRecord();
    in.u16(); // end tag, not checked
    return record;
}

// Milliseconds between two stored times, held within 32 bits whatever the file says.
uint32_t millisecondsBetween(double earlier, double later)
{
    const double ms = (later - earlier) * 1000.0;
    // Negated so that a NaN gives 0 too. Times 10.0 and 10.25 give 250; a span past 32 bits is
    // held at the maximum, because casting it would be undefined.
    if (!(ms > 0.0))
        return 0;
    return ms >= 4294967295.0 ? UINT32_MAX : uint32_t(ms);
}

size_t readFileHeader(ByteReader& in)
{
    if (in.u16() != kFileHeaderWord || in.u16() != kFileHeaderWord)
        throw std::runtime_error("File header version is incorrect");
    CMFC_CString name;
    name.load(in);
    return in.position();
}

} // namespace

EcdInputFile::EcdInputFile(std::string fileName)
    : m_fileName(std::move(fileName)), m_file(new File(m_fileName)), m_window(new EcdFileWindow(m_file->fd, m_file->size))
{
    if (m_file->size <= kEmptyFileSize)
        throw std::runtime_error("No data in the file.");
    m_position = m_window->readAt(0, [](ByteReader& in) { readFileHeader(in); });
    // Started last: the thread uses the finished members, and a refusal above throws while there
    // is no thread to join.
    m_indexThread = std::thread([this] { buildIndex(); });
}

EcdInputFile::~EcdInputFile()
{
    // The thread uses the file, the lock and the index, so it is joined before they are destroyed;
    // the flag ends its walk at the next record.
    m_stop = true;
    if (m_indexThread.joinable())
        m_indexThread.join();
}

void EcdInputFile::waitForIndex()
{
    if (m_indexThread.joinable())
        m_indexThread.join();
}

EcdInputFile::Info EcdInputFile::info() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return Info{uint32_t(m_index.size()), m_progress, m_fileName};
}

bool EcdInputFile::corrupt() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_corrupt;
}

bool EcdInputFile::profilerData() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_profilerData;
}

std::vector<EcdInputFile::Info> EcdInputFile::takeReports()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<Info> out(m_reports.begin(), m_reports.end());
    m_reports.clear();
    return out;
}

void EcdInputFile::buildIndex()
{
    const size_t size = m_file->size;
    Info report{0, 0, m_fileName};
    try {
        EcdFileWindow window(m_file->fd, size);
        const size_t afterHeader = window.readAt(0, [](ByteReader& in) { readFileHeader(in); });
        size_t position = afterHeader;
        FrameEntry open;
        open.frameStartPos = open.sonarRecordPos = int64_t(afterHeader);
        bool frameOpen = false;
        unsigned typesSeen = 0;
        double previousTime = 0.0;
        CTgtImg scratch;

        // Must run before the next frame's first record is decoded, while scratch still holds the
        // time of the frame being closed. The argument is where the next frame starts; 0 means the
        // file has ended, and the final report covers this frame.
        auto closeFrame = [&](size_t position) {
            open.durationMs = millisecondsBetween(previousTime, scratch.m_header.m_pingTime);
            previousTime = scratch.m_header.m_pingTime;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                if (scratch.m_sonarFamily == 1)
                    m_profilerData = true;
                m_index.push_back(open);
                report.frameCount = uint32_t(m_index.size());
                if (position != 0)
                    m_reports.push_back(report);
            }
            frameOpen = false;
            open.sonarRecordCount = open.sensorRecordCount = 0;
            open.frameStartPos = int64_t(position);
            typesSeen = 0;
        };

        for (;;) {
            if (m_stop)
                throw std::runtime_error("Indexing interrupted");
            // In a file of 1000 bytes the closing tag must start at 998. A walk that arrives at
            // 999 or 1000 fails on the header read below, and the index ends as corrupt.
            if (size - position == 2) {
                // Two bytes of a cut record are not a closing tag.
                uint16_t tag = 0;
                window.readAt(position, [&](ByteReader& in) { tag = in.u16(); });
                if (tag != kEndTag)
                    throw std::runtime_error("Missing closing tag");
                break;
            }
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_progress = uint32_t(double(position) / double(size) * 100.0);
                report.progress = m_progress;
            }
            uint16_t type = 0;
            // Only a look ahead: the position stays, because closing a frame needs the start of
            // this record and the full read below begins with the header again.
            window.readAt(position, [&](ByteReader& in) { type = readRecordHeader(in); });
            if (type == 1) {
                if (frameOpen)
                    closeFrame(position);
                position += window.readAt(position, [](ByteReader& in) {
                    readRecordHeader(in);
                    readSensorRecord(in);
                });
                ++open.sensorRecordCount;
                continue;
            }
            // With record types 1, 3, 4, 3 the second 3 finds its bit set and starts a new frame;
            // the three records before it are one frame with one sensor record.
            if (typesSeen & (1u << type))
                closeFrame(position);
            typesSeen |= 1u << type;
            ++open.sonarRecordCount;
            const size_t used = window.readAt(position, [&](ByteReader& in) {
                readRecordHeader(in);
                processSonarRecord(in, type, scratch);
            });
            if (!frameOpen) {
                open.sonarRecordPos = int64_t(position);
                frameOpen = true;
            }
            position += used;
        }
        if (frameOpen)
            closeFrame(0);
        std::lock_guard<std::mutex> guard(m_lock);
        m_progress = 100;
        report.progress = 100;
        report.frameCount = uint32_t(m_index.size());
        m_reports.push_back(report);
    } catch (const std::exception& e) {
        // A frame still open here is left out of the index; those closed earlier stay readable.
        SYS_LOG(warning) << "Index of " << m_fileName << " ends early: " << e.what();
        std::lock_guard<std::mutex> guard(m_lock);
        m_corrupt = true;
        m_progress = 100;
        report.progress = 100;
        report.frameCount = uint32_t(m_index.size());
        m_reports.push_back(report);
    }
}

bool EcdInputFile::entry(uint32_t frame, FrameEntry& out) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (frame >= m_index.size())
        return false;
    // Copied under the lock, since the index thread's next push_back may move the entries.
    out = m_index[frame];
    return true;
}

std::unique_ptr<CSensorInfo> EcdInputFile::readSensorAt(size_t& position)
{
    std::unique_ptr<CSensorInfo> record;
    position += m_window->readAt(position, [&](ByteReader& in) {
        if (readRecordHeader(in) != 1)
            throw std::runtime_error("Sensor record expected");
        record = readSensorRecord(in);
    });
    return record;
}

std::unique_ptr<CSensorInfo> EcdInputFile::firstSensorRecord(uint32_t frame)
{
    FrameEntry e;
    if (!entry(frame, e))
        return nullptr;
    m_position = size_t(e.frameStartPos);
    m_currentFrame = frame;
    // Sensor records fill the bytes from frameStartPos to sonarRecordPos: 1000 and 1300 leave 300
    // bytes of them, equal values none.
    if (e.frameStartPos >= e.sonarRecordPos)
        return nullptr;
    return readSensorAt(m_position);
}

std::unique_ptr<CSensorInfo> EcdInputFile::nextSensorRecord()
{
    FrameEntry e;
    if (!entry(m_currentFrame, e) || int64_t(m_position) >= e.sonarRecordPos)
        return nullptr;
    return readSensorAt(m_position);
}

bool EcdInputFile::getFrame(uint32_t frame, CTgtImg& out, uint32_t& durationMs)
{
    FrameEntry e;
    durationMs = 0;
    if (!entry(frame, e))
        return false;
    durationMs = e.durationMs;
    // After frame 4, frame 5 is reached by reading through its sensor records. A jump, or a frame
    // whose sensor records the caller already asked for, goes straight to the sonar records.
    if (frame == m_currentFrame + 1) {
        for (auto r = firstSensorRecord(frame); r; r = nextSensorRecord()) {
        }
    } else {
        m_position = size_t(e.sonarRecordPos);
        m_currentFrame = frame;
    }
    try {
        for (uint32_t i = 0; i < e.sonarRecordCount; ++i)
            m_position += m_window->readAt(m_position, [&](ByteReader& in) {
                // The header is read while the arguments are evaluated, so the payload is next
                // when the call starts.
                processSonarRecord(in, readRecordHeader(in), out);
            });
    } catch (const std::exception& ex) {
        SYS_LOG(warning) << "Frame " << frame << " of " << m_fileName << " not read: " << ex.what();
        return false;
    }
    return true;
}

} // namespace ecd
