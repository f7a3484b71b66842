/*
 * Fills lookup tables for blending and decaying pixels and hands out pointers into them; the next
 * call with another weight or factor overwrites what such a pointer shows.
 */
#include "devices/lumora/imagepath/PixelTables.h"

#include <algorithm>

namespace lumora {

const std::uint8_t* BlendTable::forWeight(double weight)
{
    if (weight != m_weight || m_table.empty()) {
        m_table.resize(256 * 256);
        // For weight 0.5, p 100 and q 200 meet at index 25800, which holds 150.
        for (int p = 0; p < 256; ++p)
            for (int q = 0; q < 256; ++q)
                m_table[std::size_t(p << 8 | q)] =
                    std::uint8_t(std::clamp(double(p) * (1.0 - weight) + double(q) * weight, 0.0, 255.0));
        m_weight = weight;
    }
    return m_table.data();
}

const std::uint8_t* DecayTable::forFactor(double factor)
{
    if (factor != m_factor) {
        for (int p = 0; p < 256; ++p)
            m_table[std::size_t(p)] = std::uint8_t(std::clamp(double(p) * factor, 0.0, 255.0));
        m_factor = factor;
    }
    return m_table.data();
}

} // namespace lumora
