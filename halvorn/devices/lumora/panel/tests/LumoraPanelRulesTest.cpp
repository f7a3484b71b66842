/*
 * Checks the calculations and text parsing between the panel's controls and the model. Typed
 * numbers, combo texts and stored values go in as plain arguments, and the tests compare the
 * clamped, converted or parsed result, so no panel or sonar is needed. The aperture tests share a
 * few constants for the field of view and the model limits; the other tests stand alone. Several
 * expected values sit on a boundary, and they fix the direction of rounding as well as the limit.
 */
#include "devices/lumora/panel/LumoraKorrantDefaults.h"
#include "devices/lumora/panel/LumoraPanelRules.h"

#include "application/units/Units.h"

#include <gtest/gtest.h>

namespace gui::lumora_panel {
namespace {

// The positive edge comes first. Bearings have the opposite sign to the boxes, so a start of +60
// is shown as -60.
const BearingLimits kBearings60 {60.0, -60.0};
// The first value is the lowest start and the second the highest end, both in bearings. With
// kLimitsCentre the start cannot go below 2.5 nor the end above -2.5, which keeps the edges on
// their own sides of the centre.
const ApertureLimits kLimits55 {-55.0, 55.0};
const ApertureLimits kLimitsCentre {2.5, -2.5};

TEST(LumoraPanelAperture, RangesKeepTheEdgesFiveDegreesApart)
{
    // Start 20 and end -20 appear in the boxes as -20 and 20. The start box may rise to 20 - 5 =
    // 15 and the end box may fall to -20 + 5 = -15; the outer bounds come from the field of view.
    const ApertureSpinRanges r = apertureSpinRanges(20.0, -20.0, kBearings60, kLimits55);
    EXPECT_EQ(r.start.minimum, -60.0);
    EXPECT_EQ(r.start.maximum, 15.0);
    EXPECT_EQ(r.end.minimum, -15.0);
    EXPECT_EQ(r.end.maximum, 60.0);
    // A narrow aperture: the model's own limits win over the other edge.
    const ApertureSpinRanges wide = apertureSpinRanges(60.0, -60.0, kBearings60, kLimitsCentre);
    // The five-degree rule alone would allow 60 - 5 = 55, but the start limit of 2.5, shown as
    // -2.5, is tighter.
    EXPECT_EQ(wide.start.maximum, -2.5);
    EXPECT_EQ(wide.end.minimum, 2.5);
}

TEST(LumoraPanelAperture, EditsAreClampedBeforeTheyReachTheModel)
{
    // The box value has the sign the operator sees; the other edge, the limits and the expected
    // result are bearings.
    struct Case {
        double box;
        double otherEdge;
        ApertureLimits limits;
        double expected;
    };
    // Start edge edits (the box shows the start negated); the other edge is the end.
    const Case starts[] = {
        {-30.0, -20.0, kLimits55, 30.0},
        {-90.0, -20.0, kLimits55, 60.0},    // beyond the field of view
        {30.0, -20.0, kLimits55, -15.0},    // within 5 degrees of the end edge
        {58.0, -70.0, kLimits55, -55.0},    // past the model's start limit
        {0.0, -60.0, kLimitsCentre, 2.5},   // the centre-line rule of types 41, 60, 64
    };
    // In the third row box 30 asks for a start of -30, but the end at -20 needs five degrees of
    // room, so the start becomes -15.
    for (const Case& c : starts)
        EXPECT_EQ(apertureStartFromBox(c.box, c.otherEdge, kBearings60, c.limits), c.expected) << c.box;
    // The mirror of the start rows: box -30 asks for an end of 30, and a start at 20 leaves room
    // up to 15.
    const Case ends[] = {
        {18.0, 20.0, kLimits55, -18.0},
        {90.0, 20.0, kLimits55, -60.0},
        {-30.0, 20.0, kLimits55, 15.0},
        {-58.0, 70.0, kLimits55, 55.0},
        {0.0, 60.0, kLimitsCentre, -2.5},
    };
    for (const Case& c : ends)
        EXPECT_EQ(apertureEndFromBox(c.box, c.otherEdge, kBearings60, c.limits), c.expected) << c.box;
    // The width is twice the distance from the centre, whichever edge is given: 30 gives 60 and
    // -18 gives 36.
    EXPECT_EQ(symmetricApertureWidth(apertureStartFromBox(-30.0, -20.0, kBearings60, kLimits55)), 60.0);
    EXPECT_EQ(symmetricApertureWidth(-18.0), 36.0);
}

TEST(LumoraPanelSos, SnapsToTheStepGridHalfUp)
{
    // For a step of 3.2 the grid passes through 1400 and not through 0. 1500 lies 31.25 steps
    // above it, so it snaps to 1400 + 31 * 3.2 = 1499.2.
    EXPECT_DOUBLE_EQ(snapSpeedOfSound(1500.0, 3.2), 1499.2);
    EXPECT_DOUBLE_EQ(snapSpeedOfSound(1501.0, 3.2), 1502.4);
    // Below 1400 the nearest step still counts: 1398 is 0.625 steps under, so it goes down one
    // whole step and not back up to 1400.
    EXPECT_DOUBLE_EQ(snapSpeedOfSound(1398.0, 3.2), 1396.8);
    EXPECT_DOUBLE_EQ(snapSpeedOfSound(1400.25, 0.5), 1400.5);   // exactly half a step goes up
    EXPECT_DOUBLE_EQ(snapSpeedOfSound(1500.004, 0.01), 1500.0);
    EXPECT_EQ(snapSpeedOfSound(1500.0, 0.0), 1500.0);           // no step, no snap
    EXPECT_EQ(snapSpeedOfSound(1500.0, -1.0), 1500.0);
}

TEST(LumoraPanelPulse, ManualLengthInCycles)
{
    // The first argument counts from 0, so one is added before multiplying: (2 + 1) * 10.4 = 31.2,
    // rounded to 31.
    EXPECT_EQ(manualTxPulseLength(2, 10.4, false), 31u);
    EXPECT_EQ(manualTxPulseLength(0, 10.4, false), 10u);
    EXPECT_EQ(manualTxPulseLength(3, 0.125, false), 1u);   // 0.5 rounds up
    // The flag forces 0 whatever the other two arguments are.
    EXPECT_EQ(manualTxPulseLength(2, 10.4, true), 0u);
    EXPECT_EQ(manualTxPulseLength(-5, 10.0, false), 0u);   // no negative cycles
    // 4 * 1e12 does not fit in 32 bits, so the result stops at the largest unsigned value and does
    // not wrap.
    EXPECT_EQ(manualTxPulseLength(3, 1e12, false), 4294967295u);
}

TEST(LumoraPanelTexts, FrameRatesAndDataRate)
{
    // 0 stands for no limit, and a text without digits gives the same result.
    EXPECT_EQ(maxFrameRateFromText("MAX (Unrestricted)"), 0);
    EXPECT_EQ(maxFrameRateFromText("15 fps"), 15);
    EXPECT_EQ(maxFrameRateFromText("1 fps"), 1);
    EXPECT_EQ(maxFrameRateFromText(""), 0);
    // 4.5 frames per second arrive: only the entries above it are gray.
    for (const char* entry : {"5 fps", "7 fps", "10 fps", "15 fps"})
        EXPECT_TRUE(frameRateEntryUnreachable(entry, 4.5)) << entry;
    for (const char* entry : {"1 fps", "2 fps", "3 fps"})
        EXPECT_FALSE(frameRateEntryUnreachable(entry, 4.5)) << entry;
    // The "<" needs both the flag and a non-zero last argument; the next two lines take away one
    // each. The number is cut to six significant digits.
    EXPECT_EQ(estimatedDataRateText(12.3456789, true, 5), "<12.3457");
    EXPECT_EQ(estimatedDataRateText(12.5, true, 0), "12.5");
    EXPECT_EQ(estimatedDataRateText(12.5, false, 5), "12.5");
    EXPECT_EQ(estimatedDataRateText(0.0, true, 5), "");
}

TEST(LumoraPanelTexts, OutputRateWithoutDigitsOrZeroIsNoRate)
{
    EXPECT_EQ(pkrvtrRateFromText("5 Hz"), 5u);
    EXPECT_EQ(pkrvtrRateFromText("10 Hz"), 10u);
    // No digits and a rate of 0 both give no value, whereas baudRateFromText below reports
    // unreadable text as 0.
    EXPECT_EQ(pkrvtrRateFromText("Hz"), std::nullopt);
    EXPECT_EQ(pkrvtrRateFromText(""), std::nullopt);
    EXPECT_EQ(pkrvtrRateFromText("0 Hz"), std::nullopt);
    EXPECT_EQ(baudRateFromText("115200"), 115200u);
    EXPECT_EQ(baudRateFromText("fast"), 0u);
}

TEST(LumoraPanelSerial, Rs232StopsAt921600)
{
    // The second argument matches the serial mode data, 0 for RS232 and 1 for RS485. Only the
    // former is capped.
    const SerialRate rs232 = applySerialRate(2000000, 0, 115200);
    EXPECT_FALSE(rs232.automatic);
    EXPECT_TRUE(rs232.moveToRs232Max);
    EXPECT_EQ(rs232.rate, 921600u);
    const SerialRate rs485 = applySerialRate(2000000, 1, 115200);
    EXPECT_FALSE(rs485.moveToRs232Max);
    EXPECT_EQ(rs485.rate, 2000000u);
    // A chosen rate of 0 means automatic, and the third argument is used as it is: 3000000 stays
    // uncapped even with RS232.
    const SerialRate automatic = applySerialRate(0, 0, 3000000);
    EXPECT_TRUE(automatic.automatic);
    EXPECT_FALSE(automatic.moveToRs232Max);
    EXPECT_EQ(automatic.rate, 3000000u);
}

TEST(LumoraPanelSerial, PortKinds)
{
    EXPECT_EQ(connectionPortKind("/dev/ttyUSB0 (Vellmora USB)"), 1);
    EXPECT_EQ(connectionPortKind("R140 serial"), 1);
    // JIG in the text outweighs a name that would otherwise give kind 1. Text that matches nothing
    // also gives 2.
    EXPECT_EQ(connectionPortKind("R140 JIG"), 2);
    EXPECT_EQ(connectionPortKind("Zephal Lumora link"), 1);
    EXPECT_EQ(connectionPortKind("Zephal Lumora JIG"), 2);
    EXPECT_EQ(connectionPortKind("vellmora usb"), 2);   // case-sensitive
    EXPECT_EQ(connectionPortKind("/dev/ttyS0"), 2);
}

TEST(LumoraPanelAddresses, DottedFirstOctetFirstAndSubnets)
{
    // The lowest byte is the first octet: 0xC0 is 192, and the top byte 0x0A is the final 10. The
    // subnet comparison therefore ignores the top byte.
    EXPECT_EQ(dottedAddress(0x0A0002C0u), "192.2.0.10");
    EXPECT_TRUE(sameSubnet24(0x0A0102C0u, 0x640102C0u));
    EXPECT_FALSE(sameSubnet24(0x0A0102C0u, 0x0A0202C0u));
}

TEST(LumoraPanelZone, ZoneTexts)
{
    // Zone 0 can mark a rejected text because valid zones run from 1 to 60.
    struct Case {
        const char* text;
        int zone;   // 0: invalid
        char band;
    };
    const Case cases[] = {
        {"31U", 31, 'U'}, {"31u", 31, 'U'}, {"1C1", 1, 'C'}, {"60X", 60, 'X'}, {"01C", 1, 'C'},
        {"61U", 0, 0},    {"0U", 0, 0},     {"31I", 0, 0},   {"31O", 0, 0},   {"31UV", 0, 0},
        {"U31", 0, 0},    {"U", 0, 0},      {"3", 0, 0},     {"", 0, 0},      {"31B", 0, 0},
        {"31Y", 0, 0},    {"31", 0, 0},     {"99999999999U", 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<UtmZoneText> zone = parseUtmZoneText(c.text);
        if (c.zone == 0) {
            EXPECT_FALSE(zone.has_value()) << c.text;
        } else {
            // ASSERT guards the dereferences below, but it also leaves the test, so rows after a
            // failing one are not run.
            ASSERT_TRUE(zone.has_value()) << c.text;
            EXPECT_EQ(zone->zone, c.zone) << c.text;
            EXPECT_EQ(zone->band, QChar(c.band)) << c.text;
        }
    }
}

TEST(LumoraPanelGpsOffset, ClampedInMetresWhateverTheUnit)
{
    const std::optional<GpsOffsetEdit> feet = gpsOffsetFromText("2000", units::imperial);
    ASSERT_TRUE(feet);
    // 2000 feet are about 609.6 metres. The limit of 500 applies after conversion, so it is the
    // same in both unit systems.
    EXPECT_EQ(feet->metres, 500.0);
    EXPECT_TRUE(feet->clamped);
    EXPECT_EQ(gpsOffsetText(feet->metres, units::imperial), "1640.41");
    const std::optional<GpsOffsetEdit> small = gpsOffsetFromText("100", units::imperial);
    ASSERT_TRUE(small);
    EXPECT_NEAR(small->metres, 30.48, 1e-3);
    EXPECT_FALSE(small->clamped);
    const std::optional<GpsOffsetEdit> negative = gpsOffsetFromText("-700", units::metric);
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->metres, -500.0);
    EXPECT_TRUE(negative->clamped);
    EXPECT_EQ(gpsOffsetFromText("-1.25", units::metric)->metres, -1.25);
}

TEST(LumoraPanelGpsOffset, TextThatIsNotOneNumberStoresNothing)
{
    // The result is empty and not 0, so bad text cannot be taken for a typed offset of zero.
    // Exponents, spaces and a plus sign are refused too.
    for (const char* text : {"abc", "", "1-2.3.4", "-", ".", "1.2.3", "--1", "1e3", " 12", "12-", "+5"})
        EXPECT_FALSE(gpsOffsetFromText(text, units::metric).has_value()) << text;
    EXPECT_EQ(gpsOffsetText(1.5, units::metric), "1.5");
}

TEST(LumoraPanelPosition, HemisphereDecidesTheSignOfAMagnitude)
{
    // Index 0 keeps the value and 1 makes it negative; a value that is already negative stays so
    // under both.
    EXPECT_EQ(signedCoordinate(45.0, 0), 45.0);
    EXPECT_EQ(signedCoordinate(45.0, 1), -45.0);
    EXPECT_EQ(signedCoordinate(-45.0, 0), -45.0);   // a typed sign is the user's choice
    EXPECT_EQ(signedCoordinate(-45.0, 1), -45.0);
    // Here index 0 does remove the sign, unlike signedCoordinate. An index that is neither 0 nor 1
    // leaves the value alone.
    EXPECT_EQ(coordinateForHemisphere(-45.0, 0), 45.0);
    EXPECT_EQ(coordinateForHemisphere(45.0, 1), -45.0);
    EXPECT_EQ(coordinateForHemisphere(-45.0, 1), -45.0);
    EXPECT_EQ(coordinateForHemisphere(-45.0, 2), -45.0);
}

TEST(LumoraPanelKorrant, MillimetresAreTruncated)
{
    EXPECT_EQ(millimetresFromDisplay(0.5, units::metric, units::length), 500);
    EXPECT_EQ(millimetresFromDisplay(0.0005, units::metric, units::length), 0);
    // 1.64 feet are about 499.87 mm, and the fraction is dropped, so rounding would give 500 and
    // fail here.
    EXPECT_EQ(millimetresFromDisplay(1.64, units::imperial, units::length), 499);
    EXPECT_EQ(millimetresFromDisplay(120.0, units::metric, units::length), 120000);
    EXPECT_NEAR(displayFromMillimetres(120000, units::imperial, units::length), 393.7, 0.01);
    EXPECT_EQ(displayFromMillimetres(5000, units::metric, units::length), 5.0);
    // The boxes can show the reset's maximum range in feet.
    EXPECT_LT(displayFromMillimetres(korrantResetLimits().maxRange, units::imperial, units::length),
              kKorrantLengthBoxMaximum);
}

TEST(LumoraPanelKorrant, ResetValues)
{
    // Lengths are in millimetres, so the maximum range of 120000 is 120 metres;
    // minFramesForValidTarget is a plain count.
    const KorrantLimits l = korrantResetLimits();
    EXPECT_EQ(l.minTargetWidth, 500);
    EXPECT_EQ(l.maxTargetWidth, 2000);
    EXPECT_EQ(l.minTargetHeight, 500);
    EXPECT_EQ(l.maxTargetHeight, 2000);
    EXPECT_EQ(l.minRange, 0);
    EXPECT_EQ(l.maxRange, 120000);
    EXPECT_EQ(l.alertDistance, 5000);
    EXPECT_EQ(l.minFramesForValidTarget, 10);
    EXPECT_EQ(l.tidalFlowX, 0);
    EXPECT_EQ(l.tidalFlowY, 0);
    const KorrantColours c = korrantResetColours();
    EXPECT_EQ(c.probable, QColor(255, 0, 0));
    EXPECT_EQ(c.potential, QColor(255, 255, 0));
    EXPECT_EQ(c.possible, QColor(0, 255, 0));
    EXPECT_EQ(c.small, QColor(102, 102, 255));
    EXPECT_EQ(c.large, QColor(153, 51, 255));
    EXPECT_EQ(c.tidal, QColor(153, 153, 0));
}

} // namespace
} // namespace gui::lumora_panel
