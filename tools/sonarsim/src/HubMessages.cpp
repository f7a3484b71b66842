/*
 * Converts the hub's messages between structs and datagram bytes. Encoders size a zeroed buffer,
 * write the common header, then set the type byte and the fields; decoders check the type through
 * typed and the length themselves, and give nullopt on a mismatch. Serial commands and serial data
 * vary in length and carry a count at offset 10, which must fit the datagram size.
 */
#include "sonarsim/HubMessages.h"

#include <algorithm>

namespace sonarsim {

namespace {
// Checks only the type. Each decoder has to test the size itself before it reads past the header.
std::optional<CommonHeader> typed(const Bytes& b, uint8_t t)
{
    auto h = readHeader(b);
    if (!h || h->type != t)
        return std::nullopt;
    return h;
}
} // namespace

Bytes encode(const HubPortConfig& m)
{
    Bytes b(kHubPortConfigSize, 0);
    writeHeader(b, m.header);
    b[0] = type::HubPortConfig;
    b[8] = m.port;
    b[9] = m.baudIndex;
    b[10] = m.dataFormat;
    b[11] = m.settingA;
    b[12] = m.stopBits;
    b[13] = m.settingB;
    return b;
}

std::optional<HubPortConfig> decodeHubPortConfig(const Bytes& b)
{
    auto h = typed(b, type::HubPortConfig);
    if (!h || b.size() != kHubPortConfigSize)
        return std::nullopt;
    return HubPortConfig { *h, b[8], b[9], b[10], b[11], b[12], b[13] };
}

Bytes encode(const HubSerialCommand& m)
{
    // Data beyond the limit is cut off, and the length field gives the number of bytes really
    // sent, so the decoder accepts the result.
    const std::size_t n = std::min(m.data.size(), kHubSerialCommandMaxData);
    Bytes b(14 + n, 0);
    writeHeader(b, m.header);
    b[0] = type::HubSerialCommand;
    b[8] = m.port;
    b[9] = m.byte9;
    putU16(b, 10, static_cast<uint16_t>(n));
    putU16(b, 12, m.sequence);
    std::copy(m.data.begin(), m.data.begin() + static_cast<std::ptrdiff_t>(n), b.begin() + 14);
    return b;
}

std::optional<HubSerialCommand> decodeHubSerialCommand(const Bytes& b)
{
    auto h = typed(b, type::HubSerialCommand);
    if (!h || b.size() < 14)
        return std::nullopt;
    const uint16_t n = getU16(b.data(), b.size(), 10);
    // The size must match exactly: a command with 5 data bytes has 14 + 5 = 19. That is why the
    // data can be taken up to b.end() below.
    if (n > kHubSerialCommandMaxData || b.size() != 14u + n)
        return std::nullopt;
    HubSerialCommand m;
    m.header = *h;
    m.port = b[8];
    m.byte9 = b[9];
    m.sequence = getU16(b.data(), b.size(), 12);
    m.data.assign(b.begin() + 14, b.end());
    return m;
}

Bytes encode(const HubLedTest& m)
{
    Bytes b(kHubLedTestSize, 0);
    writeHeader(b, m.header);
    b[0] = type::HubLedTest;
    b[8] = m.byte8;
    b[9] = m.on;
    return b;
}

std::optional<HubLedTest> decodeHubLedTest(const Bytes& b)
{
    auto h = typed(b, type::HubLedTest);
    if (!h || b.size() != kHubLedTestSize)
        return std::nullopt;
    return HubLedTest { *h, b[8], b[9] };
}

Bytes encode(const HubSerialAck& m)
{
    Bytes b(kHubSerialAckSize, 0);
    writeHeader(b, m.header);
    b[0] = type::HubSerialAck;
    b[8] = m.port;
    // The sequence sits at offset 12, as in HubSerialCommand; bytes 9 to 11 stay zero.
    putU16(b, 12, m.sequence);
    return b;
}

std::optional<HubSerialAck> decodeHubSerialAck(const Bytes& b)
{
    auto h = typed(b, type::HubSerialAck);
    if (!h || b.size() != kHubSerialAckSize)
        return std::nullopt;
    return HubSerialAck { *h, b[8], getU16(b.data(), b.size(), 12) };
}

Bytes encode(const HubSerialData& m)
{
    // A 16-byte head is followed by 8 bytes per entry, so two entries make 32 bytes and the second
    // starts at offset 24.
    Bytes b(16 + 8 * m.entries.size(), 0);
    writeHeader(b, m.header);
    b[0] = type::HubSerialData;
    putU16(b, 10, static_cast<uint16_t>(m.entries.size()));
    for (std::size_t i = 0; i < m.entries.size(); ++i) {
        const auto& e = m.entries[i];
        const std::size_t o = 16 + 8 * i;
        b[o] = e.port;
        b[o + 1] = e.data;
        // The time stamp travels as 48 bits, the low 32 first and then the high 16: 0x123456789ABC
        // becomes 0x56789ABC and 0x1234. Higher bits are not sent.
        putU32(b, o + 2, static_cast<uint32_t>(e.timeStamp));
        putU16(b, o + 6, static_cast<uint16_t>(e.timeStamp >> 32));
    }
    return b;
}

std::optional<HubSerialData> decodeHubSerialData(const Bytes& b)
{
    auto h = typed(b, type::HubSerialData);
    if (!h || b.size() < 16)
        return std::nullopt;
    const uint16_t count = getU16(b.data(), b.size(), 10);
    // The datagram may be longer than its entries need, and the extra bytes are ignored. If it is
    // too short for the count, the whole message is refused and no partial list is returned.
    if (b.size() < 16u + 8u * count)
        return std::nullopt;
    HubSerialData m;
    m.header = *h;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t o = 16 + 8 * i;
        HubSerialEntry e;
        e.port = b[o];
        e.data = b[o + 1];
        // The high part is widened to 64 bits before the shift, because shifting a 32-bit value by
        // 32 is undefined.
        e.timeStamp = getU32(b.data(), b.size(), o + 2) | uint64_t(getU16(b.data(), b.size(), o + 6)) << 32;
        m.entries.push_back(e);
    }
    return m;
}

} // namespace sonarsim
