/*
 * Relays ticks, parameters and properties to the owning device, and takes its weak pointer into a
 * shared one for the length of each call, so the owner cannot be destroyed midway. Without an
 * owner the parameter and property calls return 0.
 */
#include "console/devices/remote/DummyDevice.h"

namespace console {

DummyDevice::DummyDevice(uint32_t deviceId, uint8_t deviceClass, int32_t deviceType, std::weak_ptr<IDevice> owner)
    : CommonDevice(deviceId, deviceType, 0)
    , m_owner(std::move(owner))
{
    statusMessage().header.deviceClass = deviceClass;
    statusMessage().header.nodeId = 0;
}

void DummyDevice::process()
{
    if (const DevicePtr owner = m_owner.lock())
        owner->process();
}

uint32_t DummyDevice::setParam(uint32_t id, uint32_t size, const void* data)
{
    const DevicePtr owner = m_owner.lock();
    return owner ? owner->setParam(id, size, data) : 0;
}

uint32_t DummyDevice::getParam(uint32_t id, uint32_t size, void* output)
{
    const DevicePtr owner = m_owner.lock();
    return owner ? owner->getParam(id, size, output) : 0;
}

uint32_t DummyDevice::setProperty(uint32_t id, uint32_t size, const void* data)
{
    const DevicePtr owner = m_owner.lock();
    const int32_t type = getDeviceType();
    // Properties 4 and 5 stop here, as does property 1 for types 36 and 37. The caller gets 0, as
    // it does when there is no owner.
    if (!owner || id == 4 || id == 5 || (id == 1 && (type == 36 || type == 37)))
        return 0;
    return owner->setProperty(id, size, data);
}

uint32_t DummyDevice::getProperty(uint32_t id, uint32_t size, void* output)
{
    const DevicePtr owner = m_owner.lock();
    return owner ? owner->getProperty(id, size, output) : 0;
}

void DummyDevice::onMessage(uint32_t first, uint32_t type, int32_t length, const uint8_t* data)
{
    if (length != 0 && data)
        if (const DevicePtr owner = m_owner.lock())
            owner->onMessage(first, type, length, data);
    // Notified for an empty message and a lost owner too, not just after a relay.
    setStateAndNotify(1);
}

} // namespace console
