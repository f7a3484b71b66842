/*
 * Translates COM port names to device paths and back, using a table that comes from a
 * configuration file, from the host program or, when no file can be read, from a built-in list.
 * Loading parses the file into lines, turns them into maps by port number and swaps these in
 * through assign(). One mutex guards the table, its descriptions, the host flag and the numbers
 * given to typed paths, and lookups return copies. Names are parsed by portNumber(), which serves
 * the table file and devicePath() alike.
 */
#include "rdx/ComPortMap.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace rdx {

namespace {

std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string configuredTablePath()
{
    // The first variable that is set and not empty decides, even if no file exists at the path it
    // gives.
    if (const char* explicitPath = std::getenv("HALVORN_COMPORT_MAP"); explicitPath && *explicitPath)
        return explicitPath;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/halvorn/comports.conf";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/halvorn/comports.conf";
    return {};
}

struct TableLine {
    int port = 0;
    std::string device;
    std::string description;
};

// A line's description: the text between the two double quotes that end
// it, after a space, of printable characters only.
std::string splitDescription(std::string& value)
{
    if (value.size() < 4 || value.back() != '"')
        return {};
    // The search starts one before the closing quote. In /dev/ttyUSB0 "GPS", 18 characters long,
    // it finds the opening quote at index 13, and the three characters from 14 on are the
    // description.
    const auto open = value.rfind('"', value.size() - 2);
    if (open == std::string::npos || open == 0 || (value[open - 1] != ' ' && value[open - 1] != '\t'))
        return {};
    std::string text = value.substr(open + 1, value.size() - open - 2);
    if (text.empty() || text.size() > ComPortMap::MaxDescriptionLength)
        return {};
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f')
            return {};
    // Only an accepted description is cut off the value. When a check above fails, the quoted text
    // stays part of the device name.
    value = trim(value.substr(0, open));
    return text;
}

std::optional<std::vector<TableLine>> readLines(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::vector<TableLine> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const auto port = ComPortMap::portNumber(trim(line.substr(0, equals)));
        std::string device = trim(line.substr(equals + 1));
        std::string description = splitDescription(device);
        // Only absolute device paths: the table must not send an open anywhere else.
        if (port && device.size() > 1 && device[0] == '/')
            lines.push_back({*port, std::move(device), std::move(description)});
    }
    return lines;
}

} // namespace

ComPortMap& ComPortMap::instance()
{
    // Never destroyed: a library's USB monitor thread may still look up a
    // port while the process's exit handlers run, and each library that
    // carries this code holds a table of its own, unloaded in its own time.
    static ComPortMap* const map = new ComPortMap;
    return *map;
}

ComPortMap::ComPortMap()
{
    reload();
}

std::map<int, std::string> ComPortMap::builtInTable()
{
    // COM1 to COM8 are ttyS0 to ttyS7, COM9 to COM40 are ttyUSB0 to ttyUSB31, and COM41 to COM72
    // are ttyACM0 to ttyACM31.
    std::map<int, std::string> table;
    for (int i = 0; i < 8; ++i)
        table[1 + i] = "/dev/ttyS" + std::to_string(i);
    for (int i = 0; i < 32; ++i)
        table[9 + i] = "/dev/ttyUSB" + std::to_string(i);
    for (int i = 0; i < 32; ++i)
        table[41 + i] = "/dev/ttyACM" + std::to_string(i);
    return table;
}

// A file that cannot be opened gives no value, while one without a usable line gives an empty
// table. reload() falls back to the built-in ports only in the first case.
std::optional<std::map<int, std::string>> ComPortMap::readTableFile(const std::string& path)
{
    const auto lines = readLines(path);
    if (!lines)
        return std::nullopt;
    std::map<int, std::string> table;
    for (const TableLine& line : *lines)
        table[line.port] = line.device;
    return table;
}

