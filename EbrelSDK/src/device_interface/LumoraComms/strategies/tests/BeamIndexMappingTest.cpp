#include "strategies/BeamIndexMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace lmr {
namespace {

// 256 beams half a degree apart, symmetric about 0: beam i at (i - 127.5) / 2 degrees.
std::vector<float> halfDegreeFan()
{
    std::vector<float> angles(256);
    for (int i = 0; i < 256; ++i)
        angles[i] = static_cast<float>((i - 127.5) * 0.5 * M_PI / 180.0);
    return angles;
}

double degrees(double d) { return d * M_PI / 180.0; }

TEST(BeamIndexMapping, MapsAnglesToTheBeamsThatHoldThem)
{
    const auto angles = halfDegreeFan();
    const CMapSectorHandleAngleToBeamIndex map(angles.data(), 256);
    struct Case {
        const char* what;
        double angle;
        int beam;
    };
    const Case cases[] = {
        {"zero is the first upper beam", 0.0, 128},
        {"negative between beams 10 and 11 rounds down", (angles[10] + angles[11]) / 2.0, 10},
        {"negative on a beam's angle", angles[10], 10},
        {"just below zero is the last lower beam", -1e-9, 127},
        {"positive between beams 200 and 201 rounds up", (angles[200] + angles[201]) / 2.0, 201},
        {"the last beam's angle", angles[255], 255},
        {"below the first angle", degrees(-64.0), -1},
        {"above the last angle", degrees(64.0), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.Map(c.angle), c.beam) << c.what;
}

TEST(BeamIndexMapping, AnEmptyFanHoldsNoNegativeAngle)
{
    const CMapSectorHandleAngleToBeamIndex map(nullptr, 0);
    EXPECT_EQ(map.Map(-0.1), -1);
    EXPECT_EQ(map.Map(0.1), 0);
    EXPECT_EQ(map.beamCount(), 0);
}

} // namespace
} // namespace lmr
