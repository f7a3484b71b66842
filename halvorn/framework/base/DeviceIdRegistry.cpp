/*
 * Hands out device IDs from one list of used IDs per family, where several device types can share
 * a family. Allocation searches the list for the lowest gap and records the result, while add,
 * move and release keep the list in step with IDs chosen elsewhere. The search relies on each list
 * being in ascending order, which add restores after every insertion and erasing does not disturb.
 */
#include "framework/base/DeviceIdRegistry.h"

#include "application/cmdline/RunModes.h"

#include "logger/Log.h"

#include <algorithm>

namespace gui {

namespace {

constexpr std::uint32_t kLargestId = 0xFFFF;

std::uint32_t firstIdOf(int family)
{
    switch (family) {
    case 4:
    case 11:
    case 62:
        // The mode is read on each call, so it affects the IDs allocated from then on, not those
        // already recorded.
        return app::getDisplayBroadcast() ? 1 : 100;
    case 6:
    case 42:
        return 252;
    case 8:
        return 2;
    case 15:
        return 65535;
    case 22:
        return 85;
    case 24:
        return 90;
    case 25:
        return 15;
    case 32:
        return 40;
    case 39:
    case 40:
        return 200;
    case 43:
        return 45;
    default:
        return 1;
    }
}

// The lowest ID not below `first` that the ascending list `used` lacks.
std::uint32_t lowestFreeFrom(const std::vector<std::uint32_t>& used, std::uint32_t first)
{
    std::uint32_t candidate = first;
    for (std::uint32_t id : used) {
        // With 1, 2 and 4 used and a first ID of 1, the candidate climbs to 3 and the search stops
        // at 4. IDs below the candidate, including duplicates, are passed over.
        if (id > candidate)
            break;
        if (id == candidate)
            ++candidate;
    }
    return candidate;
}

} // namespace

DeviceIdRegistry& DeviceIdRegistry::instance()
{
    static DeviceIdRegistry registry;
    return registry;
}

// Types of one family compete for the same IDs: 7 and 26 both map to 8 and can't both be allocated
// the same number. A type not listed is a family of its own.
int DeviceIdRegistry::familyOf(int typeId)
{
    if ((typeId >= 7 && typeId <= 10) || typeId == 26)
        return 8;
    if ((typeId >= 11 && typeId <= 14) || (typeId >= 16 && typeId <= 18) || typeId == 41 || typeId == 50 ||
        typeId == 60 || typeId == 64)
        return 11;
    if (typeId == 15 || typeId == 56 || typeId == 65)
        return 15;
    if (typeId >= 27 && typeId <= 30)
        return 28;
    if (typeId == 31 || typeId == 32)
        return 32;
    return typeId;
}

std::uint32_t DeviceIdRegistry::baseID(int typeId) { return firstIdOf(typeId); }

std::uint32_t DeviceIdRegistry::allocate(int typeId)
{
    const int family = familyOf(typeId);
    std::vector<std::uint32_t>& used = m_families[family];
    // In family 15 the first device gets 65535; the next search gives 65536, which is over the
    // limit, so it restarts at 1.
    std::uint32_t candidate = lowestFreeFrom(used, firstIdOf(family));
    // A family that starts high (65535) runs past the 16-bit IDs at once:
    // carry on with its lowest free ID from 1, so that every device still
    // gets an ID of its own.
    if (candidate > kLargestId)
        candidate = lowestFreeFrom(used, 1);
    if (candidate > kLargestId) {
        SYS_LOG(warning) << "No device ID left in the family of type " << typeId;
        // Nothing is recorded for this 0, so there is nothing to release.
        return 0;
    }
    add(typeId, candidate);
    return candidate;
}

// Duplicates are not filtered: an ID added twice stays in use until it has been released twice.
void DeviceIdRegistry::add(int typeId, std::uint32_t id)
{
    std::vector<std::uint32_t>& used = m_families[familyOf(typeId)];
    used.push_back(id);
    std::sort(used.begin(), used.end());
}

// The new ID is recorded even when the old one was not found, and it is not checked for being
// free; isFree answers that beforehand.
void DeviceIdRegistry::move(int typeId, std::uint32_t oldId, std::uint32_t newId)
{
    const auto family = m_families.find(familyOf(typeId));
    if (family != m_families.end()) {
        const auto found = std::find(family->second.begin(), family->second.end(), oldId);
        if (found != family->second.end())
            family->second.erase(found);
    }
    add(typeId, newId);
}

bool DeviceIdRegistry::isFree(int typeId, std::uint32_t id) const
{
    // Looked up with find, so asking about a family does not create an empty list for it.
    const auto family = m_families.find(familyOf(typeId));
    if (family == m_families.end())
        return true;
    return std::find(family->second.begin(), family->second.end(), id) == family->second.end();
}

void DeviceIdRegistry::release(int typeId, std::uint32_t id)
{
    const auto family = m_families.find(familyOf(typeId));
    if (family == m_families.end())
        return;
    const auto found = std::find(family->second.begin(), family->second.end(), id);
    // Releasing an ID that is not in use changes nothing, and one call removes a single
    // occurrence.
    if (found != family->second.end())
        family->second.erase(found);
}

std::vector<std::uint32_t> DeviceIdRegistry::inUse(int typeId) const
{
    const auto family = m_families.find(familyOf(typeId));
    return family == m_families.end() ? std::vector<std::uint32_t>() : family->second;
}

} // namespace gui
