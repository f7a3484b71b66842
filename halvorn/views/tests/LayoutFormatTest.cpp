/*
 * Checks the saved form of a view layout in both directions. Layouts built in memory are written
 * under a project node and compared with literal XML, and XML text is parsed and handed to the
 * reader, whose status, cells, nested overlays and stretch lists are then inspected. The small
 * builders at the top feed both directions, so the same sonar layout serves as writer input and as
 * the expected result of reading. The remaining tests feed damaged or extreme text, to fix which
 * values fall back to a default and which make the whole read fail.
 */
#include "views/LayoutFormat.h"

#include "application/project/ProjectTree.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>

#include <sstream>

namespace views {
namespace {

// A property tree keeps its children in insertion order and the golden text is compared exactly,
// so type has to be put before device, and the device's type before its id.
ptree viewNode(const std::string& type, int deviceType, int deviceId)
{
    ptree widget;
    widget.put("type", type);
    // add_child returns a reference to the stored child, so the two puts below land inside widget,
    // not in a copy.
    ptree& device = widget.add_child("device", ptree());
    device.put("type", deviceType);
    device.put("id", deviceId);
    return widget;
}

SavedFrame frameWith(int width, int height, const ptree& widget)
{
    SavedFrame frame;
    frame.width = width;
    frame.height = height;
    // The node is copied into shared, constant storage: copies of the frame share one tree that
    // none of them can change.
    frame.widget = std::make_shared<const ptree>(widget);
    return frame;
}

// A sonar view with its controls overlaid on the right; the overlay carries a
// nested gauge anchored at the bottom left.
SavedLayout sonarWithControls()
{
    SavedFrame gauge = frameWith(60, 200, viewNode("depth_gauge", 58, 1));
    SavedFrame controls = frameWith(120, 300, viewNode("lumora_controls", 11, 1));
    // push_back stores a copy, so the gauge has to be attached to the controls before the controls
    // are attached to the cell. The anchor order is horizontal, vertical, edge.
    controls.overlays.push_back({{SideLeft, SideBottom, SideBottom}, gauge});
    SavedCell cell{{0, 0, 1, 1}, frameWith(800, 600, viewNode("gl_widget", 11, 1))};
    cell.frame.overlays.push_back({{SideRight, SideTop, SideRight}, controls});
    SavedLayout layout;
    layout.cells.push_back(cell);
    layout.rowStretches = {600};
    layout.columnStretches = {800};
    return layout;
}

std::string xmlOf(const SavedLayout& layout)
{
    // The layout is written into the node inside tree, which is why the whole tree can be turned
    // into text afterwards.
    ptree tree = app::newProjectTree();
    writeLayout(app::getProjectNode(tree), layout);
    return app::projectXmlText(tree);
}

// Indentation is dropped so that a read-back tree can be written out again
// and compared with the text it came from.
ptree projectFrom(const std::string& xml)
{
    std::istringstream in(xml);
    ptree tree;
    boost::property_tree::read_xml(in, tree, boost::property_tree::xml_parser::trim_whitespace);
    // Returned by value, so the node is copied out before the local tree is destroyed.
    return app::getProjectNode(tree);
}

// A layout without cells or stretches still gets its grid element with empty rows and columns.
// Indentation and the final newline count in the comparison.
const char* const emptyGridXml = R"(<?xml version="1.0" encoding="utf-8"?>
<project>
    <gui>
        <grid>
            <rows/>
            <columns/>
        </grid>
    </gui>
</project>
)";

// Anchors are saved as numbers: left 0, right 2, top 3, bottom 5. The gauge at left, bottom,
// bottom therefore reads 0, 5, 5. A nested overlay follows the widget of the overlay that carries
// it, and the cells come before the grid.
const char* const sonarWithControlsXml = R"(<?xml version="1.0" encoding="utf-8"?>
<project>
    <gui>
        <cell>
            <row>0</row>
            <column>0</column>
            <row_span>1</row_span>
            <column_span>1</column_span>
            <width>800</width>
            <height>600</height>
            <widget>
                <type>gl_widget</type>
                <device>
                    <type>11</type>
                    <id>1</id>
                </device>
            </widget>
            <overlay>
                <horizontal>2</horizontal>
                <vertical>3</vertical>
                <edge>2</edge>
                <width>120</width>
                <height>300</height>
                <widget>
                    <type>lumora_controls</type>
                    <device>
                        <type>11</type>
                        <id>1</id>
                    </device>
                </widget>
                <overlay>
                    <horizontal>0</horizontal>
                    <vertical>5</vertical>
                    <edge>5</edge>
                    <width>60</width>
                    <height>200</height>
                    <widget>
                        <type>depth_gauge</type>
                        <device>
                            <type>58</type>
                            <id>1</id>
                        </device>
                    </widget>
                </overlay>
            </overlay>
        </cell>
        <grid>
            <rows>600</rows>
            <columns>800</columns>
        </grid>
    </gui>
</project>
)";

