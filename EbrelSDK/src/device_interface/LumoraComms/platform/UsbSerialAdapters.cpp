/*
 * Names the COM port list after the USB serial adapters behind the ports. Devices come from a
 * replaceable source, are filtered by vendor id, and are then matched to port numbers through the
 * COM port table. mergeAdapters() writes the result into the caller's list, and runs twice: first
 * with the adapters found, then with the table's own descriptions, which therefore win. A device
 * the table does not know adds nothing to the list.
 */
#include "platform/UsbSerialAdapters.h"

#include "rdx/ComPortMap.h"

#include <libudev.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace lmr {

namespace {

// Lets unique_ptr drop the libudev references on every return path. The context is declared first
// in udevTtyDevices(), so it is released last.
struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};

std::string attribute(udev_device* device, const char* name)
{
    // libudev gives null for a missing attribute, and a std::string must not be built from null.
    const char* value = udev_device_get_sysattr_value(device, name);
    return value ? value : "";
}

// The file a path leads to, its links followed; empty when there is none.
std::string resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// The table's ports whose line it describes and that lead to a device now,
// each as an adapter of that description.
std::vector<UsbSerialAdapter> describedAdapters()
{
    const rdx::ComPortMap& map = rdx::ComPortMap::instance();
    std::vector<UsbSerialAdapter> adapters;
    for (const auto& [port, path] : map.table())
        if (const auto description = map.description(port); description && ::access(path.c_str(), F_OK) == 0)
            adapters.push_back({*description, path});
    return adapters;
}

} // namespace

// Tries the path as written, then compares the files both paths lead to. If the table gives port 5
// a by-id link to /dev/ttyUSB0, asking for /dev/ttyUSB0 fails the first way and finds 5 the
// second.
std::optional<uint16_t> comPortForDevice(const std::string& devicePath)
{
    const auto port = rdx::ComPortMap::instance().portForDevice(devicePath);
    if (port)
        return static_cast<uint16_t>(*port);
    // The table may name the device by one of its links (/dev/serial/by-id/...),
    // where the system lists its node (/dev/ttyUSB0).
    const std::string device = resolved(devicePath);
    // Without this return an unresolvable device would equal any table path that also resolves to
    // nothing, and take that port's number.
    if (device.empty())
        return std::nullopt;
    for (const auto& [number, path] : rdx::ComPortMap::instance().table())
        if (resolved(path) == device)
            return static_cast<uint16_t>(number);
    return std::nullopt;
}

void mergeAdapters(std::vector<FtdiPortEntry>& ports, const std::vector<UsbSerialAdapter>& adapters)
{
    for (const auto& adapter : adapters) {
        const auto port = comPortForDevice(adapter.devicePath);
        // An empty description is skipped so that it cannot wipe out a name already in the list.
        if (!port || adapter.description.empty())
            continue;
        auto entry = std::find_if(ports.begin(), ports.end(),
                                  [&](const FtdiPortEntry& e) { return e.portNumber == *port; });
        // Renaming in place keeps one entry per port, even when several adapters lead to the same
        // number.
        if (entry != ports.end())
            entry->name = adapter.description;
        else
            ports.push_back({adapter.description, *port});
    }
}

std::vector<UsbTtyDevice> udevTtyDevices()
{
    std::vector<UsbTtyDevice> devices;
    std::unique_ptr<udev, UdevDeleter> context(udev_new());
    if (!context)
        return devices;
    std::unique_ptr<udev_enumerate, UdevDeleter> enumerate(udev_enumerate_new(context.get()));
    if (!enumerate)
        return devices;
    udev_enumerate_add_match_subsystem(enumerate.get(), "tty");
    udev_enumerate_scan_devices(enumerate.get());
    for (udev_list_entry* item = udev_enumerate_get_list_entry(enumerate.get()); item;
         item = udev_list_entry_get_next(item)) {
        std::unique_ptr<udev_device, UdevDeleter> tty(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(item)));
        if (!tty)
            continue;
        const char* node = udev_device_get_devnode(tty.get());
        // A tty without a device node has no path to open or to look up in the port table.
        if (!node)
            continue;
        // The node text belongs to the tty object, which is released at the end of this pass, so
        // it is copied into the strings here.
        UsbTtyDevice device{node, {}, {}};
        // The parent is owned by its child device.
        if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty.get(), "usb", "usb_device")) {
            device.vendorId = attribute(usb, "idVendor");
            device.product = attribute(usb, "product");
        }
        devices.push_back(std::move(device));
    }
    return devices;
}

std::vector<UsbSerialAdapter> findFtdiAdapters(const UsbTtyDeviceSource& source)
{
    std::vector<UsbSerialAdapter> adapters;
    // Calling an empty std::function would throw; no source simply means no adapters.
    if (!source)
        return adapters;
    for (const auto& device : source()) {
        // The id is compared as text, leading zero included. A tty with no USB parent has an empty
        // id and drops out here too.
        if (device.devicePath.empty() || device.vendorId != "0403")
            continue;
        adapters.push_back({device.product.empty() ? "USB Serial Port" : device.product, device.devicePath});
    }
    return adapters;
}

void EnumerateFTDIDevices(int /*kind*/, std::vector<FtdiPortEntry>& ports)
{
    enumerateFtdiDevices(udevTtyDevices, ports);
}

void enumerateFtdiDevices(const UsbTtyDeviceSource& source, std::vector<FtdiPortEntry>& ports)
{
    // Must run before the second merge, since the later name replaces the earlier one.
    mergeAdapters(ports, findFtdiAdapters(source));
    // What the port table says of a line is the user's word: it comes last.
    mergeAdapters(ports, describedAdapters());
}

} // namespace lmr
