// A cell written by GDAL decodes to the features, rings, lines, points and
// soundings that GDAL's own reader finds in it.

#include "GdalCell.h"

#include "charts/s57/S57Cell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace chartstest;
using geo::Vec3;

namespace {

// Joins ready-made feature objects into one GeoJSON document. The comma goes before each element
// but the first, so an empty list still gives valid JSON.
std::string collection(const std::vector<std::string>& features)
{
    std::string out = "{\"type\":\"FeatureCollection\",\"features\":[";
    for (size_t i = 0; i < features.size(); ++i)
        out += (i ? "," : "") + features[i];
    return out + "]}";
}

// Builds one spatial record as a GeoJSON feature. RCNM tells the kind of record (110 isolated
// node, 120 connected node, 130 edge) and RCID its number within that kind. The extra text is
// pasted straight after RUIN, so it must be empty or begin with a comma; geometry must already be
// JSON.
std::string vector(int rcnm, int rcid, const std::string& extra, const std::string& geometry)
{
    return "{\"type\":\"Feature\",\"properties\":{\"RCNM\":" + std::to_string(rcnm) + ",\"RCID\":" +
           std::to_string(rcid) + ",\"RVER\":1,\"RUIN\":1" + extra + "},\"geometry\":" + geometry + "}";
}

// Gives the properties that tie an edge to its two connected nodes. TOPI 1 marks the begin node
// and TOPI 2 the end node. The edge's own coordinates hold just the vertices in between, so these
// pointers are what supplies its end points. The text begins with a comma, as vector() needs for
// its extra argument.
std::string edgeNodes(int begin, int end)
{
    return ",\"NAME_RCNM_0\":120,\"NAME_RCID_0\":" + std::to_string(begin) +
           ",\"ORNT_0\":255,\"USAG_0\":255,\"TOPI_0\":1,\"MASK_0\":255,\"NAME_RCNM_1\":120,\"NAME_RCID_1\":" +
           std::to_string(end) + ",\"ORNT_1\":255,\"USAG_1\":255,\"TOPI_1\":2,\"MASK_1\":255";
}

// Builds one feature record, which has no geometry of its own and points at spatial records
// instead. The four lists run in parallel: entry i of each describes the same pointer, so they
// must have equal lengths. The number fidn serves as both RCID and FIDN, and with AGEN and FIDS
// fixed it alone keeps the features apart. Attributes, when given, must begin with a comma.
std::string feature(int fidn, int prim, int objl, const std::vector<int>& rcnm, const std::vector<int>& rcid,
                    const std::vector<int>& ornt, const std::vector<int>& usag, const std::string& attributes = "")
{
    auto list = [](const std::vector<int>& v) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i)
            s += (i ? "," : "") + std::to_string(v[i]);
        return s + "]";
    };
    // The mask list is sized from rcnm so that it stays parallel to the other lists.
    std::vector<int> mask(rcnm.size(), 255);
    return "{\"type\":\"Feature\",\"properties\":{\"RCID\":" + std::to_string(fidn) + ",\"PRIM\":" +
           std::to_string(prim) + ",\"GRUP\":2,\"OBJL\":" + std::to_string(objl) +
           ",\"RVER\":1,\"AGEN\":550,\"FIDN\":" + std::to_string(fidn) + ",\"FIDS\":1,\"NAME_RCNM\":" + list(rcnm) +
           ",\"NAME_RCID\":" + list(rcid) + ",\"ORNT\":" + list(ornt) + ",\"USAG\":" + list(usag) +
           ",\"MASK\":" + list(mask) + attributes + "},\"geometry\":null}";
}

using Vertex = std::pair<long long, long long>;

// Rounds a position to whole steps of 1e-7 degrees, so 10.05 becomes 100500000. Two readers may
// differ in the last bits of a double; on this grid their vertices can be compared with ==.
Vertex vertex(double x, double y)
{
    return {std::llround(x * 1e7), std::llround(y * 1e7)};
}

