// What the area-definition tool draws in each mode, where its "Start" label
// goes, and which drags of a survey area are allowed.

#include "opengl/tools/AreaDefinitionDrawing.h"

#include <gtest/gtest.h>

namespace gui {
namespace {

using Points = std::vector<QVector3D>;

// A survey area 10 x 6 with its handle at the centre.
const Points kSurvey = {{0, 0, 0}, {0, 6, 0}, {10, 6, 0}, {10, 0, 0}, {5, 3, 0}};

// Walks one input through the modes, changing only what each step needs, so later checks depend on
// the mode and points set before them.
TEST(AreaDrawing, OutlinesByMode)
{
    AreaDrawInput input;
    EXPECT_TRUE(planAreaDefinition(input).outline.empty()) << "no points, nothing drawn";

    input.points = {{0, 0, 0}, {4, 0, 0}};
    EXPECT_EQ(planAreaDefinition(input).outline, (Points{{0, 0, 0}, {4, 0, 0}})) << "two points are not closed";
    // From three points on, the outline is closed by repeating the first.
    input.points.push_back({4, 4, 0});
    EXPECT_EQ(planAreaDefinition(input).outline, (Points{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 0, 0}}));

    input.mode = eAreaRectangle;
    // Two opposite corners define the rectangle. The other two take the mean height, (0 + 2) / 2 =
    // 1.
    input.points = {{1, 2, 0}, {5, 7, 2}};
    EXPECT_EQ(planAreaDefinition(input).outline,
              (Points{{1, 2, 0}, {1, 7, 1}, {5, 7, 2}, {5, 2, 1}, {1, 2, 0}}));
    input.points = {{1, 2, 0}};
    EXPECT_TRUE(planAreaDefinition(input).outline.empty());

    input.mode = eAreaSurvey;
    input.points = kSurvey;
    const AreaDrawPlan survey = planAreaDefinition(input);
    EXPECT_EQ(survey.outline, (Points{{0, 0, 0}, {0, 6, 0}, {10, 6, 0}, {10, 0, 0}, {0, 0, 0}}))
        << "the handle is not part of the outline";
    EXPECT_FLOAT_EQ(survey.outlineWidth, 0.5f);
}

// The survey area's fifth point is reported apart as the centre handle, so five points give four
// corner handles, while a plain outline has one handle per point.
TEST(AreaDrawing, HandlesOnlyWhileActive)
{
    AreaDrawInput input;
    input.points = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}};
    EXPECT_TRUE(planAreaDefinition(input).handles.empty());
    input.active = true;
    EXPECT_EQ(planAreaDefinition(input).handles.size(), 3u);
    input.mode = eAreaSurvey;
    input.points = kSurvey;
    const AreaDrawPlan plan = planAreaDefinition(input);
    EXPECT_EQ(plan.handles.size(), 4u);
    EXPECT_EQ(plan.centreHandle, (Points{{5, 3, 0}}));
}

TEST(AreaDrawing, LanesAreDashedPairsAndTheSelectedPointIsRinged)
{
    AreaDrawInput input;
    input.mode = eAreaSurvey;
    input.points = kSurvey;
    input.scale = 0.5f;
    // Points pair up as 0-1 and 2-3, which makes four segment ends; the fifth is still drawn as a
    // point but has no partner.
    input.lanePoints = {{0, 0, 0}, {0, 6, 0}, {10, 6, 0}, {10, 0, 0}, {7, 7, 0}};
    input.selectedLanePoint = 2;
    AreaDrawPlan plan = planAreaDefinition(input);
    EXPECT_EQ(plan.laneSegments.size(), 4u) << "an odd last point starts no segment";
    EXPECT_EQ(plan.lanePoints.size(), 5u);
    ASSERT_EQ(plan.selectionRing.size(), 21u);
    // The ring is centred on lane point 2 at (10, 6) with radius 10 * 0.5 = 5, so its first point
    // lies at x = 15.
    EXPECT_NEAR(plan.selectionRing.front().x(), 15.0f, 1e-5f) << "10 pixels at half a metre each";
    EXPECT_NEAR((plan.selectionRing[5] - QVector3D(10, 6, 0)).length(), 5.0f, 1e-5f);

    // With five lane points the last valid index is 4, so 5 is the first one out of range.
    input.selectedLanePoint = 5;
    EXPECT_TRUE(planAreaDefinition(input).selectionRing.empty()) << "an index past the lanes rings nothing";
    // While the area is being edited the lane points disappear but their segments stay.
    input.active = true;
    plan = planAreaDefinition(input);
    EXPECT_TRUE(plan.lanePoints.empty());
    EXPECT_EQ(plan.laneSegments.size(), 4u);

    input.lanePoints = {{0, 0, 0}, {0, 6, 0}};   // a single lane
    EXPECT_EQ(planAreaDefinition(input).laneSegments.size(), 2u);
}

