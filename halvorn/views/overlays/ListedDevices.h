#pragma once
// A device list that can also be walked in order. An overlay restored from a
// layout without saved devices binds every listed device it accepts; the
// device list hands it the devices through this interface besides
// views::ViewDeviceList.

#include "views/ViewWidget.h"

#include <QList>

namespace views {

class ListedDevices {
public:
    virtual ~ListedDevices() = default;
    virtual QList<ViewDevicePtr> listedDevices() const = 0;
};

} // namespace views