// The distinct vertices of a ring or line: consecutive repeats (a node shared
// by two edges) and the closing point do not count, nor does the direction.
std::vector<Vertex> vertexSet(std::vector<Vertex> points)
{
    // unique drops neighbouring repeats, and the set then sorts the rest and folds the closing
    // point into the first. The starting vertex of a ring therefore does not matter either. The
    // price is that the order is lost, so equal results prove the same vertices and not the same
    // path.
    points.erase(std::unique(points.begin(), points.end()), points.end());
    std::set<Vertex> unique(points.begin(), points.end());
    return std::vector<Vertex>(unique.begin(), unique.end());
}

// Reads x and y from the start of each group of stride numbers; a stride of 3 would step over a
// depth. The test on i + 1 ignores a last number without a partner. The stride must not be 0, or
// the loop would not advance.
std::vector<Vertex> fromWktPart(const std::vector<double>& numbers, size_t stride)
{
    std::vector<Vertex> out;
    for (size_t i = 0; i + 1 < numbers.size(); i += stride)
        out.push_back(vertex(numbers[i], numbers[i + 1]));
    return out;
}

std::vector<Vertex> fromPolyline(const GeoPolyline& line)
{
    std::vector<Vertex> out;
    for (size_t i = 0; i < line.size(); ++i)
        out.push_back(vertex(line.point(i).x, line.point(i).y));
    return out;
}

// Each test gets its own cell, written by GDAL from the layers in SetUp, and GDAL's reading of
// that same file in m_gdal. The tests then decode m_cellPath with S57Cell and compare the two
// readings, so the expected geometry comes from GDAL and not from numbers typed in here.
class S57AgainstGdal : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The edges form two closed loops: 20, 21 and 22 run through nodes 10, 11 and 12, while 23
        // and 24 join nodes 14 and 15 inside that loop. DEPARE uses the inner loop with USAG 2, as
        // a hole, and LNDARE uses the same edges with USAG 1, as its outer ring. COALNE takes edge
        // 21 with ORNT 2, that is, backwards. Changing a node or edge here changes several
        // features at once.
        const std::map<std::string, std::string> layers{
            {"IsolatedNode",
             collection({vector(110, 1, "", "{\"type\":\"MultiPoint\",\"coordinates\":[[10.01,50.01,5.5],[10.02,50.02,"
                                            "7.2],[10.03,50.015,12.9]]}"),
                         vector(110, 2, "", "{\"type\":\"Point\",\"coordinates\":[10.05,50.05]}"),
                         vector(110, 3, "", "{\"type\":\"Point\",\"coordinates\":[10.07,50.02]}")})},
            {"ConnectedNode",
             collection({vector(120, 10, "", "{\"type\":\"Point\",\"coordinates\":[10.0,50.0]}"),
                         vector(120, 11, "", "{\"type\":\"Point\",\"coordinates\":[10.1,50.0]}"),
                         vector(120, 12, "", "{\"type\":\"Point\",\"coordinates\":[10.1,50.1]}"),
                         vector(120, 14, "", "{\"type\":\"Point\",\"coordinates\":[10.04,50.04]}"),
                         vector(120, 15, "", "{\"type\":\"Point\",\"coordinates\":[10.06,50.06]}")})},
            {"Edge",
             collection({vector(130, 20, edgeNodes(10, 11),
                                "{\"type\":\"LineString\",\"coordinates\":[[10.05,50.0],[10.07,50.001]]}"),
                         vector(130, 21, edgeNodes(11, 12), "{\"type\":\"LineString\",\"coordinates\":[[10.1,50.05]]}"),
                         vector(130, 22, edgeNodes(12, 10),
                                "{\"type\":\"LineString\",\"coordinates\":[[10.05,50.1],[10.0,50.05]]}"),
                         vector(130, 23, edgeNodes(14, 15),
                                "{\"type\":\"LineString\",\"coordinates\":[[10.06,50.04]]}"),
                         vector(130, 24, edgeNodes(15, 14),
                                "{\"type\":\"LineString\",\"coordinates\":[[10.04,50.06]]}")})},
            {"SOUNDG", collection({feature(1, 1, 129, {110}, {1}, {255}, {255})})},
            {"LIGHTS", collection({feature(2, 1, 75, {110}, {2}, {255}, {255}),
                                   feature(3, 1, 75, {110}, {3}, {255}, {255})})},
            {"DEPARE", collection({feature(4, 3, 42, {130, 130, 130, 130, 130}, {20, 21, 22, 23, 24},
                                           {1, 1, 1, 1, 1}, {1, 1, 1, 2, 2}, ",\"DRVAL1\":12.5")})},
            {"LNDARE", collection({feature(5, 3, 71, {130, 130}, {23, 24}, {1, 1}, {1, 1})})},
            {"COALNE", collection({feature(6, 2, 30, {130, 130}, {20, 21}, {1, 2}, {255, 255})})},
        };
        // The order matters: ogrinfo reads the file that writeCellWithGdal has just produced.
        m_cellPath = writeCellWithGdal(m_folder, layers);
        m_gdal = readWithOgrinfo(m_cellPath);
    }

    // Collects the features with one class code, in the order of the cell's own container. The
    // pointers refer into the cell, so it must outlive the returned list.
    std::vector<const S57::Feature*> ofClass(const S57Cell& cell, int objl) const
    {
        std::vector<const S57::Feature*> out;
        for (const auto& [name, f] : cell.getFeatures()) {
            if (f.getCode() == objl)
                out.push_back(&f);
        }
        return out;
    }

    TempFolder m_folder;
    std::string m_cellPath;
    std::map<std::string, OgrLayer> m_gdal;
};

} // namespace

