/*
 * Keeps the grid as a flat list of items with cell rectangles, so every question about a cell is a
 * scan of that list. Insertions shift or split the existing rectangles, place the new item, and
 * then compact rebuilds the grid and lets resizable items grow into the holes. Nearly every change
 * goes through place, which removes the item and appends it again: pointers from find go stale
 * there, so rectangles are copied first. While an insertion is under way rectangles may overlap,
 * and itemAt then answers with the first match in list order.
 */
#include "views/GridModel.h"

#include <algorithm>

namespace views {

GridItem* GridModel::find(FrameId id)
{
    for (auto& item : m_items)
        if (item.id == id)
            return &item;
    return nullptr;
}

const GridItem* GridModel::find(FrameId id) const
{
    // The non-const overload modifies nothing, so both can share its loop through the cast.
    return const_cast<GridModel*>(this)->find(id);
}

std::optional<CellRect> GridModel::rectOf(FrameId id) const
{
    if (const GridItem* item = find(id))
        return item->rect;
    return std::nullopt;
}

// An empty cell and a cell outside the grid both give noFrame, so callers may probe beyond the
// edges without checking bounds.
FrameId GridModel::itemAt(int row, int column) const
{
    for (const auto& item : m_items) {
        const CellRect& r = item.rect;
        // Ranges are half open: an item at row 1 with a row span of 2 covers rows 1 and 2, not row
        // 3.
        if (row >= r.row && row < r.row + r.rowSpan && column >= r.column && column < r.column + r.columnSpan)
            return item.id;
    }
    return noFrame;
}

FrameId GridModel::originAt(int row, int column) const
{
    const GridItem* item = find(itemAt(row, column));
    if (item && item->rect.row == row && item->rect.column == column)
        return item->id;
    return noFrame;
}

// Keeps each stretch vector exactly as long as its count, which rowStretch, columnStretch and
// dragGridLine rely on when they index. New rows and columns start with a stretch of 0.
void GridModel::growCounts(const CellRect& rect)
{
    m_rowCount = std::max(m_rowCount, rect.row + rect.rowSpan);
    m_columnCount = std::max(m_columnCount, rect.column + rect.columnSpan);
    m_rowStretch.resize(static_cast<std::size_t>(m_rowCount), 0);
    m_columnStretch.resize(static_cast<std::size_t>(m_columnCount), 0);
}

// Placing id 5 at row -1, column 2 with spans 0 and 3 stores row 0, column 2, spans 1 and 3, and
// the grid then has at least 1 row and 5 columns.
void GridModel::place(FrameId id, CellRect rect)
{
    rect.row = std::max(rect.row, 0);
    rect.column = std::max(rect.column, 0);
    rect.rowSpan = std::max(rect.rowSpan, 1);
    rect.columnSpan = std::max(rect.columnSpan, 1);
    // The new item takes its flag from m_fixed, because take discards the old item together with
    // its flag.
    const bool resizable = std::find(m_fixed.begin(), m_fixed.end(), id) == m_fixed.end();
    // Removing the old entry first keeps ids unique in m_items.
    take(id);
    m_items.push_back({id, rect, resizable});
    growCounts(rect);
}

void GridModel::moveTo(FrameId id, CellRect rect)
{
    if (id != noFrame)
        place(id, rect);
}

void GridModel::setResizable(FrameId id, bool resizable)
{
    // Erasing before the optional push_back keeps an id in m_fixed at most once, however often it
    // is marked.
    m_fixed.erase(std::remove(m_fixed.begin(), m_fixed.end(), id), m_fixed.end());
    if (!resizable)
        m_fixed.push_back(id);
    if (GridItem* item = find(id))
        item->resizable = resizable;
}

// Leaves the counts, the stretches and the mark in m_fixed as they are; an unknown id changes
// nothing.
void GridModel::take(FrameId id)
{
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [id](const GridItem& i) { return i.id == id; }),
                  m_items.end());
}

void GridModel::clear()
{
    *this = GridModel();
}

int GridModel::rowStretch(int row) const
{
    return row >= 0 && row < m_rowCount ? m_rowStretch[static_cast<std::size_t>(row)] : 0;
}

