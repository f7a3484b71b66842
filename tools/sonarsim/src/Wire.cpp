/*
 * Reads and writes the integers, addresses and common header of the messages at given byte
 * offsets. Integers are little-endian, while IPv4 addresses go most significant byte first. The
 * put functions grow the buffer when a field reaches past its end, and the get functions return 0
 * when a field does not fit, so callers that must tell a missing field from a zero check the
 * length themselves.
 */
#include "sonarsim/Wire.h"

#include <arpa/inet.h>

namespace sonarsim {

namespace {
void ensure(Bytes& b, std::size_t end)
{
    // Grows and never shrinks, so fields may be written in any order; gaps are filled with zeros.
    if (b.size() < end)
        b.resize(end, 0);
}
} // namespace

void putU8(Bytes& b, std::size_t offset, uint8_t v)
{
    ensure(b, offset + 1);
    b[offset] = v;
}

void putU16(Bytes& b, std::size_t offset, uint16_t v)
{
    ensure(b, offset + 2);
    // Low byte first: 0x1234 is stored as 34 12.
    b[offset] = static_cast<uint8_t>(v);
    b[offset + 1] = static_cast<uint8_t>(v >> 8);
}

void putU32(Bytes& b, std::size_t offset, uint32_t v)
{
    ensure(b, offset + 4);
    for (int i = 0; i < 4; ++i)
        b[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

void putU64(Bytes& b, std::size_t offset, uint64_t v)
{
    ensure(b, offset + 8);
    for (int i = 0; i < 8; ++i)
        b[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

void putAddress(Bytes& b, std::size_t offset, uint32_t a)
{
    ensure(b, offset + 4);
    for (int i = 0; i < 4; ++i)
        b[offset + i] = static_cast<uint8_t>(a >> (24 - 8 * i));
}

uint8_t getU8(const uint8_t* d, std::size_t size, std::size_t offset)
{
    return offset < size ? d[offset] : 0;
}

uint16_t getU16(const uint8_t* d, std::size_t size, std::size_t offset)
{
    // Both bytes have to lie inside: with size 10, offset 8 is read but offset 9 gives 0.
    if (offset + 2 > size)
        return 0;
    return static_cast<uint16_t>(d[offset] | d[offset + 1] << 8);
}

uint32_t getU32(const uint8_t* d, std::size_t size, std::size_t offset)
{
    if (offset + 4 > size)
        return 0;
    uint32_t v = 0;
    // Starts at the highest offset because that byte is the most significant and has to be shifted
    // furthest.
    for (int i = 3; i >= 0; --i)
        v = v << 8 | d[offset + i];
    return v;
}

uint64_t getU64(const uint8_t* d, std::size_t size, std::size_t offset)
{
    if (offset + 8 > size)
        return 0;
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | d[offset + i];
    return v;
}

uint32_t getAddress(const uint8_t* d, std::size_t size, std::size_t offset)
{
    if (offset + 4 > size)
        return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 8 | d[offset + i];
    return v;
}

void writeHeader(Bytes& out, const CommonHeader& h)
{
    putU8(out, 0, h.type);
    putU8(out, 1, h.linkVersion);
    putU16(out, 2, h.deviceId);
    putU16(out, 4, h.word4);
    putU8(out, 6, h.destination);
    putU8(out, 7, h.source);
}

std::optional<CommonHeader> readHeader(const uint8_t* d, std::size_t size)
{
    // After this check the single-byte reads below can index d directly.
    if (!d || size < kHeaderSize)
        return std::nullopt;
    CommonHeader h;
    h.type = d[0];
    h.linkVersion = d[1];
    h.deviceId = getU16(d, size, 2);
    h.word4 = getU16(d, size, 4);
    h.destination = d[6];
    h.source = d[7];
    return h;
}

std::optional<uint32_t> parseIPv4(const std::string_view& text)
{
    // 15 characters is the longest dotted form, as in 255.255.255.255.
    if (text.empty() || text.size() > 15)
        return std::nullopt;
    // inet_pton needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    in_addr a {};
    if (::inet_pton(AF_INET, copy.c_str(), &a) != 1)
        return std::nullopt;
    // Host order puts the first number in the top byte, as formatIPv4 and putAddress expect.
    return ntohl(a.s_addr);
}

std::string formatIPv4(uint32_t a)
{
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF)
        + "." + std::to_string(a & 0xFF);
}

} // namespace sonarsim
