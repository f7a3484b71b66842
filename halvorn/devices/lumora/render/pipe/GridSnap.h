#pragma once
// Snapping a length to a grid step in whole centimetres, used to lay out the
// pipe display's views. A step finer than a centimetre cannot be snapped to
// (it truncates to 0 cm): such steps are refused.

namespace opengl {

constexpr double kMinGridStep = 0.01;   // metres

// The smallest multiple of the step not below value (roundUp) or the largest
// not above it, worked in whole centimetres; a step below kMinGridStep (or
// not a number) counts as kMinGridStep.
double snapToGrid(double value, double gridStep, bool roundUp);

// Half the step when that stays at or above kMinGridStep; otherwise false and
// the step is unchanged.
bool halveGridStep(double& gridStep);

} // namespace opengl
