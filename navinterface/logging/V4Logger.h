#pragma once
// Records every node message handed to it into a ".V4LOG" file (layout in
// V4LogLayout.h), with the settings snapshot at its head and the node
// records and the index at its end. Starts on request or by its automatic
// check, rolls over to the next part of a series at the size limit and
// before any position would pass 32 bits, and stops when the disk fills.
// What it has to say goes to the host's log callback.
//
// Used from one thread, the one that drives its exchange and its timer.

#include "LoggerSettings.h"
#include "V4LogLayout.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace navlog {

enum class LogNotice {
    LoggingOn,       // text: the file name
    LoggingOff,      // text: the file name, a blank and the final size
    LowDiskSpace,    // "Disk drive low on space. Logging stopped."
    Refused,         // why a start did not happen
    WriteFailed,
};

struct LoggerEnvironment {
    // Free bytes of the file system holding the folder; asked at most once
    // a second while logging.
    std::function<std::optional<uint64_t>(const std::string& folder)> freeSpace;
    std::function<int64_t()> monotonicMs;
    std::function<std::chrono::system_clock::time_point()> wallClock;
    std::function<void(LogNotice, const std::string&)> notify;
    // The largest file size: the last position a 32-bit field can hold.
    uint64_t positionLimit = PositionLimit;
};

// Log states told to the nodes: 0 before opening, 1 open, 2 closing (the
// moment nodes hand in their records), 3 closed, 4 a replay starts (the
// stored node records go back to their nodes).
using LogStateHandler = std::function<void(int state)>;

class V4Logger {
public:
    static constexpr uint64_t LowSpaceBytes = 100000;
    static constexpr uint64_t SmallestAutomaticLimit = 99999;

    V4Logger(LoggerSettingsStore* store, LoggerEnvironment environment = {});
    ~V4Logger();
    V4Logger(const V4Logger&) = delete;
    V4Logger& operator=(const V4Logger&) = delete;

    // After the owner has set things up: loads the settings.
    void loaded();
    LoggerSettings& settings() { return m_settings; }
    void setSnapshotSections(std::vector<std::string> sections) { m_snapshotSections = std::move(sections); }
    void setLogStateHandler(LogStateHandler handler) { m_onLogState = std::move(handler); }

    // A plain file name inside "LogPath"; a name with a folder in it is
    // refused. Starts a new series.
    bool setFileName(const std::string& name);
    const std::string& fileName() const { return m_fileName; }

    bool startLogging();
    void stopLogging();
    bool isLogging() const { return m_log != nullptr; }
    bool replayActive() const { return false; }

    // A node message of `available` bytes; the record logged is the length
    // its first two bytes give, never more than it holds.
    void writeRecord(const uint8_t* message, size_t available);
    void setNodeInfo(uint8_t id, const uint8_t* record, size_t size);
    void setNodeSetup(uint8_t id, const uint8_t* record, size_t size);
    const std::array<uint8_t, NodeInfoSize>& nodeInfo(uint8_t id) const { return m_info[id]; }
    const std::array<uint8_t, NodeSetupSize>& nodeSetup(uint8_t id) const { return m_setup[id]; }
    // The start of a replay: log state 4 to every node.
    void announceReplayStart() { tellNodes(4); }

    std::string nextFileName() const;
    // The timer's tick: rollover at the size limit, automatic start.
    void automaticCheck();
    static uint64_t automaticSizeLimit(uint64_t freeBytes, int32_t safetyMargin, int32_t maxSize);

    uint64_t sizeLimit() const { return m_sizeLimit; }
    uint32_t recordCount() const { return m_recordCount; }
    int partNumber() const { return m_part; }
    bool hasMultiBeam() const { return m_hasMultiBeam; }
    void setSonTargetSectorOn(bool on) { m_sonTargetSectorOn = on; }

private:
    std::string folder() const;
    std::string pathOf(const std::string& name) const;
    bool openFiles();
    void finishFiles();
    bool rollOver();
    bool lowOnSpace(size_t aboutToWrite);
    bool put(std::FILE* file, const void* data, size_t size);
    double now() const;
    void say(LogNotice notice, const std::string& text) const;
    void tellNodes(int state);

    LoggerSettingsStore* m_store;
    LoggerEnvironment m_env;
    LoggerSettings m_settings;
    std::vector<std::string> m_snapshotSections;
    LogStateHandler m_onLogState;

    std::string m_fileName;
    std::string m_seriesFirst;
    int m_part = 1;
    uint64_t m_sizeLimit = 0;   // 0: none

    // The files' stdio buffers; they outlive every file that uses them.
    static constexpr size_t LogBufferBytes = 1 << 20;
    static constexpr size_t IndexBufferBytes = 1 << 16;
    std::vector<char> m_logBuffer, m_indexBuffer;
    std::FILE* m_log = nullptr;
    std::FILE* m_index = nullptr;
    uint64_t m_position = 0;
    uint32_t m_firstRecord = 0;
    uint32_t m_recordCount = 0;
    double m_startTime = 0;

    std::array<std::array<uint8_t, NodeInfoSize>, NodeIdCount> m_info{};
    std::array<std::array<uint8_t, NodeSetupSize>, NodeIdCount> m_setup{};

    std::optional<uint64_t> m_freeAtQuery;
    int64_t m_queriedAt = 0;
    bool m_queried = false;
    uint64_t m_writtenSinceQuery = 0;

    bool m_hasMultiBeam = false;
    bool m_sonTargetSectorOn = false;
    std::vector<uint8_t> m_copy;
};

} // namespace navlog
