/*
 * Builds and reads the small fixed-layout messages of a serial sonar line, and keeps outgoing
 * messages until a half-duplex line may send them. Multi-byte fields are little-endian on any
 * host, since the read and write helpers work byte by byte. HalfDuplexHold gathers messages
 * through hold and passes them on in one go through release, which leaves it empty.
 */
#include "serial/SerialKindMessages.h"

#include <algorithm>
#include <chrono>

namespace rdx {

namespace serialkind {

const uint8_t StayAlive[StayAliveLength] = {StayAliveType, 0x01, 0, 0, 0, 0, 0, 0x01};

bool isStayAlive(const uint8_t* message, uint32_t length)
{
    return message && length > 0 && message[0] == StayAliveType;
}

std::vector<uint8_t> keepAliveFor(const uint8_t* message, uint32_t length)
{
    const uint8_t* source = message && length >= StayAliveLength ? message : StayAlive;
    std::vector<uint8_t> keepAlive(source, source + StayAliveLength);
    keepAlive[0] = KeepAliveType;
    return keepAlive;
}

std::vector<uint8_t> serialConfiguration(bool fullDuplex, uint32_t baud, uint16_t deviceId)
{
    std::vector<uint8_t> m(SerialConfigLength, 0);
    const uint8_t header[8] = {SerialConfigType, 0x01, 0, 0, 0, 0, 0, 0x01};
    std::copy(header, header + 8, m.begin());
    writeU16(m.data() + 2, deviceId);
    m[8] = 1;
    writeU32(m.data() + 9, DefaultRateCode);
    m[13] = fullDuplex ? 0 : HalfDuplexModeFlag;
    writeU16(m.data() + 15, 10000);
    // The rate fills bytes 18 to 21, the last of the message; bytes not written here stay zero.
    writeU32(m.data() + 18, baud);
    return m;
}

uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t readU32(const uint8_t* p)
{
    // The top byte is made unsigned before the shift: as an int, a value of 0x80 or more would run
    // into the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void writeU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void writeU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

int64_t steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace serialkind

void HalfDuplexHold::hold(const uint8_t* message, uint32_t length)
{
    if (!message || length == 0)
        return;
    // No entry is ever empty, because zero lengths were turned away above, so held[0] can be read
    // here and in release.
    for (auto& held : m_held)
        if (held[0] == message[0] && held.size() == length) {
            held.assign(message, message + length);
            return;
        }
    m_held.emplace_back(message, message + length);
}

void HalfDuplexHold::release(const uint8_t* given, uint32_t length, const Send& send)
{
    if (!given)
        length = 0;
    bool sentInPlace = false;
    // The callback must not call hold or release on this object, since that would change the
    // vector this loop walks.
    for (const auto& held : m_held) {
        if (length > 0 && held[0] == given[0]) {
            send(given, length);
            sentInPlace = true;
        } else {
            send(held.data(), static_cast<uint32_t>(held.size()));
        }
    }
    m_held.clear();
    if (length > 0 && !sentInPlace)
        send(given, length);
}

} // namespace rdx
