// The converter's hashed neighbour and weld passes against the plain passes
// that compare every point with every point: the same bytes out, on the STEP
// fixtures and on parts built to sit on the tolerance's edges.

#include "QuadraticWeld.h"
#include "StepFixtures.h"
#include "StepImport.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace meshforge_test {
namespace {

using namespace meshforge;

ModelLists importWith(const std::string& path, double deflection, PartWelder welder)
{
    ModelLists lists;
    const ImportOutput quiet([](const char*) {}, nullptr);
    EXPECT_EQ(importStep(path.c_str(), deflection, welder, quiet, Clock::now(), lists), 0) << path;
    return lists;
}

void expectSameBytes(const ModelLists& a, const ModelLists& b, const std::string& what)
{
    ASSERT_EQ(a.indices.size(), b.indices.size()) << what;
    ASSERT_EQ(a.values.size(), b.values.size()) << what;
    if (!a.indices.empty()) {
        EXPECT_EQ(std::memcmp(a.indices.data(), b.indices.data(), a.indices.size() * 4), 0) << what;
    }
    if (!a.values.empty()) {
        EXPECT_EQ(std::memcmp(a.values.data(), b.values.data(), a.values.size() * 4), 0) << what;
    }
}

// One STEP fixture by name, written into the folder.
std::string writeFixture(const ScratchFolder& folder, const std::string& name)
{
    const std::string path = folder / (name + ".stp");
    const bool written = name == "cube"       ? writeCube(path)
                       : name == "cylinder"   ? writeCylinder(path)
                       : name == "assembly"   ? writeAssembly(path)
                       : name == "faceless"   ? writeFaceless(path)
                       : name == "prism"      ? writePrism(path, 40)
                                              : writeWavedSheet(path, 60);
    EXPECT_TRUE(written) << name;
    return path;
}

class MeshforgeWeldOnFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(MeshforgeWeldOnFixture, HashedPassesGiveThePlainPassesBytes)
{
    ScratchFolder folder;
    const std::string name = GetParam();
    const std::string path = writeFixture(folder, name);
    for (double deflection : {1.0, 0.25}) {
        const ModelLists hashed = importWith(path, deflection, weldPart);
        const ModelLists plain = importWith(path, deflection, weldPartQuadratic);
        expectSameBytes(hashed, plain, path + " at " + std::to_string(deflection));
        if (name != "faceless") {
            EXPECT_FALSE(hashed.indices.empty()) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MeshforgeWeldOnFixture,
                         ::testing::Values("cube", "cylinder", "assembly", "faceless", "prism", "sheet"));

// Faces of random triangles whose corners sit on a coarse grid and then move
// by amounts just inside and just outside the tolerance, with shared face
// vertex points, so that every branch of the weld is taken.
std::vector<FaceInput> edgeCaseFaces(unsigned seed)
{
    std::mt19937 random(seed);
    const double t = kWeldTolerance;
    const double nudges[] = {0.0, 0.5 * t, 0.999 * t, t, 1.001 * t, -0.999 * t, -t, 2.0 * t};
    std::uniform_int_distribution<int> cell(0, 3);
    std::uniform_int_distribution<int> nudge(0, 7);
    std::uniform_int_distribution<int> orientation(0, 1);
    auto point = [&] {
        return Vec3{cell(random) * 1.5 + nudges[nudge(random)], cell(random) * 1.5 + nudges[nudge(random)],
                    cell(random) * 0.25 + nudges[nudge(random)]};
    };
    std::vector<FaceInput> faces(40);
    for (FaceInput& face : faces) {
        face.orientation = orientation(random);
        face.colour = {random() / double(random.max()), 0.5, 1.0};
        for (int i = 0; i < 4; ++i)
            face.vertexPoints.push_back(point());
        for (int c = 0; c < 3 * 20; ++c)
            face.corners.push_back(c % 7 == 6 ? face.corners[c - 3] : point());   // some degenerate triangles
    }
    return faces;
}

TEST(MeshforgeWeld, HashedPassesGiveThePlainPassesBytesAtTheToleranceEdges)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const auto faces = edgeCaseFaces(seed);
        ModelLists hashed, plain;
        ASSERT_TRUE(appendPart(weldPart(faces), hashed));
        ASSERT_TRUE(appendPart(weldPartQuadratic(faces), plain));
        expectSameBytes(hashed, plain, "seed " + std::to_string(seed));
        if (HasFailure())
            return;
    }
}

TEST(MeshforgeWeld, CornersWeldWithinAFaceAndAcrossSmoothNeighboursOnly)
{
    // Two faces of the same orientation sharing a vertex point: a flat pair
    // welds across them, a pair folded by 90 degrees does not.
    auto part = [](double foldZ) {
        FaceInput a, b;
        a.orientation = b.orientation = 0;
        a.vertexPoints = {{0, 0, 0}, {1, 0, 0}};
        b.vertexPoints = {{1, 0, 0}, {2, 0, 0}};
        a.corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        b.corners = {{1, 0, 0}, {2, 0, foldZ}, {1, 1, 0}};
        return weldPart({a, b});
    };
    const PartMesh flat = part(0.0);
    EXPECT_EQ(flat.vertices.size(), 5u) << "4 corners of the first face, 1 new corner of the second";
    EXPECT_EQ(flat.indices, (std::vector<std::uint32_t>{0, 1, 2, 1, 3, 2, 1, 4, 3}));
    const PartMesh folded = part(1.0);   // the second face's normal tilts by 45 degrees
    EXPECT_EQ(folded.vertices.size(), 7u) << "no corner is shared across a sharp fold";
}

} // namespace
} // namespace meshforge_test
