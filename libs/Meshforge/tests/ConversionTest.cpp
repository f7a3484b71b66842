// STEP fixtures converted by the program, each model read back by the reader
// written from the ".vlm" layout and compared with OpenCASCADE alone.

#include "TestFiles.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>

namespace meshforge_test {
namespace {

// A model as read back from disk. Three consecutive indices make a triangle, and each vertex holds
// its position in values 0 to 2, its normal in 3 to 5 and its colour in 6 to 8.
struct Model {
    std::vector<std::uint32_t> indices;
    std::vector<std::array<double, 9>> vertices;
    std::array<int, 5> header{};
    int size = 0;
};

// Runs the program without -o, so the model is expected beside the input under the same base name.
// Failures are recorded with EXPECT because the fatal ASSERT forms need a function returning void;
// the reading therefore goes on after a failed run.
Model convert(const ScratchFolder& folder, const std::string& name, std::string* output = nullptr)
{
    const ProgramRun run = runMeshforge({"-i", folder / (name + ".stp"), "-l", "1.0"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    if (output)
        *output = run.out;
    const QJsonObject file = readVlm(folder / (name + ".vlm"));
    Model model;
    model.size = file["size"].toInt();
    const QJsonArray header = file["header"].toArray();
    // A shorter header leaves the remaining words at 0, which the comparison in the test then
    // shows.
    for (int i = 0; i < 5 && i < header.size(); ++i)
        model.header[i] = header[i].toInt();
    // Read as double because an index is an unsigned 32-bit word: toInt would not hold values
    // above 2147483647, while a double holds them exactly.
    for (const QJsonValue& index : file["indices"].toArray())
        model.indices.push_back(static_cast<std::uint32_t>(index.toDouble()));
    for (const QJsonValue& vertex : file["vertices"].toArray()) {
        std::array<double, 9> values{};
        for (int i = 0; i < 9; ++i)
            values[i] = vertex.toArray().at(i).toDouble();
        model.vertices.push_back(values);
    }
    return model;
}

// Here t is the position of the triangle's first index, not the triangle's number, so callers step
// it by three.
std::array<double, 3> triangleNormal(const Model& m, std::size_t t)
{
    const auto& a = m.vertices[m.indices[t]];
    const auto& b = m.vertices[m.indices[t + 1]];
    const auto& c = m.vertices[m.indices[t + 2]];
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    // Cross product of the edges from a to b and from a to c. With a at the origin, b at (1,0,0)
    // and c at (0,1,0) it gives (0,0,1), pointing at a viewer who sees the corners
    // counter-clockwise.
    std::array<double, 3> n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double& x : n)
        x /= length;
    return n;
}

// Every triangle runs counter-clockwise seen from its vertices' normals, and
// every normal has unit length.
void expectWindingAndUnitNormals(const Model& m)
{
    // The bound t + 2 keeps an incomplete last triple from being read, and an empty model passes
    // without a check.
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const auto n = triangleNormal(m, t);
        for (std::size_t c = 0; c < 3; ++c) {
            const auto& v = m.vertices[m.indices[t + c]];
            // A product above 0.5 means less than 60 degrees between facet and vertex normal.
            // Reversed winding makes it negative, while smoothed normals, which lean away from
            // their facets, still pass.
            EXPECT_GT(n[0] * v[3] + n[1] * v[4] + n[2] * v[5], 0.5) << "triangle " << t / 3;
        }
    }
    for (const auto& v : m.vertices)
        EXPECT_NEAR(std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5]), 1.0, 1e-5);
}

class MeshforgeConversion : public ::testing::Test {
protected:
    void SetUp() override { writeFixtures(folder); }
    ScratchFolder folder;
};

TEST_F(MeshforgeConversion, TheCubeHasTwelveTrianglesOnTwentyFourVerticesOneNormalPerFace)
{
    const Model cube = convert(folder, "cube");
    // 12 triangles give 36 indices, 24 vertices of nine values give 216, and the last word is 20 +
    // 4 * 36 = 164.
    EXPECT_EQ(cube.header, (std::array<int, 5>{0, 36, 20, 216, 164}));
    EXPECT_EQ(cube.size, 20 + 4 * 36 + 4 * 216);
    EXPECT_EQ(long(cube.indices.size() / 3), checkerTriangles(folder / "cube.stp", 1.0));
    ASSERT_EQ(cube.vertices.size(), 24u) << "faces meeting at an edge keep their own vertices";

    // Starting far outside the model lets the first vertex replace every bound.
    double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
    std::set<std::array<double, 3>> normals;
    for (const auto& v : cube.vertices) {
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], v[i]);
            high[i] = std::max(high[i], v[i]);
        }
        // The set compares exactly, so the count of six below holds only if the vertices of a face
        // carry identical normals. 0.0 and -0.0 count as equal here.
        normals.insert({v[3], v[4], v[5]});
        // Each normal is one of the six axis directions.
        EXPECT_NEAR(std::fabs(v[3]) + std::fabs(v[4]) + std::fabs(v[5]), 1.0, 1e-6);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(low[i], 0.0, 1e-7);
        EXPECT_NEAR(high[i], 0.01, 1e-7) << "10 mm is 0.01 m";
    }
    EXPECT_EQ(normals.size(), 6u);
    expectWindingAndUnitNormals(cube);
}

