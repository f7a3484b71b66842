#pragma once
// Area features of an S-57 cell as triangles (in whatever plane units the
// points are given), on the GLU tessellator: the
// first ring is the outline, every further ring a hole (odd winding, so the
// rings' orientation does not matter); crossing edges are split where they
// cross. Rings as cells really hold them are tolerated: repeated points and
// the closing repeat are dropped, rings left with fewer than three points are
// ignored, and an area the tessellator rejects gives no triangles.

#include "charts/geometry/GeoPoint.h"

#include <vector>

namespace S57 {

// A ring without consecutive repeats (the first point compared with (0, 0))
// and without its last point, the closing repeat of the first.
std::vector<GeoPoint> ringPoints(const std::vector<GeoPoint>& ring);

// x, y, 0 of each triangle's three corners; empty when nothing can be drawn.
std::vector<float> triangulate(const std::vector<std::vector<GeoPoint>>& rings);

} // namespace S57
