#pragma once
// Reads a fuzz input front to back. Past its end every read gives zeros or
// nothing, so a target never needs to check how much is left before asking.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lmr::fuzz {

class FuzzBytes {
public:
    FuzzBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_offset >= m_size; }
    size_t remaining() const { return empty() ? 0 : m_size - m_offset; }

    uint8_t byte() { return empty() ? 0 : m_data[m_offset++]; }

    uint16_t u16()
    {
        const uint16_t low = byte();
        return static_cast<uint16_t>(low | (byte() << 8));
    }

    // The next `n` bytes, fewer where the input ends; an exact-size copy, so
    // that reading past it is caught.
    std::vector<uint8_t> take(size_t n)
    {
        n = std::min(n, remaining());
        std::vector<uint8_t> bytes(m_data + m_offset, m_data + m_offset + n);
        m_offset += n;
        return bytes;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
};

// Appends `n` bytes to an input being written (a seed): grown to its new
// size first, then copied in.
inline void appendBytes(std::vector<uint8_t>& input, const uint8_t* bytes, size_t n)
{
    const size_t at = input.size();
    input.resize(at + n);
    std::copy(bytes, bytes + n, input.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace lmr::fuzz
