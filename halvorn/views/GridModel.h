#pragma once
// The view grid as cells: every frame covers a rectangle of cells, cells may be
// empty, and the row and column stretch factors carry pixel lengths. The
// operations mirror what the view controller does to its grid layout, so the
// placement rules can be checked without widgets; the controller replays the
// resulting rectangles onto its QGridLayout.

#include <optional>
#include <vector>

namespace views {

using FrameId = int;
constexpr FrameId noFrame = -1;

struct CellRect {
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    bool operator==(const CellRect& o) const
    {
        return row == o.row && column == o.column && rowSpan == o.rowSpan && columnSpan == o.columnSpan;
    }
};

// Sides and anchor points, numbered as Qt::AnchorPoint.
enum Side { SideLeft = 0, SideHCentre = 1, SideRight = 2, SideTop = 3, SideVCentre = 4, SideBottom = 5 };

enum class Shift { Columns, Rows };

struct GridItem {
    FrameId id = noFrame;
    CellRect rect;
    bool resizable = true;
};

class GridModel {
public:
    // Items in the layout's item order (insertion order; a moved item goes last).
    const std::vector<GridItem>& items() const { return m_items; }
    int itemCount() const { return static_cast<int>(m_items.size()); }
    bool contains(FrameId id) const { return find(id) != nullptr; }
    std::optional<CellRect> rectOf(FrameId id) const;

    // Counts grow when an item or a stretch lies beyond them and only shrink
    // when the grid is rebuilt (compact, rebuild from geometry, clear).
    int rowCount() const { return m_rowCount; }
    int columnCount() const { return m_columnCount; }

    FrameId itemAt(int row, int column) const;       // the item covering the cell
    FrameId originAt(int row, int column) const;     // the item whose origin is the cell

    // Adds (or moves) an item; spans below 1 become 1.
    void place(FrameId id, CellRect rect);
    // A frame that is not resizable is never grown nor grown into; the mark
    // holds for an item placed later too, and stays while it moves.
    void setResizable(FrameId id, bool resizable);
    void take(FrameId id);
    void clear();

    int rowStretch(int row) const;
    int columnStretch(int column) const;
    void setRowStretch(int row, int stretch);
    void setColumnStretch(int column, int stretch);

    // Placement operations; each compacts the grid afterwards.
    void insertAt(FrameId id, int row, int column, Shift shift);
    void insertAtEdge(FrameId id, Side location);
    // False when the side is a centre and nothing was placed.
    bool insertBeside(FrameId id, FrameId anchor, Side side);
    // Closes the gap that a departing item left behind.
    void fillVacated(const CellRect& vacated);
    void compact();
    void expandIntoEmptyCells();

    // Moves pixels between row (or column) index and index + 1; false when
    // either would reach 0 or there is no next row or column.
    bool dragGridLine(bool rowLine, int index, int delta);

private:
    GridItem* find(FrameId id);
    const GridItem* find(FrameId id) const;
    void moveTo(FrameId id, CellRect rect);
    void splitColumnFor(FrameId anchor, FrameId id, Side side);
    void splitRowFor(FrameId anchor, FrameId id, Side side);
    bool verticalNeighbourFits(int row, int column, int columnSpan) const;
    bool horizontalNeighbourFits(int row, int column, int rowSpan) const;
    bool rowRangeFree(int column, int fromRow, int rowSpan) const;
    bool columnRangeFree(int row, int fromColumn, int columnSpan) const;
    void growCounts(const CellRect& rect);

    std::vector<GridItem> m_items;
    std::vector<FrameId> m_fixed;   // marked not resizable, placed or not
    std::vector<int> m_rowStretch;
    std::vector<int> m_columnStretch;
    int m_rowCount = 0;
    int m_columnCount = 0;
};

} // namespace views
