/*
 * Blends, decays and subtracts byte images, picking integer loops where the weight and the decay
 * allow them. The public functions test the weight with hundredthsOf and the decay with exact(),
 * then pass constants to a vector loop or fall back to double precision. DecayFixedPoint does its
 * search at construction, so a decayed pixel costs one multiply, one add and one shift. The loops
 * declare their buffers __restrict, so callers must pass images that do not overlap.
 */
#include "devices/lumora/imagepath/FilterKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// Clones for the processor the program runs on; none under the sanitizers,
// whose run-time does not resolve them before it starts.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define HALVORN_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define HALVORN_VECTOR_CLONES
#endif

namespace lumora {

namespace {

constexpr int kShift = 16;

// The same expression, operand order and clamp as the frame's blend.
inline std::uint8_t blended(std::uint8_t p, std::uint8_t q, double keep, double weight)
{
    double v = double(p) * keep + double(q) * weight;
    v = v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v);
    return std::uint8_t(int(v));
}

// floor(s / 100) for every s up to 255 x 100, as a multiply and a shift.
inline std::uint8_t hundredth(std::uint32_t s) { return std::uint8_t((s * 5243u) >> 19); }

// keep and take must add up to 100: the sum then stays within the 25 500 that hundredth handles.
// With p = q = 199, keep 99 and take 1 it is 19 900, and the pixel stays 199.
inline std::uint8_t blendedHundredths(std::uint8_t p, std::uint8_t q, std::uint32_t keep, std::uint32_t take)
{
    return hundredth(std::uint32_t(p) * keep + std::uint32_t(q) * take);
}

// The bias lifts products that fall just short of a whole value. For factor 0.9 the multiplier is
// 58 974 and the bias 2100, so 200 gives 11 796 900 >> 16 = 180, where the product alone would
// give 179.
inline std::uint8_t decayed(std::uint8_t p, std::uint32_t multiplier, std::uint32_t bias)
{
    return std::uint8_t((std::uint32_t(p) * multiplier + bias) >> kShift);
}

HALVORN_VECTOR_CLONES
void blendLoop(std::uint8_t* __restrict p, const std::uint8_t* __restrict q, std::size_t n, double keep, double weight)
{
    for (std::size_t i = 0; i < n; ++i)
        p[i] = blended(p[i], q[i], keep, weight);
}

HALVORN_VECTOR_CLONES
void blendHundredthsLoop(std::uint8_t* __restrict p, const std::uint8_t* __restrict q, std::size_t n,
                         std::uint32_t keep, std::uint32_t take)
{
    for (std::size_t i = 0; i < n; ++i)
        p[i] = blendedHundredths(p[i], q[i], keep, take);
}

HALVORN_VECTOR_CLONES
void persistHundredthsLoop(const std::uint8_t* __restrict c, std::uint8_t* __restrict a, std::uint8_t* __restrict m,
                           std::uint8_t* __restrict out, std::size_t n, std::uint32_t keep, std::uint32_t take,
                           std::uint32_t multiplier, std::uint32_t bias)
{
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t averaged = blendedHundredths(a[i], c[i], keep, take);
        const std::uint8_t held = std::max(c[i], decayed(m[i], multiplier, bias));
        a[i] = averaged;
        m[i] = held;
        // Compared first because a negative difference would wrap to a large byte.
        out[i] = held > averaged ? std::uint8_t(held - averaged) : 0;
    }
}

// The persistence pass in 16-bit lanes, twice as many to a vector as the
// 32-bit form. Exact for multipliers and biases below 2^16: the blend's sum
// stays below 25 600, whose hundredth is (s x 20 972) >> 21 exactly, and the
// decay's 24-bit product is taken as its high half plus the carry of its low
// half and the bias.
HALVORN_VECTOR_CLONES
void persistHundredths16Loop(const std::uint8_t* __restrict c, std::uint8_t* __restrict a,
                             std::uint8_t* __restrict m, std::uint8_t* __restrict out, std::size_t n,
                             std::uint16_t keep, std::uint16_t take, std::uint16_t multiplier, std::uint16_t bias)
{
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint16_t sum = std::uint16_t(std::uint16_t(a[i]) * keep + std::uint16_t(c[i]) * take);
        // Shifting by 16 and then by 5 makes the shift of 21 while keeping only the high half of
        // the 32-bit product, which fits a 16-bit lane.
        const std::uint8_t averaged = std::uint8_t(std::uint16_t((std::uint32_t(sum) * 20972u) >> 16) >> 5);
        const std::uint16_t held16 = m[i];
        const std::uint16_t high = std::uint16_t((std::uint32_t(held16) * multiplier) >> 16);
        const std::uint16_t low = std::uint16_t(held16 * multiplier);
        // A 16-bit sum that wrapped is smaller than either operand, which reveals the carry. For a
        // peak of 200 at factor 0.9, high is 179 and low 63 856; adding the bias 2100 wraps to
        // 420, so the carry makes it 180.
        const std::uint16_t carry = std::uint16_t(low + bias) < low ? 1 : 0;
        const std::uint8_t held = std::max(c[i], std::uint8_t(high + carry));
        a[i] = averaged;
        m[i] = held;
        out[i] = held > averaged ? std::uint8_t(held - averaged) : 0;
    }
}

HALVORN_VECTOR_CLONES
void decayMaxLoop(std::uint8_t* __restrict p, const std::uint8_t* __restrict q, std::size_t n,
                  std::uint32_t multiplier, std::uint32_t bias)
{
    for (std::size_t i = 0; i < n; ++i)
        p[i] = std::max(q[i], decayed(p[i], multiplier, bias));
}

