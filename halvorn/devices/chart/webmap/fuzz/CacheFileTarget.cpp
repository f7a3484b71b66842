// Fuzz target: any bytes as a tile file of the web-map cache, read as the
// file thread reads it.

#include "MemoryFile.h"

#include "devices/chart/webmap/WebMapTileImages.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFile input(data, size);
    const std::shared_ptr<QImage> image = gui::readTileFile(QString::fromStdString(input.path()));
    if (!image)
        return 0;
    if (image->isNull() || image->format() != QImage::Format_ARGB32 || image->width() > gui::kMaxBlockSide ||
        image->height() > gui::kMaxBlockSide)
        std::abort();
    return 0;
}
