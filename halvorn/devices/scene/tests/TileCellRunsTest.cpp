// The choice of a flat tile's cells that can show: what lies outside the
// frustum or beyond the distance is left out, and what stays is drawn in the
// mesh's own order.

#include "devices/scene/render/TileCellRuns.h"

#include <QVector4D>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace opengl {
namespace {

// A 16 x 16-cell tile of 1 m cells in blocks of 4, seen from 2 m above the
// point (x, z) of the tile, looking towards +z, level.
QMatrix4x4 clipFromTile(float x, float z, float heading = 0.0f)
{
    QMatrix4x4 projection;
    projection.perspective(60.0f, 1.0f, 0.1f, 1000.0f);
    QMatrix4x4 view;
    // The camera looks down its -z: turn the tile's +z to it.
    view.rotate(180.0f + heading, 0.0f, 1.0f, 0.0f);
    view.translate(-x, -2.0f, -z);
    return projection * view;
}

std::size_t firstIndexOf(const TileCellRuns& runs, int i)
{
    return reinterpret_cast<std::size_t>(runs.offsets()[std::size_t(i)]) / sizeof(std::uint32_t);
}

TEST(TileCellRuns, AllCellsAreOneRun)
{
    TileCellRuns runs(16, 4, 1.0f, 100);
    runs.selectAll();
    ASSERT_EQ(runs.runCount(), 1);
    EXPECT_EQ(firstIndexOf(runs, 0), 100u);
    EXPECT_EQ(runs.counts()[0], 16 * 16 * 6);
    EXPECT_EQ(runs.indexCount(), 16 * 16 * 6);
}

TEST(TileCellRuns, OnlyTheCellsAheadAndNearEnoughAreSentInTheMeshsOrder)
{
    // From the middle of the near edge looking into the tile: the two rows
    // of blocks behind the camera's row are out; far enough reaches 10 m.
    TileCellRuns runs(16, 4);
    runs.select(clipFromTile(8.0f, 8.0f), QVector3D(8.0f, 2.0f, 8.0f), 10.0f);
    ASSERT_FALSE(runs.empty());
    std::size_t lastEnd = 0;
    long long total = 0;
    for (int i = 0; i < runs.runCount(); ++i) {
        const std::size_t first = firstIndexOf(runs, i);
        EXPECT_GE(first, lastEnd) << "run " << i;
        EXPECT_EQ(first % 6, 0u);
        lastEnd = first + std::size_t(runs.counts()[std::size_t(i)]);
        total += runs.counts()[std::size_t(i)];
        // No cell of the first block row (z 0 to 4, wholly behind) is sent.
        EXPECT_GE(first, std::size_t(4 * 16 * 6)) << "run " << i;
    }
    EXPECT_EQ(total, runs.indexCount());
    EXPECT_LT(runs.indexCount(), 16 * 16 * 6);
    // The cell straight ahead (x 8, z 10) is sent.
    const std::size_t ahead = std::size_t(10 * 16 + 8) * 6;
    bool found = false;
    for (int i = 0; i < runs.runCount(); ++i) {
        const std::size_t first = firstIndexOf(runs, i);
        found = found || (ahead >= first && ahead < first + std::size_t(runs.counts()[std::size_t(i)]));
    }
    EXPECT_TRUE(found);
}

struct NothingCase {
    const char* name;
    float x, z, heading, farthest;
};

void PrintTo(const NothingCase& c, std::ostream* os) { *os << c.name; }

class TileCellRunsNothing : public ::testing::TestWithParam<NothingCase> {};

TEST_P(TileCellRunsNothing, LeavesEveryCellOut)
{
    const NothingCase& c = GetParam();
    TileCellRuns runs(16, 4);
    runs.select(clipFromTile(c.x, c.z, c.heading), QVector3D(c.x, 2.0f, c.z), c.farthest);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(runs.indexCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TileCellRunsNothing,
                         ::testing::Values(NothingCase{"WhollyBehind", 8.0f, 20.0f, 0.0f, 1000.0f},
                                           NothingCase{"WhollyBeyondTheDistance", 8.0f, -30.0f, 0.0f, 25.0f},
                                           NothingCase{"LookingAway", 8.0f, -1.0f, 180.0f, 1000.0f}),
                         [](const ::testing::TestParamInfo<NothingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(TileCellRuns, AQuadOutsideOnePlaneIsOutAndOneAcrossTheFrustumIsIn)
{
    const QVector4D right[4] = {{2, 0, 0, 1}, {3, 0, 0, 1}, {2, 0.5f, 0, 1}, {5, -0.5f, 0, 1}};
    EXPECT_TRUE(TileCellRuns::outsideFrustum(right));
    // Its corners are each outside some plane, but not all outside one.
    const QVector4D across[4] = {{2, 0, 0, 1}, {-2, 0, 0, 1}, {0, 2, 0, 1}, {0, -2, 0, 1}};
    EXPECT_FALSE(TileCellRuns::outsideFrustum(across));
    const QVector4D behind[4] = {{0, 0, -2, 1}, {0.5f, 0, -3, 1}, {0, 0.5f, -1.5f, 1}, {0, 0, -1.01f, 1}};
    EXPECT_TRUE(TileCellRuns::outsideFrustum(behind));
}

} // namespace
} // namespace opengl