int GridModel::columnStretch(int column) const
{
    return column >= 0 && column < m_columnCount ? m_columnStretch[static_cast<std::size_t>(column)] : 0;
}

void GridModel::setRowStretch(int row, int stretch)
{
    if (row < 0)
        return;
    // The one-cell rectangle also guarantees a column: setting row 3 on an empty grid gives 4 rows
    // and 1 column.
    growCounts({row, 0, 1, 1});
    m_rowStretch[static_cast<std::size_t>(row)] = stretch;
}

void GridModel::setColumnStretch(int column, int stretch)
{
    if (column < 0)
        return;
    growCounts({0, column, 1, 1});
    m_columnStretch[static_cast<std::size_t>(column)] = stretch;
}

// If the target cell is free nothing shifts. Otherwise the items starting in the covering item's
// rows (or columns), from its origin onwards, move one step away. With A at column 0 and B at
// column 1, inserting C at column 0 moves B to 2, then A to 1, and C takes 0.
void GridModel::insertAt(FrameId id, int row, int column, Shift shift)
{
    if (const GridItem* covering = find(itemAt(row, column))) {
        const CellRect c = covering->rect;
        if (shift == Shift::Columns) {
            for (int i = c.row; i < c.row + c.rowSpan; ++i)
                for (int j = m_columnCount - 1; j >= c.column; --j)
                    if (FrameId f = originAt(i, j); f != noFrame)
                        moveTo(f, {i, j + 1, rectOf(f)->rowSpan, rectOf(f)->columnSpan});
        } else {
            for (int i = m_rowCount - 1; i >= c.row; --i)
                for (int j = c.column; j < c.column + c.columnSpan; ++j)
                    if (FrameId f = originAt(i, j); f != noFrame)
                        moveTo(f, {i + 1, j, rectOf(f)->rowSpan, rectOf(f)->columnSpan});
        }
    }
    place(id, {row, column, 1, 1});
    compact();
}

// Right and bottom use the first cell past the grid, where nothing has to shift; the other sides
// insert at the origin and push items away. A centre value is handled like the top.
void GridModel::insertAtEdge(FrameId id, Side location)
{
    if (itemCount() > 0 && location == SideRight)
        insertAt(id, 0, m_columnCount, Shift::Columns);
    else if (itemCount() > 0 && location == SideBottom)
        insertAt(id, m_rowCount, 0, Shift::Rows);
    else
        insertAt(id, 0, 0, location == SideLeft || location == SideRight ? Shift::Columns : Shift::Rows);
}

bool GridModel::insertBeside(FrameId id, FrameId anchor, Side side)
{
    // An unknown anchor, or a frame anchored to itself, falls back to a new column at the right,
    // whatever the side.
    const GridItem* anchorItem = anchor == id ? nullptr : find(anchor);
    if (!anchorItem) {
        insertAt(id, 0, itemCount() > 0 ? m_columnCount : 0, Shift::Columns);
        return true;
    }
    // Copied because the place calls below invalidate anchorItem.
    const CellRect a = anchorItem->rect;
    switch (side) {
    case SideLeft:
    case SideRight:
        // An anchor spanning several columns gives one up and no other item has to move: with a
        // span of 3 at column 0, the right side leaves it columns 0 and 1 and the new frame starts
        // in column 2. A single column has to be split instead.
        if (a.columnSpan < 2) {
            splitColumnFor(anchor, id, side);
        } else if (side == SideRight) {
            place(anchor, {a.row, a.column, a.rowSpan, a.columnSpan - 1});
            place(id, {a.row, a.column + a.columnSpan - 1, 1, 1});
        } else {
            place(anchor, {a.row, a.column + 1, a.rowSpan, a.columnSpan - 1});
            place(id, {a.row, a.column, 1, 1});
        }
        break;
    case SideTop:
    case SideBottom:
        if (a.rowSpan < 2) {
            splitRowFor(anchor, id, side);
        } else if (side == SideTop) {
            place(anchor, {a.row + 1, a.column, a.rowSpan - 1, a.columnSpan});
            place(id, {a.row, a.column, 1, 1});
        } else {
            place(anchor, {a.row, a.column, a.rowSpan - 1, a.columnSpan});
            place(id, {a.row + a.rowSpan - 1, a.column, 1, 1});
        }
        break;
    default:
        return false;
    }
    compact();
    return true;
}

