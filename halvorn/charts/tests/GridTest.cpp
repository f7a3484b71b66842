/*
 * Pins down the conversion between latitude/longitude and grid positions, along with shifting,
 * formatting and comparing such positions. Two ellipsoids carry most of the checks: WGS 84 with
 * its UTM zones, and Airy with the one fixed meridian of the British grid. Failure is reported in
 * the result itself, as DBL_MAX in easting and northing or as an invalid position, so the tests
 * look for those marks. Round trips feed the forward result to the inverse and expect the starting
 * point again.
 */
#include "charts/geodesy/EastingNorthing.h"
#include "charts/geodesy/Ellipsoid.h"
#include "charts/geodesy/TransverseMercator.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {
constexpr int Airy = CEllipsoid::eAiry;
constexpr int Wgs84 = CEllipsoid::eWGS84;
} // namespace

TEST(Ellipsoid, TableAndEmptyRecord)
{
    EXPECT_EQ(GetEllipsoid(Wgs84).name, "WGS 84");
    EXPECT_EQ(GetEllipsoid(Wgs84).semiMinorAxis, 6356752.3142);
    EXPECT_EQ(GetEllipsoid(CEllipsoid::eGRS80).semiMinorAxis, 6356752.3141);
    EXPECT_FALSE(GetEllipsoid(Airy).isUTM);
    EXPECT_EQ(GetEllipsoid(Airy).centralMeridian, -2);
    EXPECT_EQ(&GetEllipsoid(3), &GetEllipsoid(3)); // one table, never copied
    // An index outside the table gets an empty record, and both conversions must then report
    // failure instead of computing with a zero axis.
    for (int index : {-1, 10}) {
        const CEllipsoid& e = GetEllipsoid(index);
        EXPECT_EQ(e.semiMajorAxis, 0.0);
        EXPECT_TRUE(e.name.empty());
        const CUTMEastingNorthing grid = latLongToUTM(CLatLong(10, 10, 0), index, CUTMZone());
        EXPECT_EQ(grid.easting, DBL_MAX);
        EXPECT_EQ(grid.northing, DBL_MAX);
        EXPECT_EQ(grid.zone.getZoneNumber(), 0);
        EXPECT_FALSE(utmToLatLong(CUTMEastingNorthing("31N", 500000, 0, 0), index).isValid());
    }
}

TEST(TransverseMercator, CentralMeridianAtEquator)
{
    // Zone 31 has its central meridian at 31 * 6 - 183 = 3 degrees, so this point shows the bare
    // false easting of 500000 and a northing of 0. The height passes through unchanged.
    const CUTMEastingNorthing grid = latLongToUTM(CLatLong(0, 3, 7), Wgs84, CUTMZone());
    EXPECT_EQ(grid.zone.toString(), "31N");
    EXPECT_NEAR(grid.easting, 500000.0, 1e-6);
    EXPECT_NEAR(grid.northing, 0.0, 1e-6);
    EXPECT_EQ(grid.height, 7);
}

TEST(TransverseMercator, SouthernBandUsesFalseNorthingBothWays)
{
    const CUTMEastingNorthing grid = latLongToUTM(CLatLong(-0.0001, 3, 0), Wgs84, CUTMZone());
    EXPECT_EQ(grid.zone.getBand(), 'M');
    // 0.0001 degrees is about 11 m, which puts the northing just below the false northing of
    // 10000000; the way back has to take the same amount off.
    EXPECT_LT(grid.northing, 10000000.0);
    EXPECT_GT(grid.northing, 9999980.0);
    const CLatLong back = utmToLatLong(grid, Wgs84);
    EXPECT_NEAR(back.latitude, -0.0001, 1e-8);
    EXPECT_NEAR(back.longitude, 3, 1e-8);
}

