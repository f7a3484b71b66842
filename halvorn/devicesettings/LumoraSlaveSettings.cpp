#include "devicesettings/LumoraSlaveSettings.h"

#include "application/records/LoadGuard.h"
#include "application/records/SettingsNode.h"

namespace devset {

void DeviceLumoraSlaveSettings::save(ptree& entry) const
{
    NodeWriter w(addChild(entry, kNodeName));
    w.put("sector_pingmode", static_cast<std::int32_t>(sectorPingMode));
    w.put("sector_number", sectorNumber);
    w.put("group_run_mode", groupRunMode);
}

void DeviceLumoraSlaveSettings::load(const ptree& entry)
{
    guardedLoad("slave head settings", [&] {
        const ptree* node = findChild(entry, kNodeName);
        if (!node)
            return;
        const NodeReader r(*node);
        auto mode = static_cast<std::int32_t>(sectorPingMode);
        if (r.read("sector_pingmode", mode))
            sectorPingMode = static_cast<ESectorPingingMode>(mode);
        r.read("sector_number", sectorNumber);
        r.read("group_run_mode", groupRunMode);
    });
}

bool sectorMaskFor(std::int32_t sectorPingMode, std::uint32_t& mask)
{
    static const std::uint32_t masks[] = {0x007, 0x003, 0x005, 0x006, 0x001, 0x002,
                                          0x004, 0x107, 0x103, 0x105, 0x106};
    if (sectorPingMode < 0 || sectorPingMode >= std::int32_t(sizeof masks / sizeof masks[0]))
        return false;
    mask = masks[sectorPingMode];
    return true;
}

bool isFirstActiveSector(std::uint16_t sectorNumber, std::uint32_t mask)
{
    if (sectorNumber == 0 || sectorNumber > 8)
        return false;
    const std::uint32_t own = 1u << (sectorNumber - 1);
    const std::uint32_t lower = own - 1;
    return (mask & own) != 0 && (mask & lower & 0xFFu) == 0;
}

std::int32_t pingRunModeForSector(std::uint16_t sectorNumber, std::int32_t groupRunMode, std::int32_t currentRunMode)
{
    if (sectorNumber == 1)
        return groupRunMode;
    if (sectorNumber == 2 || sectorNumber == 3)
        return 2;
    return currentRunMode;
}

} // namespace devset
