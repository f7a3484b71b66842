// A waterfall column cut to the pixel rows it covers: how many points a
// column gets, that a one-sample echo anywhere in a scan keeps its level at
// the nearest point, and that as many points as samples are the samples.
#include "devices/altimeter/render/AltimeterColumnDecimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace gui::altimeter;

// One expected result: a scan of this many samples drawn over this many pixel rows, which may be
// fractional, gets this many points.
struct PointCase {
    int samples;
    double rows;
    int points;
};

TEST(AltimeterColumnDecimation, APointPerRowBoundaryWithinTheSamples)
{
    // The expected count is the rows rounded up plus one, held between 2 and the sample count:
    // 553.2 rows give 554 + 1 = 555, while 2000 rows stop at 1024. Fewer than two samples give 0,
    // and a NaN or infinite height gives the full sample count.
    const PointCase cases[] = {
        {1024, 553.0, 554},  {1024, 553.2, 555}, {1024, 1023.0, 1024}, {1024, 2000.0, 1024},
        {1024, 0.0, 2},      {1024, -7.0, 2},    {2, 0.4, 2},           {200, 150.5, 152},
        {1, 500.0, 0},       {0, 500.0, 0},      {1024, std::numeric_limits<double>::quiet_NaN(), 1024},
        {1024, std::numeric_limits<double>::infinity(), 1024},
    };
    for (const auto& c : cases)
        EXPECT_EQ(columnPointCount(c.samples, c.rows), c.points) << c.samples << " samples over " << c.rows << " rows";
}

TEST(AltimeterColumnDecimation, AOneSampleEchoAnywhereKeepsItsLevelAtTheNearestPoint)
{
    for (const int points : {2, 3, 300, 554, 1023}) {
        for (int echo = 0; echo < 1024; ++echo) {
            std::vector<std::uint8_t> scan(1024, 10);
            scan[static_cast<std::size_t>(echo)] = 200;
            std::vector<std::uint8_t> levels(static_cast<std::size_t>(points), 0);
            peakLevels(scan.data(), 1024, points, levels.data());
            // Point k lies at sample k * 1023 / (points - 1), and this inverts it. With 3 points,
            // echo 255 gives 0.499 and point 0, echo 256 gives 0.5005 and point 1. A tie cannot
            // occur, as 1023 is odd.
            const auto nearest = static_cast<int>(std::lround(echo * (points - 1) / 1023.0));
            for (int k = 0; k < points; ++k) {
                const int want = k == nearest ? 200 : 10;
                if (levels[static_cast<std::size_t>(k)] != want) {
                    ADD_FAILURE() << "echo at sample " << echo << " of 1024 in " << points << " points: point " << k
                                  << " holds " << int(levels[static_cast<std::size_t>(k)]);
                    break;
                }
            }
        }
    }
}

TEST(AltimeterColumnDecimation, AsManyPointsAsSamplesAreTheSamples)
{
    std::vector<std::uint8_t> scan(300);
    // 37 and 251 share no factor, so neighbouring samples differ and a shifted or merged sample
    // would show.
    for (std::size_t j = 0; j < scan.size(); ++j)
        scan[j] = static_cast<std::uint8_t>(j * 37 % 251);
    std::vector<std::uint8_t> levels(scan.size(), 0);
    peakLevels(scan.data(), 300, 300, levels.data());
    EXPECT_EQ(levels, scan);
}

} // namespace
