// The texts of the status line for each kind of view property, in both unit
// systems, and the clock's refresh just after each whole second.
#include "views/StatusLineFormat.h"

#include "application/units/Units.h"

#include <gtest/gtest.h>

namespace mainwindow {
namespace statusline {
namespace {

TEST(StatusLineFormat, CoordinatesUnderTheCursor)
{
    struct Case {
        const char* what;
        QVector3D value;
        int system;
        QString expected;
    };
    // Only the value itself decides whether there is any text: a z of 0.004 rounds to 0.00 and
    // still gives a full line, while the zero vector gives an empty one. In feet the number is
    // converted before it is rounded, so 1 becomes 3.28.
    const Case cases[] = {
        {"the cursor left the view", {0, 0, 0}, units::metric, ""},
        {"near zero, nine places and the suffix", {0, 0, 0.004f}, units::metric,
         "X:      0.00m Y:      0.00m Z:      0.00m"},
        {"negative and wide", {-12.345f, 1234.5f, 3}, units::metric, "X:    -12.35m Y:   1234.50m Z:      3.00m"},
        {"feet", {1, 0, 0}, units::imperial, "X:      3.28ft Y:      0.00ft Z:      0.00ft"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(viewCoordinateText(c.value, c.system), c.expected) << c.what;
}

TEST(StatusLineFormat, GeographicPositions)
{
    struct Case {
        const char* what;
        QVector3D value;
        int system;
        QString expected;
    };
    // Degrees have five decimals, metres two in a wider column. In the third case only x is beyond
    // the range of degrees, yet y is printed as metres too, so one choice holds for the pair.
    // Units of length touch z alone: in the last case 1 and 2 stay as they are and the depth of 1
    // becomes 3.28ft.
    const Case cases[] = {
        {"999 is still degrees", {999, 52.5f, 10}, units::metric, "X:    999.00000E Y:     52.50000N Z:   10.00m"},
        {"999.5 is metres", {999.5f, 5000, 0}, units::metric, "X:           999.50E Y:          5000.00N Z:    0.00m"},
        {"below -999 is metres", {-1000, -2, 0}, units::metric, "X:         -1000.00E Y:            -2.00N Z:    0.00m"},
        {"the length in feet", {1, 2, 1}, units::imperial, "X:      1.00000E Y:      2.00000N Z:    3.28ft"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(geoPositionText(c.value, c.system), c.expected) << c.what;
}

TEST(StatusLineFormat, PresetTextsAreRightJustifiedToTwelve)
{
    // Twelve places, one blank and twelve places make the 25. An empty second text still fills its
    // column, which gives the 13 blanks after the longer text below.
    const QString text = presetCoordinateText("12.5", "abc");
    EXPECT_EQ(text.size(), 25);
    EXPECT_EQ(text, "        12.5          abc");
    EXPECT_EQ(presetCoordinateText("a much longer text", ""), "a much longer text             ")
        << "longer texts stay whole";
}

TEST(StatusLineFormat, ClockTextAndItsNextRefresh)
{
    const QDateTime noonAndAQuarter(QDate(2024, 3, 4), QTime(12, 0, 0, 250));
    EXPECT_EQ(dateTimeText(noonAndAQuarter), "Mon 04/03/2024 12:00:00");
    // 250 ms into the second leave 1000 - 250 = 750. On the whole second the answer is 1000 and
    // not 0, so a timer set with it doesn't fire again at once; an invalid time also gives 1000.
    EXPECT_EQ(msecsToNextSecond(noonAndAQuarter), 750);
    EXPECT_EQ(msecsToNextSecond(QDateTime(QDate(2024, 3, 4), QTime(12, 0, 0, 0))), 1000);
    EXPECT_EQ(dateTimeText(QDateTime()), "");
    EXPECT_EQ(msecsToNextSecond(QDateTime()), 1000);
}

TEST(StatusLineFormat, TheLineJoinsItsPartsWithFourBlanks)
{
    EXPECT_EQ(statusLine("info", "X", "now"), "info    X    now");
    // Empty parts keep their separators, so three of them leave two times four blanks. Lost pings
    // differ: when that text is empty its separator goes too.
    EXPECT_EQ(statusLine("", "", ""), "        ");
    // The sonars' lost pings lead the line when there are any.
    EXPECT_EQ(statusLine("", "info", "X", "now"), "info    X    now");
    EXPECT_EQ(statusLine("S pings lost: 2", "info", "X", "now"), "S pings lost: 2    info    X    now");
    EXPECT_EQ(pingsLostText("Lumora 801", 0), "Lumora 801 pings lost: 0");
    EXPECT_EQ(pingsLostText("Lumora 801", 4294967295u), "Lumora 801 pings lost: 4294967295");
    // Were the name put into a pattern before the count, its own %1 would be the next place to
    // fill and the 7 would end up inside the name.
    EXPECT_EQ(pingsLostText("Lumora %1", 7), "Lumora %1 pings lost: 7") << "a name is never a pattern";
}

} // namespace
} // namespace statusline
} // namespace mainwindow
