#pragma once
// Maps the host's COM port names ("COM3", "\\.\COM12") to serial devices
// and back. The table is read from the file named by $HALVORN_COMPORT_MAP,
// else $XDG_CONFIG_HOME/halvorn/comports.conf; when neither file exists the
// built-in table applies: COM1-8 = /dev/ttyS0-7, COM9-40 = /dev/ttyUSB0-31,
// COM41-72 = /dev/ttyACM0-31. A file replaces the whole built-in table.
// File lines: "COM3=/dev/serial/by-id/usb-...", '#' starts a comment. A
// line may end with the description of the adapter behind the port in double
// quotes, after a space: COM5=/dev/ttyS4 "Lumora R140". The port list then
// names the port by it, as it names a USB adapter by its product text; this
// is for lines whose adapter the system cannot describe (a plain serial
// port, a port server's line).

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace rdx {

class ComPortMap {
public:
    static constexpr int MaxPort = 254;

    // The process-wide table, loaded on first use.
    static ComPortMap& instance();

    // Device path for a host port name: a mapped COM name, or a name that
    // starts with '/' used as it is. Anything else has no device.
    std::optional<std::string> devicePath(const std::string& portName) const;
    // Port number for "COMn" or "\\.\COMn" (1..254).
    static std::optional<int> portNumber(const std::string& portName);
    // Port number a device path is mapped to.
    std::optional<int> portForDevice(const std::string& devicePath) const;
    // The connection number of a port given by its path ("/dev/pts/3"): the
    // COM number the table maps to it, else a number above every COM port and
    // simulator pipe, the same for the same path for the life of the process.
    // None for a name that is not a usable absolute path.
    std::optional<int> connectionNumberForPath(const std::string& devicePath);
    static constexpr int FirstTypedPathNumber = 1024;
    static constexpr std::size_t MaxTypedPaths = 256;
    static constexpr std::size_t MaxPathLength = 4096;

    // Re-reads the table from the configured file (or the built-in one).
    void reload();
    // Re-reads the table as reload does, unless a host set it: called each
    // time the port list is probed, so an edited file counts without a restart.
    void refresh();
    // Replaces the table; used by hosts that keep the table elsewhere.
    void setTable(std::map<int, std::string> table);
    std::map<int, std::string> table() const;

    // The description the table file gives the port's adapter; none for a
    // table a host set.
    std::optional<std::string> description(int port) const;
    static constexpr std::size_t MaxDescriptionLength = 255;

    static std::map<int, std::string> builtInTable();
    static std::optional<std::map<int, std::string>> readTableFile(const std::string& path);
    // The descriptions of a table file, by port.
    static std::map<int, std::string> readDescriptions(const std::string& path);

private:
    ComPortMap();
    void assign(std::map<int, std::string> table, std::map<int, std::string> descriptions, bool byHost);

    mutable std::mutex m_mutex;
    std::map<int, std::string> m_table;
    std::map<int, std::string> m_descriptions;
    std::map<std::string, int> m_typedPaths;
    bool m_setByHost = false;
};

} // namespace rdx
