/*
 * A class code is looked up in a fixed table, with depth areas passed on to a shading rule that
 * uses their values. A reserved grey marks classes without an entry and is turned into an empty
 * result at the end.
 */
#include "devices/chart/views/renderers/S57FeatureColours.h"

#include <algorithm>

namespace views {

namespace {

const QColor kNotDrawn(192, 192, 192);
const QColor kShallowWater(163, 204, 255);

QColor depthAreaColour(const S57ColourInput& feature, float maxDepth)
{
    // With value1 10 and maxDepth 40 the factor is 0.75, giving (122, 153, 191); at value1 equal
    // to maxDepth it is black.
    if (feature.value0 >= 0.0 && feature.value1 != 0.0) {
        // Clamped: a set whose values are all negative would otherwise push
        // the factor far past 1 and overflow the colour bytes.
        const float f = std::clamp(1.0f - float(feature.value1) / maxDepth, 0.0f, 1.0f);
        return QColor(int(float(kShallowWater.red()) * f), int(float(kShallowWater.green()) * f),
                      int(float(kShallowWater.blue()) * f));
    }
    return feature.primitive == 2 ? QColor(124, 192, 144) : QColor(0, 55, 123);
}

QColor classColour(const S57ColourInput& feature, float maxDepth)
{
    switch (feature.code) {
    case 23: case 69: case 114: return QColor(195, 222, 255);
    case 24: case 30: case 70: case 115: return QColor(0, 0, 0);
    case 27: return QColor(255, 58, 58);
    case 42: return depthAreaColour(feature, maxDepth);
    case 43: return QColor(0, 55, 123);
    case 46: case 57: return QColor(170, 204, 204);
    case 51: case 119: return kShallowWater;
    case 65: case 95: case 129: return QColor(128, 128, 128);
    case 71: return QColor(243, 241, 237);
    case 154: return QColor(160, 160, 164);
    default: return kNotDrawn;   // obstructions (86) among them
    }
}

} // namespace

std::optional<QColor> s57FeatureColour(const S57ColourInput& feature, float maxDepth)
{
    const QColor colour = classColour(feature, maxDepth);
    // The comparison is by colour value, so a class given exactly this grey in the table would
    // vanish too.
    if (colour == kNotDrawn)
        return std::nullopt;
    return colour;
}

} // namespace views
