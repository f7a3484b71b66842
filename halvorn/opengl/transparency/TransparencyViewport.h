#pragma once
// The fragment lists are sized for 1920 x 1080 pixels; a larger viewport is
// drawn into them clamped and stretched back in the final pass.

#include <QVector2D>

namespace opengl {

constexpr int kTransparencyMaxWidth = 1920;
constexpr int kTransparencyMaxHeight = 1080;
constexpr long long kTransparencyFragments = 1920LL * 1080LL * 8LL;

struct TransparencyViewport {
    int width;
    int height;
    bool clamped;
};

TransparencyViewport clampTransparencyViewport(int width, int height);
// Maps the full viewport's pixel positions into the clamped lists.
QVector2D fragCoordScale(const TransparencyViewport& used, int fullWidth, int fullHeight);

} // namespace opengl
