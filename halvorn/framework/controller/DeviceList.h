#pragma once
// The GUI's one ordered collection of device models, sorted by sort group,
// type name and device ID. Removed-but-restorable devices stay listed with
// their status disabled. GUI thread only; listeners of the signals run inside
// the operation and may call back into the list.

#include "framework/base/DeviceBase.h"

#include <QObject>

#include <functional>
#include <vector>

namespace gui {

class DeviceList : public QObject {
    Q_OBJECT
public:
    // What the list asks of its owner: the auxiliary device of a sonar's port and a device's client-node id.
    struct Lookups {
        std::function<DeviceBasePtr(const DeviceBasePtr& parent, unsigned port)> auxDeviceOf;
        std::function<int(const DeviceBasePtr& device)> boundNodeOf;   // -1 when the device has no node
    };

    explicit DeviceList(QObject* parent = nullptr);
    ~DeviceList() override;

    void setLookups(Lookups lookups) { m_lookups = std::move(lookups); }

    DeviceBasePtr addDevice(int typeId, bool replay);
    void addDevice(const DeviceBasePtr& device, bool replay);
    void removeDevice(const DeviceBasePtr& device);
    DeviceBasePtr findDevice(int typeId, std::uint16_t deviceID) const;
    int countOfType(int typeId) const;
    DeviceBasePtr findLumoraDeviceById(std::uint16_t deviceID) const;
    DeviceBasePtr findMechanicalSonarById(std::uint16_t deviceID) const;
    // A copy: visits stay valid while devices come and go.
    std::vector<DeviceBasePtr> devices() const { return m_devices; }
    bool contains(const DeviceBasePtr& device) const;

public slots:
    void OnRemoveDevice(gui::DeviceBasePtr devicePtr) { removeDevice(devicePtr); }
    void OnDisableDevice(gui::DeviceBasePtr devicePtr);
    void OnRestoreDevice(gui::DeviceBasePtr devicePtr);
    void OnRemoveAllDevices(bool clearAll);
    void OnRemoveAllDevices() { OnRemoveAllDevices(true); }
    void onResetDevicesMode(bool isReplayMode);

signals:
    void DeviceAdded(gui::DeviceBasePtr devicePtr);
    void DeviceRemoved(gui::DeviceBasePtr devicePtr);
    void DisableDevice(gui::DeviceBasePtr devicePtr);
    void RestoreDevice(gui::DeviceBasePtr devicePtr);

private:
    void linkGroups();
    void sort();
    void dropFromGroups(const DeviceBasePtr& device);
    void takeOut(const DeviceBasePtr& device);

    std::vector<DeviceBasePtr> m_devices;
    Lookups m_lookups;
};

} // namespace gui
