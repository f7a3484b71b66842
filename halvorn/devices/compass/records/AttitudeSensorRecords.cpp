#include "devices/compass/records/AttitudeSensorRecords.h"

#include <algorithm>

namespace gui {

namespace {

void putU32(PipitSenUserCfg& block, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        block.bytes[at + std::size_t(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

PipitSenUserCfg PipitSenUserCfg::defaults()
{
    PipitSenUserCfg block;
    putU32(block, 0, 0x123400FF);
    // Offset 4 holds a 16-bit 0: the words that follow start at 6.
    putU32(block, 6, 15);
    putU32(block, 10, 0x00050000);
    putU32(block, 14, 0x00020004);
    putU32(block, 18, 0x00030002);
    putU32(block, 22, 0x00070003);
    putU32(block, 34, 0x00030003);
    return block;
}

PipitSenUserCfg NavPipitSenBBUserMsg::config() const
{
    // The reply holds the whole block after its prefix, in order.
    PipitSenUserCfg block;
    std::copy_n(bytes.begin() + kPrefixSize, PipitSenUserCfg::kSize, block.bytes.begin());
    return block;
}

} // namespace gui
