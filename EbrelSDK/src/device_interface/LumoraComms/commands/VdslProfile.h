#pragma once
// The VDSL line profiles of the sonar's link as MDIO entries: the switch to
// VDSL, then the profile's register writes, each as a pair of entries.

#include <cstdint>
#include <optional>
#include <vector>

namespace lmr::commands {

using MdioEntry = std::vector<uint16_t>;

constexpr uint16_t MdioSwitchToVdsl = 86;
constexpr uint16_t MdioRegisterWrite = 83;
constexpr uint16_t HighestVdslSetting = 3;
// Asks for the stored setting to be applied again.
constexpr uint16_t ReapplyVdslSetting = 0xFFFF;

struct VdslRegisterWrite {
    uint16_t address;
    uint16_t value;
};

// The register writes of setting 0..3; nothing for any other setting.
std::optional<std::vector<VdslRegisterWrite>> vdslRegisterWrites(uint16_t setting);
// The whole MDIO list of a setting; nothing for any other setting.
std::optional<std::vector<MdioEntry>> vdslProfileEntries(uint16_t setting);

} // namespace lmr::commands
