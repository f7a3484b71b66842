/*
 * Tests the decoding of a single S-57 cell, from raw records to features with geometry, attributes
 * and drawing order. Each test assembles records with S57FixtureCell, writes the bytes to a
 * temporary file and decodes that file with S57Cell. Spatial records come first and features refer
 * to them by number: points to nodes, lines and areas to edges, and edges to the connected nodes
 * at their ends. Successful cells are compared vertex by vertex, and broken ones by the text of
 * their error. A feature is looked up by its long name, which byFidn builds from the number used
 * in the fixture.
 */
#include "S57FixtureCell.h"

#include "charts/s57/S57Cell.h"

#include "logger/Logger.h"

#include <boost/log/core/core.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

using namespace chartstest;
using S57::Feature;

namespace {

// Class codes and attribute codes are separate number ranges that overlap: 75 is both LIGHTS and
// ColourAttr, and 4 is both ACHARE and Boyshp.
constexpr int LNDARE = 71, DEPARE = 42, COALNE = 30, LIGHTS = 75, SOUNDG = 129, BOYLAT = 17, ACHARE = 4;
constexpr int ColourAttr = 75, Drval1 = 87, Objnam = 116, Scamin = 133, Boyshp = 4;

// Points at a connected node. An edge needs topi 1 for its begin node and 2 for its end node; a
// point feature passes 255, as it has no ends to tell apart.
Pointer node(uint32_t rcid, uint32_t topi)
{
    return Pointer{120, rcid, 255, 255, 255, topi};
}
// Points at an edge from a line or area. Orientation 2 walks the edge backwards, usage 2 puts it
// on an inner ring, and a masked edge has its points flagged in the resulting line.
Pointer edgeRef(uint32_t rcid, bool reversed = false, uint32_t usag = 1, bool masked = false)
{
    return Pointer{130, rcid, reversed ? 2u : 1u, usag, masked ? 1u : 2u};
}
Pointer isolated(uint32_t rcid)
{
    return Pointer{110, rcid};
}

// A chain-node cell: an outer ring of three edges with an island of two,
// a coast line along two edges, a light, soundings and a buoy whose node has
// no position.
S57FixtureCell chainNodeCell()
{
    S57FixtureCell c(2);
    c.soundingNode(1, {{10.01, 50.01, 5.5}, {10.02, 50.02, 7.2}});
    c.isolatedNode(2, 10.05, 50.05);
    // Node 3 is written by hand with its identifier field and no coordinate field. Feature 6
    // refers to it, which tests a node that exists but has no position.
    c.raw({{"0001", le(3, 2)}, {"VRID", le(110, 1) + le(3, 4) + le(1, 2) + le(1, 1)}});
    c.connectedNode(10, 10.0, 50.0);
    c.connectedNode(11, 10.1, 50.0);
    c.connectedNode(12, 10.1, 50.1);
    c.connectedNode(14, 10.04, 50.04);
    c.connectedNode(15, 10.06, 50.06);
    // The coordinates given to an edge are just the inner vertices. Edge 20 thus runs through
    // three points: node 10, (10.05, 50.0) and node 11.
    c.edge(20, {node(10, 1), node(11, 2)}, {{10.05, 50.0}});
    c.edge(21, {node(11, 1), node(12, 2)}, {{10.1, 50.05}});
    c.edge(22, {node(12, 1), node(10, 2)}, {{10.05, 50.1}, {10.0, 50.05}});
    c.edge(23, {node(14, 1), node(15, 2)}, {{10.06, 50.04}});
    c.edge(24, {node(15, 1), node(14, 2)}, {{10.04, 50.06}});
    c.feature(1, 1, SOUNDG, {isolated(1)});
    c.feature(2, 1, LIGHTS, {isolated(2)}, {{ColourAttr, "1,3,0,4"}, {Scamin, "22000"}});
    c.feature(3, 3, LNDARE, {edgeRef(23), edgeRef(24)}, {{Objnam, "Isle"}});
    // The depth area uses edges 23 and 24 with usage 2, as a hole, while feature 3 uses the same
    // edges as its outer ring.
    c.feature(4, 3, DEPARE, {edgeRef(20), edgeRef(21), edgeRef(22), edgeRef(23, false, 2), edgeRef(24, false, 2)},
              {{Drval1, "12.36"}, {Objnam, "Deep"}});
    c.feature(5, 2, COALNE, {edgeRef(20), edgeRef(21, true, 1, true)});
    c.feature(6, 1, BOYLAT, {isolated(3)}, {{Boyshp, "4"}});
    // A single edge cannot close a ring, so this area stays open.
    c.feature(7, 3, ACHARE, {edgeRef(20)});
    return c;
}

// The long name is made of the number, the subdivision 1 and the agency 550, which must match what
// the fixture writes. An unknown number makes at() throw, which fails the test. The reference
// points into the cell and lives as long as it does.
const Feature& byFidn(const S57Cell& cell, uint32_t fidn)
{
    return cell.getFeatures().at(S57LongName{fidn, 1, 550});
}

void expectPoint(const GeoPoint& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

// Rounds to six decimals so that whole vertex lists can be compared with == against numbers
// written in the test.
std::vector<std::pair<double, double>> pointsOf(const GeoPolyline& line)
{
    std::vector<std::pair<double, double>> out;
    for (size_t i = 0; i < line.size(); ++i)
        out.emplace_back(std::round(line.point(i).x * 1e6) / 1e6, std::round(line.point(i).y * 1e6) / 1e6);
    return out;
}

} // namespace

TEST(S57Cell, ChainNodeCellDecodesEveryKind)
{
    TempFile file(chainNodeCell().bytes());
    // The box passed in is far from the data on purpose of the last checks below: after decoding,
    // getArea must give the extent of the contents, with no trace of 0 to 1.
    S57Cell cell(file.path(), GeoBounds(0, 0, 1, 1), "TEST");
    ASSERT_TRUE(cell.decode()) << cell.errorText();
    EXPECT_EQ(cell.dataStructure(), 2);
    EXPECT_EQ(cell.coordinateUnits(), 1);
    EXPECT_EQ(cell.getFeatures().size(), 7u);
    EXPECT_EQ(cell.getConnectedNodes().size(), 5u);
    EXPECT_EQ(cell.getEdges().size(), 5u);
    EXPECT_EQ(cell.getEdges().at(20).beginNode, 10u);
    EXPECT_EQ(cell.getEdges().at(20).endNode, 11u);

    const Feature& soundings = byFidn(cell, 1);
    EXPECT_EQ(soundings.getKind(), 10);
    ASSERT_NE(soundings.getSoundings(), nullptr);
    ASSERT_EQ(soundings.getSoundings()->size(), 2u);
    EXPECT_NEAR((*soundings.getSoundings())[1].z, 7.2, 1e-9);
    EXPECT_NEAR(soundings.bounds.east, 10.02, 1e-9);

    const Feature& light = byFidn(cell, 2);
    EXPECT_EQ(light.getKind(), 9);
    ASSERT_NE(light.getPoint(), nullptr);
    expectPoint(*light.getPoint(), 10.05, 50.05);
    // Colours are packed four bits each, the first in the lowest place: 1 and 3 give 0x31. Neither
    // the 0 nor the 4 after it leaves a trace.
    EXPECT_EQ(light.colours, 0x31);
    EXPECT_EQ(light.getScaleMinimum(), 22000);

    const Feature& depare = byFidn(cell, 4);
    // Depth values are kept as whole tenths and rounded: 12.36 becomes 123.6 and then 124. The
    // object name is held apart, so the value count is 1 although the feature has two attributes.
    EXPECT_EQ(depare.values[0], 124);
    EXPECT_EQ(depare.getValueCount(), 1);
    EXPECT_EQ(depare.objectName, "Deep");
    const std::vector<GeoPolyline>* rings = depare.getAreaGeometry();
    ASSERT_NE(rings, nullptr);
    ASSERT_EQ(rings->size(), 2u);
    using P = std::vector<std::pair<double, double>>;
    // A node shared by two edges appears twice, once from each, and the first node comes back at
    // the end. Edges 20, 21 and 22 give 3 + 3 + 4 = 10 points. Code that walks a ring must cope
    // with such zero-length steps.
    EXPECT_EQ(pointsOf((*rings)[0]), (P{{10, 50}, {10.05, 50}, {10.1, 50}, {10.1, 50}, {10.1, 50.05}, {10.1, 50.1},
                                        {10.1, 50.1}, {10.05, 50.1}, {10, 50.05}, {10, 50}}));
    // The island is the second ring, reversed.
    EXPECT_EQ(pointsOf((*rings)[1]), (P{{10.04, 50.04}, {10.04, 50.06}, {10.06, 50.06}, {10.06, 50.06}, {10.06, 50.04},
                                        {10.04, 50.04}}));
    expectPoint(GeoPoint(depare.bounds.west, depare.bounds.south), 10, 50);
    expectPoint(GeoPoint(depare.bounds.east, depare.bounds.north), 10.1, 50.1);

    const Feature& coast = byFidn(cell, 5);
    ASSERT_NE(coast.getLineGeometry(), nullptr);
    const GeoPolyline& line = *coast.getLineGeometry();
    // Edge 21 is walked backwards, so its part starts at node 12 and ends at node 11. The line
    // jumps from node 11 to node 12 because the two edges are joined in pointer order.
    EXPECT_EQ(pointsOf(line), (P{{10, 50}, {10.05, 50}, {10.1, 50}, {10.1, 50.1}, {10.1, 50.05}, {10.1, 50}}));
    // Points 0 to 2 come from edge 20 and points 3 to 5 from the masked edge 21, so the flag
    // changes exactly at the seam.
    EXPECT_FALSE(line.flag(2));
    EXPECT_TRUE(line.flag(3)); // points of the masked second edge
    EXPECT_TRUE(line.flag(5));

    // The buoy's node never received a position: no geometry, the cell still decodes.
    const Feature& buoy = byFidn(cell, 6);
    // Kind 0 means that no geometry was attached. The attribute is still decoded, so a feature
    // without a position is not an empty one.
    EXPECT_EQ(buoy.getKind(), 0);
    EXPECT_EQ(buoy.values[0], 4);

    // An area whose ring never closes keeps it open.
    const Feature& open = byFidn(cell, 7);
    ASSERT_NE(open.getAreaGeometry(), nullptr);
    ASSERT_EQ(open.getAreaGeometry()->size(), 1u);
    // The three points are node 10, the inner vertex and node 11; no closing point is added.
    EXPECT_EQ(open.getAreaGeometry()->front().size(), 3u);

    const GeoBounds area = cell.getArea();
    EXPECT_NEAR(area.west, 10.0, 1e-9);
    EXPECT_NEAR(area.north, 50.1, 1e-9);
}

// The decoding's commentary, taken synchronously for the test's length.
class CapturedCommentary {
public:
    // Messages are caught from here on, so the object must exist before decode() is called. The
    // stream member is created before this body runs and is shared with the sink.
    CapturedCommentary() { logger::addDebuggerSink("SYSLF", logger::severity_level::trace, m_stream); }
    // This removes every sink of the process-wide logging core, not just the one added above, so
    // any other sink would be gone after the test.
    ~CapturedCommentary() { boost::log::core::get()->remove_all_sinks(); }
    std::string text() const { return m_stream->str(); }

private:
    boost::shared_ptr<std::ostringstream> m_stream = boost::make_shared<std::ostringstream>();
};

TEST(S57Cell, CommentaryNamesEveryAttributeOfTheCatalogue)
{
    // Code, value and the name the commentary gives: attributes the decoding
    // keeps and those it only prints, national ones, and a code the
    // catalogue does not hold, which prints without a name.
    const struct {
        int code;
        const char* value;
        const char* name;
    } attributes[] = {
        {75, "1,3", "Colour"},
        {1, "HO", "Agency responsible for production"},
        {37, "8", "Category of light"},
        {107, "2", "Light characteristic"},
        {142, "4.5", "Signal period"},
        {157, "Fl(2)", "Text string"},
        {189, "1", "Positional accuracy units"},
        {301, "Fyr", "Object name in national language"},
        {304, "Leuchtfeuer", "Textual description in national language"},
        {402, "1", "Quality of position"},
        {30, "5", ""},
    };
    std::vector<std::pair<int, std::string>> attf;
    for (const auto& a : attributes)
        attf.emplace_back(a.code, a.value);
    S57FixtureCell c(2);
    c.isolatedNode(2, 10.05, 50.05);
    c.feature(2, 1, LIGHTS, {isolated(2)}, attf);
    TempFile file(c.bytes());
    S57Cell cell(file.path(), GeoBounds(), "TEST");
    CapturedCommentary commentary;
    ASSERT_TRUE(cell.decode()) << cell.errorText();
    const std::string text = commentary.text();
    // The 75 is the class code of the light, and 11 is the number of rows in the table above.
    // Adding a row means changing this count.
    EXPECT_NE(text.find("ATTF: Feature type: 75 count=11"), std::string::npos) << text;
    // The closing bracket in the pattern makes the value match up to its end. For code 30, which
    // has no name, the text looked for is " -- : 5)".
    for (const auto& a : attributes)
        EXPECT_NE(text.find(std::string(" -- ") + a.name + ": " + a.value + ")"), std::string::npos)
            << a.code << " in\n" << text;
}

TEST(S57Cell, DrawingOrder)
{
    TempFile file(chainNodeCell().bytes());
    S57Cell cell(file.path(), GeoBounds(), "TEST");
    ASSERT_TRUE(cell.decode());
    // Decoding alone leaves the features in another arrangement; this step puts them in drawing
    // order, which the list below depends on.
    cell.buildFeatures();
    std::vector<int> order;
    for (const Feature* f : cell.getFeatureList())
        order.push_back(f->getCode());
    // Areas come first, then the line, the light and the soundings, so small things are drawn over
    // large ones. DEPARE precedes LNDARE although the file has them the other way round. Of the
    // seven decoded features six remain: the buoy without geometry is missing, while the area with
    // the open ring stays.
    EXPECT_EQ(order, (std::vector<int>{DEPARE, LNDARE, ACHARE, COALNE, LIGHTS, SOUNDG}));
}

TEST(S57Cell, SameLongNameAddsPointersToTheFirstFeature)
{
    S57FixtureCell c(2);
    c.connectedNode(10, 1, 1);
    c.connectedNode(11, 2, 2);
    c.edge(20, {node(10, 1), node(11, 2)}, {});
    c.edge(21, {node(11, 1), node(10, 2)}, {});
    c.feature(9, 2, COALNE, {edgeRef(20)});
    c.feature(9, 2, COALNE, {edgeRef(21)});
    TempFile file(c.bytes());
    S57Cell cell(file.path(), GeoBounds(), "TEST");
    ASSERT_TRUE(cell.decode()) << cell.errorText();
    EXPECT_EQ(cell.getFeatures().size(), 1u);
    // The second record adds another list entry but no second feature, so both entries are the
    // same pointer. Code that goes through this list can meet a feature twice.
    EXPECT_EQ(cell.getFeatureList().size(), 2u);
    EXPECT_EQ(cell.getFeatureList()[0], cell.getFeatureList()[1]);
    // Edge 20 gives nodes 10 and 11, edge 21 gives 11 and 10. With the first record's pointer
    // alone there would be 2 points.
    EXPECT_EQ(cell.getFeatureList()[0]->getLineGeometry()->size(), 4u);
}

TEST(S57Cell, EachCellScalesByItsOwnFactor)
{
    // The same positions are stored with two factors: 10.5 is written as 105000000 or as 10500.
    // Both cells are decoded in one process, so a factor kept from the first cell would spoil the
    // second.
    for (uint32_t comf : {10000000u, 1000u}) {
        S57FixtureCell c(2, comf, 100);
        c.isolatedNode(2, 10.5, -20.25);
        c.soundingNode(1, {{1.5, 2.5, 3.25}});
        c.feature(1, 1, LIGHTS, {isolated(2)});
        c.feature(2, 1, SOUNDG, {isolated(1)});
        TempFile file(c.bytes());
        S57Cell cell(file.path(), GeoBounds(), "TEST");
        ASSERT_TRUE(cell.decode()) << cell.errorText();
        expectPoint(*byFidn(cell, 1).getPoint(), 10.5, -20.25);
        EXPECT_DOUBLE_EQ(byFidn(cell, 2).getSoundings()->front().z, 3.25);
    }
}

TEST(S57Cell, ZeroMultiplicationFactorsKeepCoordinatesFinite)
{
    S57FixtureCell c(2, 0, 0);
    // The coordinates are written as raw integers, because a factor of 0 cannot scale them.
    // Latitude comes first in the field, and -7 is stored as its unsigned 32-bit pattern, so the
    // decoder has to read it as signed.
    c.raw({{"0001", le(3, 2)},
           {"VRID", le(110, 1) + le(2, 4) + le(1, 2) + le(1, 1)},
           {"SG2D", le(uint32_t(-7), 4) + le(12, 4)}});
    c.feature(1, 1, LIGHTS, {isolated(2)});
    TempFile file(c.bytes());
    S57Cell cell(file.path(), GeoBounds(), "TEST");
    ASSERT_TRUE(cell.decode()) << cell.errorText();
    // A factor of 0 is replaced by 1, which avoids a division by zero and leaves the stored
    // integers as the coordinates, 12 and -7.
    EXPECT_EQ(cell.coordinateFactor(), 1.0);
    EXPECT_EQ(cell.soundingFactor(), 1.0);
    expectPoint(*byFidn(cell, 1).getPoint(), 12, -7);
}

// One broken cell: dstr is the data structure it declares, build adds the faulty record and text
// is the message expected. The name becomes part of the test's name, so it must be unique and made
// of letters and digits.
struct CellError {
    const char* name;
    int dstr;
    std::function<void(S57FixtureCell&)> build;
    const char* text;
};

class S57CellErrors : public ::testing::TestWithParam<CellError> {};

TEST_P(S57CellErrors, StopDecodingWithTheirText)
{
    const CellError& c = GetParam();
    S57FixtureCell fixture(c.dstr);
    // Nodes 10 and 11 and isolated node 2 exist before build runs, so a case fails for its own
    // fault and not for a missing node.
    fixture.connectedNode(10, 1, 1);
    fixture.connectedNode(11, 2, 2);
    fixture.isolatedNode(2, 3, 3);
    c.build(fixture);
    TempFile file(fixture.bytes());
    S57Cell cell(file.path(), GeoBounds(), "TEST");
    EXPECT_FALSE(cell.decode());
    // The message has to stand between ": " and " (reading DR ", so the text is matched whole; the
    // record number after it is left open.
    EXPECT_NE(cell.errorText().find(std::string(": ") + c.text + " (reading DR "), std::string::npos)
        << cell.errorText();
}

// Several cases depend on the declared structure. An edge with two pointers is valid in a
// chain-node cell (2) but too short in full topology (4), which expects four. A point on a
// connected node is likewise refused in structure 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, S57CellErrors,
    ::testing::Values(
        CellError{"EdgeNodesOutOfOrder", 2,
                  [](S57FixtureCell& f) { f.edge(20, {node(10, 2), node(11, 1)}, {}); },
                  "VRPT for Edge: values out of order"},
        CellError{"EdgeWithOneNode", 2, [](S57FixtureCell& f) { f.edge(20, {node(10, 1)}, {}); },
                  "VRPT for Edge: got 1 values, expected 2"},
        CellError{"FullTopologyEdgeWithTwoPointers", 4,
                  [](S57FixtureCell& f) { f.edge(20, {node(10, 1), node(11, 2)}, {}); },
                  "VRPT for Edge: got 2 values, expected 4"},
        CellError{"ConnectedNodePointInFullTopology", 4,
                  [](S57FixtureCell& f) { f.feature(1, 1, LIGHTS, {node(10, 255)}); },
                  "FSPT for Point: contains Connected node vector"},
        CellError{"LineOnAnIsolatedNode", 2, [](S57FixtureCell& f) { f.feature(1, 2, COALNE, {isolated(2)}); },
                  "FSPT for Line: contains Isolated node vector"},
        CellError{"AreaOnAConnectedNode", 2, [](S57FixtureCell& f) { f.feature(1, 3, DEPARE, {node(10, 255)}); },
                  "FSPT for Area: contains Connected node vector"},
        CellError{"PointWithTwoVectors", 2,
                  [](S57FixtureCell& f) { f.feature(1, 1, LIGHTS, {isolated(2), isolated(2)}); },
                  "FSPT for Point: contains multiple vectors"}),
    [](const ::testing::TestParamInfo<CellError>& info) { return std::string(info.param.name); });

