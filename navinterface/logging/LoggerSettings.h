#pragma once
// The logger's settings (section "Log" of the settings file) and the store
// it loads them from, saves them to and takes the log's settings snapshot
// from.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace navlog {

struct LoggerSettings {
    std::string logPath;                  // empty: the current directory
    std::string autoLogBaseName = "AutoLog";
    bool autoLogOn = false;
    bool ratF7On = false;                 // kept and saved only
    bool autoLogUseBase = true;           // numbered names, else date names
    int32_t maxSize = 0;                  // units of 1000 bytes; 0 = none
    int32_t replaySpeed = 0;              // kept and saved only
    int32_t logSafetyMargin = 10;         // percent of free space kept free
    bool useUTCTime = false;
    uint8_t logEvents = 0;                // kept and saved only
};

// The sections of the settings file a log's snapshot may hold: the ones this
// library's own components keep. Anything else in the file stays out of the
// logs.
const std::vector<std::string>& defaultSnapshotSections();

class LoggerSettingsStore {
public:
    virtual ~LoggerSettingsStore() = default;
    virtual void load(LoggerSettings& settings) = 0;
    virtual void save(const LoggerSettings& settings) = 0;
    // The named sections exported as a registry text file; nothing when the
    // export fails.
    virtual std::optional<std::string> exportSections(const std::vector<std::string>& sections) = 0;
};

} // namespace navlog