TEST(TransverseMercator, ForcedZoneAcrossTheAntimeridian)
{
    const CUTMEastingNorthing east = latLongToUTM(CLatLong(10, -179, 0), Wgs84, CUTMZone(60, 'P', false));
    EXPECT_EQ(east.zone.getZoneNumber(), 60);
    // Zone 60 is centred on 177, and -179 is the same as 181, so the point lies 4 degrees east of
    // the meridian. A plain difference would be -356. Zone 1, centred on -177, mirrors this below.
    EXPECT_GT(east.easting, 500000.0);
    const CUTMEastingNorthing west = latLongToUTM(CLatLong(10, 179, 0), Wgs84, CUTMZone(1, 'P', false));
    EXPECT_EQ(west.zone.getZoneNumber(), 1);
    EXPECT_LT(west.easting, 500000.0);
    // Back from zone 60 the longitude is wrapped into the valid range.
    EXPECT_NEAR(utmToLatLong(east, Wgs84).longitude, -179, 1e-8);
}

TEST(TransverseMercator, OutsideUTMRangeGivesUnsetGrid)
{
    // The northern limit itself is already outside: 84.0 is refused.
    for (double lat : {84.0, -80.5}) {
        const CUTMEastingNorthing grid = latLongToUTM(CLatLong(lat, 3, 0), Wgs84, CUTMZone());
        EXPECT_EQ(grid.easting, DBL_MAX);
        EXPECT_EQ(grid.northing, DBL_MAX);
    }
}

TEST(TransverseMercator, BritishGridTrueOriginAndSouthernLimit)
{
    // The true origin lies at -100000 N, outside the grid limits.
    const CUTMEastingNorthing origin = latLongToUTM(CLatLong(49, -2, 0), Airy, CUTMZone());
    EXPECT_EQ(origin.northing, DBL_MAX);
    // 49.89 and 49.91 degrees fall about 1 km on either side of northing 0, so the first is
    // refused and the second accepted.
    const CUTMEastingNorthing south = latLongToUTM(CLatLong(49.89, -2, 0), Airy, CUTMZone());
    EXPECT_EQ(south.northing, DBL_MAX);
    const CUTMEastingNorthing north = latLongToUTM(CLatLong(49.91, -2, 0), Airy, CUTMZone());
    EXPECT_NEAR(north.easting, 400000.0, 1e-6);
    EXPECT_GT(north.northing, 0.0);
    EXPECT_LT(north.northing, 2000.0);
    // A fixed grid position converts back through its own central meridian.
    const CEastingNorthing fixed(north.easting, north.northing, 0);
    const CLatLong back = utmToLatLong(fixed, Airy);
    EXPECT_NEAR(back.latitude, 49.91, 1e-8);
    EXPECT_NEAR(back.longitude, -2, 1e-8);
}

TEST(TransverseMercator, InverseCoefficientsAreMadeOnFirstInverseUse)
{
    CTransverseMercator tm(GetEllipsoid(Wgs84));
    EXPECT_EQ(tm.e1, -1.0);
    // The returned position is dropped, since the test is about what the call leaves behind in the
    // converter.
    tm.toLatLong(CUTMEastingNorthing("31N", 500000, 0, 0));
    EXPECT_GT(tm.e1, 0.0);
    EXPECT_GT(tm.j1, 0.0);
}

TEST(Offset, LimitsOfTheShift)
{
    const CLatLong start(0, 3, 0);
    // The start lies on a central meridian, so a shift due north leaves the longitude alone.
    // 300000 is the largest shift accepted; a hundredth more is refused, in either axis and either
    // direction.
    const CLatLong moved = offsetLatLong(start, 0, 300000, Wgs84);
    EXPECT_TRUE(moved.isValid());
    EXPECT_GT(moved.latitude, 2.7);
    EXPECT_NEAR(moved.longitude, 3, 1e-9);
    EXPECT_FALSE(offsetLatLong(start, 0, 300000.01, Wgs84).isValid());
    EXPECT_FALSE(offsetLatLongEx(start, -300000.01, 0, 42.0, Wgs84).isValid());
    EXPECT_FALSE(offsetLatLong(CLatLong(), 10, 10, Wgs84).isValid());
    const CLatLong ex = offsetLatLongEx(CLatLong(50, 1, 0), 1000, -500, 99.0, Wgs84);
    const CLatLong plain = offsetLatLong(CLatLong(50, 1, 0), 1000, -500, Wgs84);
    // The additional argument, 99.0 here, has no influence on the resulting latitude and
    // longitude.
    EXPECT_EQ(ex.latitude, plain.latitude);
    EXPECT_EQ(ex.longitude, plain.longitude);
}

