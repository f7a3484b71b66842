#pragma once
// The 256 device slots of the back end with their type reservations.

#include "console/IDevice.h"
#include "console/ConsoleMessages.h"

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace console {

class NodeTable {
public:
    NodeTable();
    NodeTable(const NodeTable&) = delete;
    NodeTable& operator=(const NodeTable&) = delete;

    static constexpr uint16_t capacity() { return kNodeCount; }
    static bool isValidNode(uint32_t node) { return node < kNodeCount; }

    // Stores the device at a valid node, replacing nothing but an empty slot or itself.
    bool set(const DevicePtr& device, uint16_t node);
    // The node the device got, or kNoNode when it could not be placed.
    uint16_t add(const DevicePtr& device);
    // Clears the device's slot; its former node or kNoNode.
    uint16_t remove(const IDevice* device);
    DevicePtr at(uint32_t node) const;
    DevicePtr findById(uint16_t id) const;
    uint16_t indexOf(const IDevice* device) const;
    uint16_t findNode(int32_t type, uint16_t id) const;
    int32_t reservation(uint16_t node) const;
    // Moves whatever sits at oldNode to a free newNode without a reservation check.
    bool move(uint16_t oldNode, uint16_t newNode);
    // Removes and returns every device for which `match` is true (all when empty).
    std::vector<DevicePtr> removeIf(const std::function<bool(const IDevice&)>& match = {});
    // Removes and returns every device and gives the shared pool back.
    std::vector<DevicePtr> clear();
    std::vector<DevicePtr> snapshot() const;
    // Changes whenever a device is placed, moved or removed, so a caller may
    // keep what it found until then.
    uint64_t generation() const { return m_generation.load(std::memory_order_acquire); }
    // The first device, in node order, for which match is true; walks the
    // table under its lock without copying it (the receive path asks once
    // per record). match must not call back into the table.
    template <typename Match>
    DevicePtr findFirst(Match&& match) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const DevicePtr& device : m_nodes)
            if (device && match(*device))
                return device;
        return nullptr;
    }

private:
    uint16_t allocateNode(const IDevice& device);
    uint16_t nodeOfLocked(const IDevice* device) const;

    // Generations are drawn from one sequence for every table, so a table
    // made where an old one lay never repeats a value a cache kept.
    static uint64_t freshGeneration();
    void changed() { m_generation.store(freshGeneration(), std::memory_order_release); }

    mutable std::mutex m_mutex;
    std::atomic<uint64_t> m_generation { freshGeneration() };
    std::array<DevicePtr, kNodeCount> m_nodes;
    std::array<int32_t, kNodeCount> m_reservations;
};

} // namespace console
