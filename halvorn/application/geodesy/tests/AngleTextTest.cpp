/*
 * Pins the coordinate texts and the sign rules of the conversions with literal expected values.
 * Tables drive formatAngle and formatLatLong through the three forms, and the last test takes
 * degrees, minutes and seconds both ways.
 */
#include "application/geodesy/AngleText.h"

#include <gtest/gtest.h>

namespace {

using namespace app;

// A QString rather than a literal, so that "12" + deg joins text.
const QString deg(QChar(0x00B0));

struct AngleCase {
    double value;
    int form;
    QString text;
};

TEST(AngleText, FormatsOneCoordinateInEachForm)
{
    // 12.5125 works out as 0.5125 * 60 = 30.75 minutes, then 0.75 * 60 = 45 seconds.
    const std::vector<AngleCase> cases{
        {12.5, 0, "12.500000"},           {12.5, 1, "12" + deg + "30.0000"},
        {-12.5, 1, "-12" + deg + "30.0000"}, {12.5125, 2, "12" + deg + "30'45.000\""},
        {-0.25, 0, "-0.250000"},          {7.0, 2, "7" + deg + "0'0.000\""},
        // Within a degree south or west the whole degrees are 0: the sign is still shown.
        {-0.5, 1, "-0" + deg + "30.0000"}, {-0.5125, 2, "-0" + deg + "30'45.000\""}};
    for (const auto& c : cases) {
        QString text;
        formatAngle(text, c.value, c.form);
        EXPECT_EQ(text, c.text) << c.value << " form " << c.form;
    }
    // Starts non-empty so that a text cleared by the unknown form 3 would show.
    QString untouched = "keep";
    formatAngle(untouched, 1.0, 3);
    EXPECT_EQ(untouched, "keep");
}

TEST(AngleText, FormatsPositionsWithDirectionLetters)
{
    struct Case {
        CLatLong position;
        int form;
        QString lat;
        QString lon;
    };
    // The sign appears only as a letter, even where the whole degrees are 0, as with -0.75. Zero
    // itself takes N and E.
    const std::vector<Case> cases{
        {{-33.5, 151.25, 0}, 0, "33.500000S", "151.250000E"},
        {{12.5, -0.75, 0}, 1, "12" + deg + "30.0000'N", "0" + deg + "45.0000'W"},
        {{0.0, 0.0, 0}, 2, "0" + deg + "0'0.000\"N", "0" + deg + "0'0.000\"E"},
        {{-12.5125, 100.0, 0}, 2, "12" + deg + "30'45.000\"S", "100" + deg + "0'0.000\"E"}};
    for (const auto& c : cases) {
        QString lat;
        QString lon;
        formatLatLong(lat, lon, c.position, c.form);
        EXPECT_EQ(lat, c.lat);
        EXPECT_EQ(lon, c.lon);
    }
}

TEST(AngleText, DegreeConversionsTakeTheSignFromTheDegrees)
{
    EXPECT_DOUBLE_EQ(degMinToDegrees(12, 30), 12.5);
    EXPECT_DOUBLE_EQ(degMinToDegrees(-12, 30), -12.5);
    // Zero degrees counts as positive.
    EXPECT_DOUBLE_EQ(degMinToDegrees(0, 30), 0.5);
    EXPECT_DOUBLE_EQ(degMinSecToDegrees(12, 30, 45), 12.5125);
    EXPECT_DOUBLE_EQ(degMinSecToDegrees(-12, 30, 45), -12.5125);
    int d = 0;
    int m = 0;
    double s = 0;
    // The parts come back without the sign, so the degrees are 12, not -12.
    splitDegMinSec(-12.5125, d, m, s);
    EXPECT_EQ(d, 12);
    EXPECT_EQ(m, 30);
    // Taking fractions and multiplying by 60 leaves a small rounding error in the seconds, hence
    // the tolerance.
    EXPECT_NEAR(s, 45.0, 1e-9);
}

} // namespace
