/*
 * Checks how light vectors move faces from uncalibrated through a first pass to calibrated, and
 * how the two progress figures count them. The coverage is built from one normal per face, and the
 * tests feed those same normals back to illuminate to hit a chosen face. A new or reset coverage
 * spends its first vector on resetting the colours, so each test sends one extra vector before any
 * visit counts.
 */
#include "opengl/scene/CalibrationCoverage.h"
#include "opengl/scene/MeshArrays.h"

#include <gtest/gtest.h>

namespace opengl {
namespace {

// One normal per face: that of each face's first vertex.
std::vector<QVector3D> faceNormals(const MeshArrays& a, std::size_t verticesPerFace, std::size_t faces)
{
    std::vector<QVector3D> normals;
    for (std::size_t i = 0; i < faces; ++i)
        normals.push_back(a.normal(i * verticesPerFace));
    return normals;
}

// Two subdivisions give 20 x 4 x 4 = 320 faces. Triangles do not share vertices, so face i starts
// at vertex 3i.
CalibrationCoverage icosphereCoverage()
{
    const MeshArrays sphere = buildIcosphere(2);
    return CalibrationCoverage(faceNormals(sphere, 3, sphere.triangleCount()));
}

TEST(CalibrationCoverage, FirstVectorOnlyResetsTheColours)
{
    CalibrationCoverage coverage = icosphereCoverage();
    ASSERT_EQ(coverage.faceCount(), 320u);
    const auto step = coverage.illuminate(coverage.normals()[5]);
    EXPECT_TRUE(step.resetColours);
    EXPECT_FALSE(step.face);
    EXPECT_EQ(coverage.state(5), CalibrationCoverage::uncalibrated);

    // The vector spent on the reset is not remembered as a visit: the same vector sent again
    // counts as the face's first pass.
    const auto next = coverage.illuminate(coverage.normals()[5]);
    EXPECT_FALSE(next.resetColours);
    ASSERT_TRUE(next.face);
    EXPECT_EQ(*next.face, 5u);
    EXPECT_EQ(next.colour, kFirstPass);
}

TEST(CalibrationCoverage, FacesTurnAmberThenGreenOnlyAfterTheVectorLeft)
{
    CalibrationCoverage coverage = icosphereCoverage();
    const auto& n = coverage.normals();
    coverage.illuminate(n[0]);   // spent on the reset
    for (int frame = 0; frame < 5; ++frame)
        coverage.illuminate(n[1]);   // staying counts once
    EXPECT_EQ(coverage.state(1), CalibrationCoverage::firstPass);
    coverage.illuminate(n[2]);
    coverage.illuminate(n[3]);
    // Faces 1, 2 and 3 have been visited: 0.9375 percent, cut down to 0. Face 4 brings it to 1.25,
    // reported as 1.
    EXPECT_EQ(coverage.getCalibrationProgress(), 0);   // 3 x 0.3125
    coverage.illuminate(n[4]);
    EXPECT_EQ(coverage.getCalibrationProgress(), 1);

    const auto back = coverage.illuminate(n[1]);   // left and came back
    EXPECT_EQ(back.colour, kCalibrated);
    EXPECT_EQ(coverage.state(1), CalibrationCoverage::calibrated);
    // The second figure counts calibrated faces, so far face 1 alone.
    EXPECT_EQ(coverage.getCalibrationProgress2(), 0);
    // Face 2 also returns after a absence, which makes two calibrated faces; 0.625 percent still
    // reports as 0.
    EXPECT_EQ(coverage.illuminate(n[2]).colour, kCalibrated);
    const auto third = coverage.illuminate(n[1]);
    EXPECT_FALSE(third.colour);   // calibrated is final
    EXPECT_EQ(coverage.state(1), CalibrationCoverage::calibrated);
    EXPECT_EQ(coverage.getCalibrationProgress2(), 0);   // 2 x 0.3125
}

TEST(CalibrationCoverage, ZeroVectorPicksFaceZeroAndResetStartsOver)
{
    CalibrationCoverage coverage = icosphereCoverage();
    // Spent on the reset; the next zero vector is the one that selects a face.
    coverage.illuminate({});
    const auto zero = coverage.illuminate({});
    ASSERT_TRUE(zero.face);
    EXPECT_EQ(*zero.face, 0u);

    EXPECT_TRUE(coverage.takePendingReset() == false);
    // Puts back the face states and arms the reset again, so the vector for face 7 is spent on it
    // and leaves that face uncalibrated.
    coverage.resetCalibration();
    EXPECT_EQ(coverage.state(0), CalibrationCoverage::uncalibrated);
    EXPECT_TRUE(coverage.illuminate(coverage.normals()[7]).resetColours);
    EXPECT_EQ(coverage.state(7), CalibrationCoverage::uncalibrated);
    EXPECT_FALSE(coverage.takePendingReset());   // the vector already took it
}

TEST(CalibrationCoverage, EveryFaceTwiceReachesOneHundredPercent)
{
    CylinderParams p;
    p.sectorCount = 48;
    p.baseRadius = p.topRadius = 1.0f;
    p.height = 0.2f;
    p.smooth = false;
    const MeshArrays cylinder = buildCylinder(p);
    CalibrationCoverage coverage(faceNormals(cylinder, 4, 48));   // one quad per sector
    coverage.illuminate({});
    // Going round the whole ring means every face has been left before the second pass returns to
    // it, so that pass calibrates all 48.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < 48; ++i)
            coverage.illuminate(coverage.normals()[i]);
    EXPECT_EQ(coverage.getCalibrationProgress(), 100);
    EXPECT_EQ(coverage.getCalibrationProgress2(), 100);
    // A 20480-face sphere has faces 9998 and 9999 like any others.
    const MeshArrays fine = buildIcosphere(5);
    CalibrationCoverage large(faceNormals(fine, 3, fine.triangleCount()));
    large.illuminate({});
    const auto step = large.illuminate(large.normals()[9999]);
    ASSERT_TRUE(step.face);
    EXPECT_EQ(*step.face, 9999u);
    EXPECT_EQ(step.colour, kFirstPass);
}

} // namespace
} // namespace opengl
