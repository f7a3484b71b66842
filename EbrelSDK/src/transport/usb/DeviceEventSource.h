#pragma once
// Where the USB monitor learns that a serial or USB device came or went.
// The monitor thread polls descriptor() together with its stop event and
// calls takeEvents() when it is readable.

#include "transport/LumoraHal.h"

#include <functional>
#include <memory>
#include <vector>

namespace rdx {

struct DeviceEvent {
    UsbDeviceType type;
    UsbDeviceStatus status;
};

class DeviceEventSource {
public:
    virtual ~DeviceEventSource() = default;
    // Readable while events are pending.
    virtual int descriptor() const = 0;
    // Takes every pending event without blocking; events of no interest are dropped.
    virtual std::vector<DeviceEvent> takeEvents() = 0;
};

// Creates a source for one run of the monitor; returns null when devices cannot be watched.
using DeviceEventSourceFactory = std::function<std::unique_ptr<DeviceEventSource>()>;

} // namespace rdx
