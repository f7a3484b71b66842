// Fuzz target: a static-map reply as the service handles it. The first two
// bytes are the HTTP status (big-endian), the rest the body: an error status
// gives a bounded text, anything else is read as a block image and cut into
// its four tiles.

#include "devices/chart/webmap/WebMapTileImages.h"

#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int status = (data[0] << 8) | data[1];
    const QByteArray body(reinterpret_cast<const char*>(data + 2), int(size - 2));
    constexpr qint64 kMaxBytes = 1 << 20;
    if (status >= 400) {
        const QString text = QString::fromUtf8(body.left(int(kMaxBytes)));
        return text.size() > kMaxBytes ? 1 : 0;
    }
    const QImage block = gui::readBlockImage(body, kMaxBytes);
    if (block.isNull())
        return 0;
    if (block.width() < 512 || block.height() < 512 || block.width() > gui::kMaxBlockSide ||
        block.height() > gui::kMaxBlockSide)
        std::abort();
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y) {
            const QImage tile = gui::cutTile(block, x, y);
            if (tile.size() != QSize(256, 256) || tile.format() != QImage::Format_ARGB32)
                std::abort();
        }
    return 0;
}
