#pragma once
// The web-map tile grid as the service and its cache name it: map type
// names, cache file paths, the block request for a tile, where a tile lies in
// a block's image, and the zoom that covers an area.

#include <QRect>
#include <QSizeF>
#include <QString>
#include <QUrl>

namespace gui {

// 1 satellite, 2 terrain, 3 hybrid, anything else roadmap.
QString mapTypeName(int mapType);
// folder/zoom/(x div 128)/(y div 128)/x=<x>&y=<y>&z=<zoom>&<type>.png, cleaned.
QString tileCachePath(const QString& folder, int x, int y, int zoom, int mapType);
// The request for the 2 x 2 block of (x, y): centred on the block's middle,
// 512 x 576 pixels. The key is a query value of its own.
QUrl blockRequestUrl(const QUrl& endpoint, int x, int y, int zoom, int scale, int mapType, const QString& key);
// The same without the key, for the log.
QString loggableUrl(const QUrl& url);
// The 256 x 256 square of tile (x, y) in its block's image of this height.
QRect tileInBlock(int x, int y, int imageHeight);
// The finest zoom from 21 down to 11 at which the area (zoom-17 map pixels)
// needs fewer than 32 tiles, and those counts.
int zoomForArea(const QSizeF& areaPixels17, int& tilesX, int& tilesY);

} // namespace gui
