#include "geometry/TransferBlocks.h"

#include <algorithm>

namespace lmr {

namespace {

constexpr size_t TypeOffset = 0;
constexpr size_t SourceOffset = 7;
constexpr uint8_t HostSource = 1;
constexpr size_t BlockOffset = 8;

void putU32(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

PackedRangeTable packRangeTable(RangeTable which, const std::vector<RangeTableEntry>& table)
{
    PackedRangeTable words{};
    const size_t n = std::min(table.size(), words.size());
    for (size_t i = 0; i < n; ++i)
        words[i] = which == RangeTable::A ? packTableAEntry(table[i]) : packTableBEntry(table[i]);
    return words;
}

std::array<uint8_t, geometry_wire::RangeTableBlockLength> rangeTableBlock(RangeTable which,
                                                                          const PackedRangeTable& words,
                                                                          uint8_t block)
{
    using namespace geometry_wire;
    std::array<uint8_t, RangeTableBlockLength> message{};
    message[TypeOffset] = which == RangeTable::A ? RangeTableAType : RangeTableBType;
    message[SourceOffset] = HostSource;
    message[BlockOffset] = block;
    const size_t first = static_cast<size_t>(block % RangeTableBlocks) * EntriesPerBlock;
    for (size_t i = 0; i < EntriesPerBlock; ++i)
        putU32(&message[BlockOffset + 1 + 4 * i], words[first + i]);
    return message;
}

uint16_t modifierBlockCount(size_t imageLength)
{
    if (imageLength == 0)
        return 0;
    const size_t blocks = ((imageLength - 1) >> 10) + 1;
    return blocks > geometry_wire::MaxModifierBlocks ? 0 : static_cast<uint16_t>(blocks);
}

std::array<uint8_t, geometry_wire::ModifierBlockLength> modifierBlock(const std::vector<uint8_t>& image,
                                                                      uint16_t block, uint16_t blockCount)
{
    using namespace geometry_wire;
    std::array<uint8_t, ModifierBlockLength> message{};
    message[TypeOffset] = ModifierType;
    message[SourceOffset] = HostSource;
    const uint16_t number = static_cast<uint16_t>(block | (block + 1 == blockCount ? LastModifierBlockBit : 0));
    message[BlockOffset] = static_cast<uint8_t>(number);
    message[BlockOffset + 1] = static_cast<uint8_t>(number >> 8);
    uint8_t* payload = &message[BlockOffset + 2];
    std::fill(payload, payload + ModifierBytesPerBlock, uint8_t{0xFF});
    const size_t offset = static_cast<size_t>(block) * ModifierBytesPerBlock;
    if (offset < image.size()) {
        const size_t n = std::min(ModifierBytesPerBlock, image.size() - offset);
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(offset), n, payload);
    }
    return message;
}

} // namespace lmr
