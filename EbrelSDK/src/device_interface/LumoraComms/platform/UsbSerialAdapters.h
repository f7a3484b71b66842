#pragma once
// Enumeration of USB serial adapters (FTDI parts) for the COM port list.
// A port whose adapter was found takes the adapter's description as its
// name, so that a sonar behind its own adapter is recognised by name.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lmr {

struct FtdiPortEntry {
    std::string name;
    uint16_t portNumber = 0;
};

struct UsbSerialAdapter {
    std::string description;    // the adapter's product text
    std::string devicePath;     // /dev/ttyUSB0 ...
};

// Updates the list in place with the adapters found; the first argument is
// the list kind the callers pass (always 6) and selects nothing here.
using FtdiEnumerator = std::function<void(int kind, std::vector<FtdiPortEntry>& ports)>;

// Port number of a serial device path by the process's COM port table.
std::optional<uint16_t> comPortForDevice(const std::string& devicePath);

// Renames the entry of each adapter's port, appending one when missing.
void mergeAdapters(std::vector<FtdiPortEntry>& ports, const std::vector<UsbSerialAdapter>& adapters);

// The FTDI adapters present now (libudev).
std::vector<UsbSerialAdapter> findFtdiAdapters();

void EnumerateFTDIDevices(int kind, std::vector<FtdiPortEntry>& ports);

} // namespace lmr
