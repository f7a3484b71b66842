#pragma once
// Little-endian fields of the sonar library's records, read at byte offsets.

#include <cstdint>
#include <cstring>

namespace console::lumora {

inline uint16_t readU16(const uint8_t* record, std::size_t offset)
{
    return static_cast<uint16_t>(record[offset] | (record[offset + 1] << 8));
}

inline uint32_t readU32(const uint8_t* record, std::size_t offset)
{
    return static_cast<uint32_t>(readU16(record, offset)) | (static_cast<uint32_t>(readU16(record, offset + 2)) << 16);
}

inline uint64_t readU64(const uint8_t* record, std::size_t offset)
{
    return static_cast<uint64_t>(readU32(record, offset)) | (static_cast<uint64_t>(readU32(record, offset + 4)) << 32);
}

// A 32-bit value the sonar sends most significant byte first.
inline uint32_t readNetworkU32(const uint8_t* record, std::size_t offset)
{
    return (static_cast<uint32_t>(record[offset]) << 24) | (static_cast<uint32_t>(record[offset + 1]) << 16) |
           (static_cast<uint32_t>(record[offset + 2]) << 8) | record[offset + 3];
}

// A handler length of -1 means the record's size follows from its kind;
// any other length must cover the bytes that are read.
inline bool recordHolds(int32_t length, std::size_t bytes)
{
    return length < 0 || static_cast<std::size_t>(length) >= bytes;
}

} // namespace console::lumora
