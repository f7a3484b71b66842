#pragma once
// Writes the frames and sensor records of one recorded node into .ecd files,
// rolling over to a new file before a frame would pass the size limit (a
// file's first frame stays in it, whatever its size). A
// reader gives each frame the sensor records written before it, so sensor
// records are held until the next frame and written just ahead of it, into
// the file that frame goes to (after a rollover, the new one). Full
// files are flushed and closed in the background; the destructor waits for
// them, so every file is complete once the writer is gone. Every frame is
// flushed whole; a write the disk refuses cuts the file back to the last
// whole frame, so frames written once there is room again follow it whole.
// A disk that keeps refusing is logged once, and once more when a frame is
// written again. Used by one thread.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

class CTgtImg;
class CSensorInfo;

namespace ecd {

class ByteWriter;
enum class RecordType : uint16_t;

struct SOutputFileInfo {
    std::string fileName;
    uint32_t framesWritten = 0;
    int64_t bytesWritten = 0;
    uint64_t freeBytes = 0;
    double freePercent = 0.0;
    int64_t remainingSeconds = 93600; // until the first estimate
};

class EcdOutputFile {
public:
    using StatisticsCallback = std::function<void(const SOutputFileInfo&)>;
    // Seconds since 1970 UTC; injectable so tests can drive naming and statistics.
    using Clock = std::function<double()>;

    // Opens the first file at once; throws std::runtime_error ("Path does not
    // exist", or the stream's failure) when it cannot.
    EcdOutputFile(std::string path, StatisticsCallback statistics, bool autoName, uint32_t maxFileSizeMB,
                  Clock clock = {});
    ~EcdOutputFile();
    EcdOutputFile(const EcdOutputFile&) = delete;
    EcdOutputFile& operator=(const EcdOutputFile&) = delete;

    // Writes the held sensor records, then the frame.
    bool writeSonarFrame(const CTgtImg& frame);
    // Holds the record for the next frame; false when it cannot be stored or
    // no file is open. Past kMaxHeldSensorRecords the oldest held one is dropped.
    bool writeSensorRecord(const CSensorInfo& record);

    static constexpr size_t kMaxHeldSensorRecords = 4096;
    size_t heldSensorRecords() const { return m_heldSensorRecords.size(); }

    // The file being written, empty while none is open.
    std::string currentFileName() const;
    bool isOpen() const { return m_stream != nullptr; }

private:
    std::string makeFileName() const;
    void openFile(const std::string& name);
    void closeFile();
    bool writeRecord(RecordType type, const std::function<void(ByteWriter&)>& payload);
    // Logs the first refusal of a run of them, then cuts the file back.
    void failedWrite();
    void cutBackAfterFailedWrite();
    bool writeHeldSensorRecords();
    void updateDiskSpace();
    void reportStatistics();

    std::string m_path;
    StatisticsCallback m_statistics;
    bool m_autoName;
    uint64_t m_maxFileBytes;
    Clock m_clock;
    std::unique_ptr<std::ofstream> m_stream;
    uint32_t m_framesInFile = 0;
    uint64_t m_wholeBytes = 0;   // the file's bytes up to its last whole frame
    std::vector<std::vector<uint8_t>> m_heldSensorRecords;   // each its kind byte and stored form
    bool m_heldDropNoted = false;
    bool m_writeFailing = false;   // since the last refused write, no frame has been written whole
    double m_lastUpdate = 0.0;
    SOutputFileInfo m_info;
    std::vector<std::future<void>> m_closing;
};

} // namespace ecd
