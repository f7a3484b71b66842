// The housings the build writes into "models" beside a program: each loads,
// is closed, faces outward, and the panel's sonar list names all six makes.

#include "devices/vehicle/model/VehicleShippedModels.h"
#include "devicesettings/VellmoraModel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QVector3D>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace {

using Point = std::tuple<long, long, long>;

// Positions to the tenth of a millimetre, so that vertices repeated for their own normals meet.
Point pointOf(const devset::VellmoraModel& m, std::uint32_t v)
{
    // The vertex array is flat, with kElementsPerVertex floats to a vertex and the position first.
    // A coordinate of 0.12344 becomes 1234, so exact comparison in a map key works despite small
    // float differences.
    const float* p = &m.vertices[v * devset::VellmoraModel::kElementsPerVertex];
    return {std::lround(p[0] * 1e4f), std::lround(p[1] * 1e4f), std::lround(p[2] * 1e4f)};
}

// The last argument counts floats within the vertex: 0 reads the position, 3 the normal.
QVector3D vectorOf(const devset::VellmoraModel& m, std::uint32_t v, int at)
{
    const float* p = &m.vertices[v * devset::VellmoraModel::kElementsPerVertex + at];
    return {p[0], p[1], p[2]};
}

TEST(VehicleShippedHousings, EachHousingBesideTheProgramIsAClosedOutwardFacingMeshTheSonarListNames)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/models");
    const QStringList files = gui::vehicle::shippedModelFiles(folder);
    QStringList sonars = gui::vehicle::lumoraModelEntries(files);
    // Sorting makes the comparison independent of the order in which the entries were found; a
    // missing, extra or repeated name still fails.
    sonars.sort();
    EXPECT_EQ(sonars, QStringList({"R130", "R140", "R161", "R210", "R261", "ZephalLumora"}));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Lumora R160.vlm"))) << "the 3-D sonar's own housing";

    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        devset::VellmoraModel m;
        ASSERT_TRUE(m.loadFile(file.toStdString()));
        // An empty mesh would pass the loops below without a single check, and a count not
        // divisible by three would make the triangle loop read past the end.
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        std::map<std::pair<Point, Point>, int> edges;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const std::uint32_t v[3] = {m.indices[t], m.indices[t + 1], m.indices[t + 2]};
            const QVector3D a = vectorOf(m, v[0], 0), b = vectorOf(m, v[1], 0), c = vectorOf(m, v[2], 0);
            // The winding order gives this direction and the stored normals must agree with it.
            // The comparison is strict, so a triangle without area, whose cross product is zero,
            // fails too.
            const QVector3D facing = QVector3D::crossProduct(b - a, c - a);
            const QVector3D normal = vectorOf(m, v[0], 3) + vectorOf(m, v[1], 3) + vectorOf(m, v[2], 3);
            EXPECT_GT(QVector3D::dotProduct(facing, normal), 0.0f) << "triangle " << t / 3 << " faces inward";
            // Edges are counted with their direction: corners 0, 1, 2 give 0-1, 1-2 and 2-0, the
            // modulo closing the ring.
            for (int i = 0; i < 3; ++i)
                ++edges[{pointOf(m, v[i]), pointOf(m, v[(i + 1) % 3])}];
        }
        // In a closed mesh with consistent winding, two neighbours run along their shared edge in
        // opposite directions. So each directed edge must occur once and its reverse must exist.
        for (const auto& [edge, count] : edges) {
            EXPECT_EQ(count, 1) << "an edge used twice the same way";
            EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << "an open edge";
        }
    }
}

} // namespace
