#include "console/CommonDevice.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"
#include "console/MonotonicTime.h"

#include <chrono>

namespace console {

namespace {

int64_t monotonicNowNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(monotonicNow().time_since_epoch()).count();
}

DeviceController& controller() { return DeviceController::instance(); }

} // namespace

CommonDevice::CommonDevice(uint32_t deviceId, int32_t deviceType, uint8_t wantedAvailability)
    : m_deviceId(deviceId)
    , m_deviceType(deviceType)
    , m_lastUpdateNs(monotonicNowNs())
    , m_wantedAvailability(wantedAvailability)
{
    m_statusMessage.header.deviceId = static_cast<uint16_t>(deviceId);
    m_statusMessage.deviceType = deviceType;
}

void CommonDevice::setDeviceId(uint32_t id) { m_deviceId = id; }
uint32_t CommonDevice::getDeviceId() const { return m_deviceId.load(); }
int32_t CommonDevice::getDeviceType() const { return m_deviceType; }

int64_t CommonDevice::secondsSinceUpdate() const
{
    return (monotonicNowNs() - m_lastUpdateNs.load()) / 1000000000;
}

void CommonDevice::markUpdated() { m_lastUpdateNs = monotonicNowNs(); }

void CommonDevice::setState(uint32_t state)
{
    std::lock_guard<std::recursive_mutex> lock(m_statusMutex);
    const bool changed = state != m_statusMessage.state;
    const bool availabilityChanged = state == 1 && m_statusMessage.availability != m_wantedAvailability.load();
    if (changed || availabilityChanged)
        setStateAndNotify(state);
}

void CommonDevice::setStateAndNotify(uint32_t state)
{
    std::lock_guard<std::recursive_mutex> lock(m_statusMutex);
    markUpdated();
    m_statusMessage.state = state;
    m_state = state;
    m_statusMessage.availability = m_wantedAvailability.load();
    sendMessage(*this, m_statusMessage.header, MsgDeviceStatus, sizeof(m_statusMessage),
                reinterpret_cast<const uint8_t*>(&m_statusMessage));
}

bool CommonDevice::isAlive() const { return m_state.load() == 1; }
void CommonDevice::setRequestFlag() { m_flagB = true; }

void CommonDevice::clearRequestFlags()
{
    m_flagA = false;
    m_flagB = false;
}

bool CommonDevice::getFlagA() const { return m_flagA.load(); }
bool CommonDevice::getFlagB() const { return m_flagB.load(); }

void CommonDevice::moveToNode(uint16_t newNode, uint16_t oldNode)
{
    controller().nodeTable().move(oldNode, newNode);
}

void CommonDevice::sendToStatusDevice(uint32_t type, CommonInterfaceHeader& message, uint32_t length)
{
    if (const DevicePtr statusDevice = controller().statusDevice())
        sendMessage(*statusDevice, message, type, length, reinterpret_cast<const uint8_t*>(&message));
}

void CommonDevice::sendMessage(IDevice& sender, CommonInterfaceHeader& header, uint32_t type, uint32_t length,
                               const uint8_t* data)
{
    controller().dispatchMessage(sender, header, type, length, data);
}

void CommonDevice::wakeController() { controller().wakeUp(); }

DevicePtr CommonDevice::deviceAtNode(uint16_t node) { return controller().nodeTable().at(node); }

uint16_t CommonDevice::findNodeOf(int32_t type, uint16_t id) { return controller().nodeTable().findNode(type, id); }

uint16_t CommonDevice::ownNode() const
{
    return findNodeOf(m_deviceType, static_cast<uint16_t>(m_deviceId.load()));
}

bool CommonDevice::getHalHandle(void** handle) { return controller().getHalHandle(handle); }

bool CommonDevice::addToNodeTable(DevicePtr& device)
{
    if (!device)
        return false;
    NodeTable& nodes = controller().nodeTable();
    const uint16_t existing = nodes.findNode(device->getDeviceType(), static_cast<uint16_t>(device->getDeviceId()));
    if (existing != kNoNode) {
        const DevicePtr stored = nodes.at(existing);
        if (stored && stored != device) {
            device = stored;
            return true;
        }
    }
    if (nodes.add(device) == kNoNode) {
        device.reset();
        return false;
    }
    return true;
}

bool CommonDevice::removeFromNodeTable(DevicePtr& device)
{
    if (!device || controller().nodeTable().remove(device.get()) == kNoNode)
        return false;
    device.reset();
    return true;
}

bool CommonDevice::getOrCreateDummy(uint16_t node, int32_t type, DevicePtr& device)
{
    device = deviceAtNode(node);
    if (device || node == 90)
        return true;
    const auto make = controller().factories().dummyDevice;
    if (!make)
        return false;
    DevicePtr dummy = make(1, 1, type, this);
    if (!dummy || controller().nodeTable().add(dummy) == kNoNode)
        return false;
    dummy->setState(0);
    device = dummy;
    return true;
}

} // namespace console
