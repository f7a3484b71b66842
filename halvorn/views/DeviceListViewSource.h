#pragma once
// The GUI device controller and its device list as the view grid's source of
// devices: the list's changes relayed as the grid's signals, and the
// controller's lookups (never creating a device). GUI thread only.

#include "views/ViewDeviceSource.h"

#include <QPointer>

namespace gui {

class DeviceController;

class DeviceListViewSource : public views::ViewDeviceSource {
    Q_OBJECT
public:
    explicit DeviceListViewSource(DeviceController& controller, QObject* parent = nullptr);

    views::ViewDevicePtr findDevice(int type, unsigned id) const override;
    // The sonar whose auxiliary port the device hangs on.
    views::ViewDevicePtr findParentDevice(const views::ViewDevicePtr& device) const override;
    std::vector<views::ViewDevicePtr> listedDevices() const override;
    bool liveData() const override;

private:
    // Answers nothing once the controller has gone.
    QPointer<DeviceController> m_controller;
};

} // namespace gui
