/*
 * Turns udev's monitor socket into DeviceEvents. create() takes every step that can fail, so a
 * constructed object holds a context and a receiving monitor, which its destructor releases.
 * takeEvents() drains the socket and passes each device's texts through classifyUdevEvent().
 */
#include "usb/UdevEventSource.h"

#include <libudev.h>

#include <cerrno>
#include <cstring>

namespace rdx {

namespace {

bool equals(const char* text, const char* expected)
{
    return text && std::strcmp(text, expected) == 0;
}

} // namespace

std::optional<DeviceEvent> classifyUdevEvent(const char* subsystem, const char* devtype, const char* action)
{
    // Stays unset for other actions, such as "change", which return before it is read.
    UsbDeviceStatus status;
    if (equals(action, "add"))
        status = Arrival;
    else if (equals(action, "remove"))
        status = Removal;
    else
        return std::nullopt;

    if (equals(subsystem, "tty"))
        return DeviceEvent { ComPort, status };
    // The devtype keeps out the interfaces of a USB device, which share the subsystem, so plugging
    // in one device does not count once per interface.
    if (equals(subsystem, "usb") && equals(devtype, "usb_device"))
        return DeviceEvent { UsbDevice, status };
    return std::nullopt;
}

std::unique_ptr<DeviceEventSource> UdevEventSource::create()
{
    udev* context = udev_new();
    if (!context)
        return nullptr;
    // The "udev" group sends an event after udev has handled its rules, not straight from the
    // kernel.
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    const bool ready = monitor
        && udev_monitor_filter_add_match_subsystem_devtype(monitor, "tty", nullptr) >= 0
        && udev_monitor_filter_add_match_subsystem_devtype(monitor, "usb", "usb_device") >= 0
        && udev_monitor_enable_receiving(monitor) >= 0;
    if (!ready) {
        // The caller reads errno for the reason, and the unref calls may change it.
        const int error = errno;
        if (monitor)
            udev_monitor_unref(monitor);
        udev_unref(context);
        errno = error;
        return nullptr;
    }
    return std::unique_ptr<DeviceEventSource>(new UdevEventSource(context, monitor));
}

UdevEventSource::UdevEventSource(udev* context, udev_monitor* monitor)
    : m_context(context)
    , m_monitor(monitor)
{
}

UdevEventSource::~UdevEventSource()
{
    udev_monitor_unref(m_monitor);
    udev_unref(m_context);
}

int UdevEventSource::descriptor() const
{
    return udev_monitor_get_fd(m_monitor);
}

std::vector<DeviceEvent> UdevEventSource::takeEvents()
{
    std::vector<DeviceEvent> events;
    // The monitor's socket is non-blocking: receiving ends when nothing is left.
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        if (auto event = classifyUdevEvent(udev_device_get_subsystem(device), udev_device_get_devtype(device),
                                           udev_device_get_action(device)))
            events.push_back(*event);
        // Each received device is a reference owned here. Its texts belong to it, so it is let go
        // only after they have been classified.
        udev_device_unref(device);
    }
    return events;
}

} // namespace rdx
