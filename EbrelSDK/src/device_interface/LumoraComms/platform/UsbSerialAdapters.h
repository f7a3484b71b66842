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

// Port number of a serial device path by the process's COM port table, the
// path as the table gives it or the device it leads to.
std::optional<uint16_t> comPortForDevice(const std::string& devicePath);

// Renames the entry of each adapter's port, appending one when missing.
void mergeAdapters(std::vector<FtdiPortEntry>& ports, const std::vector<UsbSerialAdapter>& adapters);

// A serial device as the system lists it: its node and, when it sits on a
// USB device, that device's vendor id (four hex digits) and product text.
struct UsbTtyDevice {
    std::string devicePath;
    std::string vendorId;
    std::string product;
};
// Where the serial devices are listed from: libudev unless a test gives its own.
using UsbTtyDeviceSource = std::function<std::vector<UsbTtyDevice>()>;
std::vector<UsbTtyDevice> udevTtyDevices();

// The FTDI adapters among the listed devices.
std::vector<UsbSerialAdapter> findFtdiAdapters(const UsbTtyDeviceSource& source = udevTtyDevices);

// The adapters found, then the ports the COM port table describes (a line
// that leads to a device now takes the table's description as its name).
void EnumerateFTDIDevices(int kind, std::vector<FtdiPortEntry>& ports);
// The same over a given device source.
void enumerateFtdiDevices(const UsbTtyDeviceSource& source, std::vector<FtdiPortEntry>& ports);

} // namespace lmr
