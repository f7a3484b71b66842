#pragma once
// The devices' binary data after the project file's marker line: a count, then
// per device a label and a block of bytes, each with a little-endian 32-bit
// length. Every length read is checked against the bytes left in the stream and
// against a sane maximum before anything is allocated.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct DeviceBlock {
    std::string label;
    std::vector<std::uint8_t> data;
};

constexpr std::uint32_t maxDeviceBlocks = 256;
constexpr std::uint32_t maxDeviceLabelBytes = 4096;
constexpr std::uint32_t maxDeviceBlockBytes = 64u * 1024u * 1024u;

void writeDeviceBlocks(std::ostream& out, const std::vector<DeviceBlock>& blocks);

// Nothing when the data is short, a count or a length is out of range, or bytes follow the last block.
std::optional<std::vector<DeviceBlock>> readDeviceBlocks(std::istream& in);

} // namespace app
