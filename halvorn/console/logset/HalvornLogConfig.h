#pragma once
// The description (.cfg) of a log set in memory: built when a recording
// starts and written to its file when destroyed; for replay, loaded from a
// file and asked for the stored GUI settings and the data file names.

#include "LogDescriptionRecords.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace console {

class HalvornLogConfig {
public:
    using Tree = VFQ::Tree;

    // For a recording: the file header, the settings and the device configuration.
    HalvornLogConfig(std::string path, const Tree& settings, const std::string& application);
    // For replay: empty, writes nothing when destroyed.
    HalvornLogConfig() = default;
    ~HalvornLogConfig();
    HalvornLogConfig(const HalvornLogConfig&) = delete;
    HalvornLogConfig& operator=(const HalvornLogConfig&) = delete;

    // One data record per description: later calls add nothing.
    void addDeviceDataRecord(uint16_t node, const std::string& dataFileName);
    bool getSettings(Tree& out) const;
    // False when the file cannot be read, is not well-formed XML or has no
    // "halvornLog" root.
    bool load(const std::string& path);
    bool getDataFileNames(std::vector<std::string>& names, bool asynchronous) const;
    // Appends the terminator and writes the file; false (and logged) when it
    // cannot be written. Nothing happens without a path.
    bool save();

private:
    using Records = std::vector<std::pair<std::string, std::unique_ptr<VFQ::HalvornLogBase>>>;
    static const VFQ::HalvornLogBase* find(const Records& records, const char* name);

    Records m_read;
    Records m_toWrite;
    std::string m_path;
};

} // namespace console
