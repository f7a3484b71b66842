/*
 * Works out the tape in its own units, free of GL: tick lines that stay fixed, and for a heading
 * the label values and the shift.
 */
#include "devices/kestrelahrs/render/KestrelHeadingTape.h"

#include <cmath>

namespace gui {

double KestrelHeadingTape::normalised(double heading)
{
    if (!std::isfinite(heading))
        return 0.0;
    heading = std::fmod(heading, 360.0);
    if (heading < 0.0)
        heading += 360.0;
    // A tiny negative remainder such as -1e-20 plus 360 rounds to 360.0, which would leave the
    // range.
    return heading >= 360.0 ? 0.0 : heading;
}

std::vector<float> KestrelHeadingTape::vertices()
{
    std::vector<float> v;
    v.reserve(204 * 3);
    const auto segment = [&v](float x0, float y0, float x1, float y1) {
        v.insert(v.end(), {x0, y0, 0.0f, x1, y1, 0.0f});
    };
    segment(0, 0, kTapeUnits, 0);
    segment(0, 0, 0, -24);
    for (int k = 0; k < 10; ++k) {
        const float at = 60.0f * k;
        for (const int x : {6, 12, 18, 24, 30, 36, 42, 48, 54, 60}) {
            const float length = x == 30 ? 16.0f : x == 60 ? 24.0f : 6.0f;
            segment(at + x, 0, at + x, -length);
        }
    }
    return v;
}

int KestrelHeadingTape::labelValue(double heading, int k)
{
    const int decade = static_cast<int>(heading / 10) * 10;
    const int value = decade - 50 + 10 * k;
    // Heading 5 with k = 0 gives -50, which becomes 359 - 49 = 310.
    if (value < 0)
        return 359 - ((-value - 1) % 360);
    return value % 360;
}

float KestrelHeadingTape::offsetUnits(double heading)
{
    // Heading 123.4 is 740.4 units, so the shift is -20.4.
    return -static_cast<float>(std::fmod(heading * kUnitsPerDegree, 60.0));
}

} // namespace gui
