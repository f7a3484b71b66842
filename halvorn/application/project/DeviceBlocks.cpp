/*
 * Writes a list of labelled byte blocks to a binary stream and reads it back. The layout is a
 * block count, then for each block a label length, the label, a data length and the data. Reading
 * checks each length against a maximum and the bytes left before making room for it, and gives
 * either the full list or nothing.
 */
#include "application/project/DeviceBlocks.h"

#include <istream>
#include <ostream>

namespace app {
namespace {

void writeU32(std::ostream& out, std::uint32_t value)
{
    // Lowest byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
    const char bytes[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                           char((value >> 24) & 0xFF)};
    out.write(bytes, 4);
}

std::optional<std::uint32_t> readU32(std::istream& in)
{
    // Unsigned, so a byte such as 0xFF widens to 255 and not to a negative value that would set
    // the higher bits.
    unsigned char bytes[4];
    if (!in.read(reinterpret_cast<char*>(bytes), 4))
        return std::nullopt;
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

// Measures by seeking to the end and back, so the stream must be seekable; a failed stream counts
// as having nothing left.
std::uint64_t bytesLeft(std::istream& in)
{
    const auto here = in.tellg();
    if (here < 0)
        return 0;
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    in.seekg(here);
    return end > here ? std::uint64_t(end - here) : 0;
}

// A length that fits both the maximum and what is left in the stream.
std::optional<std::uint32_t> readLength(std::istream& in, std::uint32_t maximum)
{
    const auto length = readU32(in);
    if (!length || *length > maximum || *length > bytesLeft(in))
        return std::nullopt;
    return length;
}

} // namespace

void writeDeviceBlocks(std::ostream& out, const std::vector<DeviceBlock>& blocks)
{
    writeU32(out, static_cast<std::uint32_t>(blocks.size()));
    for (const DeviceBlock& block : blocks) {
        writeU32(out, static_cast<std::uint32_t>(block.label.size()));
        out.write(block.label.data(), static_cast<std::streamsize>(block.label.size()));
        writeU32(out, static_cast<std::uint32_t>(block.data.size()));
        out.write(reinterpret_cast<const char*>(block.data.data()), static_cast<std::streamsize>(block.data.size()));
    }
}

std::optional<std::vector<DeviceBlock>> readDeviceBlocks(std::istream& in)
{
    // The product is taken in 64 bits, since 0x20000000 times 8 would wrap to 0 in 32. A count of
    // zero passes and gives an empty list, which differs from nullopt.
    const auto count = readU32(in);
    // Each block takes at least its two length words.
    if (!count || *count > maxDeviceBlocks || std::uint64_t(*count) * 8 > bytesLeft(in))
        return std::nullopt;
    std::vector<DeviceBlock> blocks(*count);
    for (DeviceBlock& block : blocks) {
        const auto labelLength = readLength(in, maxDeviceLabelBytes);
        if (!labelLength)
            return std::nullopt;
        block.label.resize(*labelLength);
        if (!in.read(block.label.data(), *labelLength))
            return std::nullopt;
        const auto dataLength = readLength(in, maxDeviceBlockBytes);
        if (!dataLength)
            return std::nullopt;
        block.data.resize(*dataLength);
        if (!in.read(reinterpret_cast<char*>(block.data.data()), *dataLength))
            return std::nullopt;
    }
    // The blocks must end exactly where the stream does; even one trailing byte rejects the whole
    // list.
    if (bytesLeft(in) != 0)
        return std::nullopt;
    return blocks;
}

} // namespace app
