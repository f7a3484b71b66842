#pragma once
// Little-endian fields at byte offsets of the positioning system's records.

#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the records are copied as they lie in memory");

namespace positioning {

template <typename T>
void putAt(std::uint8_t* block, std::size_t offset, T value)
{
    std::memcpy(block + offset, &value, sizeof(T));
}

template <typename T>
T getAt(const std::uint8_t* block, std::size_t offset)
{
    T value;
    std::memcpy(&value, block + offset, sizeof(T));
    return value;
}

} // namespace positioning
