/*
 * Does the arithmetic that ties tile numbers to cache paths, request URLs and pixel squares,
 * without state or disk access. Tiles are fetched in blocks of two by two, and blockRequestUrl()
 * and tileInBlock() must agree on which block a tile belongs to: both go by the lowest bit of x
 * and y.
 */
#include "devices/chart/webmap/WebMapTiles.h"

#include "charts/geodesy/MapTiles.h"

#include <QDir>
#include <QUrlQuery>

#include <cmath>

namespace gui {

QString mapTypeName(int mapType)
{
    switch (mapType) {
    case 1: return QStringLiteral("satellite");
    case 2: return QStringLiteral("terrain");
    case 3: return QStringLiteral("hybrid");
    default: return QStringLiteral("roadmap");
    }
}

QString tileCachePath(const QString& folder, int x, int y, int zoom, int mapType)
{
    // Tile 300, 129 at zoom 10 goes to 10/2/1, which keeps a folder to 128 x 128 tiles of each map
    // type.
    const QString sub = QStringLiteral("%1/%2/%3").arg(zoom).arg(x / 128).arg(y / 128);
    const QString name = QStringLiteral("x=%1&y=%2&z=%3&%4.png").arg(x).arg(y).arg(zoom).arg(mapTypeName(mapType));
    return QDir::cleanPath(folder + QLatin1Char('/') + sub + QLatin1Char('/') + name);
}

QUrl blockRequestUrl(const QUrl& endpoint, int x, int y, int zoom, int scale, int mapType, const QString& key)
{
    // Clearing the lowest bit gives the block's first tile: 4 and 5 both become 4, with the centre
    // at edge 5. So all four tiles of a block ask for the same URL.
    const int x0 = x & ~1;
    const int y0 = y & ~1;
    const double lat = mapTileYToLatitude(y0 + 1, zoom);
    const double lon = mapTileXToLongitude(x0 + 1, zoom);
    QUrl url(endpoint);
    url.setPath(QStringLiteral("/maps/api/staticmap"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("center"),
                       QString::number(lat, 'f', 6) + QLatin1Char(',') + QString::number(lon, 'f', 6));
    query.addQueryItem(QStringLiteral("size"), QStringLiteral("512x576"));
    query.addQueryItem(QStringLiteral("zoom"), QString::number(zoom));
    query.addQueryItem(QStringLiteral("scale"), QString::number(scale));
    query.addQueryItem(QStringLiteral("maptype"), mapTypeName(mapType));
    // A value of its own: QUrlQuery encodes the delimiters, so a key cannot add parameters.
    query.addQueryItem(QStringLiteral("key"), key);
    url.setQuery(query);
    return url;
}

QString loggableUrl(const QUrl& url)
{
    QUrl copy(url);
    QUrlQuery query(copy);
    query.removeAllQueryItems(QStringLiteral("key"));
    copy.setQuery(query);
    return copy.toString();
}

QRect tileInBlock(int x, int y, int imageHeight)
{
    // A height of 576 leaves 32 spare rows above and below the tiles: an odd y starts at 32 + 256
    // = 288.
    const int top = imageHeight == 512 ? 0 : (imageHeight - 512) / 2;
    return QRect(256 * (x & 1), top + 256 * (y & 1), 256, 256);
}

int zoomForArea(const QSizeF& areaPixels17, int& tilesX, int& tilesY)
{
    for (int z = 21; z >= 11; --z) {
        double spanX = 0, spanY = 0;
        mapTileSpan(z, spanX, spanY);
        tilesX = int(std::ceil(areaPixels17.width() / spanX));
        tilesY = int(std::ceil(areaPixels17.height() / spanY));
        // 6 x 5 = 30 tiles are accepted, while 8 x 4 = 32 go on to the next coarser zoom.
        if (tilesX * tilesY < 32)
            return z;
    }
    // Here even zoom 11 needs 32 tiles or more; the counts handed back are those of zoom 11.
    return 11;
}

} // namespace gui
