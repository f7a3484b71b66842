#include "charts/geodesy/LatLong.h"
#include "charts/geodesy/UTMZone.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(LatLong, UnsetAndValidityLimits)
{
    const CLatLong unset;
    EXPECT_FALSE(unset.isValid());
    EXPECT_FALSE(unset.isInUTMRange());
    EXPECT_TRUE(CLatLong(0, 0, 0).isValid());
    EXPECT_FALSE(CLatLong(0, 180, 0).isValid());
    EXPECT_TRUE(CLatLong(0, -180, 0).isValid());
    EXPECT_TRUE(CLatLong(90, 0, 0).isValid());
    EXPECT_TRUE(CLatLong(-90, 0, 0).isValid());
    EXPECT_FALSE(CLatLong(NAN, 0, 0).isValid());
    EXPECT_FALSE(CLatLong(0, NAN, 0).isValid());
}

TEST(LatLong, RefusedSetChangesNothingAndSetLatLongKeepsHeight)
{
    CLatLong p(10, 20, 5);
    EXPECT_FALSE(p.set(45, 180, 10));
    EXPECT_EQ(p.latitude, 10);
    EXPECT_EQ(p.longitude, 20);
    EXPECT_EQ(p.height, 5);
    EXPECT_TRUE(p.setLatLong(1, 2));
    EXPECT_EQ(p.latitude, 1);
    EXPECT_EQ(p.longitude, 2);
    EXPECT_EQ(p.height, 5);
    EXPECT_TRUE(p.set(3, 4, 6));
    EXPECT_EQ(p.height, 6);
}

struct ZoneCase {
    double lat, lon;
    bool exceptions;
    const char* expected; // "" for the unset zone
};

class ZoneOfPosition : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(ZoneOfPosition, PicksZoneAndBand)
{
    const ZoneCase& c = GetParam();
    const CUTMZone zone = getUTMZone(CLatLong(c.lat, c.lon, 0), c.exceptions);
    EXPECT_EQ(zone.toString(), c.expected) << c.lat << " " << c.lon;
    EXPECT_EQ(zone.isValid(), std::string(c.expected) != "");
    EXPECT_FALSE(zone.getFlag());
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoneOfPosition,
                         ::testing::Values(ZoneCase{84, 0, true, ""}, ZoneCase{83.99, 0, true, "31X"},
                                           ZoneCase{-80, 0, true, "31C"}, ZoneCase{-80.01, 0, true, ""},
                                           ZoneCase{0, -180, true, "1N"}, ZoneCase{0, 179.999, true, "60N"},
                                           ZoneCase{60, 5, true, "32V"}, ZoneCase{60, 5, false, "31V"},
                                           ZoneCase{60, 2.9, true, "31V"}, ZoneCase{78, 8, true, "31X"},
                                           ZoneCase{78, 10, true, "33X"}, ZoneCase{78, 20, true, "33X"},
                                           ZoneCase{78, 22, true, "35X"}, ZoneCase{78, 32, true, "35X"},
                                           ZoneCase{78, 34, true, "37X"}, ZoneCase{78, 10, false, "32X"},
                                           ZoneCase{71.9, 8, true, "32W"}, ZoneCase{-0.0001, 3, true, "31M"},
                                           ZoneCase{NAN, 3, true, ""}));

TEST(UTMZone, TextForms)
{
    const CUTMZone z30U("30U", false);
    EXPECT_EQ(z30U.getZoneNumber(), 30);
    EXPECT_EQ(z30U.getBand(), 'U');
    EXPECT_TRUE(CUTMZone("9U", false).isValid());
    // Leading blanks are skipped; a sign is not a digit.
    EXPECT_EQ(CUTMZone(" 9U", false).toString(), "9U");
    for (const char* bad : {"30", "30u", "U30", "30UX", "61C", "0C", "-1C", "+9U", "+30U", "30I", ""}) {
        const CUTMZone z(bad, false);
        EXPECT_EQ(z.getZoneNumber(), 0) << bad;
        EXPECT_EQ(z.getBand(), ' ') << bad;
    }
    EXPECT_EQ(z30U.toString(), "30U");
    CUTMZone none = z30U;
    none.setNone();
    EXPECT_TRUE(none.isNone());
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.toString(), "");
    EXPECT_EQ(CUTMZone().toString(), "");
}

TEST(UTMZone, SetClearNorthernAndEquality)
{
    CUTMZone z(5, 'V', true);
    EXPECT_TRUE(z.isValid());
    EXPECT_TRUE(z.isNorthern());
    EXPECT_EQ(z.toString(), "5V");
    EXPECT_FALSE(CUTMZone(5, 'M', false).isNorthern());
    EXPECT_TRUE(CUTMZone(5, 'N', false).isNorthern());
    EXPECT_NE(CUTMZone(5, 'V', true), CUTMZone(5, 'V', false));
    EXPECT_EQ(CUTMZone(5, 'V', false), CUTMZone(5, 'V', false));
    z.set(-1, 'C'); // a negative zone reads as a large unsigned number
    EXPECT_EQ(z.getZoneNumber(), 0);
    EXPECT_TRUE(z.getFlag());
    z.set(12, 'K');
    z.clear();
    EXPECT_EQ(z.getZoneNumber(), 0);
    EXPECT_EQ(z.getBand(), 'K');
    EXPECT_FALSE(z.getFlag());
    EXPECT_FALSE(z.isValid());
}
