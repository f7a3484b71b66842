#include "PacketRing.h"

#include "ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace navnet {

namespace {

const char UpperHex[] = "0123456789ABCDEF";

bool digitsMatch(const uint8_t* digits, uint16_t length)
{
    for (int i = 0; i < 4; ++i) {
        if (digits[i] != uint8_t(UpperHex[(length >> (12 - 4 * i)) & 0xF]))
            return false;
    }
    return true;
}

} // namespace

PacketRing::PacketRing() : m_buffer(new uint8_t[RingCapacity]) {}

size_t PacketRing::append(const uint8_t* data, size_t size)
{
    const size_t taken = std::min(size, freeSpace());
    size_t done = 0;
    while (done < taken) {
        const size_t run = std::min(taken - done, RingCapacity - m_write);
        std::memcpy(&m_buffer[m_write], data + done, run);
        m_write = (m_write + run) % RingCapacity;
        done += run;
    }
    m_count += taken;
    return taken;
}

uint8_t* PacketRing::writeRegion(size_t& size)
{
    size = std::min(freeSpace(), RingCapacity - m_write);
    return &m_buffer[m_write];
}

void PacketRing::commit(size_t size)
{
    size = std::min(size, freeSpace());
    m_write = (m_write + size) % RingCapacity;
    m_count += size;
}

void PacketRing::clear()
{
    m_count = 0;
    m_read = 0;
    m_write = 0;
}

void PacketRing::copyOut(uint8_t* out, size_t offset, size_t size) const
{
    const size_t start = (m_read + offset) % RingCapacity;
    const size_t first = std::min(size, RingCapacity - start);
    std::memcpy(out, &m_buffer[start], first);
    std::memcpy(out + first, &m_buffer[0], size - first);
}

void PacketRing::discard(size_t size)
{
    size = std::min(size, m_count);
    m_read = (m_read + size) % RingCapacity;
    m_count -= size;
}

std::optional<PacketHead> PacketRing::completeHead()
{
    for (;;) {
        while (m_count > 0 && at(0) != NodeStart && at(0) != ControlStart)
            discard(1);
        if (m_count < FrameSize + 2)
            return std::nullopt;
        uint8_t header[FrameSize + 2];
        copyOut(header, 0, sizeof header);
        const uint16_t length = readU16(header + FrameSize);
        // A record always holds its own two length bytes.
        if (length >= 2 && digitsMatch(header + 1, length)) {
            if (m_count < FrameSize + length)
                return std::nullopt;
            return PacketHead{header[0], length};
        }
        discard(1);
    }
}

std::vector<uint8_t> PacketRing::take(const PacketHead& head)
{
    std::vector<uint8_t> record(head.length);
    copyOut(record.data(), FrameSize, head.length);
    discard(FrameSize + head.length);
    return record;
}

void PacketRing::take(const PacketHead& head, std::vector<uint8_t>& record)
{
    record.resize(head.length);
    copyOut(record.data(), FrameSize, head.length);
    discard(FrameSize + head.length);
}

std::vector<uint8_t> framePacket(uint8_t start, const uint8_t* record, uint16_t length)
{
    std::vector<uint8_t> packet(FrameSize + length);
    packet[0] = start;
    for (int i = 0; i < 4; ++i)
        packet[1 + i] = uint8_t(UpperHex[(length >> (12 - 4 * i)) & 0xF]);
    std::memcpy(packet.data() + FrameSize, record, length);
    return packet;
}

} // namespace navnet
