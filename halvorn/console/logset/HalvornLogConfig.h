#pragma once
// The description (.cfg) of one data file of a log set, in memory: built when
// a data file starts, written as far as it is known right away (so that a
// recording cut short by a kill or a full disk still opens by it), and whole,
// with its terminator, when the data file is finished; for replay, loaded
// from a file and asked for the stored GUI settings and file names. Every
// write replaces the file whole or leaves it as it was.
//
// saveOpen() and save() may run on different threads (one lock, m_writeMutex,
// taken alone); once save() has run, saveOpen() writes nothing.

#include "LogDescriptionRecords.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace console {

class HalvornLogConfig {
public:
    using Tree = VFQ::Tree;
    // Seconds since 1970 UTC; stamps the creation and close times.
    using Clock = std::function<double()>;

    // For a recording: the file header, the settings and the device configuration, in that order.
    HalvornLogConfig(std::string path, const Tree& settings, const std::string& application, Clock clock = {});
    // For replay: no path, writes nothing when destroyed.
    HalvornLogConfig() = default;
    // Writes the description to its path (see save) unless save() has run.
    ~HalvornLogConfig();
    HalvornLogConfig(const HalvornLogConfig&) = delete;
    HalvornLogConfig& operator=(const HalvornLogConfig&) = delete;

    const std::string& path() const { return m_path; }

    // One data record per description: later calls add nothing.
    void addDeviceDataRecord(uint16_t node, const std::string& dataFileName);
    // The loaded settings; false (out untouched) when none were loaded.
    bool getSettings(Tree& out) const;
    // Drops what was loaded before; false when the file cannot be read, is
    // not well-formed XML or has no "halvornLog" root.
    bool load(const std::string& path);
    // Not asynchronous: the data file name of the record to write.
    // Asynchronous: the loaded data record's file names. True with nothing
    // to report, false when the records hold no data record.
    bool getDataFileNames(std::vector<std::string>& names, bool asynchronous) const;
    // The loaded description's data file and the auxiliary files its settings
    // name ("aux_files"), as full paths in the folder of the loaded file;
    // names that lead out of that folder are left out (and logged).
    std::vector<std::string> dataFilePaths() const;
    std::vector<std::pair<std::string, std::string>> auxiliaryFiles() const;

    // Writes the records so far without a terminator, the data file being
    // still open, replacing any file of that name; false (and logged) when
    // it cannot be written. Nothing once save() has run, nor without a path.
    bool saveOpen();
    // Appends a terminator (replacing an earlier one) and writes the file,
    // replacing any file of that name; false (and logged) when it cannot be
    // written, which leaves the file as the last write left it. Nothing
    // happens without a path.
    bool save();

private:
    using Records = std::vector<std::pair<std::string, std::unique_ptr<VFQ::HalvornLogBase>>>;
    static const VFQ::HalvornLogBase* find(const Records& records, const std::string& tag);
    double now() const;
    // The file's text: the records to write, and the terminator when closed.
    std::string document() const;
    bool write();

    Records m_read;
    mutable std::mutex m_writeMutex;   // m_toWrite, m_closed
    Records m_toWrite;
    bool m_closed = false;
    std::string m_path;
    std::string m_loadedFolder;
    Clock m_clock;
};

} // namespace console
