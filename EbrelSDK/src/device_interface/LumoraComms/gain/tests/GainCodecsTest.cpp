// Codecs of the three gain stages.
#include "gain/GainCodecs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace lmr::test {
namespace {

// Runs the digital, time-varied and amplifier codecs through the same two calls: Encode turns a
// stage value into a code and Decode turns it back. The tests pin hand-worked points first, then
// the cap at the top code, then the field layouts and a round trip over each stage's working
// range. Codes are compared as doubles, because Encode returns fractional codes and leaves
// rounding to its caller.
TEST(GainCodecs, KnownValues)
{
    const FirmwareGainCodec digital;
    const TgcGainCodec tvg;
    const VmagGainCodec amplifier;

    EXPECT_DOUBLE_EQ(digital.Encode(0.0), 1024.0);
    EXPECT_NEAR(digital.Decode(2048.0), 6.0206, 1e-4);
    EXPECT_EQ(digital.Decode(0.0), 0.0);
    // -40 dB is a factor of 0.01, so 1024 * 0.01 = 10.24; the fraction must survive.
    EXPECT_NEAR(digital.Encode(-40.0), 10.24, 1e-9);

    EXPECT_DOUBLE_EQ(tvg.Encode(1.0), 0.0);
    EXPECT_NEAR(tvg.Decode(4095.0), 69.25984, 1e-5);
    EXPECT_NEAR(tvg.Encode(1.0 + 33.33 * 2.048 / 2), 4095.0 / 2, 1e-9);

    // 0 dB is 4095 / (2.048 * 1.87314 * 1.5) = 711.64 codes.
    EXPECT_NEAR(amplifier.Encode(0.0), 711.6435, 1e-3);
    // A zero code has no logarithm, so Decode gives 0 for it, the same result as for the unity
    // code.
    EXPECT_EQ(amplifier.Decode(0.0), 0.0);
    EXPECT_NEAR(amplifier.Decode(4095.0), 20 * std::log10(2.048 * 1.87314 * 1.5), 1e-12);
}

TEST(GainCodecs, EncodeIsCappedAtTheCodeWidth)
{
    const FirmwareGainCodec digital;
    const TgcGainCodec tvg;
    const VmagGainCodec amplifier;
    EXPECT_EQ(digital.Encode(200.0), double((1 << 23) - 1));
    EXPECT_EQ(tvg.Encode(100.0), 4095.0);
    EXPECT_EQ(amplifier.Encode(15.299), 4095.0);   // the amplifier's top lies just beyond its codes
}

TEST(GainCodecs, FieldsAndRoundTrip)
{
    struct Case {
        std::unique_ptr<IGainCodec> codec;
        GainCodecFields fields;
        double low, high;   // a range of stage values inside the codes
    };
    // Fields are positional: value bits, count bits, k1, k2, fraction bits, code bits.
    Case cases[] = {
        {std::make_unique<FirmwareGainCodec>(), {26, 6, 0, 0, 1, 24}, -40.0, 60.0},
        {std::make_unique<TgcGainCodec>(), {12, 6, 33.33, 2.048, 0, 12}, 1.0, 69.0},
        {std::make_unique<VmagGainCodec>(), {12, 6, 1.5, 2.048, 0, 12}, -4.6, 15.19},
    };
    for (const auto& c : cases) {
        const auto& f = c.codec->fields();
        EXPECT_EQ(f.valueBits, c.fields.valueBits);
        EXPECT_EQ(f.countBits, c.fields.countBits);
        EXPECT_EQ(f.k1, c.fields.k1);
        EXPECT_EQ(f.k2, c.fields.k2);
        EXPECT_EQ(f.fractionBits, c.fields.fractionBits);
        EXPECT_EQ(f.codeBits, c.fields.codeBits);
        for (int i = 0; i <= 20; ++i) {
            const double x = c.low + (c.high - c.low) * i / 20.0;
            EXPECT_NEAR(c.codec->Decode(c.codec->Encode(x)), x, 1e-9) << x;
        }
    }
}

} // namespace
} // namespace lmr::test
