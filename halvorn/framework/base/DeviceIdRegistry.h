#pragma once
// Device IDs unique within a family of device types: the lowest free ID not
// below the family's first ID. One registry for the program; GUI thread only.
//
// IDs travel as 16-bit values (project blocks, lookups, drag data), so the
// registry never hands out an ID above 0xFFFF: past it, a family goes on
// with its lowest free ID from 1. Only a family with every ID from 1 to
// 0xFFFF in use gets 0, which no lookup of a real device matches.

#include <cstdint>
#include <map>
#include <vector>

namespace gui {

class DeviceIdRegistry {
public:
    static DeviceIdRegistry& instance();

    static int familyOf(int typeId);
    // The first ID of the type's family.
    static std::uint32_t baseID(int typeId);

    std::uint32_t allocate(int typeId);
    void add(int typeId, std::uint32_t id);
    void move(int typeId, std::uint32_t oldId, std::uint32_t newId);
    bool isFree(int typeId, std::uint32_t id) const;
    void release(int typeId, std::uint32_t id);

    // For tests: the IDs of a family in use.
    std::vector<std::uint32_t> inUse(int typeId) const;

private:
    std::map<int, std::vector<std::uint32_t>> m_families;
};

} // namespace gui
