/*
 * Turns downloaded bytes and cache files into checked images, and tiles back into files. Both
 * readers test the announced size, decode, then test the result; failure yields an empty result,
 * not an exception.
 */
#include "devices/chart/webmap/WebMapTileImages.h"

#include "devices/chart/webmap/WebMapTiles.h"

#include <QBuffer>
#include <QImageReader>

namespace gui {

namespace {
bool acceptable(const QSize& size, int least)
{
    return size.isValid() && size.width() >= least && size.height() >= least && size.width() <= kMaxBlockSide &&
           size.height() <= kMaxBlockSide;
}
} // namespace

QImage readBlockImage(const QByteArray& body, qint64 maxBytes)
{
    if (body.size() > maxBytes)
        return QImage();
    QBuffer buffer;
    buffer.setData(body);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer);
    // The size comes from the picture's header, so an oversized one is refused before memory is
    // taken for its pixels. A size the reader cannot tell is invalid and refused too.
    if (!acceptable(reader.size(), 512))
        return QImage();
    const QImage image = reader.read();
    if (image.isNull() || !acceptable(image.size(), 512))
        return QImage();
    return image;
}

QImage cutTile(const QImage& block, int x, int y)
{
    return block.copy(tileInBlock(x, y, block.height())).convertToFormat(QImage::Format_ARGB32);
}

std::shared_ptr<QImage> readTileFile(const QString& path)
{
    QImageReader reader(path, "png");
    if (!acceptable(reader.size(), 1))
        return nullptr;
    QImage image = reader.read();
    if (image.isNull() || !acceptable(image.size(), 1))
        return nullptr;
    return std::make_shared<QImage>(image.convertToFormat(QImage::Format_ARGB32));
}

// No format is given, so the path's suffix decides it.
bool writeTileFile(const QString& path, const QImage& image) { return !image.isNull() && image.save(path); }

} // namespace gui
