#pragma once
// A device that sits on another device's port, such as a sensor on a
// sonar's auxiliary port. The framework shows the host's device id in place
// of the device's own without knowing the family. GUI thread only.

#include <QMetaObject>

#include <cstdint>
#include <functional>

class QObject;

namespace gui {

class HostedDevice {
public:
    static constexpr std::uint32_t kNoHost = 0xFFFF;

    virtual ~HostedDevice() = default;

    // The host's device id; kNoHost while the device has no host.
    virtual std::uint32_t hostDeviceID() const = 0;
    // Calls `changed` on `context`'s thread each time the host's device id
    // changes, until `context` is destroyed or the connection is broken.
    virtual QMetaObject::Connection connectHostDeviceIDChanged(QObject* context, std::function<void()> changed) = 0;
};

} // namespace gui
