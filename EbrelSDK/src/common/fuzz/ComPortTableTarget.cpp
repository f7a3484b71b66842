// Fuzz target: any bytes as the COM port table file ("COM3=/dev/ttyUSB0"
// lines, each perhaps with a quoted description). Only ports 1..254 and
// absolute device paths are taken, and descriptions only of listed ports;
// the table, handed to the process's map, maps each port to its device and
// each device back to a port of that device; written out as lines it reads
// back the same, descriptions included.

#include "rdx/ComPortMap.h"

#include "fuzz/ScratchFile.h"

#include <cstdlib>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = fuzzsupport::scratchFile();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const auto table = rdx::ComPortMap::readTableFile(path);
    if (!table)
        std::abort();   // the file is there
    for (const auto& [port, device] : *table)
        if (port < 1 || port > rdx::ComPortMap::MaxPort || device.size() < 2 || device[0] != '/')
            std::abort();
    const auto descriptions = rdx::ComPortMap::readDescriptions(path);
    for (const auto& [port, text] : descriptions)
        if (!table->count(port) || text.empty() || text.size() > rdx::ComPortMap::MaxDescriptionLength)
            std::abort();

    rdx::ComPortMap& map = rdx::ComPortMap::instance();
    map.setTable(*table);
    for (const auto& [port, device] : *table) {
        if (map.devicePath("COM" + std::to_string(port)) != device ||
            map.devicePath("\\\\.\\COM" + std::to_string(port)) != device)
            std::abort();
        const auto back = map.portForDevice(device);
        if (!back || map.devicePath("COM" + std::to_string(*back)) != device)
            std::abort();
        map.connectionNumberForPath(device);
    }

    std::string lines;
    for (const auto& [port, device] : *table) {
        lines += "COM" + std::to_string(port) + "=" + device;
        if (const auto text = descriptions.find(port); text != descriptions.end())
            lines += " \"" + text->second + "\"";
        lines += "\n";
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << lines;
    if (rdx::ComPortMap::readTableFile(path) != table || rdx::ComPortMap::readDescriptions(path) != descriptions)
        std::abort();
    return 0;
}
