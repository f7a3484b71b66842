#pragma once
// Replays one .ecd file. A thread of the file's own builds the frame index
// while frames already indexed can be read. The file is read, not mapped, and
// every read is bounded by the bytes actually read, so a damaged file, or one
// cut short while it is replayed, ends the index with the corrupt flag set (or
// fails the frame) instead of reading past its end.
//
// One lock (m_lock) guards the index, the progress, the flags and the report
// queue; it is never held while anything outside this object runs.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CTgtImg;
class CSensorInfo;

namespace ecd {

class ByteReader;
class EcdFileWindow;

class EcdInputFile {
public:
    struct FrameEntry {
        int64_t sonarRecordPos = 0;
        int64_t frameStartPos = 0;
        uint32_t sonarRecordCount = 0;
        uint32_t sensorRecordCount = 0;
        uint32_t durationMs = 0;
    };
    struct Info {
        uint32_t frameCount = 0;
        uint32_t progress = 0;
        std::string fileName;
    };

    // Throws std::runtime_error: "No data in the file.", "File header version
    // is incorrect", "Not unicode".
    explicit EcdInputFile(std::string fileName);
    ~EcdInputFile();
    EcdInputFile(const EcdInputFile&) = delete;
    EcdInputFile& operator=(const EcdInputFile&) = delete;

    Info info() const;
    bool corrupt() const;
    bool profilerData() const;
    // Blocks until the index thread has ended.
    void waitForIndex();
    // Asks the index thread to stop early; the index then counts as corrupt.
    void requestStop() { m_stop = true; }
    // Progress reports posted by the index thread, oldest first.
    std::vector<Info> takeReports();

    // The frame's sensor records: the first, then the next until none.
    // Damaged sensor records throw.
    std::unique_ptr<CSensorInfo> firstSensorRecord(uint32_t frame);
    std::unique_ptr<CSensorInfo> nextSensorRecord();
    // Fills the frame from its sonar records; false when they cannot be read.
    bool getFrame(uint32_t frame, CTgtImg& out, uint32_t& durationMs);

private:
    struct File;

    void buildIndex();
    bool entry(uint32_t frame, FrameEntry& out) const;
    std::unique_ptr<CSensorInfo> readSensorAt(size_t& position);

    std::string m_fileName;
    std::unique_ptr<File> m_file;
    mutable std::mutex m_lock;
    std::vector<FrameEntry> m_index;
    uint32_t m_progress = 0;
    bool m_corrupt = false;
    bool m_profilerData = false;
    std::deque<Info> m_reports;
    std::atomic<bool> m_stop{false};
    // Used only by the reading caller.
    std::unique_ptr<EcdFileWindow> m_window;
    size_t m_position = 0;
    uint32_t m_currentFrame = 0;
    std::thread m_indexThread;
};

// Reads the payload of a sonar record whose header was just read, applies it
// to the frame and checks the end tag.
void processSonarRecord(ByteReader& in, uint16_t type, CTgtImg& frame);
// Reads a record header; throws when the tag does not belong to the type.
uint16_t readRecordHeader(ByteReader& in);

} // namespace ecd
