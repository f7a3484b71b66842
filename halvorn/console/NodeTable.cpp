/*
 * Maps node numbers to shared device pointers under one mutex. Devices enter by set at a given
 * node or by add, which picks the node from the device's id or from the reservations. Lookups hand
 * out shared pointers, so a device found stays alive after the lock is released.
 */
#include "console/NodeTable.h"

#include "console/NodeReservations.h"

namespace console {

// One counter serves every table, so a number is not repeated even by a new table at an old one's
// address. Caches that compare table and generation rely on this.
uint64_t NodeTable::freshGeneration()
{
    static std::atomic<uint64_t> sequence { 0 };
    return sequence.fetch_add(1, std::memory_order_relaxed) + 1;
}

NodeTable::NodeTable()
    : m_reservations(initialNodeReservations())
{
}

bool NodeTable::set(const DevicePtr& device, uint16_t node)
{
    if (!isValidNode(node) || !device)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Setting the same device at its node again succeeds; another device there is not displaced.
    if (m_nodes[node] && m_nodes[node] != device)
        return false;
    m_nodes[node] = device;
    changed();
    return true;
}

// Adding a device twice returns the node it already has. kNoNode means a null device, a taken
// fixed node or no free node.
uint16_t NodeTable::add(const DevicePtr& device)
{
    if (!device)
        return kNoNode;
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint16_t existing = nodeOfLocked(device.get());
    if (existing != kNoNode)
        return existing;

    uint16_t node = kNoNode;
    const uint32_t id = device->getDeviceId();
    if (takesNodeById(device->getDeviceType(), id)) {
        // A device with a fixed node never displaces the one already there.
        if (!m_nodes[id])
            node = static_cast<uint16_t>(id);
    } else {
        node = allocateNode(*device);
    }
    if (isValidNode(node)) {
        m_nodes[node] = device;
        changed();
    }
    return node;
}

// Call with the mutex held. Free nodes reserved for the type come first, then one from the shared
// pool. With 100 to 109 taken and the pool untouched, a type 12 device gets node 160, which then
// stays reserved for type 12 until clear, even after the device is removed.
uint16_t NodeTable::allocateNode(const IDevice& device)
{
    const int32_t type = device.getDeviceType();
    for (uint16_t node = 0; node < kNodeCount; ++node)
        if (m_reservations[node] == type && !m_nodes[node])
            return node;
    for (uint16_t node = 0; node < kNodeCount; ++node) {
        if (m_reservations[node] == kSharedPoolReservation && !m_nodes[node]) {
            m_reservations[node] = type;
            return node;
        }
    }
    return kNoNode;
}

uint16_t NodeTable::remove(const IDevice* device)
{
    // Locals are destroyed in reverse order, so this must be declared before the lock.
    DevicePtr released;   // destroyed outside the lock
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint16_t node = nodeOfLocked(device);
    if (node != kNoNode) {
        released = std::move(m_nodes[node]);
        changed();
    }
    return node;
}

DevicePtr NodeTable::at(uint32_t node) const
{
    if (!isValidNode(node))
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nodes[node];
}

// If several devices share the id, the one at the lowest node is returned.
DevicePtr NodeTable::findById(uint16_t id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const DevicePtr& device : m_nodes)
        if (device && device->getDeviceId() == id)
            return device;
    return nullptr;
}

uint16_t NodeTable::nodeOfLocked(const IDevice* device) const
{
    // Without this test a null pointer would match the first empty node.
    if (!device)
        return kNoNode;
    for (uint16_t node = 0; node < kNodeCount; ++node)
        if (m_nodes[node].get() == device)
            return node;
    return kNoNode;
}

uint16_t NodeTable::indexOf(const IDevice* device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return nodeOfLocked(device);
}

uint16_t NodeTable::findNode(int32_t type, uint16_t id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (uint16_t node = 0; node < kNodeCount; ++node) {
        const DevicePtr& device = m_nodes[node];
        if (device && device->getDeviceType() == type && device->getDeviceId() == id)
            return node;
    }
    return kNoNode;
}

int32_t NodeTable::reservation(uint16_t node) const
{
    if (!isValidNode(node))
        return kUnclaimedReservation;
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reservations[node];
}

// Only the device moves; the reservations of both nodes stay as they are.
bool NodeTable::move(uint16_t oldNode, uint16_t newNode)
{
    if (!isValidNode(oldNode) || !isValidNode(newNode))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_nodes[oldNode] || oldNode == newNode || m_nodes[newNode])
        return false;
    m_nodes[newNode] = std::move(m_nodes[oldNode]);
    changed();
    return true;
}

// An empty match removes every device. The match runs with the mutex held, so it must not call
// methods of this table that lock it.
std::vector<DevicePtr> NodeTable::removeIf(const std::function<bool(const IDevice&)>& match)
{
    std::vector<DevicePtr> removed;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (DevicePtr& device : m_nodes) {
        if (device && (!match || match(*device)))
            removed.push_back(std::move(device));
    }
    if (!removed.empty())
        changed();
    return removed;
}

std::vector<DevicePtr> NodeTable::clear()
{
    // removeIf takes the mutex itself, and it is not recursive, so the lock comes afterwards.
    std::vector<DevicePtr> removed = removeIf();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reservations = initialNodeReservations();
    return removed;
}

// Empty nodes are kept as null pointers, so an index in the result is the node number.
std::vector<DevicePtr> NodeTable::snapshot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::vector<DevicePtr>(m_nodes.begin(), m_nodes.end());
}

} // namespace console
