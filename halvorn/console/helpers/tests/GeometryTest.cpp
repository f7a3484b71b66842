/*
 * Checks the rotation, polar and travel-time helpers against values worked out independently.
 * Euler angles are compared with a product of three single-axis quaternions built here, bearings
 * with known directions, and ranges with the relation range = count * speed / 2000.
 */
#include "console/helpers/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace console {
namespace {

constexpr double Tolerance = 1e-12;

// Hamilton product. It is not commutative: as a rotation, the result applies b first and then a.
Quaternion product(const Quaternion& a, const Quaternion& b)
{
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

// A rotation of `degrees` about one unit axis.
Quaternion aboutAxis(double degrees, double ax, double ay, double az)
{
    // A quaternion holds half the angle, hence 360 and not 180: 90 degrees gives pi / 4, so w is
    // about 0.7071.
    const double half = degrees * M_PI / 360.0;
    return {std::cos(half), ax * std::sin(half), ay * std::sin(half), az * std::sin(half)};
}

// Compares component by component, so q and -q count as different although they describe the same
// rotation.
void expectNear(const Quaternion& got, const Quaternion& want)
{
    EXPECT_NEAR(got.w, want.w, Tolerance);
    EXPECT_NEAR(got.x, want.x, Tolerance);
    EXPECT_NEAR(got.y, want.y, Tolerance);
    EXPECT_NEAR(got.z, want.z, Tolerance);
}

TEST(Geometry, EulerAnglesComposeAsZThenYThenX)
{
    // Each row is the angle about z, then y, then x. Values such as 359 and 181 are not reduced
    // first, which would flip the sign of the result.
    const double angles[][3] = {{0, 0, 0}, {90, 0, 0}, {0, 90, 0}, {0, 0, 90}, {30, -45, 170}, {359, 181, -12.5}};
    for (const auto& a : angles) {
        SCOPED_TRACE(::testing::Message() << a[0] << ", " << a[1] << ", " << a[2]);
        const Quaternion want =
            product(product(aboutAxis(a[0], 0, 0, 1), aboutAxis(a[1], 0, 1, 0)), aboutAxis(a[2], 1, 0, 0));
        expectNear(eulerToQuaternion(a[0], a[1], a[2]), want);
    }
}

TEST(Geometry, CartesianToPolarBearingIsWithinOneTurn)
{
    // The arguments are y before x, as for atan2. A negative angle gains a full turn: (-1, 0)
    // gives -90 and so 270. The origin has no direction and is given bearing 0.
    struct Case {
        double y, x, range, bearing;
    } cases[] = {
        {-1, 0, 1, 270}, {1, 0, 1, 90}, {0, 1, 1, 0}, {0, -2, 2, 180}, {1, -1, std::sqrt(2.0), 135},
        {-3, 4, 5, 360 + std::atan2(-3.0, 4.0) * 180 / M_PI}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const PolarPoint p = cartesianToPolar(c.y, c.x);
        EXPECT_NEAR(p.range, c.range, Tolerance) << c.y << ", " << c.x;
        EXPECT_NEAR(p.bearing, c.bearing, Tolerance) << c.y << ", " << c.x;
        EXPECT_GE(p.bearing, 0.0);
        EXPECT_LT(p.bearing, 360.0);
    }
}

TEST(Geometry, TwoWayTimeAndRange)
{
    EXPECT_DOUBLE_EQ(twoWayTimeToRange(2000, 1500), 1500);
    EXPECT_DOUBLE_EQ(twoWayTimeToRange(0xFFFF, 1500), 0xFFFF * 0.75);

    // The count is range * 2000 / speed. A speed of zero, below zero or not a number gives 0, and
    // a quotient too large for 32 bits stops at the largest value.
    struct Case {
        uint16_t range;
        double speed;
        uint32_t count;
    } cases[] = {
        {1500, 1500, 2000},
        {1, 3, 667},          // 666.67 rounds up
        {1, 6000, 0},         // 0.33 rounds down
        {3, 4000, 2},         // 1.5 rounds half up
        {10, 0, 0},
        {10, -1500, 0},
        {10, std::nan(""), 0},
        {0xFFFF, 1e-9, 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rangeToTwoWayTime(c.range, c.speed), c.count) << c.range << " at " << c.speed;
}

TEST(Geometry, RangeSurvivesARoundTripThroughTwoWayTime)
{
    for (uint16_t range : {0, 1, 7, 100, 1234, 40000}) {
        const uint32_t count = rangeToTwoWayTime(range, 1480);
        // Guards the narrowing cast below; the largest range, 40000, gives about 54054 and still
        // fits.
        ASSERT_LE(count, 0xFFFFu);
        // The tolerance is the range covered by one whole count, 0.74; rounding to the nearest
        // count can cost half of that.
        EXPECT_NEAR(twoWayTimeToRange(static_cast<uint16_t>(count), 1480), range, 1480 / 2000.0) << range;
    }
}

} // namespace
} // namespace console
