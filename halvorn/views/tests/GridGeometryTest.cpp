#include "views/GridGeometry.h"
#include "GridPicture.h"

#include <gtest/gtest.h>

namespace views {
namespace {

using test::F;
using test::gridFrom;
using test::picture;

// Two rows of 147 and 147 pixels or two columns of 196 and 198 with a 6-pixel
// gap, on a 400 x 300 area without margins.
const QRect area(0, 0, 400, 300);
const GridSpacing spacing{QMargins(0, 0, 0, 0), 6, 6};

TEST(GridGeometry, RebuildTurnsPixelRectanglesIntoCellsAndStretches)
{
    // A fills the left column; B and C share the right one.
    GridModel old = gridFrom("AB/AC");
    const std::map<FrameId, QRect> geometry = {
        {F('A'), QRect(QPoint(0, 0), QPoint(196, 299))},
        {F('B'), QRect(QPoint(203, 0), QPoint(399, 146))},
        {F('C'), QRect(QPoint(203, 153), QPoint(399, 299))},
    };
    const GridModel rebuilt = rebuildFromGeometry(old, geometry, spacing);
    EXPECT_EQ(picture(rebuilt), "AB/AC");
    EXPECT_EQ(rebuilt.rectOf(F('A')), (CellRect{0, 0, 2, 1}));
    EXPECT_EQ(rebuilt.rowStretch(0), 146);
    EXPECT_EQ(rebuilt.rowStretch(1), 299 - (146 + 6));
    EXPECT_EQ(rebuilt.columnStretch(0), 196);
    EXPECT_EQ(rebuilt.columnStretch(1), 399 - (196 + 6));
}

TEST(GridGeometry, RebuildMergesCellsThatNoFrameEdgeSeparates)
{
    // A sparse grid whose frames line up in pixels comes back dense.
    GridModel old;
    old.place(F('A'), {0, 0, 1, 1});
    old.place(F('B'), {0, 3, 1, 1});
    const std::map<FrameId, QRect> geometry = {
        {F('A'), QRect(QPoint(0, 0), QPoint(196, 299))},
        {F('B'), QRect(QPoint(203, 0), QPoint(399, 299))},
    };
    const GridModel rebuilt = rebuildFromGeometry(old, geometry, spacing);
    EXPECT_EQ(picture(rebuilt), "AB");
    EXPECT_EQ(rebuilt.rowStretch(0), 299);
}

TEST(GridGeometry, SplitCursorOnlyInTheGapsOfASeveralFrameGrid)
{
    GridModel columns = gridFrom("AB");
    columns.setColumnStretch(0, 196);
    columns.setColumnStretch(1, 197);
    columns.setRowStretch(0, 299);
    GridModel rows = gridFrom("A/B");
    rows.setRowStretch(0, 146);
    rows.setRowStretch(1, 147);
    rows.setColumnStretch(0, 399);
    const GridModel single = gridFrom("A");

    const struct {
        const GridModel* grid;
        QPoint point;
        SplitCursor cursor;
        int row, column;
    } cases[] = {
        {&columns, {198, 100}, SplitCursor::SplitH, 0, 0},
        {&columns, {0, 100}, SplitCursor::Arrow, -1, -1},     // on the area's edge
        {&columns, {399, 100}, SplitCursor::Arrow, -1, -1},
        {&rows, {200, 149}, SplitCursor::SplitV, 0, 0},
        {&rows, {200, 299}, SplitCursor::Arrow, -1, -1},
        {&single, {200, 150}, SplitCursor::Arrow, -1, -1},
    };
    for (const auto& c : cases) {
        const SplitHit hit = hitSplit(*c.grid, area, spacing, c.point);
        EXPECT_EQ(hit.cursor, c.cursor) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(hit.row, c.row) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(hit.column, c.column) << c.point.x() << "," << c.point.y();
    }
}

TEST(GridGeometry, SplitCursorHonoursTheLayoutMargins)
{
    GridModel columns = gridFrom("AB");
    columns.setColumnStretch(0, 180);
    columns.setColumnStretch(1, 180);
    columns.setRowStretch(0, 260);
    const GridSpacing margined{QMargins(20, 20, 20, 20), 6, 6};
    EXPECT_EQ(hitSplit(columns, area, margined, {202, 150}).cursor, SplitCursor::SplitH);
    EXPECT_EQ(hitSplit(columns, area, margined, {202, 10}).cursor, SplitCursor::Arrow);
    EXPECT_EQ(hitSplit(columns, area, margined, {10, 150}).cursor, SplitCursor::Arrow);
}

TEST(GridGeometry, DropPicksTheSideFromTheAngleToTheOccupantsCentre)
{
    const QPoint centre(100, 100);
    const struct {
        QPoint point;
        bool occupied;
        int row, column;
        Shift shift;
    } cases[] = {
        {{90, 99}, true, 1, 2, Shift::Columns},    // left of the centre, slightly above
        {{90, 100}, true, 1, 2, Shift::Columns},   // level with it
        {{110, 99}, true, 1, 1, Shift::Columns},   // right and slightly above
        {{100, 90}, true, 1, 1, Shift::Columns},   // straight above
        {{100, 110}, true, 2, 1, Shift::Rows},     // straight below
        {{90, 101}, true, 1, 1, Shift::Rows},      // left and slightly below
        {{110, 101}, true, 1, 1, Shift::Columns},  // right and slightly below
        {{10, 10}, false, 1, 1, Shift::Rows},      // an empty cell takes it as it is
    };
    for (const auto& c : cases) {
        const DropPlacement p = placementForDrop(1, 1, c.occupied, c.point, centre);
        EXPECT_EQ(p.row, c.row) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(p.column, c.column) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(p.shift, c.shift) << c.point.x() << "," << c.point.y();
    }
}

} // namespace
} // namespace views
