/*
 * Plain calculations without OpenGL calls or shared state: dividing the glyph texture into equal
 * slots, unpacking 1-bit bitmaps and turning eye depth into a fade factor. No function here calls
 * another.
 */
#include "opengl/text/GlyphLayout.h"

namespace opengl {

std::vector<GlyphData> makeCacheSlots(int largestWidth, int largestHeight)
{
    std::vector<GlyphData> cacheSlots;
    if (largestWidth <= 0 || largestHeight <= 0)
        return cacheSlots;
    // Only whole slots count: 20 x 30 gives 6 columns and 4 rows, and a side above 128 gives no
    // slots.
    const int columns = kGlyphCacheSize / largestWidth;
    const int rows = kGlyphCacheSize / largestHeight;
    cacheSlots.reserve(static_cast<std::size_t>(columns * rows));
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            GlyphData slot;
            // Only the left and top edges are set; u[1] and v[1] stay 0 here.
            slot.u[0] = static_cast<float>(x * largestWidth) / kGlyphCacheSize;
            slot.v[0] = static_cast<float>(y * largestHeight) / kGlyphCacheSize;
            slot.loc = QPoint(x * largestWidth, y * largestHeight);
            slot.width = static_cast<float>(largestWidth);
            slot.height = static_cast<float>(largestHeight);
            cacheSlots.push_back(slot);
        }
    }
    return cacheSlots;
}

std::vector<std::uint8_t> expandMonochrome(const std::uint8_t* buffer, int pitch, int width, int rows)
{
    std::vector<std::uint8_t> out;
    if (!buffer || width <= 0 || rows <= 0)
        return out;
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        // Source rows lie pitch bytes apart, padding included; output rows are packed at width.
        const std::uint8_t* source = buffer + static_cast<std::ptrdiff_t>(row) * pitch;
        for (int x = 0; x < width; ++x) {
            // Pixel 10 is mask 0x20 in byte 1.
            const bool set = (source[x / 8] & (0x80 >> (x % 8))) != 0;
            out[static_cast<std::size_t>(row * width + x)] = set ? 255 : 0;
        }
    }
    return out;
}

float depthFadeFactor(float eyeDepth, QVector2D depthRange)
{
    if (eyeDepth >= depthRange.x())
        return 1.0f;
    // For the range (-10, -100), depth -55 gives 1 - (-45 / -90) = 0.5; beyond -100 the result is
    // negative, not clamped.
    return 1.0f - (eyeDepth - depthRange.x()) / (depthRange.y() - depthRange.x());
}

} // namespace opengl
