#pragma once
// The firmware files offered for the instruments: for each device type and
// firmware type, the file that holds it and the identity it carries. Filled
// once by a scan of the firmware folder; every query waits for that scan.

#include "devices/firmware/FirmwareFileReader.h"
#include "devices/firmware/FirmwareVersion.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gui {

class FirmwareRegistry {
public:
    // The extensions picked up by the scan, case included.
    static const char* const kExtensionList;

    explicit FirmwareRegistry(std::string folder, RqzHeaderMask mask = defaultRqzHeaderMask());

    // The process-wide registry over defaultFolder().
    static FirmwareRegistry& instance();
    // "firmware" in the program's XDG data folder, or the setting "firmware/folder" when set.
    static std::string defaultFolder();

    const std::string& folder() const { return m_folder; }

    // Scans the folder once; later calls return at once, earlier ones wait for the scan.
    void ensureLoaded();
    bool isLoaded();

    bool hasFile(int deviceType, int firmwareType);
    bool find(int deviceType, int firmwareType, FirmwareFileEntry& out);
    int fileCount(int deviceType);
    std::string versionText(int deviceType, const std::string& pattern);
    bool isNewer(int deviceType, int firmwareType, const FirmwareVersion& device);
    // Every offered file by device type and firmware type.
    std::map<int, std::map<int, FirmwareFileEntry>> table();

private:
    void scan();
    void addFile(const std::string& path);

    const std::string m_folder;
    const RqzHeaderMask m_mask;
    std::mutex m_mutex;
    bool m_scanned = false;
    std::map<int, std::map<int, FirmwareFileEntry>> m_files;
    // Places two files claimed; neither is offered.
    std::set<std::pair<int, int>> m_conflicts;
};

// Whether the file should replace what the device runs. For firmware type 2 a
// differing checksum alone does not count.
bool isFileNewer(const FirmwareFileEntry& file, int firmwareType, const FirmwareVersion& device);
// The pattern with one argument per text, placeholders without one left empty.
std::string formatVersionPattern(const std::string& pattern, const std::vector<std::string>& texts);
// A version as shown for the device type: "0A.0B" for imaging sonars, decimal otherwise.
std::string versionArgument(int deviceType, uint16_t version);

} // namespace gui
