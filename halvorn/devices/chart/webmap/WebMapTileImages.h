#pragma once
// The pictures of the web map: a block reply's body read as the 2 x 2 block
// image, one tile cut from it, and a tile file read or written. Every size
// is checked before anything is decoded. Safe on any thread.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

namespace gui {

constexpr int kMaxBlockSide = 2048;   // a block is 512 x 576

// Null unless the body (at most maxBytes) is a picture of 512 to 2048 pixels a side.
QImage readBlockImage(const QByteArray& body, qint64 maxBytes);
// Tile (x, y) of its block's image, 256 x 256, 32-bit ARGB.
QImage cutTile(const QImage& block, int x, int y);
// A tile file as 32-bit ARGB; empty when it cannot be read or is too large.
std::shared_ptr<QImage> readTileFile(const QString& path);
bool writeTileFile(const QString& path, const QImage& image);

} // namespace gui