std::map<int, std::string> ComPortMap::readDescriptions(const std::string& path)
{
    std::map<int, std::string> descriptions;
    // A later line of a port replaces the earlier one, its description with it.
    for (const TableLine& line : readLines(path).value_or(std::vector<TableLine>{})) {
        if (line.description.empty())
            descriptions.erase(line.port);
        else
            descriptions[line.port] = line.description;
    }
    return descriptions;
}

// Also clears the host flag, so a direct call replaces a table given by setTable().
void ComPortMap::reload()
{
    const std::string path = configuredTablePath();
    auto fromFile = path.empty() ? std::nullopt : readTableFile(path);
    if (!fromFile) {
        assign(builtInTable(), {}, false);
        return;
    }
    assign(std::move(*fromFile), readDescriptions(path), false);
}

void ComPortMap::refresh()
{
    {
        // A table set by the host is left alone. The lock ends with this block because reload()
        // takes the same non-recursive mutex again in assign().
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_setByHost)
            return;
    }
    reload();
}

void ComPortMap::setTable(std::map<int, std::string> table) { assign(std::move(table), {}, true); }

void ComPortMap::assign(std::map<int, std::string> table, std::map<int, std::string> descriptions, bool byHost)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_table = std::move(table);
    m_descriptions = std::move(descriptions);
    m_setByHost = byHost;
}

std::optional<std::string> ComPortMap::description(int port) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto entry = m_descriptions.find(port);
    if (entry == m_descriptions.end())
        return std::nullopt;
    return entry->second;
}

std::map<int, std::string> ComPortMap::table() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_table;
}

std::optional<int> ComPortMap::portNumber(const std::string& portName)
{
    std::string name = portName;
    static const std::string devicePrefix = "\\\\.\\";
    if (name.compare(0, devicePrefix.size(), devicePrefix) == 0)
        name.erase(0, devicePrefix.size());
    // Three letters and one to three digits, so the number stays below 1000 and cannot overflow.
    // "com12" passes and is read as 1, then 1 * 10 + 2 = 12.
    if (name.size() < 4 || name.size() > 6)
        return std::nullopt;
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i])
            return std::nullopt;
    int number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return std::nullopt;
        number = number * 10 + (name[i] - '0');
    }
    if (number < 1 || number > MaxPort)
        return std::nullopt;
    return number;
}

std::optional<std::string> ComPortMap::devicePath(const std::string& portName) const
{
    if (!portName.empty() && portName[0] == '/')
        return portName;
    const auto port = portNumber(portName);
    if (!port)
        return std::nullopt;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto entry = m_table.find(*port);
    if (entry == m_table.end())
        return std::nullopt;
    return entry->second;
}

std::optional<int> ComPortMap::portForDevice(const std::string& devicePath) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The map is ordered by port, so of several ports with the same device the lowest is returned.
    for (const auto& [port, path] : m_table)
        if (path == devicePath)
            return port;
    return std::nullopt;
}

std::optional<int> ComPortMap::connectionNumberForPath(const std::string& devicePath)
{
    if (devicePath.size() < 2 || devicePath.size() > MaxPathLength || devicePath[0] != '/')
        return std::nullopt;
    // A name with a NUL, a line break or another control character is no port the user could have typed.
    for (const char c : devicePath)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f')
            return std::nullopt;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The table comes before the typed paths, so a path that was numbered earlier gets its port
    // number once the table lists it.
    for (const auto& [port, path] : m_table)
        if (path == devicePath)
            return port;
    if (const auto known = m_typedPaths.find(devicePath); known != m_typedPaths.end())
        return known->second;
    // When the list is full, new paths are refused but those already in it still get their number.
    if (m_typedPaths.size() >= MaxTypedPaths)
        return std::nullopt;
    // Numbers follow the order of first use: the third new path gets FirstTypedPathNumber + 2.
    // They stay unique only as long as entries are not removed.
    const int number = FirstTypedPathNumber + static_cast<int>(m_typedPaths.size());
    m_typedPaths.emplace(devicePath, number);
    return number;
}

} // namespace rdx