TEST(GridText, BaseFormats)
{
    EXPECT_EQ(CEastingNorthing().toString(0, 2, "none"), "none");
    const CEastingNorthing p(123.456, 7.5, 0);
    EXPECT_EQ(p.toString(0, 1, "-"), "123.5E");
    EXPECT_EQ(p.toString(1, 1, "-"), "7.5N");
    EXPECT_EQ(p.toString(2, 1, "-"), "123.5E 7.5N");
    EXPECT_EQ(p.toString(3, 1, "-"), "123.5E 7.5N");
    // An unknown format number falls back to the easting alone. Format 3 equals format 2 here
    // because this type has no zone to print.
    EXPECT_EQ(p.toString(7, 1, "-"), "123.5E");
}

TEST(GridText, UTMWithAndWithoutZone)
{
    const CUTMEastingNorthing p("30U", 500000, 5000000, 0);
    EXPECT_EQ(p.toString(3, 2, "-"), "30U 500000.00E 5000000.00N");
    EXPECT_EQ(p.toString(2, 2, "-"), "500000.00E 5000000.00N");
    const CUTMEastingNorthing noZone(CUTMZone(), 500000, 5000000, 0);
    // Without a valid zone the prefix is dropped together with its space.
    EXPECT_EQ(noZone.toString(3, 2, "-"), "500000.00E 5000000.00N");
    EXPECT_EQ(CUTMEastingNorthing("30U", -1, 0, 0).toString(3, 2, "bad"), "bad");
}

TEST(GridPosition, NearnessAndSetters)
{
    const CUTMEastingNorthing a("30U", 100, 100, 0);
    const CEastingNorthing base(100, 100, 0);
    // The outcome depends on which side is asked: a UTM position also wants the zones to match,
    // and base has none, so even 1000 does not help. Asked from base, only the coordinates count.
    EXPECT_FALSE(a.isNear(base, 1000));
    EXPECT_TRUE(base.isNear(a, 0));
    // Each axis is compared by itself with the limit included: both differ by 1, though the
    // straight distance is about 1.41.
    EXPECT_TRUE(a.isNear(CUTMEastingNorthing("30U", 101, 99, 0), 1));
    EXPECT_FALSE(a.isNear(CUTMEastingNorthing("31U", 100, 100, 0), 1));

    CUTMEastingNorthing g;
    EXPECT_EQ(g.getZone().getZoneNumber(), 0);
    EXPECT_FALSE(g.set(-1, 0, 5, CUTMZone("30U", false)));
    // A refused set stores nothing, so the height of 5 is not taken over.
    EXPECT_EQ(g.height, 0);
    EXPECT_TRUE(g.set(10, 20, 5, CUTMZone()));
    EXPECT_EQ(g.height, 5);
    EXPECT_EQ(g.zone.getZoneNumber(), 0); // an invalid zone is not stored
    // Both upper limits, 1000000 east and 10000000 north, are still valid; a thousandth more
    // easting is refused below.
    EXPECT_TRUE(g.setEastingNorthingZone(1000000, 10000000, CUTMZone("30U", false)));
    EXPECT_EQ(g.zone.toString(), "30U");
    EXPECT_FALSE(g.setEastingNorthing(1000000.001, 0));
    EXPECT_FALSE(g.setZone(CUTMZone()));
    // The base type answers -1 for its zone, distinct from the 0 of a UTM position whose zone is
    // unset.
    EXPECT_EQ(base.getZone().getZoneNumber(), -1);
}
