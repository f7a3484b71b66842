#pragma once
// The digital profiler head's user-configuration block (DigSonPsbpUserCfg,
// 216 bytes) and its reply (DigSonarPsbpBBUserMsg: the 8-byte reply head
// and the block). Kept as the bytes the head reported, so that whatever the
// program does not edit goes back unchanged; the fields it reads have
// accessors.

#include "devices/mechanical/records/Bytes.h"
#include "console/devices/mechanical/records/HeadCommands.h"
#include "devices/mechanical/records/Replies.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace sbp {

struct DigSonPsbpUserCfg {
    static constexpr std::size_t kSize = mechsonar::kProfilerDigitalUserBlockSize;
    static constexpr std::size_t kMainPortMode = 153;
    static constexpr std::size_t kAuxBaudCode = 36;
    static constexpr std::size_t kAuxRate = 156;   // milliseconds, 16 bits
    std::array<std::uint8_t, kSize> bytes{};

    DigSonPsbpUserCfg();
    // 2 when the head is reached through a hub.
    std::uint8_t mainPortMode() const { return bytes[kMainPortMode]; }
    std::uint16_t auxBaudCode() const { return mechsonar::getAt<std::uint16_t>(bytes.data(), kAuxBaudCode); }
    bool operator==(const DigSonPsbpUserCfg& other) const { return bytes == other.bytes; }
    bool operator!=(const DigSonPsbpUserCfg& other) const { return bytes != other.bytes; }
};
static_assert(sizeof(DigSonPsbpUserCfg) == 216, "the digital profiler block is copied byte for byte");

struct DigSonarPsbpBBUserMsg {
    static constexpr std::size_t kSize = mechsonar::kReplyHeadSize + DigSonPsbpUserCfg::kSize;
    std::array<std::uint8_t, mechsonar::kReplyHeadSize> head{};
    DigSonPsbpUserCfg config;
};
static_assert(DigSonarPsbpBBUserMsg::kSize == 224, "digital profiler user-block reply size");

// The first 46 bytes both profiler blocks start with: 0xFF, 0, 0x1234 at 2,
// 15 at 6, the pairs (0, 5) (4, 2) (2, 3) (3, 7) from 10, (3, 3) at 34.
void putProfilerUserDefaults(std::uint8_t* block);
// The analog head's block with the profiler's first bytes.
mechsonar::SonUserCfg defaultAnalogUserBlock();

// The aux-port rate of the block's baud code (2..7), 9600 for any other.
std::int32_t auxBaudOfProfilerCode(std::uint16_t code);

} // namespace sbp
