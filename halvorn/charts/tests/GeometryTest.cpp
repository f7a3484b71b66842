/*
 * Checks the geometry types and text helpers against results worked out by hand, with the stress
 * on edge cases: boxes across the date line, zero vectors, invalid points and out-of-range
 * arguments. Each test builds its own values, so they can run in any order. Results that come out
 * exactly are compared with EXPECT_EQ, while those that pass through trigonometry get a tolerance.
 */
#include "charts/geometry/GeoBounds.h"
#include "charts/geometry/GeoHelpers.h"
#include "charts/geometry/GeoPolyline.h"
#include "charts/geometry/Vec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using geo::Vec3;

namespace {
void expectBox(const GeoBounds& b, double w, double s, double e, double n)
{
    EXPECT_EQ(b.west, w);
    EXPECT_EQ(b.south, s);
    EXPECT_EQ(b.east, e);
    EXPECT_EQ(b.north, n);
}
} // namespace

TEST(GeoBounds, CenterAcrossTheDateLine)
{
    const GeoPoint c = GeoBounds(170, 10, -170, 20).center();
    // West greater than east means the box crosses the date line. Here it spans 20 degrees, and
    // its middle, the 180 degree meridian, is expected as -180, not +180.
    EXPECT_EQ(c.x, -180);
    EXPECT_EQ(c.y, 15);
    EXPECT_EQ(GeoBounds(0, 0, 10, 4).center().x, 5);
}

TEST(GeoBounds, Unite)
{
    GeoBounds a(10, 0, 20, 5);
    a.unite(GeoBounds(30, -5, 40, 1));
    expectBox(a, 10, -5, 40, 5);
    GeoBounds b(170, 0, 175, 1);
    b.unite(GeoBounds(-175, 0, -170, 1));
    // The union goes the short way over the date line, 20 degrees wide; taking plain minimum and
    // maximum would give -175 to 175.
    expectBox(b, 170, 0, -170, 1);
}

TEST(GeoBounds, Extend)
{
    GeoBounds a(10, 0, 20, 5);
    a.extend(GeoPoint(25, 7));
    expectBox(a, 10, 0, 25, 7);
    GeoBounds b(170, 0, 175, 1);
    b.extend(GeoPoint(-170, 3));
    // The point is 15 degrees east of the old edge, so the east limit moves across the date line.
    expectBox(b, 170, 0, -170, 3);
    GeoBounds c(10, 0, 20, 5);
    c.extend(GeoPoint(15, -1)); // south only; north is tested only when south did not move
    expectBox(c, 10, -1, 20, 5);
}

TEST(GeoBounds, Intersects)
{
    EXPECT_TRUE(GeoBounds(0, 0, 10, 10).intersects(GeoBounds(5, 5, 15, 15)));
    EXPECT_FALSE(GeoBounds(0, 0, 10, 10).intersects(GeoBounds(0, 11, 10, 20)));
    EXPECT_TRUE(GeoBounds(170, 0, -170, 10).intersects(GeoBounds(175, 0, 178, 10)));
    // The same pair the other way round, as the crossing box may be on either side of the call.
    EXPECT_TRUE(GeoBounds(175, 0, 178, 10).intersects(GeoBounds(170, 0, -170, 10)));
    EXPECT_FALSE(GeoBounds(-20, 0, -10, 10).intersects(GeoBounds(10, 0, 20, 10)));
    GeoBounds all;
    all.setUnbounded();
    EXPECT_TRUE(all.intersects(GeoBounds(-5, -5, 5, 5)));
}

TEST(GeoBounds, StreamForms)
{
    std::ostringstream out;
    out << GeoBounds(1.5, 2, 3, 4) << "|" << GeoPoint(1.5, 2);
    EXPECT_EQ(out.str(), "1.5,2 - 3,4|1.5,2");
}

TEST(GeoPoint, Validity)
{
    GeoPoint p(1, 2);
    EXPECT_TRUE(p.isValid());
    p.invalidate();
    EXPECT_FALSE(p.isValid());
    // DBL_MAX in a coordinate is the mark of an invalid point; a NaN is not, as the next check
    // shows.
    EXPECT_FALSE(GeoPoint(DBL_MAX, 0).isValid());
    EXPECT_TRUE(GeoPoint(0, NAN).isValid());
}

