#pragma once
// What a secondary head of an imaging-sonar group keeps beside the imaging
// sonar's own settings: how the group's sectors ping, which sector this head
// covers and the group's ping run mode.

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>

namespace devset {

struct DeviceLumoraSlaveSettings {
    static constexpr const char* kNodeName = "device_lumora_slave_settings";

    // Which sectors ping, and whether together or in turn.
    enum ESectorPingingMode : std::int32_t {
        eConsecutive123 = 0, eConsecutive12 = 1, eConsecutive13 = 2, eConsecutive23 = 3,
        eSector1 = 4, eSector2 = 5, eSector3 = 6,
        eSimultaneous123 = 7, eSimultaneous12 = 8, eSimultaneous13 = 9, eSimultaneous23 = 10
    };

    ESectorPingingMode sectorPingMode = eConsecutive123;
    std::uint16_t sectorNumber = 0;   // 1 to 3; 0 when the head is not placed
    std::int32_t groupRunMode = 0;

    void save(boost::property_tree::ptree& entry) const;
    void load(const boost::property_tree::ptree& entry);
};

// The sector mask of a ping mode: bits 0-2 sectors 1-3, bit 8 simultaneous
// pinging. False for a mode outside the table (the mask is then unchanged).
bool sectorMaskFor(std::int32_t sectorPingMode, std::uint32_t& mask);

// Whether the head of a sector is the first active one: its bit is set in the
// mask and no lower sector's bit is.
bool isFirstActiveSector(std::uint16_t sectorNumber, std::uint32_t mask);

// The ping run mode a head takes after a load: the group's for sector 1, 2 for
// sectors 2 and 3, its current one otherwise.
std::int32_t pingRunModeForSector(std::uint16_t sectorNumber, std::int32_t groupRunMode, std::int32_t currentRunMode);

} // namespace devset
