#pragma once
// The firmware files offered for the instruments: for each device type and
// firmware type, the file that holds it and the identity it carries. Filled
// once by a scan of the firmware folder and published whole when the scan
// ends; after that every query reads the published table without a lock.
//
// Threads: any. A query on a worker thread waits for a scan in progress. The
// GUI thread never waits on the loader's lock: once the loader has said it
// scans (scanStartsInBackground), a GUI query made before the table is
// published answers from an empty table at once.

#include "framework/firmware/FirmwareFileReader.h"
#include "framework/firmware/FirmwareVersion.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gui {

using FirmwareTable = std::map<int, std::map<int, FirmwareFileEntry>>;
// Reads one firmware file; readFirmwareFile unless a test hands in its own.
using FirmwareFileReaderFunction = std::function<FirmwareFileReading(const std::string&, const RqzHeaderMask&)>;

class FirmwareRegistry {
public:
    // The extensions picked up by the scan, case included.
    static const char* const kExtensionList;

    explicit FirmwareRegistry(std::string folder, RqzHeaderMask mask = defaultRqzHeaderMask(),
                              FirmwareFileReaderFunction reader = {});

    // The process-wide registry over defaultFolder().
    static FirmwareRegistry& instance();
    // "firmware" in the program's XDG data folder, or the setting "firmware/folder" when set.
    static std::string defaultFolder();

    const std::string& folder() const { return m_folder; }

    // Scans the folder once; later calls return at once, earlier ones wait for the scan.
    void ensureLoaded();
    // Whether the table is published; never waits.
    bool isLoaded() const;
    // Called on the GUI thread before the loader's worker scans: GUI queries no longer scan or wait.
    void scanStartsInBackground();

    bool hasFile(int deviceType, int firmwareType);
    bool find(int deviceType, int firmwareType, FirmwareFileEntry& out);
    int fileCount(int deviceType);
    std::string versionText(int deviceType, const std::string& pattern);
    bool isNewer(int deviceType, int firmwareType, const FirmwareVersion& device);
    // Every offered file by device type and firmware type.
    FirmwareTable table();

private:
    // The published table, or an empty one for a GUI query made during the loader's scan.
    const FirmwareTable& files();
    std::unique_ptr<FirmwareTable> scan();
    // Places two files claimed: neither is offered.
    void addFile(const std::string& path, FirmwareTable& files, std::set<std::pair<int, int>>& conflicts);

    const std::string m_folder;
    const RqzHeaderMask m_mask;
    const FirmwareFileReaderFunction m_reader;
    // Held for the whole scan; only ensureLoaded takes it.
    std::mutex m_mutex;
    // Written once under m_mutex, then only read.
    std::unique_ptr<const FirmwareTable> m_table;
    std::atomic<const FirmwareTable*> m_published { nullptr };
    std::atomic<bool> m_backgroundScan { false };
};

// Whether the file should replace what the device runs. For firmware type 2 a
// differing checksum alone does not count.
bool isFileNewer(const FirmwareFileEntry& file, int firmwareType, const FirmwareVersion& device);
// The pattern with one argument per text, placeholders without one left empty.
std::string formatVersionPattern(const std::string& pattern, const std::vector<std::string>& texts);
// A version as shown for the device type: "0A.0B" for imaging sonars, decimal otherwise.
std::string versionArgument(int deviceType, uint16_t version);

} // namespace gui
