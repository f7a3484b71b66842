/*
 * Converts between pixels and grid cells in three independent functions that keep no state. The
 * rebuild treats the distinct bottom and right edges of the frames as grid lines, and a frame's
 * cell follows from counting those lines. The other two take a pointer position and find the gap
 * near it or the place for a drop.
 */
#include "views/GridGeometry.h"

#include <cmath>
#include <iterator>
#include <set>

namespace views {

namespace {

int positionIn(const std::set<int>& edges, int edge)
{
    // The edge must be in the set; otherwise the result is the size of the set.
    return static_cast<int>(std::distance(edges.begin(), edges.find(edge)));
}

int countBelow(const std::set<int>& edges, int value)
{
    return static_cast<int>(std::distance(edges.begin(), edges.lower_bound(value)));
}

} // namespace

GridModel rebuildFromGeometry(const GridModel& old, const std::map<FrameId, QRect>& geometry,
                              const GridSpacing& spacing)
{
    // Equal edges merge into one grid line, while edges a single pixel apart make two. The sets
    // are sorted, which the counting and the stretch loops rely on.
    std::set<int> bottoms, rights;
    for (const auto& item : old.items()) {
        const auto g = geometry.find(item.id);
        if (g == geometry.end())
            continue;
        bottoms.insert(g->second.bottom());
        rights.insert(g->second.right());
    }

    GridModel rebuilt;
    for (int r = 0; r < old.rowCount(); ++r)
        for (int c = 0; c < old.columnCount(); ++c) {
            const FrameId id = old.originAt(r, c);
            const auto g = geometry.find(id);
            if (id == noFrame || g == geometry.end())
                continue;
            const QRect& rect = g->second;
            CellRect cell;
            cell.row = countBelow(bottoms, rect.top());
            cell.rowSpan = positionIn(bottoms, rect.bottom()) - cell.row + 1;
            // With right edges 99 and 199, a frame from 104 to 199 has one line before it and gets
            // column 1, span 1; a frame from 0 to 199 gets column 0, span 2.
            cell.column = countBelow(rights, rect.left());
            cell.columnSpan = positionIn(rights, rect.right()) - cell.column + 1;
            // Frames whose rectangles lead to the same cell would collide; the later one moves
            // right to the first free column.
            while (rebuilt.itemAt(cell.row, cell.column) != noFrame)
                ++cell.column;
            rebuilt.place(id, cell);
            for (const auto& item : old.items())
                if (item.id == id)
                    rebuilt.setResizable(id, item.resizable);
        }

    int i = 0, previous = 0;
    for (int bottom : bottoms) {
        rebuilt.setRowStretch(i, bottom - (i == 0 ? spacing.margins.top() : previous + spacing.vertical));
        previous = bottom;
        ++i;
    }
    i = 0;
    for (int right : rights) {
        rebuilt.setColumnStretch(i, right - (i == 0 ? spacing.margins.left() : previous + spacing.horizontal));
        previous = right;
        ++i;
    }
    rebuilt.expandIntoEmptyCells();
    return rebuilt;
}

SplitHit hitSplit(const GridModel& grid, const QRect& area, const GridSpacing& spacing, const QPoint& point)
{
    SplitHit hit;
    const QMargins& m = spacing.margins;
    const bool inside = m.left() + area.left() < point.x() && point.x() < area.right() - m.right()
                        && m.top() + area.top() < point.y() && point.y() < area.bottom() - m.bottom();
    if (grid.itemCount() < 2 || !inside)
        return hit;

    int edge = m.top();
    for (int row = 0; row < grid.rowCount(); ++row) {
        edge += grid.rowStretch(row);
        // Takes the first row whose end plus two spacings reaches the point. With a stretch of
        // 100, spacing 4 and no margin, y = 50 gives row 0 off the line, 103 and 108 give row 0 on
        // its line, and 109 moves on to row 1.
        if (edge + 2 * spacing.vertical >= point.y()) {
            hit.row = row;
            hit.rowLine = point.y() >= edge;
            break;
        }
        edge += spacing.vertical;
    }
    edge = m.left();
    for (int column = 0; column < grid.columnCount(); ++column) {
        edge += grid.columnStretch(column);
        if (edge + 2 * spacing.horizontal >= point.x()) {
            hit.column = column;
            // Checked after the rows, so where both lines cross the column line wins.
            if (point.x() >= edge)
                hit.rowLine = false;
            break;
        }
        edge += spacing.horizontal;
    }
    if (hit.row >= 0 && hit.column >= 0)
        hit.cursor = hit.rowLine ? SplitCursor::SplitV : SplitCursor::SplitH;
    return hit;
}

DropPlacement placementForDrop(int row, int column, bool occupied, const QPoint& point,
                               const QPoint& occupantCentre)
{
    if (!occupied)
        return {row, column, Shift::Rows};
    constexpr double pi = 3.141592653589793;
    double theta = std::atan2(double(occupantCentre.y() - point.y()), double(occupantCentre.x() - point.x()));
    // atan2 answers from -pi to pi; the shift to 0 to 2 pi lets the tests below run upward. As y
    // grows downward, a point at (50, 90) under a centre at (50, 50) gives -pi/2, which becomes 3
    // pi/2 and picks row + 1.
    while (theta < 0)
        theta += 2 * pi;
    if (theta < pi / 4)
        return {row, column + 1, Shift::Columns};
    if (theta < 5 * pi / 4)
        return {row, column, Shift::Columns};
    if (theta < 7 * pi / 4)
        return {row + 1, column, Shift::Rows};
    return {row, column, Shift::Rows};
}

} // namespace views
