#pragma once
// A device as the view grid and its views see it, and the list in which saved
// layouts find their devices. Kept free of widget code so that the device
// models themselves can implement it: the program's device model is a
// ViewDevice, and a shared pointer to it is the views' device pointer.

#include <QString>
#include <QVariant>

#include <memory>

namespace views {

class ViewDevice {
public:
    virtual ~ViewDevice() = default;
    // The pair that names the device in a layout.
    virtual int deviceType() const = 0;
    virtual unsigned deviceId() const = 0;
    // The name menus show; `withID` asks for the device ID in it even when
    // no other device of the type is listed. Empty for devices without one.
    virtual QString displayName(bool withID) const { return QString(); }
    // False while the device is passive: a log is replayed, or another
    // station drives it.
    virtual bool canControl() const { return true; }
    // A keyed property change sent to the device (a keyboard shortcut of the
    // view controls, for one); devices that take none ignore it.
    virtual void onSetProperty(int key, QVariant value) {}
};
using ViewDevicePtr = std::shared_ptr<ViewDevice>;

// The listed devices, looked up by the pair saved in a layout.
class ViewDeviceList {
public:
    virtual ~ViewDeviceList() = default;
    virtual ViewDevicePtr findDevice(int type, unsigned id) const = 0;
};

} // namespace views
