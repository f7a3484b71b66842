#pragma once
// Device events from udev: tty devices as ComPort, USB devices
// (subsystem "usb", devtype "usb_device") as UsbDevice.

#include "usb/DeviceEventSource.h"

#include <optional>

struct udev;
struct udev_monitor;

namespace rdx {

class UdevEventSource final : public DeviceEventSource {
public:
    // Null when udev cannot be reached; errno tells why.
    static std::unique_ptr<DeviceEventSource> create();
    ~UdevEventSource() override;
    UdevEventSource(const UdevEventSource&) = delete;
    UdevEventSource& operator=(const UdevEventSource&) = delete;

    int descriptor() const override;
    std::vector<DeviceEvent> takeEvents() override;

private:
    UdevEventSource(udev* context, udev_monitor* monitor);
    udev* m_context;
    udev_monitor* m_monitor;
};

// The report for one udev event: "add" is Arrival, "remove" is Removal;
// other actions and other devices give nothing. Null texts are allowed.
std::optional<DeviceEvent> classifyUdevEvent(const char* subsystem, const char* devtype, const char* action);

} // namespace rdx