TEST_F(S57AgainstGdal, SameFeatureCountsPerClass)
{
    S57Cell cell(m_cellPath, GeoBounds(), "GDALCELL");
    ASSERT_TRUE(cell.decode()) << cell.errorText();
    const std::map<std::string, int> classes{{"SOUNDG", 129}, {"LIGHTS", 75}, {"DEPARE", 42},
                                             {"LNDARE", 71},  {"COALNE", 30}};
    size_t compared = 0;
    for (const auto& [layer, objl] : classes) {
        // This stops the test with the layer's name before at() below could throw for a missing
        // layer.
        ASSERT_TRUE(m_gdal.count(layer)) << layer;
        EXPECT_EQ(ofClass(cell, objl).size(), m_gdal.at(layer).featureCount) << layer;
        compared += m_gdal.at(layer).featureCount;
    }
    // The per-class counts add up to 1 + 2 + 1 + 1 + 1 = 6. Comparing the sum with the whole cell
    // catches a decoded feature of some class outside the table.
    EXPECT_EQ(cell.getFeatures().size(), compared);
}

TEST_F(S57AgainstGdal, SameSoundingsAndPoints)
{
    S57Cell cell(m_cellPath, GeoBounds(), "GDALCELL");
    ASSERT_TRUE(cell.decode()) << cell.errorText();
    const auto soundings = ofClass(cell, 129);
    ASSERT_EQ(soundings.size(), 1u);
    ASSERT_NE(soundings[0]->getSoundings(), nullptr);
    // Each point of the multi-point is a part of its own with three numbers, so three soundings
    // give three parts.
    const std::vector<std::vector<double>> gdal = wktParts(m_gdal.at("SOUNDG").geometries.at(0));
    ASSERT_EQ(gdal.size(), soundings[0]->getSoundings()->size());
    for (size_t i = 0; i < gdal.size(); ++i) {
        const Vec3& ours = (*soundings[0]->getSoundings())[i];
        ASSERT_EQ(gdal[i].size(), 3u);
        EXPECT_NEAR(ours.x, gdal[i][0], 1e-7);
        EXPECT_NEAR(ours.y, gdal[i][1], 1e-7);
        // Depths are compared separately from the horizontal position and with a tighter
        // tolerance.
        EXPECT_NEAR(ours.z, gdal[i][2], 1e-9);
    }

    const auto lights = ofClass(cell, 75);
    // Lights are paired by index, so both readers must deliver them in the same order, here
    // feature 2 before feature 3. The equal sizes checked here also keep the index below within
    // GDAL's list.
    ASSERT_EQ(lights.size(), m_gdal.at("LIGHTS").geometries.size());
    for (size_t i = 0; i < lights.size(); ++i) {
        const std::vector<std::vector<double>> point = wktParts(m_gdal.at("LIGHTS").geometries[i]);
        ASSERT_NE(lights[i]->getPoint(), nullptr);
        EXPECT_NEAR(lights[i]->getPoint()->x, point.at(0).at(0), 1e-7);
        EXPECT_NEAR(lights[i]->getPoint()->y, point.at(0).at(1), 1e-7);
    }
}

