#pragma once
// One point as the graphics card takes it: x, y, z in metres relative to the
// origin of the store that holds it, and the intensity in 0..1 (the palette
// coordinate).

#include <cmath>

namespace sonar3d {

struct GpuPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float intensity = 0.0f;
};
static_assert(sizeof(GpuPoint) == 16, "a GPU point is four packed floats");

inline bool isFinitePoint(const GpuPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.intensity);
}

} // namespace sonar3d
