#pragma once
// The arithmetic of the sonar view's camera: the zoom range derived from what
// its renderers show, and the pixel frame of the tracker's off-screen render.

#include "opengl/camera/Camera3D.h"

#include <QRect>
#include <QRectF>

namespace opengl {

struct SonarZoomLimits {
    QRectF box;          // the box the camera is fitted to
    float fitZ = 0.0f;   // the camera z at which box fills the view
    float minZ = 0.0f;
    float maxZ = 0.0f;
};

// The box grown by 5 % of its width on the left and right and 5 % of its
// height at top and bottom.
QRectF withViewMargins(const QRectF& box);

// Limits for the renderers' box; the margins are left out in a fixed view.
// Invalid (fitZ 0) for an empty box or view.
// locked: the camera is locked to the picture (a quarter of the fit at most).
SonarZoomLimits computeSonarZoomLimits(const Camera3D& camera, const QRectF& renderersBox, bool fixedView,
                                       bool locked, int width, int height, double nearPlane);
// Limits of a region check: the margins always apply and the camera may
// always go out to a quarter of the fit.
SonarZoomLimits computeRegionLimits(const Camera3D& camera, const QRectF& renderersBox, int width, int height,
                                    double nearPlane);

// Below the minimum becomes the minimum, else above the maximum the maximum.
float clampZoom(float z, float minZ, float maxZ);

struct TrackingRenderFrame {
    double scale = 0.0;   // pixels per world unit
    QRect pixels;         // the box in pixels; empty when nothing can be rendered
};
// The box scaled so that its longer side is frameSize pixels. Empty when
// the box is empty or the frame would exceed maxPixels on a side.
TrackingRenderFrame trackingRenderFrame(const QRectF& box, double frameSize, int maxPixels);

} // namespace opengl
