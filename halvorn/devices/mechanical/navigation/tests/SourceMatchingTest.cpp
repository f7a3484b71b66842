// Heading and position sources, relabelled devices and the hand controller's keys.
#include "devices/mechanical/navigation/SourceMatching.h"

#include <gtest/gtest.h>

using namespace mechsonar;

TEST(SourceMatching, CompassRecordsMatchTheHeadingSourceByTheirFirst16Characters)
{
    struct Case {
        const char* headingSource;
        const char* recordSource;
        bool matches;
    };
    // "KA200/500 + AHRS" is exactly 16 characters long, so the " - Mast" behind it is cut off
    // before the comparison. "Compass - Bridge" and "Compass - Stern" already differ at the
    // eleventh character.
    const Case cases[] = {
        {"KA200/500 + AHRS", "", true},
        {"KA200/500 + AHRS - Mast", "", true},
        {"Compass", "", true},
        {"Gyro", "", false},
        {"Compass - Bridge 1", "Compass - Bridge 2", true},   // the same first 16 characters
        {"Compass - Bridge", "Compass - Stern", false},
        {"None", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compassRecordMatches(c.headingSource, c.recordSource), c.matches)
            << c.headingSource << " / " << c.recordSource;
    EXPECT_EQ(gpsRecordName(""), "GPS");
    EXPECT_EQ(gpsRecordName("GPS - Bow"), "GPS - Bow");
}

TEST(SourceMatching, SourcesFollowARelabelledDevice)
{
    struct Case {
        const char* source;
        const char* label;
        const char* oldLabel;
        const char* follows;   // null: unchanged
    };
    // The rows cover a source named by the old suffix, by an old label without a dash, and by a
    // whole old label with one. The last two must leave the source alone: a foreign name, and no
    // old label at all.
    const Case cases[] = {
        {"A", "prefix-B", "prefix-A", "B"},
        {"Bow", "Stern", "Bow", "Stern"},
        {"prefix - A", "GPS - B", "prefix - A", "B"},
        {"Other", "prefix-B", "prefix-A", nullptr},
        {"A", "prefix-B", "", nullptr},
    };
    for (const Case& c : cases) {
        const auto result = followRelabel(c.source, c.label, c.oldLabel);
        // A fatal check, so that a wrong presence ends the test here; the value is then read only
        // if there is one.
        ASSERT_EQ(result.has_value(), c.follows != nullptr) << c.source;
        if (result) {
            EXPECT_EQ(*result, c.follows);
        }
    }
    EXPECT_EQ(labelSuffix("GPS -  Bow "), "Bow");
    EXPECT_EQ(labelSuffix("GPS"), "");
}

TEST(RemoteControl, TheFirstButtonInTheControllersOrderDecides)
{
    // 0x81, 0x60 and 0x05 hold two bits each and show that the order decides, not the bit's size:
    // 0x40 wins over 0x20, but 0x01 over 0x04.
    const std::pair<std::uint16_t, int> cases[] = {{0x81, 59}, {0x40, 58}, {0x60, 58}, {0x20, 60}, {0x10, 61},
                                                   {0x08, 62}, {0x02, 63}, {0x01, 64}, {0x04, 65}, {0x05, 64}};
    for (const auto& [buttons, key] : cases) {
        const auto found = buttonKey(buttons);
        // Must be fatal, since the result is dereferenced next.
        ASSERT_TRUE(found) << std::hex << buttons;
        EXPECT_EQ(*found, key) << std::hex << buttons;
    }
    EXPECT_FALSE(buttonKey(0x101)) << "0x100 stops the search";
    EXPECT_FALSE(buttonKey(0));
    EXPECT_EQ(buttonKey(0x180), 59) << "buttons before 0x100 in the order still count";
}

TEST(RemoteControl, KnobsAnnounceStepsInKnobOrder)
{
    struct Case {
        std::array<std::int16_t, 5> knobs;
        std::vector<RemoteKey> keys;
    };
    // The third row turns knob 1 alone and expects no key. The last one turns four knobs at once
    // and pins both the order of the keys and which values lose their sign.
    const Case cases[] = {
        {{-3, 0, 0, 0, 0}, {{53, 3}}},
        {{2, 0, 0, 0, 0}, {{52, 2}}},
        {{0, 5, 0, 0, 0}, {}},
        {{0, 0, 4, 0, 0}, {{50, 4}}},
        {{0, 0, -1, 0, 0}, {{51, 1}}},
        {{0, 0, 0, -7, 9}, {{57, -7}, {56, 9}}},
        {{1, 0, -2, 3, -4}, {{52, 1}, {51, 2}, {57, 3}, {56, -4}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(knobKeys(c.knobs), c.keys);
}

TEST(RemoteControl, TheDynamicRangeKnobMovesTheUpperLimitByOne)
{
    // Only the knob's direction counts: -2 and 3 each move the limit by one.
    EXPECT_EQ(dynamicRangeStep(40, 200, -2), (std::array<unsigned, 2>{40, 199}));
    EXPECT_EQ(dynamicRangeStep(40, 200, 3), (std::array<unsigned, 2>{40, 201}));
    EXPECT_EQ(dynamicRangeStep(40, 0, -1), (std::array<unsigned, 2>{40, 0}));
}