TEST(GeoPolyline, AppendInsertReverseAndDeepCopy)
{
    GeoPolyline line(2);
    EXPECT_TRUE(line.isEmpty());
    line.append(GeoPoint(0, 0), true);
    const GeoPoint run[40] = {};
    line.insert(run, 40, false);
    line.append(GeoPoint(9, 9), true);
    // Index 0 is the first point, 1 to 40 the inserted run and 41 the last point.
    ASSERT_EQ(line.size(), 42u);
    EXPECT_TRUE(line.flag(0));
    EXPECT_FALSE(line.flag(33));
    EXPECT_TRUE(line.flag(41));
    line.point(1) = GeoPoint(1, 1);

    GeoPolyline copy(line);
    copy.reverse();
    EXPECT_EQ(copy.point(0).x, 9);
    EXPECT_TRUE(copy.flag(0));
    // Reversal takes index i to 41 - i, so the point set at 1 arrives at 40, and the flags travel
    // with their points.
    EXPECT_EQ(copy.point(40).x, 1);
    EXPECT_FALSE(copy.flag(40));
    EXPECT_TRUE(copy.flag(41));
    EXPECT_EQ(line.point(0).x, 0); // the original is untouched
    copy.point(41) = GeoPoint(5, 5);
    EXPECT_EQ(line.point(0).x, 0);
}

TEST(Vec3, ArithmeticNormalizeAndRotate)
{
    Vec3 v(3, 4, 0);
    EXPECT_EQ(v.normalize(), 5);
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    Vec3 zero;
    // A zero vector reports length 0 and stays as it is, with no division by the length.
    EXPECT_EQ(zero.normalize(), 0);
    EXPECT_EQ(zero.x, 0);
    Vec3 r(1, 0, 7);
    r.rotateVec2(M_PI / 2);
    EXPECT_NEAR(r.x, 0, 1e-15);
    EXPECT_NEAR(r.y, 1, 1e-15);
    EXPECT_EQ(r.z, 7);
    Vec3 a(1, 2, 3);
    a += Vec3(1, 1, 1);
    a -= Vec3(0, 1, 0);
    a *= 2;
    // By now a is (4, 4, 8): (2, 3, 4) after the addition, (2, 2, 4) after the subtraction, then
    // doubled.
    const Vec3 b = (a - Vec3(4, 4, 8)) / 2 * 3;
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(b.z, 0);
}

TEST(Vec3, Bearing)
{
    EXPECT_NEAR(Vec3(0, 1, 0).bearing(), 0, 1e-12);
    EXPECT_NEAR(Vec3(1, 0, 0).bearing(), M_PI / 2, 1e-12);
    EXPECT_NEAR(Vec3(0, -1, 0).bearing(), M_PI, 1e-12);
    // Bearings run clockwise from +y and stay positive, so west is 3π/2 and not -π/2.
    EXPECT_NEAR(Vec3(-1, 0, 0).bearing(), 3 * M_PI / 2, 1e-12);
    EXPECT_NEAR(Vec3().bearing(), M_PI, 1e-12);
}

TEST(GeoHelpers, LocalGravity)
{
    EXPECT_DOUBLE_EQ(localGravity(0), 9.7803184);
    EXPECT_NEAR(localGravity(90), 9.7803184 * (1 + 0.0053024 - 0.0000059), 1e-12);
}

TEST(GeoHelpers, NmeaChecksum)
{
    EXPECT_EQ(nmeaChecksum("$"), "00");
    EXPECT_EQ(nmeaChecksum(""), "00");
    EXPECT_EQ(nmeaChecksum("$AB"), "03");               // 'A' ^ 'B'
    EXPECT_EQ(nmeaChecksum("$AB*ZZ"), nmeaChecksum("$AB"));
    EXPECT_EQ(nmeaChecksum("$\xff"), "FF");
    // The first character is left out whatever it is: including 'A' would give 4B.
    EXPECT_EQ(nmeaChecksum("A\x0a"), "0A");
}

TEST(GeoHelpers, UintToHexString)
{
    EXPECT_EQ(uintToHexString(0x1FF, 2), "FF");
    EXPECT_EQ(uintToHexString(10, 2), "0A");
    EXPECT_EQ(uintToHexString(0xABCD, 0), "ABCD");
    // A value that needs more than 16 bits gives an empty string, whereas 0x1FF above is cut to
    // its last two digits.
    EXPECT_EQ(uintToHexString(0x10000, 2), "");
    EXPECT_EQ(uintToHexString(1, 4), "");
    EXPECT_EQ(uintToHexString(1, -1), "");
}