TEST(LayoutFormat, WritesTheGoldenText)
{
    EXPECT_EQ(xmlOf(SavedLayout{}), emptyGridXml);
    EXPECT_EQ(xmlOf(sonarWithControls()), sonarWithControlsXml);
}

TEST(LayoutFormat, ReadsBackWhatItWrote)
{
    const LayoutReadResult read = readLayout(projectFrom(sonarWithControlsXml));
    ASSERT_EQ(read.status, LayoutReadStatus::Loaded) << read.error;
    SavedLayout again = read.layout;
    // Writing the result out again compares every saved value at once; the checks below make sure
    // the values also landed in the right members.
    EXPECT_EQ(xmlOf(again), sonarWithControlsXml);
    ASSERT_EQ(again.cells.size(), 1u);
    const SavedFrame& frame = again.cells[0].frame;
    EXPECT_EQ(frame.widget->get<std::string>("type"), "gl_widget");
    ASSERT_EQ(frame.overlays.size(), 1u);
    EXPECT_EQ(frame.overlays[0].anchor, (OverlayAnchor{SideRight, SideTop, SideRight}));
    ASSERT_EQ(frame.overlays[0].frame.overlays.size(), 1u);
    EXPECT_EQ(frame.overlays[0].frame.overlays[0].frame.widget->get<std::string>("type"), "depth_gauge");
}

// Writing appends and does not replace. The second call leaves two gui children, and the reader
// returns the first one's stretches 1 and 2, not the sonar cell written later.
TEST(LayoutFormat, AddsANewGuiChildAndReadsOnlyTheFirst)
{
    ptree project;
    SavedLayout first;
    first.rowStretches = {1, 2};
    writeLayout(project, first);
    writeLayout(project, sonarWithControls());
    EXPECT_EQ(project.count("gui"), 2u);
    const LayoutReadResult read = readLayout(project);
    ASSERT_EQ(read.status, LayoutReadStatus::Loaded);
    EXPECT_TRUE(read.layout.cells.empty());
    EXPECT_EQ(read.layout.rowStretches, (std::vector<int>{1, 2}));
}

struct ReadCase {
    const char* name;
    const char* guiXml;   // the children of <project>
    LayoutReadStatus status;
    // Cells expected in the result, counted for failed reads too: with the grid missing, the two
    // cells already read are still there.
    std::size_t cells;
};