// Opens a new column next to the anchor, which must be in the grid and one column wide. Items
// starting further right move by one, highest column first. An item that starts further left keeps
// its rectangle, and any cells left free are for compact to fill.
void GridModel::splitColumnFor(FrameId anchor, FrameId id, Side side)
{
    const CellRect a = *rectOf(anchor);
    for (int k = m_columnCount - 1; k >= a.column + 1; --k)
        for (int j = 0; j < m_rowCount; ++j)
            if (FrameId f = originAt(j, k); f != noFrame)
                moveTo(f, {j, k + 1, rectOf(f)->rowSpan, rectOf(f)->columnSpan});
    // Items above and below the anchor that start in its column widen over the new one, so the
    // split shows only in the anchor's rows.
    for (int i = 0; i < m_rowCount; ++i) {
        const FrameId f = originAt(i, a.column);
        if (f != noFrame && f != anchor && (i < a.row || i >= a.row + a.rowSpan)) {
            CellRect r = *rectOf(f);
            ++r.columnSpan;
            moveTo(f, r);
        }
    }
    if (side == SideRight) {
        place(anchor, {a.row, a.column, a.rowSpan, 1});
        place(id, {a.row, a.column + 1, a.rowSpan, 1});
    } else {
        place(anchor, {a.row, a.column + 1, a.rowSpan, 1});
        // Starts as a single cell; the expansion in compact can stretch it down beside a taller
        // anchor if it is resizable.
        place(id, {a.row, a.column, 1, 1});
    }
}

// The same as splitColumnFor with rows and columns exchanged; the anchor must be one row high.
void GridModel::splitRowFor(FrameId anchor, FrameId id, Side side)
{
    const CellRect a = *rectOf(anchor);
    for (int k = m_rowCount - 1; k >= a.row + 1; --k)
        for (int j = 0; j < m_columnCount; ++j)
            if (FrameId f = originAt(k, j); f != noFrame)
                moveTo(f, {k + 1, j, rectOf(f)->rowSpan, rectOf(f)->columnSpan});
    for (int i = 0; i < m_columnCount; ++i) {
        const FrameId f = originAt(a.row, i);
        if (f != noFrame && f != anchor && (i < a.column || i >= a.column + a.columnSpan)) {
            CellRect r = *rectOf(f);
            ++r.rowSpan;
            moveTo(f, r);
        }
    }
    if (side == SideTop) {
        place(anchor, {a.row + 1, a.column, 1, a.columnSpan});
        place(id, {a.row, a.column, 1, 1});
    } else {
        // The anchor stays where it is, since its single row is already the upper half.
        place(id, {a.row + 1, a.column, 1, 1});
    }
}

bool GridModel::verticalNeighbourFits(int row, int column, int columnSpan) const
{
    const GridItem* n = find(itemAt(row, column));
    return n && n->resizable && n->rect.column == column && n->rect.columnSpan <= columnSpan;
}

bool GridModel::horizontalNeighbourFits(int row, int column, int rowSpan) const
{
    const GridItem* n = find(itemAt(row, column));
    return n && n->resizable && n->rect.row == row && n->rect.rowSpan <= rowSpan;
}

// Tries the neighbours above, below, left and right, and the first side that fits takes the gap;
// if none does, the gap stays. Unlike the insertions, it does not call compact itself.
void GridModel::fillVacated(const CellRect& v)
{
    auto grow = [this](FrameId f, int dRow, int dColumn, int dRowSpan, int dColumnSpan) {
        // Cells along the gap where no item starts, such as the second cell of a wide neighbour,
        // arrive here as noFrame.
        if (f == noFrame)
            return;
        CellRect r = *rectOf(f);
        moveTo(f, {r.row + dRow, r.column + dColumn, r.rowSpan + dRowSpan, r.columnSpan + dColumnSpan});
    };
    if (verticalNeighbourFits(v.row - 1, v.column, v.columnSpan)) {
        for (int j = v.column; j < v.column + v.columnSpan; ++j)
            grow(originAt(v.row - 1, j), 0, 0, v.rowSpan, 0);
    } else if (verticalNeighbourFits(v.row + 1, v.column, v.columnSpan)) {
        for (int j = v.column; j < v.column + v.columnSpan; ++j)
            grow(originAt(v.row + 1, j), -1, 0, v.rowSpan, 0);
    } else if (horizontalNeighbourFits(v.row, v.column - 1, v.rowSpan)) {
        for (int i = v.row; i < v.row + v.rowSpan; ++i)
            grow(originAt(i, v.column - 1), 0, 0, 0, v.columnSpan);
    } else if (horizontalNeighbourFits(v.row, v.column + 1, v.rowSpan)) {
        for (int i = v.row; i < v.row + v.rowSpan; ++i)
            grow(originAt(i, v.column + 1), 0, -1, 0, v.columnSpan);
    }
}

