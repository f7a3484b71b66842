// A waterfall column cut to the pixel rows it covers: how many points a
// column gets, that a one-sample echo anywhere in a scan keeps its level at
// the nearest point, and that runs of one level lose only their inner points.
#include "devices/altimeter/render/AltimeterColumnDecimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace gui::altimeter;

struct PointCase {
    int samples;
    double rows;
    int points;
};

TEST(AltimeterColumnDecimation, APointPerRowBoundaryWithinTheSamples)
{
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
    for (std::size_t j = 0; j < scan.size(); ++j)
        scan[j] = static_cast<std::uint8_t>(j * 37 % 251);
    std::vector<std::uint8_t> levels(scan.size(), 0);
    peakLevels(scan.data(), 300, 300, levels.data());
    EXPECT_EQ(levels, scan);
}

struct RunCase {
    std::vector<std::uint8_t> levels;
    std::vector<std::uint8_t> keptLevels;
    std::vector<float> keptPositions;
};

TEST(AltimeterColumnDecimation, RunsOfOneLevelKeepTheirEnds)
{
    const RunCase cases[] = {
        {{5, 5, 5, 5, 5}, {5, 5}, {0, 4}},
        {{5, 5, 5, 9, 5, 5, 5}, {5, 5, 9, 5, 5}, {0, 2, 3, 4, 6}},
        {{1, 2, 3, 4}, {1, 2, 3, 4}, {0, 1, 2, 3}},
        {{7, 7}, {7, 7}, {0, 1}},
        {{0, 0, 0, 8, 8, 8, 8, 0}, {0, 0, 8, 8, 0}, {0, 2, 3, 6, 7}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> levels = c.levels;
        std::vector<float> positions;
        for (std::size_t k = 0; k < levels.size(); ++k)
            positions.push_back(static_cast<float>(k));
        const int kept = dropLevelRuns(positions.data(), levels.data(), static_cast<int>(levels.size()));
        ASSERT_EQ(kept, static_cast<int>(c.keptLevels.size())) << ::testing::PrintToString(c.levels);
        levels.resize(static_cast<std::size_t>(kept));
        positions.resize(static_cast<std::size_t>(kept));
        EXPECT_EQ(levels, c.keptLevels) << ::testing::PrintToString(c.levels);
        EXPECT_EQ(positions, c.keptPositions) << ::testing::PrintToString(c.levels);
    }
}

} // namespace
