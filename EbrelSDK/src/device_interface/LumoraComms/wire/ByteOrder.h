#pragma once
// Little-endian field access on wire buffers. Callers check the length
// before they read: these helpers only place the bytes.

#include <cstddef>
#include <cstdint>

namespace lmr {

inline uint16_t readU16(const uint8_t* p, size_t offset)
{
    return static_cast<uint16_t>(p[offset] | (p[offset + 1] << 8));
}

inline uint32_t readU32(const uint8_t* p, size_t offset)
{
    return static_cast<uint32_t>(p[offset]) | (static_cast<uint32_t>(p[offset + 1]) << 8) |
           (static_cast<uint32_t>(p[offset + 2]) << 16) | (static_cast<uint32_t>(p[offset + 3]) << 24);
}

inline uint64_t readU64(const uint8_t* p, size_t offset)
{
    return static_cast<uint64_t>(readU32(p, offset)) | (static_cast<uint64_t>(readU32(p, offset + 4)) << 32);
}

inline void writeU16(uint8_t* p, size_t offset, uint16_t value)
{
    p[offset] = static_cast<uint8_t>(value);
    p[offset + 1] = static_cast<uint8_t>(value >> 8);
}

inline void writeU32(uint8_t* p, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void writeU64(uint8_t* p, size_t offset, uint64_t value)
{
    writeU32(p, offset, static_cast<uint32_t>(value));
    writeU32(p, offset + 4, static_cast<uint32_t>(value >> 32));
}

} // namespace lmr
