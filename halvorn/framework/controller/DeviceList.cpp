/*
 * Keeps the shared device vector sorted and its group links current: each add stores the device,
 * links groups, sorts, then announces it. Removal runs the other way, stopping transmission,
 * taking out a sonar's auxiliary device first, unlinking groups, erasing and only then emitting
 * DeviceRemoved. Signals run listeners in the middle of these steps, so the code walks snapshots
 * and holds its own pointers instead of trusting positions in m_devices. Questions about
 * auxiliaries and bound nodes go through m_lookups, and while a lookup is unset the step that
 * needs it is skipped.
 */
#include "framework/controller/DeviceList.h"

#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceTypeIds.h"

#include <algorithm>

namespace gui {

namespace {

bool isSonar(const DeviceBasePtr& d) { return isLumoraType(d->typeId()) || isMechanicalSonarType(d->typeId()); }

} // namespace

DeviceList::DeviceList(QObject* parent) : QObject(parent)
{
    // The counter is static in DeviceBase and captures this, so the destructor has to clear it;
    // otherwise a device outliving the list would call into a destroyed object.
    DeviceBase::setSiblingCounter([this](int type) { return countOfType(type); });
}

DeviceList::~DeviceList() { DeviceBase::setSiblingCounter({}); }

DeviceBasePtr DeviceList::addDevice(int typeId, bool replay)
{
    // The device is built before it is listed, so a sibling count taken during creation leaves it
    // out: with two of the type listed, the answer is still 2.
    DeviceBasePtr device = createDevice(typeId);
    if (device)
        addDevice(device, replay);
    return device;
}

void DeviceList::addDevice(const DeviceBasePtr& device, bool replay)
{
    if (!device)
        return;
    device->setReplayMode(replay);
    m_devices.push_back(device);
    // Linking and sorting come before the signal, so listeners of DeviceAdded find the device in
    // its final place with its groups joined.
    linkGroups();
    sort();
    emit DeviceAdded(device);
}

// Goes over every pair on each add, so it does not matter whether a group or its member arrives
// first. Pairs linked earlier are passed to addGroupMember again.
void DeviceList::linkGroups()
{
    const std::vector<DeviceBasePtr> snapshot = m_devices;
    for (const DeviceBasePtr& group : snapshot) {
        if (group->typeId() != TypeLumoraGroup)
            continue;
        for (const DeviceBasePtr& member : snapshot) {
            int groupType = 0;
            if (member != group && lumoraGroupTypeOf(member->typeId(), groupType) && groupType == group->typeId())
                group->addGroupMember(member);
        }
    }
}

void DeviceList::sort()
{
    std::sort(m_devices.begin(), m_devices.end(), [](const DeviceBasePtr& a, const DeviceBasePtr& b) {
        const DeviceType& ta = a->getDeviceType();
        const DeviceType& tb = b->getDeviceType();
        if (ta.sortGroup() != tb.sortGroup())
            return ta.sortGroup() < tb.sortGroup();
        // Names decide within a sort group and IDs within a name, compared as numbers, so ID 2
        // comes before ID 10. Sorting happens only on an add; an ID changed later does not move
        // its device until then.
        const int names = QString::compare(ta.name(), tb.name(), Qt::CaseSensitive);
        if (names != 0)
            return names < 0;
        return a->getDeviceID() < b->getDeviceID();
    });
}

bool DeviceList::contains(const DeviceBasePtr& device) const
{
    return std::find(m_devices.begin(), m_devices.end(), device) != m_devices.end();
}

void DeviceList::dropFromGroups(const DeviceBasePtr& device)
{
    const std::vector<DeviceBasePtr> snapshot = m_devices;
    for (const DeviceBasePtr& group : snapshot)
        if (group->typeId() == TypeLumoraGroup && group != device)
            group->removeGroupMember(device);
}

void DeviceList::takeOut(const DeviceBasePtr& device)
{
    const auto found = std::find(m_devices.begin(), m_devices.end(), device);
    if (found == m_devices.end())
        return;
    // Only a device still listed is erased and announced, so a listener that already removed it
    // causes no second DeviceRemoved.
    m_devices.erase(found);
    emit DeviceRemoved(device);
}

void DeviceList::removeDevice(const DeviceBasePtr& removed)
{
    // A copy: the argument may be an element of the vector this erases.
    const DeviceBasePtr device = removed;
    if (!device)
        return;
    // Transmission stops even for a device that is not in the list; everything after the contains
    // check needs a listed one.
    device->getStatus().setTransmitting(false);
    if (!contains(device))
        return;
    if (isSonar(device)) {
        device->getStatus().onSetEnabled(false);
        // The auxiliary is looked up on port 1 for Lumora types and port 0 for mechanical sonars.
        // It leaves while its sonar is still listed.
        const unsigned port = isLumoraType(device->typeId()) ? 1 : 0;
        const DeviceBasePtr aux = m_lookups.auxDeviceOf ? m_lookups.auxDeviceOf(device, port) : DeviceBasePtr();
        if (aux && contains(aux)) {
            aux->emitDeviceRemoved();
            dropFromGroups(aux);
            takeOut(aux);
        }
    }
    device->emitDeviceRemoved();
    dropFromGroups(device);
    takeOut(device);
}

void DeviceList::OnDisableDevice(DeviceBasePtr device)
{
    if (!device)
        return;
    device->getStatus().setTransmitting(false);
    device->getStatus().onSetEnabled(false);
    // The device itself stays listed so that OnRestoreDevice can enable it again. Only a sonar's
    // TypeAuxCompass with a real node is removed: node 12 removes it, while -1 (no node) or 255
    // leaves it.
    const unsigned port = isMechanicalSonarType(device->typeId()) ? 0 : 1;
    const DeviceBasePtr aux = m_lookups.auxDeviceOf ? m_lookups.auxDeviceOf(device, port) : DeviceBasePtr();
    if (aux && aux->typeId() == TypeAuxCompass && isSonar(device) && m_lookups.boundNodeOf) {
        const int node = m_lookups.boundNodeOf(aux);
        if (node >= 0 && node != 255)
            removeDevice(aux);
    }
    emit DisableDevice(device);
}

void DeviceList::OnRestoreDevice(DeviceBasePtr device)
{
    if (!device)
        return;
    device->getStatus().onSetEnabled(true);
    emit RestoreDevice(device);
}

void DeviceList::OnRemoveAllDevices(bool clearAll)
{
    if (clearAll) {
        // Takes the front afresh each time, because one removal can also take out an auxiliary
        // device and shift every position.
        while (!m_devices.empty()) {
            const DeviceBasePtr first = m_devices.front();
            removeDevice(first);
        }
        return;
    }
    std::size_t index = 0;
    while (index < m_devices.size()) {
        const DeviceBasePtr device = m_devices[index];
        if (device->canControl()) {
            removeDevice(device);
        } else {
            // Devices that cannot be controlled are kept, only disabled.
            device->getStatus().onSetEnabled(false);
            ++index;
        }
    }
}

void DeviceList::onResetDevicesMode(bool isReplayMode)
{
    for (const DeviceBasePtr& device : devices())
        device->setReplayMode(isReplayMode);
}

DeviceBasePtr DeviceList::findDevice(int typeId, std::uint16_t deviceID) const
{
    for (const DeviceBasePtr& d : m_devices)
        if (d->typeId() == typeId && d->getDeviceID() == deviceID)
            return d;
    return {};
}

int DeviceList::countOfType(int typeId) const
{
    return int(std::count_if(m_devices.begin(), m_devices.end(),
                             [typeId](const DeviceBasePtr& d) { return d->typeId() == typeId; }));
}

DeviceBasePtr DeviceList::findLumoraDeviceById(std::uint16_t deviceID) const
{
    // Matches any Lumora type, for callers that know just the ID; if two types share an ID, the
    // first in sort order is returned.
    for (const DeviceBasePtr& d : m_devices)
        if (isLumoraType(d->typeId()) && d->getDeviceID() == deviceID)
            return d;
    return {};
}

DeviceBasePtr DeviceList::findMechanicalSonarById(std::uint16_t deviceID) const
{
    for (const DeviceBasePtr& d : m_devices)
        if (isMechanicalSonarType(d->typeId()) && d->getDeviceID() == deviceID)
            return d;
    return {};
}

} // namespace gui
