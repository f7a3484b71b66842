// The measuring model: points in, lengths and areas out, in each mode, and the
// property changes and mirrored measurements its renderer takes.

#include "opengl/render/ViewProperties.h"
#include "opengl/tools/MeasurementToolRenderer.h"

#include "application/units/AppUnits.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace gui {
namespace {

// The renderer owns the tool, so the fixture keeps only a reference to it. The renderer must be
// declared first because the reference is initialised from it.
struct Fixture : ::testing::Test {
    // The unit system is a process-wide singleton. Setting it before and after each test keeps the
    // imperial test from changing the texts expected elsewhere.
    void SetUp() override { AppUnits::instance()->onSetUnitSystem(units::metric); }
    void TearDown() override { AppUnits::instance()->onSetUnitSystem(units::metric); }
    MeasurementToolRenderer renderer{new MeasurementTool};
    MeasurementTool& tool = *renderer.tool();
};

using Measurement = Fixture;

TEST_F(Measurement, TheRendererEnablesAndActivatesItsTool)
{
    EXPECT_TRUE(tool.isToolEnabled());
    EXPECT_TRUE(tool.isToolActive());
    // As the tool's QObject parent, the renderer deletes it.
    EXPECT_EQ(tool.parent(), &renderer);
}

// Line mode is the starting mode. Each press adds a pair of points and the update moves the
// second, so result i measures points 2i and 2i + 1: the first pair spans 3 by 4 and gives 5.
TEST_F(Measurement, TwoDragsInLineModeGiveTwoSegments)
{
    tool.onAddPoint({0, 0, 0});
    tool.onUpdatePoint({3, 4, 0});
    tool.onAddPoint({10, 10, 0});
    tool.onUpdatePoint({10, 12, 0});
    ASSERT_EQ(tool.points().size(), 4u);
    ASSERT_EQ(tool.results().size(), 2u);
    EXPECT_DOUBLE_EQ(tool.results()[0], 5.0);
    EXPECT_DOUBLE_EQ(tool.results()[1], 2.0);
    EXPECT_EQ(tool.resultText(0), "5.00m");
}

TEST_F(Measurement, AreaAndEllipse)
{
    tool.setMode(eMeasureArea);
    tool.onAddPoint({1, 1, 0});
    tool.onUpdatePoint({4, 3, 0});
    ASSERT_EQ(tool.results().size(), 1u);
    // The two points are opposite corners: (4 - 1) * (3 - 1) = 6.
    EXPECT_DOUBLE_EQ(tool.results()[0], 6.0);
    // Into circle mode the first corner becomes the centre.
    tool.setMode(eMeasureCircle);
    EXPECT_EQ(tool.points()[0], QVector3D(2.5f, 2.0f, 0));
    EXPECT_EQ(tool.points()[1], QVector3D(4, 3, 0));
    // The centre is the midpoint (2.5, 2) and the kept corner (4, 3) gives half axes of 1.5 and 1,
    // multiplied by pi.
    EXPECT_NEAR(tool.results()[0], 1.5 * 1.0 * 3.141592653589793, 1e-9);
    // Back to area mode: the first corner again.
    tool.setMode(eMeasureArea);
    // Recovered by reflecting the corner through the centre: 2 * 2.5 - 4 = 1 and 2 * 2 - 3 = 1.
    EXPECT_EQ(tool.points()[0], QVector3D(1, 1, 0));
}

TEST_F(Measurement, DraggingTheEllipseCentreMovesItWhole)
{
    tool.setMode(eMeasureCircle);
    tool.onAddPoint({0, 0, 0});
    tool.onUpdatePoint({2, 1, 0});
    // Index 0 is the centre. It moves by (5, 5), and the corner follows from (2, 1) to (7, 6),
    // which keeps both half axes.
    tool.onUpdatePoint({5, 5, 0}, 0);
    EXPECT_EQ(tool.points()[0], QVector3D(5, 5, 0));
    EXPECT_EQ(tool.points()[1], QVector3D(7, 6, 0));
    // The corner onto the centre's x: area 0, no label drawn.
    tool.onUpdatePoint({5, 9, 0}, 1);
    EXPECT_EQ(tool.displayValue(0), 0.0);
}

TEST_F(Measurement, ImperialUnitsShowFeetAndSquareFeet)
{
    AppUnits::instance()->onSetUnitSystem(units::imperial);
    tool.onAddPoint({0, 0, 0});
    tool.onUpdatePoint({1, 0, 0});
    // A metre is 3.2808 feet; the area below uses the square of that, 10.76.
    EXPECT_EQ(tool.resultText(0), "3.28ft");
    tool.setMode(eMeasureArea);
    tool.onAddPoint({0, 0, 0});
    tool.onUpdatePoint({1, 1, 0});
    // Read at index 0, so the segment measured earlier no longer holds that place.
    EXPECT_EQ(tool.resultText(0), QString::fromUtf8("10.76ft\u00b2"));
}

TEST_F(Measurement, APressNearAPointDragsItInsteadOfStartingAnother)
{
    tool.onAddPoint({0, 0, 0});
    tool.onUpdatePoint({4, 0, 0});
    int index = -1;
    // The offsets of 0.05 and 0.04 are compared per axis with 0.1, and the z of 9 is ignored.
    EXPECT_TRUE(tool.findPoint({3.95f, 0.04f, 9}, 0.1, index));
    EXPECT_EQ(index, 1);
    // The square test is strict.
    EXPECT_FALSE(tool.findPoint({4.5f, 0, 0}, 0.5, index));
    // The offset of 0.5 equals the radius and so misses, which also resets the index from 1.
    EXPECT_EQ(index, -1);
}

TEST_F(Measurement, ResultsChangeIsAnnouncedOnlyForStoredEntries)
{
    QSignalSpy changed(&tool, &MeasurementTool::measureChanged);
    tool.onAddPoint({0, 0, 0});   // a new entry: appended silently
    EXPECT_EQ(changed.count(), 0);
    tool.onUpdatePoint({0, 2, 0});
    // Entry 0 exists by now, so its change from 0 to 2 is announced, with the formatted text as
    // argument.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "2.00m");
}

TEST_F(Measurement, TheSelectToolDragMeasuresOneSegmentAndClearsItAtTheRelease)
{
    tool.setMode(eMeasureArea);
    renderer.onPropertyChanged(opengl::ePropertyMeasureDrag, true);
    // The drag switches to path mode and remembers area mode for the release.
    EXPECT_EQ(tool.mode(), eMeasurePath);
    tool.onAddPoint({0, 0, 0});
    tool.onUpdatePoint({1, 0, 0});
    // Repeated during the same drag, this must not save the mode again, or path mode would replace
    // area mode as the one to restore.
    renderer.onPropertyChanged(opengl::ePropertyMeasureDrag, true);
    renderer.onPropertyChanged(opengl::ePropertyMeasureDrag, false);
    EXPECT_EQ(tool.mode(), eMeasureArea);
    EXPECT_TRUE(tool.points().empty());
    // A release without a drag before it keeps the mode.
    renderer.onPropertyChanged(opengl::ePropertyMeasureDrag, false);
    EXPECT_EQ(tool.mode(), eMeasureArea);
}

TEST_F(Measurement, ModeAndToolPropertiesReportTheMeasurement)
{
    QSignalSpy reported(&renderer, &MeasurementToolRenderer::measurementToolCoordinateChanged);
    renderer.onPropertyChanged(opengl::ePropertyMeasureMode, 3);
    EXPECT_EQ(tool.mode(), eMeasureCircle);
    ASSERT_EQ(reported.count(), 1);
    // Arguments 2 and 3 are the tool type and the mode: type 2 goes with a measurement, type 0
    // with the select tool.
    EXPECT_EQ(reported.at(0).at(2).value<char>(), 2);
    EXPECT_EQ(reported.at(0).at(3).value<char>(), 3);
    tool.onAddPoint({1, 1, 0});
    renderer.onPropertyChanged(opengl::ePropertyViewToolType, 0);
    EXPECT_TRUE(tool.points().empty());
    ASSERT_EQ(reported.count(), 2);
    EXPECT_EQ(reported.at(1).at(2).value<char>(), 0);
    renderer.onPropertyChanged(opengl::ePropertyViewToolType, 2);   // only the select tool resets
    EXPECT_EQ(reported.count(), 2);
}

TEST_F(Measurement, MirroredMeasurementsReplaceThePointsOrTheMode)
{
    renderer.OnReceivedToolCoordinate({{0, 0, 0}, {0, 3, 0}}, 2, 0);
    ASSERT_EQ(tool.points().size(), 2u);
    EXPECT_DOUBLE_EQ(tool.results()[0], 3.0);
    // The sent points are dropped when the modes differ, so the stored (0, 3) survives the switch
    // to area mode.
    renderer.OnReceivedToolCoordinate({{0, 0, 0}, {1, 1, 0}}, 2, 2);   // another mode: only the mode changes
    EXPECT_EQ(tool.mode(), eMeasureArea);
    EXPECT_EQ(tool.points().size(), 2u);
    EXPECT_EQ(tool.points()[1], QVector3D(0, 3, 0));
    renderer.OnReceivedToolCoordinate({}, 7, 0);   // unknown tool types are ignored
    EXPECT_EQ(tool.points().size(), 2u);
    // Type 0 clears the measurement, as choosing the select tool does locally.
    renderer.OnReceivedToolCoordinate({}, 0, 0);
    EXPECT_TRUE(tool.points().empty());
}

// The segment to (-2, 2) points at 135 degrees, so its label is turned by 180 to -45 and stays
// readable. The area's label sits at the middle of x, the larger y and the mean z: (2, 2, 1). For
// the ellipse, centre y 1 plus half axis 2 gives 3.
TEST(MeasurementOutline, LabelsRunAlongSegmentsAndSitAboveAreas)
{
    struct Case {
        EMeasurementToolMode mode;
        std::vector<QVector3D> points;
        std::size_t lines;
        QVector3D label;
        double angle;
    };
    const Case cases[] = {
        {eMeasureLine, {{0, 0, 0}, {0, 4, 0}}, 2, {0, 2, 0}, 0.0},      // vertical: a horizontal label
        {eMeasureLine, {{0, 0, 0}, {2, 2, 0}}, 2, {1, 1, 0}, 45.0},
        {eMeasureLine, {{0, 0, 0}, {-2, 2, 0}}, 2, {-1, 1, 0}, -45.0},   // never upside down
        {eMeasureArea, {{0, 0, 2}, {4, 2, 0}}, 5, {2, 2, 1}, 0.0},
        {eMeasureCircle, {{1, 1, 0}, {3, -1, 0}}, 6 + 361, {1, 3, 0}, 0.0},
    };
    for (const Case& c : cases) {
        const auto outline = MeasurementToolRenderer::outlineOf(c.mode, c.points);
        EXPECT_EQ(outline.lines.size(), c.lines) << c.mode;
        ASSERT_EQ(outline.labelPositions.size(), 1u) << c.mode;
        EXPECT_EQ(outline.labelPositions[0], c.label) << c.mode;
        EXPECT_NEAR(outline.labelAngles[0], c.angle, 1e-9) << c.mode;
    }
    // A single point spans no area, so nothing is drawn.
    EXPECT_TRUE(MeasurementToolRenderer::outlineOf(eMeasureArea, {{0, 0, 0}}).lines.empty());
}

} // namespace
} // namespace gui
