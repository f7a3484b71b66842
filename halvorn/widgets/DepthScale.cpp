/*
 * Computes where the gauge's ticks and labels go, as plain numbers. The gauge takes the step from
 * the bar's height, then the marker from the step, and passes the same step to layoutDepthScale;
 * the depth meets the marker only if both share it.
 */
#include "widgets/DepthScale.h"

#include "application/units/Units.h"

#include <cmath>

namespace widgets {

float depthStepPixels(double barHeight)
{
    return static_cast<float>(barHeight * 0.0625 + 0.5);
}

float depthMarkerY(float stepPixels)
{
    // Truncated before multiplying, as the layout also counts whole pixels: 30.5 gives 240, not
    // 244.
    return std::trunc(stepPixels) * 8;
}

DepthScaleLayout layoutDepthScale(double depth, float stepPixels, double width, double height, int unitSystem)
{
    DepthScaleLayout layout;
    const int s = static_cast<int>(std::trunc(stepPixels));
    const int bottom = static_cast<int>(std::trunc(height));
    layout.base = std::trunc(depth / 10) * 10;
    // At 23 m with s = 30: base 20, offset 3 * 60 / 10 = 18, start -18. The 20 m mark falls at 240
    // - 18 = 222, 18 pixels above the marker. Base 0 bypasses fmod, which would yield NaN.
    if (depth != 0)
        layout.offset = (layout.base != 0 ? std::fmod(depth, layout.base) : depth) * 2 * s / 10;
    layout.start = -layout.offset;

    const int w = static_cast<int>(std::trunc(width));
    if (layout.start >= 0)
        layout.ticks.push_back({static_cast<int>(layout.start), w, w / 2});
    float y = static_cast<float>(layout.start);
    for (int m = 1; m <= 20; ++m) {
        y += static_cast<float>(s);
        if (y >= 0 && y <= bottom) {
            const double f = m % 2 ? 0.25 : 0.5;
            layout.ticks.push_back({static_cast<int>(y), w, w - static_cast<int>(std::trunc(w * f))});
        }
    }

    const QString suffix = units::unitSuffixFor(unitSystem, units::length);
    for (int i = 0; i <= 8; ++i) {
        DepthLabel label;
        label.metres = layout.base - 40 + 10 * i;
        label.zero = label.metres == 0;
        label.text = QString("%1 %2")
                         .arg(units::convertFromMetric(unitSystem, units::length, label.metres), 0, 'f', 1)
                         .arg(label.zero ? QString() : suffix);
        label.y = static_cast<int>(std::trunc(i * 2 * s + layout.start));
        layout.labels.push_back(label);
    }
    return layout;
}

} // namespace widgets