// Start points count from 1 in the order of the survey corners. Labels at the lower corners go one
// text height down, to y = 0.2 - 1.6 = -1.4, and those at the upper corners two up, to 6.2 + 3.2 =
// 9.4. The values 0 and 9 name no corner and fall back to the first.
TEST(AreaDrawing, TheStartLabelSitsByItsCorner)
{
    struct Case {
        int startPoint;
        QVector3D expected;
    };
    // Scale 0.1: shift 0.2 right and up; a text height is 1.6.
    const Case cases[] = {
        {1, {0.2f, 0.2f - 1.6f, 0}},   {2, {0.2f, 6.2f + 3.2f, 0}}, {3, {10.2f, 6.2f + 3.2f, 0}},
        {4, {10.2f, 0.2f - 1.6f, 0}},  {0, {0.2f, 0.2f - 1.6f, 0}}, {9, {0.2f, 0.2f - 1.6f, 0}},
    };
    for (const Case& c : cases) {
        AreaDrawInput input;
        input.mode = eAreaSurvey;
        input.points = kSurvey;
        input.startPoint = c.startPoint;
        const AreaDrawPlan plan = planAreaDefinition(input);
        ASSERT_TRUE(plan.showStart);
        const QVector3D at = startLabelPosition(plan, 0.1f);
        // The start point is streamed so that a failure tells which case it was.
        EXPECT_NEAR(at.x(), c.expected.x(), 1e-5f) << c.startPoint;
        EXPECT_NEAR(at.y(), c.expected.y(), 1e-5f) << c.startPoint;
    }
}

TEST(AreaDrawing, SurveyCornersKeepTheirOrder)
{
    struct Case {
        int index;
        QVector3D to;
        bool allowed;
    };
    // Corners run lower left, upper left, upper right, lower right. Corner 1 may go to (-1, 8),
    // but not to (-1, -1), below the lower side, nor to (11, 8), right of corner 2. Touching is
    // refused too: corner 2 at (12, 0) would be level with the lower side. The handle, index 4,
    // may not leave the area.
    const Case cases[] = {
        {1, {-1, 8, 0}, true},   {1, {-1, -1, 0}, false}, {1, {11, 8, 0}, false}, {2, {12, 7, 0}, true},
        {2, {12, 0, 0}, false},  {0, {-1, -1, 0}, true},  {0, {-1, 7, 0}, false}, {3, {9, -2, 0}, true},
        {3, {-1, -2, 0}, false}, {4, {5, 3, 0}, true},    {4, {5, -1, 0}, false}, {4, {-1, 3, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(surveyMoveAllowed(kSurvey, c.index, c.to), c.allowed) << c.index;
    // Corners already out of order may go anywhere.
    const Points twisted = {{0, 6, 0}, {0, 0, 0}, {10, 6, 0}, {10, 0, 0}};
    // Here the two left corners are swapped, so the order is already broken and even a far move is
    // accepted.
    EXPECT_TRUE(surveyMoveAllowed(twisted, 1, {20, -5, 0}));
}

TEST(AreaDrawing, TheHandleCarriesTheCornersAndACornerMovesTheHandle)
{
    // The handle goes from (5, 3) to (6, 5), so each corner shifts by (1, 2).
    const Points moved = surveyAfterMove(kSurvey, 4, {6, 5, 0});
    EXPECT_EQ(moved, (Points{{1, 2, 0}, {1, 8, 0}, {11, 8, 0}, {11, 2, 0}, {6, 5, 0}}));
    const Points corner = surveyAfterMove(kSurvey, 2, {14, 10, 0});
    // The handle returns to the mean of the corners: x = (0 + 0 + 14 + 10) / 4 = 6 and y = (0 + 6
    // + 10 + 0) / 4 = 4.
    EXPECT_EQ(corner[4], QVector3D(6, 4, 0));
    // An index past the five points leaves the area unchanged.
    EXPECT_EQ(surveyAfterMove(kSurvey, 7, {1, 1, 0}), kSurvey);
}

} // namespace
} // namespace gui
