#pragma once
// The arithmetic of the chart's seafloor in the 3-D scene: 64 m cells on the
// tangent plane of a centre, which map tiles cover them, and how deep a
// vehicle's samples say the seafloor is. Pure functions, any thread.

#include "application/geodesy/ChartTypes.h"

#include <QPoint>
#include <QRect>

#include <QList>

namespace gui {
struct SceneTerrainData;
}

namespace views {

constexpr int kSeafloorCellSize = 64;
constexpr int kSeafloorCellVertices = 65;   // per side, one metre apart
constexpr int kSeafloorBlockRadius = 3;      // cells each side of the camera's cell
constexpr int kSeafloorMaxTiles = 36;

// The cell holding local x (east) and z (north).
QPoint seafloorCellOf(double x, double z);

// Where a position lies in tile (x, y) of the zoom: u east, v south, each
// 0 to 1 inside the tile.
QPointF tileTexCoord(double latitude, double longitude, int tileX, int tileY, int zoom);

// The finest zoom (18 down to 0) whose tiles over the block of geographic
// corners number at most kSeafloorMaxTiles; the rectangle in tile units.
int seafloorTileZoom(const app::CLatLong corners[4], QRect& tiles);

// The seafloor depth that a place's readings give (positive metres down).
double seafloorDepthEstimate(const QList<float>& depths, const QList<float>& altitudes, double defaultDepth);
// The same from the sums and counts of every reading a terrain record took.
double seafloorDepthEstimate(const gui::SceneTerrainData& record, double defaultDepth);

// Mean of a non-empty list rounded to 0.1 m.
double roundedMean(const QList<float>& values);

} // namespace views
