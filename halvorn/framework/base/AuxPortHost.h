#pragma once
// What the controller reads from a sonar with auxiliary serial ports to keep
// the sensor models of those ports in step with the ports' settings: whether a
// port's configuration names a sensor and which. The sonar models implement it.

#include <memory>

namespace gui {

class DeviceBase;

class AuxPortHost {
public:
    enum class Kind { Other, ImagingSonar, ScanningSonar };

    virtual ~AuxPortHost() = default;
    virtual Kind auxHostKind() const { return Kind::Other; }
    // The port's configured baud rate; 0 when the host has no such port.
    virtual int auxPortBaudRate(unsigned) const { return 0; }
    // Stops (true) or resumes (false) the host's pinging; hosts that need not stop ignore it.
    virtual void suspendPingingForAuxSensor(bool) {}
    // The port is enabled and its configuration names a kind of sensor.
    virtual bool auxPortHasDevice(unsigned port) const = 0;
    // The type id of the sensor the port's configuration names: 39 compass, 40 altimeter, 0 none.
    virtual int getAuxPortDeviceType(unsigned port) const = 0;
    // False once the user switched the imaging sonar's AHRS off; its second port then brings no sensor.
    virtual bool isAhrsEnabled() const { return true; }
    // In the minified modes a sonar whose own compass is attached takes the
    // compass on its second port as that compass coming online, not as a new device.
    virtual bool compassAttached() const { return false; }
    virtual void attachedCompassOnline(bool) {}
    // The device that owns the ports reported under this sonar's device id and
    // keeps their sensor models (`self` is this sonar): the sonar itself, or
    // for a device that stands for a group of heads, the member it hands them to.
    virtual std::shared_ptr<DeviceBase> auxPortOwner(const std::shared_ptr<DeviceBase>& self) const { return self; }
};

} // namespace gui