TEST_F(MeshforgeConversion, TheCylindersCurvedFaceSharesSmoothedVertices)
{
    const Model cylinder = convert(folder, "cylinder");
    const long triangles = checkerTriangles(folder / "cylinder.stp", 1.0);
    // Without this check, a checker that counted no triangles would agree with an empty model.
    ASSERT_GT(triangles, 0);
    EXPECT_EQ(long(cylinder.indices.size() / 3), triangles);
    expectWindingAndUnitNormals(cylinder);

    // Vertices of the side have horizontal normals; one used by triangles of
    // different facing carries the smoothed normal between them.
    std::map<std::uint32_t, std::set<std::array<long, 3>>> facingsPerVertex;
    for (std::size_t t = 0; t + 2 < cylinder.indices.size(); t += 3) {
        const auto n = triangleNormal(cylinder, t);
        // A cap's normal runs along z and a side facet's lies across it, so the z component is
        // near 1 or near 0 and 0.5 separates them clearly.
        if (std::fabs(n[2]) > 0.5)
            continue;   // a cap
        for (std::size_t c = 0; c < 3; ++c)
            facingsPerVertex[cylinder.indices[t + c]].insert({std::lround(n[0] * 1e4), std::lround(n[1] * 1e4), 0});
    }
    std::size_t shared = 0;
    for (const auto& [vertex, facings] : facingsPerVertex) {
        // A vertex seen from one facing only says nothing about smoothing, so it is left out.
        if (facings.size() < 2)
            continue;
        ++shared;
        const auto& v = cylinder.vertices[vertex];
        EXPECT_NEAR(v[5], 0.0, 1e-6) << "a smoothed side normal stays horizontal";
        // The smoothed normal points away from the axis, through the vertex,
        const double radial = std::hypot(v[0], v[1]);
        // closer than either facet, which leans by half a segment's angle.
        EXPECT_GT((v[0] * v[3] + v[1] * v[4]) / radial, 0.99);
    }
    EXPECT_GT(shared, facingsPerVertex.size() / 2) << "most side vertices are shared";
    // The rim keeps separate vertices for the caps and the side.
    EXPECT_LT(facingsPerVertex.size() + 0u, cylinder.vertices.size());
}

TEST_F(MeshforgeConversion, TheAssemblysNamesArePrintedAndItsColoursAreInTheVertices)
{
    // The names are searched for in the program's output with a newline on both sides, so a name
    // inside a longer line does not count.
    std::string output;
    const Model rig = convert(folder, "assembly", &output);
    // The assembly and its two components, each placing one part.
    for (const char* name : {"\nRig\n", "\nRedBlock-1\n", "\nBluePost-1\n"})
        EXPECT_NE(output.find(name), std::string::npos) << name << " in\n" << output;
    EXPECT_EQ(long(rig.indices.size() / 3), checkerTriangles(folder / "assembly.stp", 1.0));
    expectWindingAndUnitNormals(rig);

    // The colours can be compared exactly because 0 and 1 have exact float values. Checking x
    // along with the colour shows that each colour went to the right part, not merely that both
    // occur.
    std::size_t red = 0, blue = 0;
    for (const auto& v : rig.vertices) {
        if (v[6] == 1.0 && v[7] == 0.0 && v[8] == 0.0) {
            ++red;
            EXPECT_LE(v[0], 0.0100001) << "red is the block at the origin";
        }
        else if (v[6] == 0.0 && v[7] == 0.0 && v[8] == 1.0) {
            ++blue;
            EXPECT_GT(v[0], 0.0249) << "blue is the post moved 30 mm along x";
        }
        else {
            ADD_FAILURE() << "a vertex of neither colour: " << v[6] << ' ' << v[7] << ' ' << v[8];
        }
    }
    // The block has the 24 vertices of any box, four for each of six faces. The post's count
    // depends on how its curve is divided, so it only has to be above zero.
    EXPECT_EQ(red, 24u);
    EXPECT_GT(blue, 0u);
}

TEST_F(MeshforgeConversion, AFileWithoutFacesGivesTheEmptyModel)
{
    const Model empty = convert(folder, "faceless");
    // The header alone. convert has already checked for exit code 0, so a file without faces is a
    // success and not an error.
    EXPECT_EQ(empty.size, 20);
    EXPECT_EQ(empty.header, (std::array<int, 5>{0, 0, 20, 0, 20}));
    EXPECT_EQ(checkerTriangles(folder / "faceless.stp", 1.0), 0);
}

TEST_F(MeshforgeConversion, AFinerDeflectionGivesMoreTrianglesAsTheCheckerCounts)
{
    // 0.015625 is 1/64, which binary floating point holds exactly. The library takes the
    // deflection as a float and the checker parses a double, so both mesh with the same value.
    const ProgramRun run = runMeshforge({"-i", folder / "cylinder.stp", "-l", "0.015625", "-o", folder / "fine.vlm"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const QJsonObject fine = readVlm(folder / "fine.vlm");
    const long triangles = fine["header"].toArray().at(1).toInt() / 3;
    EXPECT_EQ(triangles, checkerTriangles(folder / "cylinder.stp", 0.015625));
    EXPECT_GT(triangles, convert(folder, "cylinder").indices.size() / 3);
}

} // namespace
} // namespace meshforge_test
