#pragma once
// The translation that carries one image onto another, found by phase
// correlation and refined by evaluating the correlation on a finer grid
// around its peak (a matrix-multiply DFT, so no large padded transform).

#include "registration/dftregistration.h"

namespace registration {

struct Shift {
    double dx = 0.0;   // pixels: moving the second image by (dx, dy) aligns it with the first
    double dy = 0.0;
    double error = 1.0;   // 0 identical after the shift .. 1 unrelated
};

// The largest image side accepted (a sonar frame has at most a few thousand
// range lines), and the largest refinement factor.
constexpr int kMaxSide = 16384;
constexpr double kMaxUpscale = 100.0;

DFTREGISTRATION_EXPORT bool estimateShift(const double* first, const double* second, int width, int height,
                                          double upscaleFactor, Shift& out);

} // namespace registration
