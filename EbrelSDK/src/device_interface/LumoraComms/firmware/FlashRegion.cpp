/*
 * Maps a block name, model code and destination to a flash range and to the way its image is read.
 * Each named block has its own table, tested group by group, and a combination that matches no
 * group yields size 0, which callers see as no region. Any other name is parsed as an explicit
 * range.
 */
#include "firmware/FlashRegion.h"

#include "device/LmrDevice.h"
#include "LumoraComms/ModelGroups.h"

#include <cstdio>

namespace lmr {

namespace {

bool earlyGroupA(int32_t m) { return m == 0 || m == 1; }
bool earlyGroupB(int32_t m) { return (m >= 2 && m <= 7) || m == 128 || m == 129 || m == 208; }
bool nodeDestination(uint32_t d) { return d == 2 || d == 4 || d == 8 || d == 16; }
bool otherNodeDestination(uint32_t d) { return d == 4 || d == 8 || d == 16; }

// Leaves the other fields at their defaults, so the bitstream header is skipped unless the caller
// changes that.
FlashRegion region(uint32_t start, uint32_t size)
{
    FlashRegion r;
    r.start = start;
    r.size = size;
    return r;
}

FlashRegion mainRegion(int32_t m, uint32_t d)
{
    if (earlyGroupA(m))
        return region(0x400000, 0x400000);
    if (earlyGroupB(m))
        return region(0x800000, 0x800000);
    if (isCurrentModel(m) && nodeDestination(d))
        return region(0xC00000, 0xC00000);
    if (CLmrDevice::IsSerialLinkModel(m)) {
        // Ends at 0x900000, exactly where this model group's BOOT region starts, so changing one
        // means checking the other.
        FlashRegion r = region(0x200000, 0x700000);
        r.skipBitstreamHeader = false;
        r.imageValidMarker = true;
        return r;
    }
    return {};
}

FlashRegion bootRegion(int32_t m, uint32_t d)
{
    if (earlyGroupA(m))
        return region(0, 0x400000);
    if (earlyGroupB(m))
        return region(0, 0x800000);
    if (isCurrentModel(m) && d == 2) {
        FlashRegion r = region(0, 0xBC0000);
        r.patchBitstream = true;
        r.bootAddress = 0x5F0000;
        return r;
    }
    // Sits between BOOTHEADER, which ends at 0x20000, and MAIN, which starts at 0xC00000.
    if (isCurrentModel(m) && otherNodeDestination(d))
        return region(0x20000, 0xBE0000);
    if (CLmrDevice::IsSerialLinkModel(m)) {
        FlashRegion r = region(0x900000, 0x700000);
        r.skipBitstreamHeader = false;
        return r;
    }
    return {};
}

FlashRegion bootHeaderRegion(int32_t m, uint32_t d)
{
    // If no branch matches, the size stays 0 and the region does not exist.
    FlashRegion r;
    if (isCurrentModel(m) && d == 2)
        r = region(0xBE0000, 0x20000);
    else if (isCurrentModel(m) && otherNodeDestination(d))
        r = region(0, 0x20000);
    else if (CLmrDevice::IsSerialLinkModel(m))
        r = region(0, 0x200000);
    r.skipBitstreamHeader = false;
    return r;
}

} // namespace

FlashRegion selectFlashRegion(const std::string& name, int32_t m, uint32_t d)
{
    if (name == "MAIN")
        return mainRegion(m, d);
    if (name == "BOOT")
        return bootRegion(m, d);
    if (name == "BOOTHEADER")
        return bootHeaderRegion(m, d);
    unsigned start = 0, size = 0;
    // Both numbers are required: "800000,10000" gives start 0x800000 and size 0x10000, whatever
    // the model.
    if (std::sscanf(name.c_str(), "%X,%X", &start, &size) != 2)
        return {};
    return region(start, size);
}

} // namespace lmr
