#pragma once
// Per-pixel arithmetic of the display filters as lookup tables: the same
// double-precision result, truncated to a byte, as the frame's own blend and
// decay operations, at a table look-up per pixel. A table is rebuilt only
// when its weight or factor changes.

#include <array>
#include <cstdint>
#include <vector>

namespace lumora {

// p x (1 - w) + q x w for every pair of bytes (p, q), at [p << 8 | q].
class BlendTable {
public:
    const std::uint8_t* forWeight(double weight);

private:
    double m_weight = -1.0;
    std::vector<std::uint8_t> m_table;
};

// p x f for every byte p.
class DecayTable {
public:
    const std::uint8_t* forFactor(double factor);

private:
    double m_factor = -1.0;
    std::array<std::uint8_t, 256> m_table{};
};

} // namespace lumora
