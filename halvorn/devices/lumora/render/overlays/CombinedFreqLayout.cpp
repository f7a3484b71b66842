/*
 * Works out, without GL calls or stored state, where two fans share one view and how their two
 * images mix. placed() builds the common camera, origin and mounting rotation, and dualFanMatrix()
 * and combinedOutlineMatrix() append their own scale or mirror to it. Results depend on the
 * arguments alone, so the functions can be called in any order.
 */
#include "devices/lumora/render/overlays/CombinedFreqLayout.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {
constexpr double kStackGap = 0.125;
constexpr double kBesideGap = 1.0 / 6.0;
constexpr double kBlendBand = 0.125;
constexpr double kDegrees = M_PI / 180.0;

QMatrix4x4 placed(const QMatrix4x4& camera, QVector3D origin, double mountingRotation)
{
    QMatrix4x4 matrix = camera;
    matrix.translate(origin);
    matrix.rotate(float(-mountingRotation), 0.0f, 0.0f, 1.0f);
    return matrix;
}
} // namespace

// The threshold is an integer division: a width of 801 gives 2403 / 4 = 600, so a height of 600
// already stacks.
bool combinedStacked(int width, int height) { return height >= width * 3 / 4; }

QVector3D secondFanOffset(bool dualAlone, bool stacked, double range, double fovLow, double fovHigh)
{
    if (!dualAlone)
        return {};
    if (stacked)
        return QVector3D(0.0f, float(range + range * kStackGap), 0.0f);
    // Absolute values add up the two sides of the fan: range 30 with limits -60 and 60 gives about
    // 51.96, and the extra sixth puts the offset near x = -60.6.
    const double width = range * (std::fabs(std::sin(fovLow * kDegrees)) + std::fabs(std::sin(fovHigh * kDegrees)));
    return QVector3D(float(-width - width * kBesideGap), 0.0f, 0.0f);
}

double dualDisplayRange(bool hasBearingTable, double frameRange, double configuredRange)
{
    return hasBearingTable ? frameRange : configuredRange;
}

QMatrix4x4 dualFanMatrix(const QMatrix4x4& camera, QVector3D origin, double mountingRotation, double range,
                         double minRange, double maxRange, bool invertX)
{
    QMatrix4x4 matrix = placed(camera, origin, mountingRotation);
    const double interval = maxRange - minRange;
    // An empty interval has nothing to scale; it is drawn at its own size.
    const float s = interval > 0.0 ? float(range / interval) : 1.0f;
    // Appended last, the scale acts on the vertices first, about the fan's own origin, so the
    // translation to origin is not scaled.
    matrix.scale(s, s, s);
    if (invertX)
        matrix.scale(-1.0f, 1.0f, 1.0f);
    return matrix;
}

QMatrix4x4 combinedOutlineMatrix(const QMatrix4x4& camera, QVector3D origin, QVector3D offset, bool offsetApplies,
                                 double mountingRotation, bool invertX)
{
    QMatrix4x4 matrix = placed(camera, offsetApplies ? origin + offset : origin, mountingRotation);
    if (invertX)
        matrix.scale(-1.0f, 1.0f, 1.0f);
    return matrix;
}

double blendRegionSize(double minRange, double maxRange) { return (maxRange - minRange) * kBlendBand; }

double lowFrequencyWeight(double distance, double blendDistance, double regionSize)
{
    const double near = blendDistance - regionSize / 2.0;
    if (distance >= blendDistance + regionSize / 2.0)
        return 1.0;
    // A zero band never reaches the division and becomes a step at blendDistance. With
    // blendDistance 10 and a band of 2, distance 9 gives 0, 10 gives 0.5 and 11 gives 1.
    if (distance < near || regionSize <= 0.0)
        return 0.0;
    return (distance - near) / regionSize;
}

bool insideDualFan(double bearing, double scaledRange, double firstBearing, double lastBearing, double minRange,
                   double maxRange, bool invertX)
{
    // Bearings 40 and -20 mirror to the interval -40 to 20; min and max below accept the limits in
    // either order.
    const double low = invertX ? -firstBearing : lastBearing;
    const double high = invertX ? -lastBearing : firstBearing;
    return bearing >= std::min(low, high) && bearing <= std::max(low, high) && scaledRange >= 0.0 &&
           scaledRange <= maxRange - minRange;
}

} // namespace gui
