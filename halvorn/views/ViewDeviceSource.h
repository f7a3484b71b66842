#pragma once
// Where the view grid gets the program's devices: the listed devices and
// their lookups, and the list's changes as signals. The program's device
// controller is one (an adapter beside it); tests bring their own.

#include "framework/base/ViewDevice.h"

#include <QObject>

#include <vector>

namespace views {

class ViewDeviceSource : public QObject, public ViewDeviceList {
    Q_OBJECT
public:
    using QObject::QObject;

    // findDevice (of ViewDeviceList) never creates a device.
    // The device a hub or a sonar's auxiliary port attaches this one to;
    // empty when it is not attached that way or not listed.
    virtual ViewDevicePtr findParentDevice(const ViewDevicePtr& device) const = 0;
    // The listed devices in list order; a copy.
    virtual std::vector<ViewDevicePtr> listedDevices() const = 0;
    // Whether a newly listed device of the type opens as an overlay of an
    // existing view, and where (anchors numbered as Qt::AnchorPoint); the
    // values are left alone when it does not. The program's table by default.
    virtual bool defaultOverlayPlacement(int type, int& horizontal, int& vertical, int& edge) const;
    // Off while a log is replayed.
    virtual bool liveData() const { return true; }

signals:
    void deviceAdded(views::ViewDevicePtr device);
    void deviceRemoved(views::ViewDevicePtr device);
    void deviceDisabled(views::ViewDevicePtr device);
    void deviceRestored(views::ViewDevicePtr device);
    // Before every device goes.
    void removingAllDevices();
};

} // namespace views
