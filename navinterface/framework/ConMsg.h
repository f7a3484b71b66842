#pragma once
// The node message: a byte record whose first field is its own length.
//   0-1  total length (uint16 LE)      2-9  time stamp (double, days since 1899-12-30)
//   10   sending node                  11   receiving node
//   12   message type                  13   sequence (bits 0-6 chunk, bit 7 last; 255 aborts)
//   14   originating node              15-  payload

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zephalnav {

using NodeId = uint8_t;

namespace conmsg {
constexpr std::size_t HeaderSize = 15;
constexpr std::size_t LengthOffset = 0;
constexpr std::size_t TimeOffset = 2;
constexpr std::size_t SourceOffset = 10;
constexpr std::size_t DestinationOffset = 11;
constexpr std::size_t TypeOffset = 12;
constexpr std::size_t SequenceOffset = 13;
constexpr std::size_t NodeOffset = 14;
constexpr std::size_t PayloadOffset = 15;
constexpr uint8_t LastChunk = 0x80;
constexpr NodeId ComputerSide = 255;
constexpr NodeId GlobalsNode = 244;
} // namespace conmsg

inline uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t readU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t readI32(const uint8_t* p) { return static_cast<int32_t>(readU32(p)); }
inline int16_t readI16(const uint8_t* p) { return static_cast<int16_t>(readU16(p)); }
inline float readF32(const uint8_t* p)
{
    uint32_t bits = readU32(p);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}
inline double readF64(const uint8_t* p)
{
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}
inline void writeU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void writeU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void writeF32(uint8_t* p, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    writeU32(p, bits);
}
inline void writeF64(uint8_t* p, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// A node message as handed between nodes: valid only during the call. The
// declared length is never trusted beyond `size`, the bytes present.
struct ConMsg {
    const uint8_t* data = nullptr;
    std::size_t size = 0;

    bool hasHeader() const { return data && size >= conmsg::HeaderSize; }
    uint16_t declaredLength() const { return size >= 2 ? readU16(data) : 0; }
    uint8_t source() const { return size > conmsg::SourceOffset ? data[conmsg::SourceOffset] : 0; }
    uint8_t destination() const { return size > conmsg::DestinationOffset ? data[conmsg::DestinationOffset] : 0; }
    uint8_t type() const { return size > conmsg::TypeOffset ? data[conmsg::TypeOffset] : 0; }
    uint8_t sequence() const { return size > conmsg::SequenceOffset ? data[conmsg::SequenceOffset] : 0; }
    uint8_t node() const { return size > conmsg::NodeOffset ? data[conmsg::NodeOffset] : 0; }
    double timeStamp() const { return size >= 10 ? readF64(data + conmsg::TimeOffset) : 0.0; }
    const uint8_t* payload() const { return data + conmsg::PayloadOffset; }
    std::size_t payloadSize() const { return size > conmsg::PayloadOffset ? size - conmsg::PayloadOffset : 0; }
};

} // namespace zephalnav
