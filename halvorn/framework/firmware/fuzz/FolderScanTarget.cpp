// Fuzz target: a firmware folder of files of any names and contents (the
// layout is in FolderScanInput.h), scanned as the program scans it. Every
// file offered lies in the folder and is one of its files, no place is
// offered twice, and the queries the devices make answer.

#include "FolderScanInput.h"

#include "framework/firmware/FirmwareRegistry.h"

#include <boost/log/core/core.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string& runFolder()
{
    // Never destroyed: the removal at exit still needs it.
    static const std::string* const folder = new std::string([] {
        char name[] = "/tmp/halvorn-fuzz-firmware-folder-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(runFolder(), ignored);
        });
        return std::string(name);
    }());
    return *folder;
}

std::string safeName(std::string name)
{
    for (char& c : name)
        if (c == '/' || c == '\0')
            c = '_';
    return name.empty() || name == "." || name == ".." ? "_" : name;
}

} // namespace

// Every input would otherwise leave its lines in the log.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    boost::log::core::get()->set_logging_enabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = runFolder() + "/firmware";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directory(folder);
    std::set<std::string> written;
    size_t at = 0;
    for (int n = 0; n < fwfuzz::kMaxFiles && at < size; ++n) {
        const size_t claimed = data[at++];
        const size_t nameLength = std::min(claimed, size - at);
        const std::string name = safeName(std::string(reinterpret_cast<const char*>(data + at), nameLength));
        at += nameLength;
        size_t length = 0;
        if (at + 2 <= size) {
            length = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
            at += 2;
        }
        std::ofstream(folder + "/" + name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(length));
        at += length;
        written.insert(folder + "/" + name);
    }
    gui::FirmwareRegistry registry(folder);
    registry.ensureLoaded();
    const gui::FirmwareTable table = registry.table();
    for (const auto& [deviceType, types] : table) {
        if (types.empty())
            std::abort();   // a device type without a file is not listed
        for (const auto& [firmwareType, entry] : types) {
            if (!written.count(entry.fileName))
                std::abort();
            gui::FirmwareFileEntry found;
            if (!registry.find(deviceType, firmwareType, found) || found.fileName != entry.fileName)
                std::abort();
            registry.isNewer(deviceType, firmwareType, gui::FirmwareVersion(0, 1, 2));
        }
        if (registry.fileCount(deviceType) != static_cast<int>(types.size()))
            std::abort();
        registry.versionText(deviceType, "S%1% F%2%");
    }
    return 0;
}
