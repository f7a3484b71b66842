/*
 * Limits a viewport to the size of the fragment lists and gives the ratio of used to full size on
 * each axis.
 */
#include "opengl/transparency/TransparencyViewport.h"

#include <algorithm>

namespace opengl {

TransparencyViewport clampTransparencyViewport(int width, int height)
{
    const bool clamped = width > kTransparencyMaxWidth || height > kTransparencyMaxHeight;
    return {std::min(width, kTransparencyMaxWidth), std::min(height, kTransparencyMaxHeight), clamped};
}

QVector2D fragCoordScale(const TransparencyViewport& used, int fullWidth, int fullHeight)
{
    // An empty viewport gets scale 1 instead of a division by zero.
    if (fullWidth <= 0 || fullHeight <= 0)
        return QVector2D(1.0f, 1.0f);
    return QVector2D(static_cast<float>(used.width) / static_cast<float>(fullWidth),
                     static_cast<float>(used.height) / static_cast<float>(fullHeight));
}

} // namespace opengl
