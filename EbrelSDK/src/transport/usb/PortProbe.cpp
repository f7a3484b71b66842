/*
 * Walks the COM numbers upward, has the resolver turn each host name into a device path, and
 * learns the port's state from one exclusive open. probeMappedComPorts() supplies the process-wide
 * table as the resolver.
 */
#include "usb/PortProbe.h"

#include "rdx/ComPortMap.h"
#include "common/SerialDevice.h"

#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

namespace rdx {

std::string comPortName(int port)
{
    const std::string name = "COM" + std::to_string(port);
    return port < 10 ? name : "\\\\.\\" + name;
}

UsbPortList probeComPorts(const DevicePathResolver& resolve, const std::function<bool()>& keepProbing)
{
    UsbPortList ports;
    // Asked before every port, so a stop ends the walk after at most one more open; the list then
    // holds only the lower ports.
    for (int port = 1; port <= ComPortMap::MaxPort && keepProbing(); ++port) {
        const auto path = resolve(comPortName(port));
        if (!path)
            continue;
        const SerialOpenResult opened = openSerialDeviceExclusive(*path);
        if (opened.ok()) {
            // The exclusive mode outlives this descriptor while anyone else has
            // the device open; a probe must not leave it locked against them.
            ::ioctl(opened.fd, TIOCNXCL);
            ::close(opened.fd);
            ports.emplace_back(port, false);
        } else if (opened.errnoValue == EBUSY) {
            ports.emplace_back(port, true);
        }
    }
    return ports;
}

UsbPortList probeMappedComPorts(const std::function<bool()>& keepProbing)
{
    ComPortMap& map = ComPortMap::instance();
    // Refreshed once per probe, before the first lookup, so that the lookups see an edited table.
    map.refresh();
    return probeComPorts([&map](const std::string& name) { return map.devicePath(name); }, keepProbing);
}

} // namespace rdx
