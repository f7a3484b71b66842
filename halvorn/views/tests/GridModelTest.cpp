#include "views/GridModel.h"
#include "GridPicture.h"

#include <gtest/gtest.h>

namespace views {
namespace {

using test::F;
using test::gridFrom;
using test::picture;

TEST(GridPicture, DrawsWhatItBuilds)
{
    for (const char* text : {"AB/CB", "AAB/CDB", "A./.B", "NB/AC/AD"})
        EXPECT_EQ(picture(gridFrom(text)), text);
}

struct InsertCase {
    const char* before;
    int row, column;
    Shift shift;
    const char* after;
};

TEST(GridModel, InsertAtShiftsTheOccupantsAway)
{
    const InsertCase cases[] = {
        {"AB", 0, 0, Shift::Columns, "NAB"},
        {"AB", 0, 1, Shift::Columns, "ANB"},
        {"AB", 0, 2, Shift::Columns, "ABN"},
        {"A/B", 0, 0, Shift::Rows, "N/A/B"},
        {"A/B", 1, 0, Shift::Rows, "A/N/B"},
        // Only the rows (or columns) of the occupied item shift.
        // The shifted frame on the right grows down over the cell it left empty.
        {"AB/CD", 0, 0, Shift::Columns, "NAB/CDB"},
        {"AB/CD", 0, 1, Shift::Rows, "AN/CB/CD"},
        {"", 0, 0, Shift::Columns, "N"},
    };
    for (const auto& c : cases) {
        GridModel grid = gridFrom(c.before);
        grid.insertAt(F('N'), c.row, c.column, c.shift);
        EXPECT_EQ(picture(grid), c.after) << c.before << " at " << c.row << "," << c.column;
    }
}

TEST(GridModel, InsertAtEdgeAddsARowOrColumn)
{
    const struct {
        const char* before;
        Side location;
        const char* after;
    } cases[] = {
        {"AB", SideRight, "ABN"},
        // Cells are grown in row-major order, so B takes the cell beside N first.
        {"AB", SideBottom, "AB/NB"},
        {"AB", SideLeft, "NAB"},
        {"AB", SideTop, "NB/AB"},
        {"", SideBottom, "N"},
        {"", SideRight, "N"},
    };
    for (const auto& c : cases) {
        GridModel grid = gridFrom(c.before);
        grid.insertAtEdge(F('N'), c.location);
        EXPECT_EQ(picture(grid), c.after) << c.before << " side " << c.location;
    }
}

TEST(GridModel, InsertBesideSplitsOrShrinksTheAnchor)
{
    const struct {
        const char* before;
        char anchor;
        Side side;
        const char* after;
    } cases[] = {
        // One-column anchor: a whole new column; other rows widen, right side moves.
        {"AB/CD", 'A', SideRight, "ANB/CCD"},
        {"AB/CD", 'A', SideLeft, "NAB/CCD"},
        {"AB/CD", 'B', SideRight, "ABN/CDD"},
        // One-row anchor: a whole new row.
        {"AB", 'A', SideBottom, "AB/NB"},
        {"AB", 'A', SideTop, "NB/AB"},
        // Anchors spanning several cells give one up instead.
        {"AB/AC/AD", 'A', SideTop, "NB/AC/AD"},
        {"AB/AC/AD", 'A', SideBottom, "AB/AC/ND"},
        {"AA/BC", 'A', SideRight, "AN/BC"},
        {"AA/BC", 'A', SideLeft, "NA/BC"},
        // An anchor outside the grid: a new column on the right.
        {"AB", 'Z', SideLeft, "ABN"},
    };
    for (const auto& c : cases) {
        GridModel grid = gridFrom(c.before);
        EXPECT_TRUE(grid.insertBeside(F('N'), F(c.anchor), c.side));
        EXPECT_EQ(picture(grid), c.after) << c.before << " beside " << c.anchor << " side " << c.side;
    }
}

TEST(GridModel, InsertBesideACentrePlacesNothing)
{
    for (Side side : {SideHCentre, SideVCentre}) {
        GridModel grid = gridFrom("AB");
        EXPECT_FALSE(grid.insertBeside(F('N'), F('A'), side));
        EXPECT_EQ(picture(grid), "AB");
        EXPECT_FALSE(grid.contains(F('N')));
    }
}

TEST(GridModel, FillVacatedLetsANeighbourTakeTheCells)
{
    const struct {
        const char* before;
        char leaving;
        const char* fixed;   // frames that may not grow
        const char* after;
    } cases[] = {
        {"ABC", 'B', "", "AAC"},        // left neighbour widens on a single row
        {"ABC", 'B', "A", "ACC"},       // a fixed neighbour is passed over
        {"A/B/C", 'B', "", "A/A/C"},    // the frame above grows down
        {"A/B", 'A', "", "B/B"},        // the frame below moves up
        {"AB", 'A', "", "BB"},          // the frame on the right moves left
        {"AB/CD", 'A', "", "CB/CD"},    // above fails, below fits
        {"AB/CC", 'A', "C", "BB/CC"},   // below is fixed, right fits
    };
    for (const auto& c : cases) {
        GridModel grid = gridFrom(c.before);
        for (const char* f = c.fixed; *f; ++f)
            grid.setResizable(F(*f), false);
        const CellRect vacated = *grid.rectOf(F(c.leaving));
        grid.take(F(c.leaving));
        grid.fillVacated(vacated);
        EXPECT_EQ(picture(grid), c.after) << c.before << " without " << c.leaving;
    }
}

TEST(GridModel, CompactMovesFramesToTheTopLeftKeepingSpans)
{
    GridModel grid;
    grid.place(F('A'), {2, 3, 1, 1});
    grid.place(F('B'), {2, 4, 1, 1});
    grid.place(F('C'), {3, 3, 1, 2});
    grid.setRowStretch(0, 50);
    grid.compact();
    EXPECT_EQ(picture(grid), "AB/CC");
    EXPECT_EQ(grid.rectOf(F('C')), (CellRect{1, 0, 1, 2}));
    EXPECT_EQ(grid.rowStretch(0), 0);
    // Item order is row-major after compacting.
    ASSERT_EQ(grid.itemCount(), 3);
    EXPECT_EQ(grid.items()[0].id, F('A'));
    EXPECT_EQ(grid.items()[2].id, F('C'));
}

TEST(GridModel, ExpandGrowsOnlyResizableFramesOverEmptyCells)
{
    const struct {
        const char* before;
        const char* fixed;
        const char* after;
    } cases[] = {
        {"A./.B", "", "AA/.B"},
        {"A./.B", "A", "A./.B"},
        {"A../..B", "", "AAA/..B"},
        {"A./..", "", "AA/AA"},
        {"AB/..", "B", "AB/A."},
    };
    for (const auto& c : cases) {
        GridModel grid = gridFrom(c.before);
        // Keep empty trailing cells of the picture in the grid's extent.
        grid.setRowStretch(1, 0);
        grid.setColumnStretch(static_cast<int>(std::string(c.before).find('/')) - 1, 0);
        for (const char* f = c.fixed; *f; ++f)
            grid.setResizable(F(*f), false);
        grid.expandIntoEmptyCells();
        EXPECT_EQ(picture(grid), c.after) << c.before;
    }
}

TEST(GridModel, DraggingAGridLineMovesPixelsBetweenNeighboursOnly)
{
    const struct {
        int delta;
        int index;
        bool moved;
        int first, second;
    } cases[] = {
        {50, 0, true, 150, 50},  {-99, 0, true, 1, 199}, {100, 0, false, 100, 100},
        {-100, 0, false, 100, 100}, {10, 1, false, 100, 100}, {10, -1, false, 100, 100},
    };
    for (const auto& c : cases) {
        GridModel grid = gridFrom("A/B");
        grid.setRowStretch(0, 100);
        grid.setRowStretch(1, 100);
        EXPECT_EQ(grid.dragGridLine(true, c.index, c.delta), c.moved) << c.delta;
        EXPECT_EQ(grid.rowStretch(0), c.first) << c.delta;
        EXPECT_EQ(grid.rowStretch(1), c.second) << c.delta;
    }
}

TEST(GridModel, ADragThatWouldEmptyAColumnStopsAtTheLastValidStep)
{
    GridModel grid = gridFrom("AB");
    grid.setColumnStretch(0, 100);
    grid.setColumnStretch(1, 100);
    int steps = 0;
    while (grid.dragGridLine(false, 0, 30))
        ++steps;
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(grid.columnStretch(0), 190);
    EXPECT_EQ(grid.columnStretch(1), 10);
    EXPECT_EQ(grid.rowStretch(0), 0);
}

} // namespace
} // namespace views
