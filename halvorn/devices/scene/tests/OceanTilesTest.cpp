// The sea leaves out a tile that lies wholly 440 m or more from the camera,
// where its every point would be discarded; a tile any part of which is
// nearer is drawn.

#include "devices/scene/render/Ocean.h"

#include <gtest/gtest.h>

namespace opengl {
namespace {

struct FogCase {
    const char* name;
    QVector3D corner;   // the tile's corner from the camera: east, up, north
    bool beyond;
};

class OceanTileFog : public ::testing::TestWithParam<FogCase> {};

TEST_P(OceanTileFog, LeavesOutOnlyTilesWhollyBeyondTheSea)
{
    EXPECT_EQ(Ocean::tileBeyondFog(GetParam().corner), GetParam().beyond);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OceanTileFog,
    ::testing::Values(FogCase{"UnderTheCamera", {-64, -10, -64}, false},
                      FogCase{"EastNearEdgeAt430", {430, -10, 0}, false},
                      FogCase{"EastNearEdgeAt450", {450, -10, 0}, true},
                      FogCase{"WestFarEdgeAt430", {-558, -10, -64}, false},
                      FogCase{"WestFarEdgeAt450", {-578, -10, -64}, true},
                      // Diagonal: the nearest corner 424 m, then 453 m away.
                      FogCase{"NorthEastCorner424", {300, -1, 300}, false},
                      FogCase{"NorthEastCorner453", {320, -1, 320}, true},
                      // Straight above the tile, the height alone decides.
                      FogCase{"Above430", {-64, -430, -64}, false},
                      FogCase{"Above500", {-64, -500, -64}, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace opengl