TEST(S57Cell, EdgeCoordinatesBeforeOrAfterItsNodes)
{
    for (bool pointsFirst : {false, true}) {
        S57FixtureCell c(2);
        c.connectedNode(10, 1, 1);
        c.connectedNode(11, 2, 2);
        const std::string vrid = le(130, 1) + le(20, 4) + le(1, 2) + le(1, 1);
        // Each pointer takes nine bytes: one for the record kind, four for the number and four
        // single-byte codes. The third of those codes is the topology, 1 for the begin node and 2
        // for the end node.
        const std::string vrpt = le(120, 1) + le(10, 4) + std::string("\xff\xff\x01\xff", 4) + le(120, 1) + le(11, 4) +
                                 std::string("\xff\xff\x02\xff", 4);
        const std::string sg2d = le(15000000, 4) + le(15000000, 4);
        // The two records differ just in the order of their coordinate and pointer fields. The
        // decoder must not let the later field discard what the earlier one stored in the edge.
        if (pointsFirst)
            c.raw({{"0001", le(3, 2)}, {"VRID", vrid}, {"SG2D", sg2d}, {"VRPT", vrpt}});
        else
            c.raw({{"0001", le(3, 2)}, {"VRID", vrid}, {"VRPT", vrpt}, {"SG2D", sg2d}});
        c.feature(1, 2, COALNE, {edgeRef(20)});
        TempFile file(c.bytes());
        S57Cell cell(file.path(), GeoBounds(), "TEST");
        ASSERT_TRUE(cell.decode()) << cell.errorText();
        const S57Edge& edge = cell.getEdges().at(20);
        EXPECT_EQ(edge.beginNode, 10u);
        EXPECT_EQ(edge.endNode, 11u);
        ASSERT_EQ(edge.points.size(), 1u);
        // The line has node 10, the one inner vertex and node 11, whichever field came first.
        EXPECT_EQ(byFidn(cell, 1).getLineGeometry()->size(), 3u);
    }
}

TEST(S57Cell, ConnectedNodePointAcceptedInChainNode)
{
    S57FixtureCell c(2);
    c.connectedNode(10, 1, 1);
    // The same kind of pointer stops the decoding in full topology; in structure 2 the light takes
    // its position from the connected node.
    c.feature(1, 1, LIGHTS, {node(10, 255)});
    TempFile file(c.bytes());
    S57Cell cell(file.path(), GeoBounds(), "TEST");
    ASSERT_TRUE(cell.decode()) << cell.errorText();
    expectPoint(*byFidn(cell, 1).getPoint(), 1, 1);
}
