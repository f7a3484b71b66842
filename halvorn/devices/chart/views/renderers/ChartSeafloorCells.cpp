/*
 * Divides the ground around a centre into square cells, picks the map tiles that cover a block of
 * them, and turns depth and altitude readings into one seafloor depth. The tile side works in two
 * steps: seafloorTileZoom chooses the zoom and tile rectangle, and tileTexCoord places a position
 * inside one of those tiles. The depth side reduces lists or stored totals to a sum and a count,
 * which a single shared rule then judges. Nothing is kept between calls.
 */
#include "devices/chart/views/renderers/ChartSeafloorCells.h"

#include "devices/scene/model/SceneTerrainData.h"

#include "charts/geodesy/MapTiles.h"

#include <algorithm>
#include <cmath>

namespace views {

QPoint seafloorCellOf(double x, double z)
{
    // Cells are centred on multiples of 64, so cell 0 runs from -32 up to but not including 32.
    // Floor keeps this even for negatives: x = -33 gives -1/64 and so cell -1, where plain
    // truncation would give 0.
    const double half = kSeafloorCellSize / 2.0;
    return QPoint(int(std::floor((x + half) / kSeafloorCellSize)), int(std::floor((z + half) / kSeafloorCellSize)));
}

QPointF tileTexCoord(double latitude, double longitude, int tileX, int tileY, int zoom)
{
    const double west = ::mapTileXToLongitude(tileX, zoom);
    const double east = ::mapTileXToLongitude(tileX + 1, zoom);
    const double north = ::mapTileYToLatitude(tileY, zoom);
    const double south = ::mapTileYToLatitude(tileY + 1, zoom);
    return QPointF((longitude - west) / (east - west), 1.0 - (latitude - south) / (north - south));
}

int seafloorTileZoom(const app::CLatLong c[4], QRect& tiles)
{
    // c: (x0, z0), (x0, z1), (x1, z0), (x1, z1); z1 is the northern edge.
    for (int zoom = 18; zoom >= 0; --zoom) {
        const int left = ::longitudeToMapTileX(std::min(c[0].longitude(), c[1].longitude()), zoom);
        const int right = ::longitudeToMapTileX(std::max(c[2].longitude(), c[3].longitude()), zoom);
        const int top = ::latitudeToMapTileY(std::min(c[1].latitude(), c[3].latitude()), zoom);
        const int bottom = ::latitudeToMapTileY(std::max(c[0].latitude(), c[2].latitude()), zoom);
        tiles = QRect(QPoint(left, top), QPoint(right, bottom));
        // The rectangle includes both end tiles, hence the + 1: 7 by 5 tiles make 35 and pass, 7
        // by 6 make 42 and go one zoom coarser. The product is taken in long long because the tile
        // counts at fine zooms can overflow an int. Zoom 0 is accepted whatever its count.
        if (zoom == 0 || (long long)(right - left + 1) * (bottom - top + 1) <= kSeafloorMaxTiles)
            return zoom;
    }
    return 0;
}

namespace {

gui::SceneTerrainData::Total totalOf(const QList<float>& values)
{
    gui::SceneTerrainData::Total total;
    for (float v : values)
        total.sum += v;
    total.count = int(values.size());
    return total;
}

double roundedMean(const gui::SceneTerrainData::Total& total)
{
    // The count must be above zero. Adding 0.5 before truncating rounds to the nearest tenth for
    // non-negative means: 12.36 becomes 124.1, then 124, then 12.4.
    const float mean = total.sum / float(total.count);
    return double(int(mean * 10.0f + 0.5f)) / 10.0;
}

double estimate(const gui::SceneTerrainData::Total& depths, const gui::SceneTerrainData::Total& altitudes,
                double defaultDepth)
{
    // Depth plus altitude spans the whole water column, so 20.0 and 15.0 give 35.0. Depths alone
    // are raised by a tenth, 20.0 to 22.0. An altitude alone is raised only when it exceeds the
    // default: against 50, 60 gives 66 but 40 stays 40.
    if (depths.count > 0 && altitudes.count > 0)
        return roundedMean(depths) + roundedMean(altitudes);
    if (depths.count > 0)
        return 1.1 * roundedMean(depths);
    if (altitudes.count > 0) {
        const double altitude = roundedMean(altitudes);
        return altitude > defaultDepth ? 1.1 * altitude : altitude;
    }
    return defaultDepth;
}

} // namespace

double roundedMean(const QList<float>& values) { return roundedMean(totalOf(values)); }

double seafloorDepthEstimate(const QList<float>& depths, const QList<float>& altitudes, double defaultDepth)
{
    return estimate(totalOf(depths), totalOf(altitudes), defaultDepth);
}

double seafloorDepthEstimate(const gui::SceneTerrainData& record, double defaultDepth)
{
    // A record built without its totals gives them by its lists.
    const auto totalOr = [](const gui::SceneTerrainData::Total& total, const QList<float>& values) {
        return total.count > 0 ? total : totalOf(values);
    };
    return estimate(totalOr(record.depthTotal, record.depths), totalOr(record.altitudeTotal, record.altitudes),
                    defaultDepth);
}

} // namespace views