TEST_F(S57AgainstGdal, SameRingsAndLines)
{
    S57Cell cell(m_cellPath, GeoBounds(), "GDALCELL");
    ASSERT_TRUE(cell.decode()) << cell.errorText();
    // DEPARE must come out with two rings, the outer one and the hole, and LNDARE with one. Rings
    // are paired by index, so the outer ring has to be first in both readings, but each ring may
    // start anywhere and run either way.
    for (const auto& [layer, objl] : std::map<std::string, int>{{"DEPARE", 42}, {"LNDARE", 71}}) {
        const auto areas = ofClass(cell, objl);
        ASSERT_EQ(areas.size(), 1u);
        const std::vector<GeoPolyline>* rings = areas[0]->getAreaGeometry();
        ASSERT_NE(rings, nullptr);
        const std::vector<std::vector<double>> gdal = wktParts(m_gdal.at(layer).geometries.at(0));
        ASSERT_EQ(rings->size(), gdal.size()) << layer << " " << m_gdal.at(layer).geometries.at(0);
        for (size_t r = 0; r < gdal.size(); ++r)
            EXPECT_EQ(vertexSet(fromPolyline((*rings)[r])), vertexSet(fromWktPart(gdal[r], 2))) << layer << " ring " << r;
    }
    EXPECT_NEAR(ofClass(cell, 42)[0]->getAttributeValue(0), 12.5, 1e-9);

    const auto coast = ofClass(cell, 30);
    ASSERT_EQ(coast.size(), 1u);
    ASSERT_NE(coast[0]->getLineGeometry(), nullptr);
    const std::vector<std::vector<double>> line = wktParts(m_gdal.at("COALNE").geometries.at(0));
    ASSERT_FALSE(line.empty());
    std::vector<Vertex> ours = fromPolyline(*coast[0]->getLineGeometry());
    // Unlike vertexSet, this keeps the order of the line and removes just the doubled vertex where
    // two edges meet.
    ours.erase(std::unique(ours.begin(), ours.end()), ours.end());
    // GDAL hands the edges out as the parts of a multi-line, ours is one line.
    std::vector<Vertex> theirs;
    for (const std::vector<double>& part : line) {
        const std::vector<Vertex> vertices = fromWktPart(part, 2);
        theirs.insert(theirs.end(), vertices.begin(), vertices.end());
    }
    // The parts are joined first, because a repeated node at a seam is a neighbour only after
    // that.
    theirs.erase(std::unique(theirs.begin(), theirs.end()), theirs.end());
    EXPECT_EQ(ours, theirs); // the same vertices in the same order, the second edge reversed
    // Edge 20 gives node 10, two inner vertices and node 11; edge 21 backwards gives node 12, one
    // inner vertex and node 11. That is 4 + 3 = 7, and node 11 stays twice because its two visits
    // are not neighbours.
    EXPECT_EQ(ours.size(), 7u);
}
