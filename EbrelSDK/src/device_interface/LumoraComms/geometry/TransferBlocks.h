#pragma once
// The block messages that carry the gain tables and the modifier image to
// the sonar. The sonar's send fills link version, device id and destination.

#include "geometry/LumoraGainVars.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lmr {

enum class RangeTable : uint8_t { A = 0, B = 1 };

namespace geometry_wire {

constexpr size_t RangeTableBlockLength = 1033;
constexpr size_t ModifierBlockLength = 1034;
constexpr int RangeTableBlocks = 4;
constexpr int EntriesPerBlock = 256;
constexpr size_t ModifierBytesPerBlock = 1024;
constexpr uint8_t RangeTableAType = 0xC0;
constexpr uint8_t RangeTableBType = 0xC1;
constexpr uint8_t ModifierType = '<';
constexpr uint16_t LastModifierBlockBit = 0x8000;
// Block numbers keep bit 15 free for the last-block mark.
constexpr size_t MaxModifierBlocks = LastModifierBlockBit;

} // namespace geometry_wire

using PackedRangeTable = std::array<uint32_t, CLumoraGainVars::TableEntries>;

// Upload words of a table; a table shorter than 1024 entries is padded with
// end entries.
PackedRangeTable packRangeTable(RangeTable which, const std::vector<RangeTableEntry>& table);

std::array<uint8_t, geometry_wire::RangeTableBlockLength> rangeTableBlock(RangeTable which,
                                                                          const PackedRangeTable& words,
                                                                          uint8_t block);

// Blocks needed for an image; 0 for an empty image or one too large to number.
uint16_t modifierBlockCount(size_t imageLength);

std::array<uint8_t, geometry_wire::ModifierBlockLength> modifierBlock(const std::vector<uint8_t>& image,
                                                                      uint16_t block, uint16_t blockCount);

} // namespace lmr
