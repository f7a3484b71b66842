#pragma once
// The CPU side of text drawing: glyph records, the slots of the shared glyph
// texture, 1-bit bitmap expansion and the fading of text with depth.

#include <QPoint>
#include <QVector2D>

#include <cstdint>
#include <vector>

namespace opengl {

constexpr int kGlyphCacheSize = 128;   // pixels, one 8-bit channel

struct GlyphData {
    float u[2] = {0.0f, 0.0f};   // left, right
    float v[2] = {0.0f, 0.0f};   // top, bottom
    QPoint loc;                  // pixel position of the slot
    float width = 0.0f;
    float height = 0.0f;
    float bitmap_left = 0.0f;
    float bitmap_top = 0.0f;
};

// Row by row from the top-left; slots are handed out from the end.
std::vector<GlyphData> makeCacheSlots(int largestWidth, int largestHeight);

// Each set bit (most significant first) becomes 255, each clear bit 0.
std::vector<std::uint8_t> expandMonochrome(const std::uint8_t* buffer, int pitch, int width, int rows);

// 1 in front of the range's near end, falling linearly to 0 at its far end;
// depths are negative eye-space values.
float depthFadeFactor(float eyeDepth, QVector2D depthRange);

} // namespace opengl
