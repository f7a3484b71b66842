// Area features as triangles: holes whatever their orientation, and rings as
// cells really hold them (repeats, closing points, too few points, crossing
// edges) loaded without a crash.
#include "charts/s57/S57Triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

std::string text(const std::vector<GeoPoint>& points)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < points.size(); ++i)
        out << (i ? ", " : "") << points[i].x << ' ' << points[i].y;
    return out.str();
}

double areaOf(const std::vector<float>& triangles)
{
    double sum = 0.0;
    for (std::size_t i = 0; i + 8 < triangles.size(); i += 9) {
        const double ax = triangles[i], ay = triangles[i + 1];
        const double bx = triangles[i + 3], by = triangles[i + 4];
        const double cx = triangles[i + 6], cy = triangles[i + 7];
        sum += std::abs((bx - ax) * (cy - ay) - (cx - ax) * (by - ay)) / 2.0;
    }
    return sum;
}

bool covers(const std::vector<float>& triangles, GeoPoint p)
{
    for (std::size_t i = 0; i + 8 < triangles.size(); i += 9) {
        auto side = [&](std::size_t a, std::size_t b) {
            return (triangles[b] - triangles[a]) * (p.y - triangles[a + 1]) -
                   (triangles[b + 1] - triangles[a + 1]) * (p.x - triangles[a]);
        };
        const double s1 = side(i, i + 3), s2 = side(i + 3, i + 6), s3 = side(i + 6, i);
        if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0))
            return true;
    }
    return false;
}

std::vector<GeoPoint> square(double x0, double y0, double side, bool clockwise = false)
{
    std::vector<GeoPoint> ring{{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}, {x0, y0}};
    if (clockwise)
        std::reverse(ring.begin(), ring.end());
    return ring;
}

TEST(S57Triangulation, FurtherRingsAreHolesWhateverTheirOrientation)
{
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise);
        const std::vector<float> t =
            S57::triangulate({square(0, 0, 10), square(1, 1, 2, clockwise), square(6, 6, 3, !clockwise)});
        ASSERT_EQ(t.size() % 9, 0u);
        EXPECT_NEAR(areaOf(t), 100.0 - 4.0 - 9.0, 1e-4);
        EXPECT_FALSE(covers(t, {2, 2})) << "first hole";
        EXPECT_FALSE(covers(t, {7.5, 7.5})) << "second hole";
        EXPECT_TRUE(covers(t, {5, 2}));
        for (std::size_t i = 2; i < t.size(); i += 3)
            EXPECT_EQ(t[i], 0.0f);
    }
}

TEST(S57Triangulation, RepeatsAndTheClosingPointAreDroppedAndBrokenRingsLoadWithoutACrash)
{
    EXPECT_EQ(text(S57::ringPoints({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 0}})), "0 0, 1 0, 1 1");
    EXPECT_EQ(text(S57::ringPoints({{0, 0}, {1, 0}, {1, 1}})), "0 0, 1 0, 1 1") << "an open ring keeps its last point";

    // A repeated point gives the same surface as the ring without it.
    EXPECT_NEAR(areaOf(S57::triangulate({{{0, 0}, {4, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}})), 16.0, 1e-4);
    // A two-point ring: nothing to fill.
    EXPECT_TRUE(S57::triangulate({{{0, 0}, {4, 0}, {0, 0}}}).empty());
    EXPECT_TRUE(S57::triangulate({}).empty());
    // A hole of two points is ignored, the outline still filled.
    EXPECT_NEAR(areaOf(S57::triangulate({square(0, 0, 2), {{0.5, 0.5}, {1, 1}, {0.5, 0.5}}})), 4.0, 1e-4);
    // A bow-tie: its edges cross at (2, 2); the two lobes are filled.
    const std::vector<float> bowTie = S57::triangulate({{{0, 0}, {4, 4}, {4, 0}, {0, 4}, {0, 0}}});
    EXPECT_NEAR(areaOf(bowTie), 8.0, 1e-4);
    EXPECT_TRUE(covers(bowTie, {1, 2}));
    EXPECT_FALSE(covers(bowTie, {2, 0.5}));
}

} // namespace