// Moves the used area to the origin and drops blank trailing rows and columns; blank ones in
// between stay. Items starting at column 1 at the earliest all move left by one. The list ends up
// in row order, stretches restart at 0, and an item whose origin lies under another item is not
// carried over, so overlaps must be resolved before the call.
void GridModel::compact()
{
    int minRow = m_rowCount, minColumn = m_columnCount, maxRow = 0, maxColumn = 0;
    for (const auto& item : m_items) {
        minRow = std::min(minRow, item.rect.row);
        minColumn = std::min(minColumn, item.rect.column);
        maxRow = std::max(maxRow, item.rect.row + item.rect.rowSpan - 1);
        maxColumn = std::max(maxColumn, item.rect.column + item.rect.columnSpan - 1);
    }
    GridModel rebuilt;
    // Carries over marks of frames that are not placed, which the loop below would not see.
    rebuilt.m_fixed = m_fixed;
    for (int r = 0; r < m_rowCount; ++r)
        for (int c = 0; c < m_columnCount; ++c)
            if (const GridItem* item = find(originAt(r, c))) {
                rebuilt.place(item->id, {r - minRow, c - minColumn, item->rect.rowSpan, item->rect.columnSpan});
                rebuilt.setResizable(item->id, item->resizable);
            }
    *this = std::move(rebuilt);
    expandIntoEmptyCells();
}

bool GridModel::rowRangeFree(int column, int fromRow, int rowSpan) const
{
    for (int r = fromRow; r < fromRow + rowSpan; ++r)
        if (itemAt(r, column) != noFrame)
            return false;
    return true;
}

bool GridModel::columnRangeFree(int row, int fromColumn, int columnSpan) const
{
    for (int c = fromColumn; c < fromColumn + columnSpan; ++c)
        if (itemAt(row, c) != noFrame)
            return false;
    return true;
}

// Visits origins row by row and grows each item right first, then down, within the present counts.
// With A at (0,0) and B at (1,1) in a 2 by 2 grid, A takes (0,1), B then blocks it from row 1, and
// (1,0) stays empty because nothing grows left or up.
void GridModel::expandIntoEmptyCells()
{
    for (int r = 0; r < m_rowCount; ++r)
        for (int c = 0; c < m_columnCount; ++c) {
            const GridItem* item = find(originAt(r, c));
            if (!item || !item->resizable)
                continue;
            CellRect grown = item->rect;
            while (grown.column + grown.columnSpan < m_columnCount
                   && rowRangeFree(grown.column + grown.columnSpan, grown.row, grown.rowSpan))
                ++grown.columnSpan;
            while (grown.row + grown.rowSpan < m_rowCount
                   && columnRangeFree(grown.row + grown.rowSpan, grown.column, grown.columnSpan))
                ++grown.rowSpan;
            if (!(grown == item->rect))
                moveTo(item->id, grown);
        }
}

// The sum of the two stretches is kept: 300 and 200 with a delta of -100 become 200 and 300, while
// a delta of 250 is refused because the second would be -50.
bool GridModel::dragGridLine(bool rowLine, int index, int delta)
{
    std::vector<int>& stretch = rowLine ? m_rowStretch : m_columnStretch;
    const int count = static_cast<int>(stretch.size());
    if (index < 0 || index + 1 >= count)
        return false;
    int& first = stretch[static_cast<std::size_t>(index)];
    int& second = stretch[static_cast<std::size_t>(index + 1)];
    if (first + delta <= 0 || second - delta <= 0)
        return false;
    first += delta;
    second -= delta;
    return true;
}

} // namespace views
