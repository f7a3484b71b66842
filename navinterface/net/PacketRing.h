#pragma once
// The receive ring of one TCP connection: 64 KiB of stream bytes in which
// framed records are found again after any corruption, byte by byte.
//
// A packet is a start byte ("@" node message, "#" control record), the
// record length L as four upper-case hexadecimal digits, then the L bytes of
// the record, whose own first two bytes (little-endian) repeat L.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace navnet {

constexpr uint8_t NodeStart = '@';
constexpr uint8_t ControlStart = '#';
constexpr size_t FrameSize = 5;           // start byte and four digits
constexpr size_t RingCapacity = 65536;

struct PacketHead {
    uint8_t start = 0;     // NodeStart or ControlStart
    uint16_t length = 0;   // L, the record's size
};

class PacketRing {
public:
    PacketRing();

    size_t count() const { return m_count; }
    size_t freeSpace() const { return RingCapacity - m_count; }
    bool full() const { return m_count == RingCapacity; }

    // Copies at most freeSpace() bytes in; returns how many were taken.
    size_t append(const uint8_t* data, size_t size);
    void clear();
    // The free bytes that follow each other from the write position, for a
    // read straight into the ring; commit() counts what the read filled.
    uint8_t* writeRegion(size_t& size);
    void commit(size_t size);

    // Skips bytes that cannot start a valid packet, then reports the packet
    // at the head when all of it is buffered.
    std::optional<PacketHead> completeHead();
    // Takes the head packet out: its record (the framing dropped).
    std::vector<uint8_t> take(const PacketHead& head);
    // The same into a buffer the caller keeps.
    void take(const PacketHead& head, std::vector<uint8_t>& record);
    // Drops the head packet unread.
    void drop(const PacketHead& head) { discard(FrameSize + head.length); }

private:
    uint8_t at(size_t offset) const { return m_buffer[(m_read + offset) % RingCapacity]; }
    void copyOut(uint8_t* out, size_t offset, size_t size) const;
    void discard(size_t size);

    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_count = 0;
    size_t m_read = 0;
    size_t m_write = 0;
};

// "@" or "#", four upper-case digits, then the record as it is.
std::vector<uint8_t> framePacket(uint8_t start, const uint8_t* record, uint16_t length);

} // namespace navnet
