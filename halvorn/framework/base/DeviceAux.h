#pragma once
// The second base of the sensors on a sonar's auxiliary port: which sonar
// (the parent) and which of its ports the sensor hangs on, kept in the
// project and following the parent's device ID. GUI thread only.

#include "framework/base/DeviceBase.h"
#include "framework/base/HostedDevice.h"

#include <QObject>

#include <cstdint>
#include <memory>

namespace gui {

class DeviceAux;

class DeviceAuxEvents : public QObject {
    Q_OBJECT
public:
    explicit DeviceAuxEvents(DeviceAux& owner) : m_owner(owner) {}

public slots:
    void onParentDeviceIDChanged(uint id);

signals:
    void parentDeviceIDChanged(uint newid);

private:
    DeviceAux& m_owner;
};

class DeviceAux : public HostedDevice {
public:
    static constexpr std::uint32_t kNoParentId = HostedDevice::kNoHost;
    static constexpr int kUnknownParentType = 66;

    DeviceAux(const DeviceBasePtr& parent, std::uint32_t portIndex);
    ~DeviceAux() override;

    DeviceBasePtr lockParent() const { return m_parent.lock(); }
    std::uint32_t getParentID() const;
    int getParentDeviceType() const;
    std::uint32_t portIndex() const { return m_portIndex; }
    void setPortIndex(std::uint32_t port) { m_portIndex = port; }
    void setParent(const DeviceBasePtr& parent);
    DeviceAuxEvents& events() { return *m_events; }

    std::uint32_t hostDeviceID() const override { return getParentID(); }
    QMetaObject::Connection connectHostDeviceIDChanged(QObject* context, std::function<void()> changed) override;

    // At the device's own level of the project tree.
    void saveSettings(boost::property_tree::ptree& node) const;
    void loadSettings(const boost::property_tree::ptree& node);

private:
    friend class DeviceAuxEvents;

    std::weak_ptr<DeviceBase> m_parent;
    QMetaObject::Connection m_parentConnection;
    std::uint32_t m_parentId = kNoParentId;
    int m_parentType = kUnknownParentType;
    std::uint32_t m_portIndex = 0;
    std::unique_ptr<DeviceAuxEvents> m_events;
};

} // namespace gui
