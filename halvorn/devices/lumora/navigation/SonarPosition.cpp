/*
 * Maps points between the view, the tracker and the image, and turns a hand controller's message
 * into requested changes. The controller function alters nothing itself: it works on its own copy
 * of the sector and returns the outcome for the caller to apply.
 */
#include "devices/lumora/navigation/SonarPosition.h"

#include <cmath>
#include <cstdlib>

namespace gui::lumora {

namespace {
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kInnerLimit = 5.0;
} // namespace

QPointF trackingToImagePoint(const QMatrix4x4& m, double x, double y)
{
    // The third column is left out because the point is taken at z = 0; column 3 holds the
    // translation.
    return QPointF(m(0, 0) * x + m(0, 1) * y + m(0, 3), m(1, 0) * x + m(1, 1) * y + m(1, 3));
}

QPointF selectionToTracker(const QVector3D& selection, const QVector3D& sonarPosition, double headingDeg, bool mirroredX)
{
    const double x = double(selection.x()) - double(sonarPosition.x());
    const double y = double(selection.y()) - double(sonarPosition.y());
    const double a = headingDeg * kRadiansPerDegree;
    // With a heading of 90 degrees, a point 1 along x from the sonar comes out at about (0, 1).
    // Mirroring must follow the turn, as negating x beforehand would also change ry.
    double rx = x * std::cos(a) - y * std::sin(a);
    const double ry = x * std::sin(a) + y * std::cos(a);
    if (mirroredX)
        rx = -rx;
    return QPointF(rx, ry);
}

HandControllerActions handleHandController(const HandController& msg, int frequencyMode, SectorAngles s,
                                           double largestStart, double smallestEnd)
{
    HandControllerActions out;
    out.frequencyMode = frequencyMode;
    // Bit 0x40 steps the mode only while 0x80 is clear, cycling 0, 1, 2 and back to 0. A mode
    // outside that range is left as it is.
    if (!(msg.buttons & 0x80) && (msg.buttons & 0x40) && frequencyMode >= 0 && frequencyMode <= 2) {
        out.frequencyMode = (frequencyMode + 1) % 3;
        out.frequencyModeChanged = true;
    }
    for (int axis = 0; axis < int(msg.axes.size()); ++axis) {
        const int v = msg.axes[axis];
        if (v == 0)
            continue;
        const int n = std::abs(v);
        switch (axis) {
        case 0:
            out.viewProperties.emplace_back(v > 0 ? 52 : 53, n);
            break;
        case 1:
            out.sensitivitySteps.push_back(v);
            break;
        case 2:
            out.viewProperties.emplace_back(v > 0 ? 50 : 51, n);
            break;
        case 3:   // steer the sector
            // Each message moves the sector by one degree, however far the axis is pushed. With
            // limits of 60 and -60, a negative value takes 30/-30 to 31/-29. The ends are tested
            // separately, so one can stop at its limit while the other moves on.
            if (v < 0) {
                if (s.start < largestStart)
                    s.start += 1.0;
                if (s.end < -kInnerLimit)
                    s.end += 1.0;
            } else {
                if (s.start > kInnerLimit)
                    s.start -= 1.0;
                if (s.end > smallestEnd)
                    s.end -= 1.0;
            }
            out.sectorChanged = true;
            break;
        case 4:   // open or close the sector
            if (v < 0) {
                if (s.start > kInnerLimit)
                    s.start -= 1.0;
                if (s.end < -kInnerLimit)
                    s.end += 1.0;
            } else {
                if (s.start < largestStart)
                    s.start += 1.0;
                if (s.end > smallestEnd)
                    s.end -= 1.0;
            }
            // Set on any deflection, even if both ends were already at their limits and the angles
            // stayed the same.
            out.sectorChanged = true;
            break;
        }
    }
    out.sector = s;
    return out;
}

} // namespace gui::lumora
