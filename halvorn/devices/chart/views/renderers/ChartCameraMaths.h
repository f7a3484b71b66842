#pragma once
// The chart camera's arithmetic, apart from any view: the largest area the
// chart may show, the height that shows a scene's extent, the limits a
// camera is kept in, and the zoom read-out relative to the reset height.

#include <QMatrix4x4>
#include <QSizeF>
#include <QVector3D>

namespace views {

// E: never less than 40 km, else three times the charts' larger side.
float chartMaxExtent(const QSizeF& chartSize);
// The camera height at which the visible half-height is `extent`.
float chartResetHeight(float extent, const QMatrix4x4& projection);
// The near-plane distance of a perspective projection.
float chartNearPlane(const QMatrix4x4& projection);
// The camera kept above 1.1 x the near plane, its visible area no larger
// than maxExtent and inside [-maxExtent/2, maxExtent/2] on both axes.
QVector3D limitChartCamera(QVector3D camera, const QMatrix4x4& projection, float maxExtent);
// Whole percent of the reset height over the camera height, rounded; 0
// when the camera height is not above 0.
int chartZoomPercent(float resetHeight, float cameraHeight);

} // namespace views
