// The fixed fan of roll correction and the beams its angles map to.
#include "strategies/BeamIndexMapping.h"
#include "strategies/RollAngleTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lmr {
namespace {

constexpr double Degree = M_PI / 180.0;

TEST(RollAngleTable, MapsAnglesToTheBeamWhoseIntervalHoldsThem)
{
    const auto angles = rollAngleTable(256);
    ASSERT_EQ(angles.size(), 256u);
    EXPECT_NEAR(angles.front(), -65 * Degree, 1e-6);
    EXPECT_NEAR(angles.back(), 65 * Degree, 1e-6);
    const CMapSectorHandleAngleToBeamIndex map(angles.data(), 256);
    const struct {
        const char* name;
        double angle;
        int beam;
    } cases[] = {
        {"zero", 0.0, 128},
        {"between beams 10 and 11", (angles[10] + angles[11]) / 2, 10},
        {"on a lower beam", angles[40], 40},
        {"between beams 200 and 201", (angles[200] + angles[201]) / 2, 201},
        {"below the fan", angles.front() - 0.01, -1},
        {"above the fan", angles.back() + 0.01, -1},
        {"-30 degrees", -30 * Degree, 93},
        {"+30 degrees", 30 * Degree, 162},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.Map(c.angle), c.beam) << c.name;
}

TEST(RollAngleTable, TooFewBeamsForAFan)
{
    EXPECT_TRUE(rollAngleTable(0).empty());
    EXPECT_TRUE(rollAngleTable(1).empty());
}

} // namespace
} // namespace lmr