// A number that parses but is out of range fails the read, and the offending cell is not kept. The
// long rows list holds 65 entries, which is too many.
TEST(LayoutFormat, ReadOutcomes)
{
    const ReadCase cases[] = {
        {"no gui", "<other/>", LayoutReadStatus::NoLayout, 0},
        {"cells without grid", "<gui><cell><row>0</row></cell><cell/></gui>", LayoutReadStatus::Failed, 2},
        {"unknown children ignored", "<gui><note/><cell/><grid/></gui>", LayoutReadStatus::Loaded, 1},
        {"row beyond bounds", "<gui><cell><row>100000</row></cell><grid/></gui>", LayoutReadStatus::Failed, 0},
        {"negative span", "<gui><cell><row_span>-1</row_span></cell><grid/></gui>", LayoutReadStatus::Failed, 0},
        {"too many stretches", "<gui><grid><rows>1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,"
                               "24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,"
                               "50,51,52,53,54,55,56,57,58,59,60,61,62,63,64,65</rows></grid></gui>",
         LayoutReadStatus::Failed, 0},
    };
    for (const auto& c : cases) {
        const LayoutReadResult read =
            readLayout(projectFrom(std::string("<project>") + c.guiXml + "</project>"));
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.layout.cells.size(), c.cells) << c.name;
    }
}

// Unparsable and absent keys are treated alike: row and spans become 0, width and height 1, the
// widget a null pointer and the anchor left, top, left. A stretch entry must parse as a whole, so
// 8a gives 0 and not 8.
TEST(LayoutFormat, MissingOrBadKeysTakeTheirDefaults)
{
    const LayoutReadResult read = readLayout(projectFrom(
        "<project><gui><cell><row>x</row><column>2</column><width>wide</width>"
        "<overlay><widget><type>depth_gauge</type></widget></overlay></cell>"
        "<grid><rows>3,,5</rows><columns>x,7,8a</columns></grid></gui></project>"));
    ASSERT_EQ(read.status, LayoutReadStatus::Loaded) << read.error;
    const SavedCell& cell = read.layout.cells.at(0);
    EXPECT_EQ(cell.cell, (CellRect{0, 2, 0, 0}));
    EXPECT_EQ(cell.frame.width, 1);
    EXPECT_EQ(cell.frame.height, 1);
    EXPECT_FALSE(cell.frame.widget);
    ASSERT_EQ(cell.frame.overlays.size(), 1u);
    EXPECT_EQ(cell.frame.overlays[0].anchor, (OverlayAnchor{SideLeft, SideTop, SideLeft}));
    EXPECT_EQ(read.layout.rowStretches, (std::vector<int>{3, 0, 5}));
    EXPECT_EQ(read.layout.columnStretches, (std::vector<int>{0, 7, 0}));
}

// The XML parser accepts the hundred levels; it is readLayout that refuses them and reports a
// failure.
TEST(LayoutFormat, DeeplyNestedOverlaysFailInsteadOfRecursingOnAndOn)
{
    std::string xml = "<project><gui><cell>";
    for (int i = 0; i < 100; ++i)
        xml += "<overlay>";
    for (int i = 0; i < 100; ++i)
        xml += "</overlay>";
    xml += "</cell><grid/></gui></project>";
    EXPECT_EQ(readLayout(projectFrom(xml)).status, LayoutReadStatus::Failed);
}

TEST(LayoutFormat, StretchListsAndProgress)
{
    // An empty text parses to a single zero while an empty list joins to an empty text, so an
    // empty list does not survive the round trip. Negative numbers pass, and a number too large
    // for int becomes 0.
    EXPECT_EQ(parseStretchList(""), (std::vector<int>{0}));
    EXPECT_EQ(parseStretchList("12,-3,99999999999"), (std::vector<int>{12, -3, 0}));
    EXPECT_EQ(joinStretchList({}), "");
    EXPECT_EQ(joinStretchList({600, 0, 41}), "600,0,41");
    EXPECT_EQ(parseStretchList(joinStretchList({600, 0, 41})), (std::vector<int>{600, 0, 41}));
    // Three cells report a quarter, a half and three quarters.
    EXPECT_EQ(loadProgressPercent(1, 3), 25);
    EXPECT_EQ(loadProgressPercent(2, 3), 50);
    EXPECT_EQ(loadProgressPercent(3, 3), 75);
    // The divisor is the cell count plus one, rounded down: 100 * 1 / 3 gives 33. The last cell
    // thus stays below 100.
    EXPECT_EQ(loadProgressPercent(1, 2), 33);
}

} // namespace
} // namespace views
