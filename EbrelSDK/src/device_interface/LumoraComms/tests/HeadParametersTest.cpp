/*
 * Checks LmrHeadParameters, the record of derived values that configure fills from a head type
 * number. A parameterised test compares the whole record with one hand-worked row per type, and
 * the single tests then cover what the rows cannot: the setters for clock mode, low frequency and
 * decimation, the refusal of unknown types and the aperture of each row. Each test builds its own
 * record, so state carries over only between calls within a test, and there the order of the calls
 * matters.
 */
#include "head/LmrHeadParameters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lmr {
namespace {

// One row of expected values. In the rows below the sample rate is an eighth of the carrier, for
// example 723379.6296 / 8 = 90422.4537, so a change to one of the two normally needs the other
// changed as well.
struct HeadCase {
    int type;
    int beams;
    int channels;
    double carrier;
    double sampleRate;
    float pitch;
    int aperture;
    // Among the rows with no flash sets, zones shrink as beams grow: 256 beams go with 170 zones
    // and 512 beams with 85, and both products are 43520.
    int zones;
    // Where this is not zero it fixes the speed of sound range, in steps of 32 tenths: 60 sets
    // give 14000 + 59 * 32 = 15888, and 56 sets give 14064 + 55 * 32 = 15824. Rows with 0 sets
    // expect the same range as 60 sets.
    int flashSets;
    int firstSosTenths;
    int lastSosTenths;
};

class LmrHeadParametersByType : public ::testing::TestWithParam<HeadCase> {};

TEST_P(LmrHeadParametersByType, ConfigureFillsTheRecord)
{
    const HeadCase c = GetParam();
    LmrHeadParameters head;
    // A refused type leaves nothing worth comparing, so the test ends here in that case.
    ASSERT_EQ(head.configure(c.type), 1);
    EXPECT_EQ(head.headType(), c.type);
    EXPECT_EQ(head.beams(), c.beams);
    EXPECT_EQ(head.channels(), c.channels);
    EXPECT_NEAR(head.carrier(), c.carrier, 0.01);
    EXPECT_NEAR(head.sampleRate(), c.sampleRate, 0.01);
    EXPECT_FLOAT_EQ(head.elementPitch(), c.pitch);
    EXPECT_EQ(head.apertureDegrees(), c.aperture);
    EXPECT_EQ(head.zoneCount(), c.zones);
    EXPECT_EQ(head.flashSets(), c.flashSets);
    EXPECT_EQ(head.firstSpeedOfSoundTenths(), c.firstSosTenths);
    EXPECT_EQ(head.lastSpeedOfSoundTenths(), c.lastSosTenths);
    // Ties the two values together through a nominal speed of sound of 1500, so a wavelength left
    // over from another carrier would show.
    EXPECT_NEAR(head.wavelength() * head.carrier(), 1500.0, 1e-3);
}

// Carrier and sample rate from the clock table; zones, sets and the speed
// of sound range from the memory rules worked out by hand.
INSTANTIATE_TEST_SUITE_P(
    EveryHeadType, LmrHeadParametersByType,
    ::testing::Values(
        HeadCase{0, 256, 96, 723379.6296, 90422.4537, 0.0011f, 120, 21, 60, 14000, 15888},
        HeadCase{1, 256, 96, 723379.6296, 90422.4537, 0.0011f, 120, 21, 60, 14000, 15888},
        HeadCase{2, 256, 96, 620039.6825, 77504.9603, 0.0012f, 130, 21, 56, 14064, 15824},
        HeadCase{3, 256, 96, 620039.6825, 77504.9603, 0.0012f, 130, 21, 56, 14064, 15824},
        HeadCase{5, 256, 96, 620039.6825, 77504.9603, 0.0012f, 130, 21, 56, 14064, 15824},
        HeadCase{6, 256, 96, 620039.6825, 77504.9603, 0.0012f, 130, 21, 56, 14064, 15824},
        HeadCase{4, 256, 96, 723379.6296, 90422.4537, 0.0011f, 120, 21, 56, 14064, 15824},
        HeadCase{7, 256, 96, 723379.6296, 90422.4537, 0.0011f, 120, 21, 56, 14064, 15824},
        HeadCase{208, 256, 96, 723379.6296, 90422.4537, 0.0011f, 130, 21, 56, 14064, 15824},
        HeadCase{28, 256, 96, 723379.6296, 90422.4537, 0.0011f, 130, 170, 0, 14000, 15888},
        HeadCase{29, 512, 96, 723379.6296, 90422.4537, 0.0011f, 120, 85, 0, 14000, 15888},
        HeadCase{40, 512, 96, 723379.6296, 90422.4537, 0.0011f, 120, 85, 0, 14000, 15888},
        HeadCase{41, 512, 96, 723379.6296, 90422.4537, 0.0011f, 120, 85, 0, 14000, 15888},
        HeadCase{30, 256, 96, 723379.6296, 90422.4537, 0.0011f, 120, 170, 0, 14000, 15888},
        HeadCase{33, 256, 96, 723379.6296, 90422.4537, 0.0011f, 120, 170, 0, 14000, 15888},
        HeadCase{38, 256, 96, 723379.6296, 90422.4537, 0.0011f, 120, 170, 0, 14000, 15888},
        HeadCase{37, 256, 96, 620039.6825, 77504.9603, 0.0011f, 120, 170, 0, 14000, 15888},
        HeadCase{31, 128, 32, 726744.1788, 90843.0223, 0.0014f, 90, 21, 60, 14000, 15888},
        HeadCase{32, 128, 32, 726744.1788, 90843.0223, 0.0014f, 90, 21, 60, 14000, 15888},
        HeadCase{39, 128, 32, 726744.1788, 90843.0223, 0.0014f, 90, 21, 60, 14000, 15888},
        HeadCase{49, 128, 32, 726744.1788, 90843.0223, 0.0014f, 90, 21, 60, 14000, 15888}),
    [](const auto& info) { return "type" + std::to_string(info.param.type); });

// The flash area is laid out in fixed strides. An image of 2064768 bytes fits in one stride of
// 2097152, and the 56 sets of type 3, starting at 16 MiB and 2 MiB apart, end at 128 MiB.
TEST(LmrHeadParameters, LegacyMemoryLayout)
{
    LmrHeadParameters head;
    ASSERT_EQ(head.configure(3), 1);
    EXPECT_EQ(head.imageLength(), 2064768);
    EXPECT_EQ(head.flashBase(), 16 * 1024 * 1024);
    EXPECT_EQ(head.flashStride(), 2 * 1024 * 1024);
    EXPECT_EQ(head.coefficientMemoryBytes(), 8 * 1024 * 1024);
    EXPECT_DOUBLE_EQ(head.firstSpeedOfSound(), 1406.4);
    EXPECT_NEAR(head.lastSpeedOfSound(), 1582.4, 1e-9);
    // Four wavelengths, which is also the speed of sound over twice the sample rate, because the
    // sample rate is an eighth of the carrier.
    EXPECT_NEAR(head.rangeResolution(), 32 * head.wavelength() / 8, 1e-12);
}

TEST(LmrHeadParameters, SerialHeadsSetWavelengthDirectly)
{
    LmrHeadParameters head;
    head.configure(31);
    EXPECT_DOUBLE_EQ(head.wavelength(), 0.00206400002064);
    EXPECT_DOUBLE_EQ(head.rangeResolution(), 0.00825600008256);
    EXPECT_NEAR(head.adcRate(), 11627906.860465117, 1e-6);
    EXPECT_EQ(head.decimation(), 128);
}

// The record is filled for type 29 first, so a refused call that cleared or half overwrote it
// would be noticed. Refusal is the return value 0, for a gap in the numbering as well as for a
// negative type.
TEST(LmrHeadParameters, UnknownTypeLeavesTheRecordAlone)
{
    LmrHeadParameters head;
    head.configure(29);
    EXPECT_EQ(head.configure(27), 0);
    EXPECT_EQ(head.configure(-1), 0);
    EXPECT_EQ(head.headType(), 29);
    EXPECT_EQ(head.beams(), 512);
}

TEST(LmrHeadParameters, Type28FollowsClockModeAndLowFrequency)
{
    LmrHeadParameters head;
    head.configure(28);
    EXPECT_NEAR(head.carrier(), 723379.63, 0.01);
    EXPECT_NEAR(head.sampleRate(), 90422.45, 0.01);
    head.setLowFrequency(true);
    EXPECT_NEAR(head.carrier(), 434027.78, 0.01);
    // The rate is read only after the frequency is chosen again, so this does not show whether
    // setting the mode alone recalculates it.
    head.setClockMode(2);
    head.setLowFrequency(false);
    // The divisor follows the frequency: 101273148.15 / 35 is about 2893518.5 for the high one,
    // and / 58 is about 1746088.8 for the low one.
    EXPECT_NEAR(head.adcRate(), 0.8101851851851852 * 1.25e8 / 35, 1e-6);
    head.setLowFrequency(true);
    EXPECT_NEAR(head.adcRate(), 0.8101851851851852 * 1.25e8 / 58, 1e-6);
    EXPECT_EQ(head.apertureDegrees(), 130);
}

// Here the mode is set before configure, which must keep it and use it rather than fall back to
// the default mode.
TEST(LmrHeadParameters, Type28InClockMode2ConfiguresTheFastClock)
{
    LmrHeadParameters head;
    head.setClockMode(2);
    head.configure(28);
    EXPECT_NEAR(head.adcRate(), 0.8101851851851852 * 1.25e8 / 35, 1e-6);
}

// These types start out on the low frequency: the 723379.6 expected for it is the carrier the
// table gives straight after configure. Type 28 is the other way round, its configured carrier
// being the high one.
TEST(LmrHeadParameters, DualFrequencyCarriers)
{
    for (int type : {29, 40, 41}) {
        LmrHeadParameters head;
        head.configure(type);
        head.setLowFrequency(false);
        EXPECT_NEAR(head.carrier(), 1205632.7, 0.1) << type;
        head.setLowFrequency(true);
        EXPECT_NEAR(head.carrier(), 723379.6, 0.1) << type;
    }
}

// Both values change together, and low frequency gives the 128 beams and 90 degrees that configure
// sets.
TEST(LmrHeadParameters, Type49LowFrequencySelectsBeamsAndAperture)
{
    LmrHeadParameters head;
    head.configure(49);
    head.setLowFrequency(false);
    EXPECT_EQ(head.beams(), 80);
    EXPECT_EQ(head.apertureDegrees(), 40);
    head.setLowFrequency(true);
    EXPECT_EQ(head.beams(), 128);
    EXPECT_EQ(head.apertureDegrees(), 90);
}

TEST(LmrHeadParameters, LowFrequencyIgnoredForOtherTypes)
{
    LmrHeadParameters head;
    head.configure(3);
    const double carrier = head.carrier();
    head.setLowFrequency(true);
    EXPECT_DOUBLE_EQ(head.carrier(), carrier);
}

// The result depends on the head type, the row and the frequency: row 2 gives 65 for type 29 but
// 40 for type 49.
TEST(LmrHeadParameters, AperturePerRow)
{
    LmrHeadParameters head;
    head.configure(29);
    EXPECT_EQ(head.apertureForRow(0, false), 120);
    EXPECT_EQ(head.apertureForRow(1, false), 60);
    EXPECT_EQ(head.apertureForRow(2, false), 65);
    EXPECT_EQ(head.apertureForRow(3, false), 60);
    // A row without a value of its own returns what the last call left, the 60 of row 3 and not
    // the 120 of configure, so the calls depend on their order.
    EXPECT_EQ(head.apertureForRow(4, false), 60);   // unchanged
    head.configure(49);
    EXPECT_EQ(head.apertureForRow(0, true), 90);
    EXPECT_EQ(head.apertureForRow(0, false), 80);
    EXPECT_EQ(head.apertureForRow(2, false), 40);
}

TEST(LmrHeadParameters, DecimationOnlyForNewerAndSerialHeads)
{
    LmrHeadParameters head;
    head.configure(30);
    head.setDecimation(16);
    EXPECT_EQ(head.decimation(), 16);
    EXPECT_NEAR(head.sampleRate(), head.adcRate() / 16, 1e-9);
    // The sample rate is the converter rate divided by this value, so zero is ignored and 16
    // stays.
    head.setDecimation(0);
    EXPECT_EQ(head.decimation(), 16);
    // Configuring again replaces the 16 with the type's own 32, and type 3 then ignores the
    // setter.
    head.configure(3);
    head.setDecimation(16);
    EXPECT_EQ(head.decimation(), 32);
}

} // namespace
} // namespace lmr
