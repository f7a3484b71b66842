#pragma once
// Texts in the fixed slots of the records: always NUL-terminated, cut to the
// slot, and never read past the source slot.

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace echowright {

template <size_t To, size_t From>
void copySlotText(char (&to)[To], const char (&from)[From])
{
    static_assert(To > 0, "a slot holds at least the terminating zero");
    const size_t length = std::min(To - 1, strnlen(from, From));
    std::memcpy(to, from, length);
    std::memset(to + length, 0, To - length);
}

// A slot taken from outside ends at its last byte at the latest.
template <size_t N>
void terminateSlot(char (&slot)[N])
{
    slot[N - 1] = 0;
}

// A flag byte of a block taken from outside: any nonzero byte is set (read as
// a byte, since not every byte is a valid bool).
inline bool flagAt(const void* block, size_t offset)
{
    return static_cast<const uint8_t*>(block)[offset] != 0;
}

} // namespace echowright
