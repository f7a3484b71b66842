/*
 * Derives what a perspective camera above the chart sees from the projection matrix, and settles
 * the camera's height before its x and y, because the visible area that bounds them grows with
 * height.
 */
#include "devices/chart/views/renderers/ChartCameraMaths.h"

#include <algorithm>
#include <cmath>

namespace views {

namespace {

QSizeF visibleAt(float height, const QMatrix4x4& p)
{
    return QSizeF(2.0 * height / p(0, 0), 2.0 * height / p(1, 1));
}

} // namespace

float chartMaxExtent(const QSizeF& chartSize)
{
    return std::max(40000.0f, 3.0f * static_cast<float>(std::max(chartSize.width(), chartSize.height())));
}

float chartResetHeight(float extent, const QMatrix4x4& projection) { return extent * projection(1, 1); }

// Undoes the standard perspective terms: -2fn/(f-n) divided by -2f/(f-n) leaves the near distance
// n.
float chartNearPlane(const QMatrix4x4& projection) { return projection(2, 3) / (projection(2, 2) - 1.0f); }

QVector3D limitChartCamera(QVector3D camera, const QMatrix4x4& projection, float maxExtent)
{
    const float nearPlane = chartNearPlane(projection);
    if (camera.z() < 1.1f * nearPlane)
        camera.setZ(1.1f * nearPlane);
    QSizeF v = visibleAt(camera.z(), projection);
    if (v.width() > maxExtent || v.height() > maxExtent) {
        // The longer visible side rules. With a limit of 40000 and a projection entry of 2 the
        // height becomes 40000, which shows 2 * 40000 / 2 = 40000.
        camera.setZ(v.width() > v.height() ? maxExtent / 2.0f * projection(0, 0) : maxExtent / 2.0f * projection(1, 1));
        v = visibleAt(camera.z(), projection);
    }
    const float h = maxExtent / 2.0f;
    const float halfW = static_cast<float>(v.width() / 2.0);
    const float halfH = static_cast<float>(v.height() / 2.0);
    if (camera.x() - halfW < -h)
        camera.setX(halfW - h);
    if (camera.x() + halfW > h)
        camera.setX(h - halfW);
    if (camera.y() - halfH < -h)
        camera.setY(halfH - h);
    if (camera.y() + halfH > h)
        camera.setY(h - halfH);
    return camera;
}

int chartZoomPercent(float resetHeight, float cameraHeight)
{
    // Written as a negation so that a NaN height also gives 0.
    if (!(cameraHeight > 0.0f))
        return 0;
    return static_cast<int>(std::floor(resetHeight / cameraHeight * 100.0f + 0.5f));
}

} // namespace views
