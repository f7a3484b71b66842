#pragma once
// The display filters' per-pixel arithmetic over whole images, written so
// that the compiler turns each loop into vector instructions (with AVX-512
// and AVX2 versions chosen at run time where the processor has them).
// The blend is exact: a weight of n hundredths gives the largest byte not
// above (p x (100 - n) + q x n) / 100. (Evaluated in double precision, a
// blend of a pixel with itself at weight 0.01 lost a grey level for 18 of
// the 256 values, so a still scene faded.) Other weights fall back to
// double precision. The decay equals p x f in double precision, truncated,
// computed in exact fixed point.

#include <cstddef>
#include <cstdint>

namespace lumora {

// p x f truncated, for every byte p, as (p x multiplier + bias) >> 16;
// exact() is false when no such pair gives every byte exactly.
class DecayFixedPoint {
public:
    explicit DecayFixedPoint(double factor = 1.0);
    double factor() const { return m_factor; }
    bool exact() const { return m_exact; }
    std::uint32_t multiplier() const { return m_multiplier; }
    std::uint32_t bias() const { return m_bias; }
    // The byte a decayed pixel p becomes (the reference, in double precision).
    static std::uint8_t reference(std::uint8_t p, double factor);

private:
    double m_factor;
    bool m_exact = false;
    std::uint32_t m_multiplier = 0;
    std::uint32_t m_bias = 0;
};

// Whether `weight` is a whole number of hundredths (0..100), and which.
bool hundredthsOf(double weight, int& hundredths);
// The byte p x (1 - w) + q x w gives: exact for whole hundredths.
std::uint8_t blendReference(std::uint8_t p, std::uint8_t q, double weight);

// p = p x (1 - w) + q x w.
void blendPixels(std::uint8_t* p, const std::uint8_t* q, std::size_t n, double weight);
// p = max(q, p x f).
void decayMaxPixels(std::uint8_t* p, const std::uint8_t* q, std::size_t n, const DecayFixedPoint& decay);
// With f the decay's factor: a = a x (1 - f) + c x f; m = max(c, m x f); out = max(0, m - a).
void persistPixels(const std::uint8_t* c, std::uint8_t* a, std::uint8_t* m, std::uint8_t* out, std::size_t n,
                   const DecayFixedPoint& decay);

} // namespace lumora
