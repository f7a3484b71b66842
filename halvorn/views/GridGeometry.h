#pragma once
// The pixel side of the view grid: turning frame rectangles back into cells
// with pixel stretches, finding the gap under the pointer, and choosing where
// a frame dropped on the grid goes.

#include "views/GridModel.h"

#include <QMargins>
#include <QPoint>
#include <QRect>

#include <map>

namespace views {

struct GridSpacing {
    QMargins margins;
    int horizontal = 0;
    int vertical = 0;
};

// Rebuilds the grid from the frames' current geometry (inclusive QRect edges),
// visiting the old grid's frames in row-major order of their origins. Frames
// without a geometry keep no place. Stretches become the pixel lengths.
GridModel rebuildFromGeometry(const GridModel& old, const std::map<FrameId, QRect>& geometry,
                              const GridSpacing& spacing);

enum class SplitCursor { Arrow, SplitV, SplitH };

struct SplitHit {
    int row = -1;
    int column = -1;
    bool rowLine = false;   // true: in the gap below `row`; false: right of `column`
    SplitCursor cursor = SplitCursor::Arrow;
};

// Which gap between frames lies under the point of the controller's area.
SplitHit hitSplit(const GridModel& grid, const QRect& area, const GridSpacing& spacing, const QPoint& point);

struct DropPlacement {
    int row = 0;
    int column = 0;
    Shift shift = Shift::Columns;
};

// Where a frame dropped in cell (row, column) goes: an empty cell takes it as
// it is; over an occupied cell the angle from the point to the occupant's
// centre picks the side.
DropPlacement placementForDrop(int row, int column, bool occupied, const QPoint& point,
                               const QPoint& occupantCentre);

} // namespace views
