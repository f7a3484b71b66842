#pragma once
// Reading and writing the recorders' property blocks: a value only when the
// block has exactly its size, a text never past its block.

#include "console/recorders/RecorderMessages.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace console {
namespace recorder {

template <typename T>
bool readValue(uint32_t size, const void* data, T& value)
{
    if (size != sizeof(T) || !data)
        return false;
    std::memcpy(&value, data, sizeof(T));
    return true;
}

template <typename T>
uint32_t writeValue(uint32_t size, void* output, const T& value)
{
    if (size != sizeof(T))
        return kWrongSize;
    if (output)
        std::memcpy(output, &value, sizeof(T));
    return 0;
}

// The bytes up to the first terminator.
inline std::string textOf(uint32_t size, const void* data)
{
    if (!data)
        return {};
    const char* text = static_cast<const char*>(data);
    return std::string(text, strnlen(text, size));
}

} // namespace recorder
} // namespace console
