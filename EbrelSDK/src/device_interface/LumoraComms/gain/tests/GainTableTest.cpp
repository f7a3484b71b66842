// Run-length encoding of gain curves and the packed table layout.
#include "PackedTableReader.h"
#include "gain/GainTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace lmr::test {
namespace {

// Encodes sampled curves into run tables and checks them by playing the packed form back. An entry
// holds a step and a count: the step is added to the running code once per sample for count
// samples, and a zero entry ends the table. EncodeGainCurve returns the tolerance it ended with,
// starting from this value and doubling it while the curve needs too many entries, so the accuracy
// checks take their bound from the returned value. The last tests fix the bit layout of the packed
// words.
constexpr double FirstTolerance = 1.0 / 32.0;

// Stage value the table gives at each sample.
std::vector<double> Decoded(const GainTable& table, const IGainCodec& codec, size_t count)
{
    // Going through the packed bytes puts the word layout under test together with the encoder.
    PackedGainTable packed;
    PackGainTable(table, packed);
    std::vector<double> values;
    for (int64_t code : RunTable(UnpackEntries(packed), count))
        values.push_back(codec.Decode(static_cast<double>(code)));
    return values;
}

void ExpectWellFormed(const GainTable& table)
{
    ASSERT_GE(table.size, 1u);
    ASSERT_LE(table.size, GainTable::Capacity - 1);   // room for the end entry was kept
    EXPECT_EQ(table.entries[table.size - 1].value, 0);
    EXPECT_EQ(table.entries[table.size - 1].count, 0);
    // Written as i + 1 < size so that the end entry, whose count is 0, is left out and the
    // unsigned arithmetic cannot wrap.
    for (uint32_t i = 0; i + 1 < table.size; ++i) {
        EXPECT_GE(table.entries[i].count, 1) << i;
        EXPECT_LE(table.entries[i].count, GainTable::MaxCount) << i;
        EXPECT_GE(table.entries[i].value, 0) << i;
    }
}

struct CurveCase {
    const char* name;
    std::shared_ptr<IGainCodec> codec;
    std::vector<double> curve;
};

// Takes a plain function pointer, so the lambdas passed in must not capture anything.
std::vector<double> Curve(size_t n, double (*f)(double))
{
    std::vector<double> y(n);
    for (size_t j = 0; j < n; ++j)
        y[j] = f(static_cast<double>(j));
    return y;
}

TEST(GainTableEncoding, SmoothCurvesRoundTripWithinTheFirstTolerance)
{
    // Each curve ends flat at a cap: the ramp reaches 47.7 near sample 10764, the digital rise
    // reaches 0 at sample 4000, and the last amplifier step would be -4.6 + 21 = 16.4 but is held
    // at 15.
    const CurveCase cases[] = {
        {"tvg log ramp", std::make_shared<TgcGainCodec>(),
         Curve(18000, [](double j) { return std::min(47.7, 1.0 + 20.0 * std::log10(1.0 + j / 50.0)); })},
        {"digital rise", std::make_shared<FirmwareGainCodec>(),
         Curve(9000, [](double j) { return std::min(0.0, -40.0 + j / 100.0); })},
        {"amplifier steps", std::make_shared<VmagGainCodec>(),
         Curve(5000, [](double j) { return std::min(15.0, -4.6 + std::floor(j / 700.0) * 3.0); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GainTable table;
        const double tolerance = EncodeGainCurve(c.curve.data(), c.curve.size(), *c.codec, table);
        EXPECT_EQ(tolerance, FirstTolerance);
        ExpectWellFormed(table);
        const auto values = Decoded(table, *c.codec, c.curve.size());
        for (size_t j = 0; j < c.curve.size(); ++j)
            ASSERT_NEAR(values[j], c.curve[j], EncodingBound(*c.codec, c.curve[j], tolerance)) << j;
    }
}

TEST(GainTableEncoding, LongRunsAreSplitInto63SamplePieces)
{
    // Flat for 200 samples, then one jump, then flat again.
    std::vector<double> y(260, 10.0);
    for (size_t j = 200; j < y.size(); ++j)
        y[j] = 20.0;
    const TgcGainCodec codec;
    GainTable table;
    EncodeGainCurve(y.data(), y.size(), codec, table);
    ExpectWellFormed(table);
    int32_t flatSamples = 0;
    // Entry 0 sets the starting code for sample 0, so counting begins at entry 1 and stops at the
    // first nonzero step, which is the jump. The 199 samples need at least four entries, for
    // example 63 + 63 + 63 + 10.
    for (uint32_t i = 1; i < table.size && table.entries[i].value == 0; ++i)
        flatSamples += table.entries[i].count;
    EXPECT_EQ(flatSamples, 199);   // after the first sample, up to the jump
    const auto values = Decoded(table, codec, y.size());
    for (size_t j = 0; j < y.size(); ++j)
        ASSERT_NEAR(values[j], y[j], EncodingBound(codec, y[j], FirstTolerance)) << j;
}

// A rising curve that randomly stays or climbs three codes per sample: at the
// first tolerance (about two codes) nearly every other sample starts a run.
std::vector<double> Jagged(const IGainCodec& codec, size_t n)
{
    std::vector<double> y(n);
    // The fixed seed gives the same curve on every run, so the tolerances expected below are
    // repeatable.
    uint32_t seed = 12345;
    double code = 10;
    for (size_t j = 0; j < n; ++j) {
        seed = seed * 1103515245u + 12345u;
        // Uses bit 16 because the low bits of this kind of generator repeat after very few steps.
        code += ((seed >> 16) & 1) * 3;
        // The half code puts the value midway between two codes, and the cap at 4000 keeps the
        // curve clear of the top code 4095.
        y[j] = codec.Decode(std::min(code, 4000.0) + 0.5);
    }
    return y;
}

TEST(GainTableEncoding, ToleranceDoublesUntilTheCurveFits)
{
    const TgcGainCodec codec;
    GainTable table;
    // With 400 samples even one entry per sample fits in the table, so no doubling can be needed.
    const auto shortCurve = Jagged(codec, 400);
    EXPECT_EQ(EncodeGainCurve(shortCurve.data(), shortCurve.size(), codec, table), FirstTolerance);

    const auto curve = Jagged(codec, 2600);
    const double tolerance = EncodeGainCurve(curve.data(), curve.size(), codec, table);
    EXPECT_GT(tolerance, FirstTolerance);
    // 0.25 is three doublings of 1/32: 1/16, 1/8, 1/4.
    EXPECT_LE(tolerance, 0.25);   // a few doublings suffice
    ExpectWellFormed(table);
    const auto values = Decoded(table, codec, curve.size());
    for (size_t j = 0; j < curve.size(); ++j)
        ASSERT_NEAR(values[j], curve[j], EncodingBound(codec, curve[j], tolerance)) << j;
}

TEST(GainTableEncoding, ACurveLongerThanATableCanDescribeStillEnds)
{
    // A flat stretch longer than 1022 entries of 63 samples, then a rise.
    const TgcGainCodec codec;
    // The flat part is 69286 samples, which takes about 1100 entries at 63 samples each. A wider
    // tolerance cannot shorten that, so the encoder has to give up doubling at some point and
    // still leave a properly ended table. Accuracy is not checked for this reason.
    std::vector<double> y(1022 * 63 + 5000, 3.0);
    for (size_t j = y.size() - 100; j < y.size(); ++j)
        y[j] = 40.0;
    GainTable table;
    const double tolerance = EncodeGainCurve(y.data(), y.size(), codec, table);
    EXPECT_GT(tolerance, 1.0 / 32.0);
    ExpectWellFormed(table);
}

TEST(GainTableEncoding, AFreshStepNearTheTopIsNotPulledToIt)
{
    // Two big jumps close to the top code: after each, the old step predicts
    // past the top, but the curve itself stays below it.
    const VmagGainCodec codec;
    // In codes the second jump goes from about 2250 to 3179, a step of 928. The same step once
    // more would land near 4107, past the top code 4095, although the curve stays at 3179.
    std::vector<double> y(300, 0.0);
    for (size_t j = 100; j < y.size(); ++j)
        y[j] = j < 200 ? 10.0 : 13.0;
    GainTable table;
    const double tolerance = EncodeGainCurve(y.data(), y.size(), codec, table);
    const auto values = Decoded(table, codec, y.size());
    for (size_t j = 0; j < y.size(); ++j)
        ASSERT_NEAR(values[j], y[j], EncodingBound(codec, y[j], tolerance)) << j;
}

TEST(GainTableEncoding, CodesStopAtTheCodeLimit)
{
    const TgcGainCodec codec;
    std::vector<double> y(600);
    for (size_t j = 0; j < y.size(); ++j)
        y[j] = 1.0 + j * 0.2;   // passes the top (69.26) at sample 341
    GainTable table;
    EncodeGainCurve(y.data(), y.size(), codec, table);
    ExpectWellFormed(table);
    PackedGainTable packed;
    PackGainTable(table, packed);
    const auto codes = RunTable(UnpackEntries(packed), y.size());
    for (size_t j = 0; j < y.size(); ++j)
        ASSERT_LE(codes[j], 4095) << j;
    // The curve goes on to 120.8 in its last sample, so the table must have reached the top code
    // and stayed there.
    EXPECT_EQ(codes.back(), 4095);
}

TEST(GainTablePacking, WordLayout)
{
    // A word is the value shifted left by six bits plus the count, stored low byte first: 5 * 64 +
    // 3 = 323 = 0x143 gives 43 01 00 00.
    GainTable table;
    table.entries[0] = {5, 3};
    table.entries[1] = {(1 << 26) - 1, 63};
    table.entries[2] = {1, 64};   // only the low six bits of a count are kept
    table.entries[3] = {0, 0};
    table.size = 4;
    PackedGainTable packed;
    // The nonzero fill shows whether packing clears the words behind the last entry or leaves old
    // bytes there.
    packed.fill(0xAA);
    PackGainTable(table, packed);
    const uint8_t expected[] = {0x43, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x40, 0x00, 0x00, 0x00};
    for (size_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(packed[i], expected[i]) << i;
    for (size_t i = sizeof expected; i < packed.size(); ++i)
        ASSERT_EQ(packed[i], 0) << i;
}

TEST(GainTablePacking, SingleRunTable)
{
    GainTable table;
    SetSingleRunTable(table, 1024);
    PackedGainTable packed;
    PackGainTable(table, packed);
    const auto entries = UnpackEntries(packed);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].value, 1024);
    EXPECT_EQ(entries[0].count, 1);
    // The run covers one sample, yet the code still holds 100 samples in, because nothing is added
    // after the end entry.
    EXPECT_EQ(RunTable(entries, 100).back(), 1024);
}

} // namespace
} // namespace lmr::test