HALVORN_VECTOR_CLONES
void persistLoop(const std::uint8_t* __restrict c, std::uint8_t* __restrict a, std::uint8_t* __restrict m,
                 std::uint8_t* __restrict out, std::size_t n, double keep, double weight, std::uint32_t multiplier,
                 std::uint32_t bias)
{
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t averaged = blended(a[i], c[i], keep, weight);
        const std::uint8_t held = std::max(c[i], decayed(m[i], multiplier, bias));
        a[i] = averaged;
        m[i] = held;
        out[i] = held > averaged ? std::uint8_t(held - averaged) : 0;
    }
}

} // namespace

std::uint8_t DecayFixedPoint::reference(std::uint8_t p, double factor)
{
    // Clamped before the cast, because converting a double outside the byte's range is undefined.
    return std::uint8_t(std::clamp(double(p) * factor, 0.0, 255.0));
}

// The multiplier near f x 2^16 and the bias that give every byte exactly,
// when there are such: the bias must lie in the range each byte allows.
DecayFixedPoint::DecayFixedPoint(double factor) : m_factor(factor)
{
    // The negated test also turns away NaN. The factor is kept but exact() stays false, so callers
    // use the reference instead of the zero multiplier and bias.
    if (!(factor >= 0.0 && factor <= 1.0))
        return;
    const std::int64_t one = std::int64_t(1) << kShift;
    const std::int64_t centre = std::llround(factor * double(one));
    // Candidates are tried upwards from eight below the rounded value, and the first that works is
    // taken.
    for (std::int64_t multiplier = std::max<std::int64_t>(0, centre - 8); multiplier <= centre + 8; ++multiplier) {
        std::int64_t low = 0;
        std::int64_t high = one - 1;
        for (int p = 0; p < 256 && low <= high; ++p) {
            const std::int64_t r = reference(std::uint8_t(p), factor);
            const std::int64_t s = p * multiplier;
            // Byte p comes out as r only if p x multiplier + bias lies from r x 2^16 to (r + 1) x
            // 2^16 - 1; low and high close in on the biases that satisfy this for every byte so
            // far. At multiplier 58 974 for factor 0.9, p = 250 raises low to 2100 and p = 1
            // lowers high to 6561, so the bias is 2100.
            low = std::max(low, r * one - s);
            high = std::min(high, (r + 1) * one - s - 1);
        }
        if (low <= high) {
            m_exact = true;
            m_multiplier = std::uint32_t(multiplier);
            m_bias = std::uint32_t(low);
            return;
        }
    }
}

bool hundredthsOf(double weight, int& hundredths)
{
    if (!(weight >= 0.0 && weight <= 1.0))
        return false;
    const double scaled = weight * 100.0;
    hundredths = int(std::lround(scaled));
    // A decimal weight times 100 can miss the whole number by a rounding error, as 0.29 gives
    // 28.999999999999996, hence the tolerance. For a weight in range the output is written even
    // when the answer is false.
    return std::fabs(scaled - hundredths) < 1e-9;
}

std::uint8_t blendReference(std::uint8_t p, std::uint8_t q, double weight)
{
    int n = 0;
    if (hundredthsOf(weight, n))
        return std::uint8_t((int(p) * (100 - n) + int(q) * n) / 100);
    return blended(p, q, 1.0 - weight, weight);
}

void blendPixels(std::uint8_t* p, const std::uint8_t* q, std::size_t n, double weight)
{
    int take = 0;
    if (hundredthsOf(weight, take))
        blendHundredthsLoop(p, q, n, std::uint32_t(100 - take), std::uint32_t(take));
    else
        blendLoop(p, q, n, 1.0 - weight, weight);
}

void decayMaxPixels(std::uint8_t* p, const std::uint8_t* q, std::size_t n, const DecayFixedPoint& decay)
{
    if (decay.exact()) {
        decayMaxLoop(p, q, n, decay.multiplier(), decay.bias());
        return;
    }
    // Without an exact pair the same result is computed pixel by pixel in double precision.
    for (std::size_t i = 0; i < n; ++i)
        p[i] = std::max(q[i], DecayFixedPoint::reference(p[i], decay.factor()));
}

void persistPixels(const std::uint8_t* c, std::uint8_t* a, std::uint8_t* m, std::uint8_t* out, std::size_t n,
                   const DecayFixedPoint& decay)
{
    const double factor = decay.factor();
    int take = 0;
    const bool hundredths = hundredthsOf(factor, take);
    // The 16-bit loop needs multiplier and bias below 2^16, or the casts would cut them. The
    // factor is also the new frame's blend weight, so it must be whole hundredths as well.
    if (decay.exact() && hundredths && decay.multiplier() <= 0xFFFF && decay.bias() <= 0xFFFF) {
        persistHundredths16Loop(c, a, m, out, n, std::uint16_t(100 - take), std::uint16_t(take),
                                std::uint16_t(decay.multiplier()), std::uint16_t(decay.bias()));
        return;
    }
    if (decay.exact() && hundredths) {
        persistHundredthsLoop(c, a, m, out, n, std::uint32_t(100 - take), std::uint32_t(take), decay.multiplier(),
                              decay.bias());
        return;
    }
    if (decay.exact()) {
        persistLoop(c, a, m, out, n, 1.0 - factor, factor, decay.multiplier(), decay.bias());
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t averaged = blendReference(a[i], c[i], factor);
        const std::uint8_t held = std::max(c[i], DecayFixedPoint::reference(m[i], factor));
        a[i] = averaged;
        m[i] = held;
        out[i] = held > averaged ? std::uint8_t(held - averaged) : 0;
    }
}

} // namespace lumora
