/*
 * Turns the extent of what the renderers show into camera distances and into the pixel frame of an
 * off-screen picture. Both limit functions go through limitsFor, which asks the camera for the
 * distance at which the box fills the view, and then pull the farthest distance in where the
 * camera is locked or a region is checked. A fitZ of 0 marks unusable limits and is tested before
 * scaling. Nothing here keeps state.
 */
#include "opengl/sonar/SonarZoomLimits.h"

#include "opengl/widget/GLWidget.h"

#include <algorithm>
#include <cmath>

namespace opengl {

namespace {

constexpr float kMinZoomFraction = 0.001f;
constexpr float kNearPlaneClearance = 0.01f;
constexpr float kLockedZoomFraction = 0.25f;

SonarZoomLimits limitsFor(const Camera3D& camera, const QRectF& box, int width, int height, double nearPlane)
{
    SonarZoomLimits limits;
    limits.box = box;
    limits.fitZ = camera.getShowAllZ(box, GLWidget::kProjectionPerspectiveAngle, width, height);
    // Negated so that NaN fails the test as well.
    if (!(limits.fitZ > 0.0f) || !std::isfinite(limits.fitZ)) {
        limits.fitZ = 0.0f;
        return limits;
    }
    limits.maxZ = limits.fitZ;
    // With a near plane of 0.1, a fit of 50 gives 0.11, since 0.05 would lie inside the plane; a
    // fit of 200 gives 0.2.
    limits.minZ = std::max(limits.fitZ * kMinZoomFraction, static_cast<float>(nearPlane) + kNearPlaneClearance);
    return limits;
}

} // namespace

QRectF withViewMargins(const QRectF& box)
{
    const double dx = box.width() * GLWidget::kBoundingBoxBorder;
    const double dy = box.height() * GLWidget::kBoundingBoxBorder;
    return box.adjusted(-dx, -dy, dx, dy);
}

SonarZoomLimits computeSonarZoomLimits(const Camera3D& camera, const QRectF& renderersBox, bool fixedView,
                                       bool locked, int width, int height, double nearPlane)
{
    const QRectF box = fixedView ? renderersBox : withViewMargins(renderersBox);
    SonarZoomLimits limits = limitsFor(camera, box, width, height, nearPlane);
    if (limits.fitZ > 0.0f && locked && !fixedView)
        limits.maxZ = limits.fitZ * kLockedZoomFraction;
    return limits;
}

SonarZoomLimits computeRegionLimits(const Camera3D& camera, const QRectF& renderersBox, int width, int height,
                                    double nearPlane)
{
    SonarZoomLimits limits = limitsFor(camera, withViewMargins(renderersBox), width, height, nearPlane);
    if (limits.fitZ > 0.0f)
        limits.maxZ = limits.fitZ * kLockedZoomFraction;
    return limits;
}

float clampZoom(float z, float minZ, float maxZ)
{
    if (z < minZ)
        return minZ;
    if (z > maxZ)
        return maxZ;
    return z;
}

TrackingRenderFrame trackingRenderFrame(const QRectF& box, double frameSize, int maxPixels)
{
    TrackingRenderFrame frame;
    const double longer = std::max(box.width(), box.height());
    if (!(longer > 0.0) || !(frameSize >= 1.0) || frameSize > maxPixels || !std::isfinite(longer))
        return frame;
    frame.scale = frameSize / longer;
    const double reach = std::max(std::fabs(box.left()), std::fabs(box.top())) * frame.scale;
    // Keeps the rounded corner within the range of int.
    if (!(reach < 1.0e9))
        return TrackingRenderFrame{};
    const auto px = [&](double v) { return static_cast<int>(std::lround(v * frame.scale)); };
    const int w = px(box.width());
    const int h = px(box.height());
    // A very thin box can round to nothing: 1000 by 0.2 at 1000 pixels has height 0.
    if (w < 1 || h < 1)
        return TrackingRenderFrame{};
    frame.pixels = QRect(px(box.left()), px(box.top()), w, h);
    return frame;
}

} // namespace opengl
