#pragma once
// Drawing an overlay into an off-screen view of 20 x 20 m about the origin
// and keeping the picture for a person to look at after the run.

#include "opengl/testsupport/OffscreenGL.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <algorithm>

namespace gui {
namespace test {

constexpr int kViewPixels = 128;
constexpr float kViewMetres = 20.0f;

inline void setUpView(opengl::GLContext& gl)
{
    gl.m_projection.setToIdentity();
    gl.m_projection.ortho(-kViewMetres / 2, kViewMetres / 2, -kViewMetres / 2, kViewMetres / 2, -1000, 1000);
    gl.m_camera.setToIdentity();
    gl.m_scale = kViewMetres / kViewPixels;
}

// The colour the framebuffer holds (opaque) at a pixel: the read-back image
// is premultiplied, so its raw channels are what was blended over the clear.
inline QColor rawPixel(const QImage& image, int column, int row)
{
    const QImage raw = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb value = reinterpret_cast<const QRgb*>(raw.constScanLine(row))[column];
    return QColor(qRed(value), qGreen(value), qBlue(value));
}

// The pixel that shows a world point; QImage rows run top down.
inline QPoint pixelOf(float x, float y)
{
    return QPoint(int((x / kViewMetres + 0.5f) * kViewPixels), kViewPixels - 1 - int((y / kViewMetres + 0.5f) * kViewPixels));
}

inline QColor pixelAt(const QImage& image, float x, float y)
{
    const QPoint p = pixelOf(x, y);
    return rawPixel(image, p.x(), p.y());
}

// The strongest value of one channel within a few pixels of a world point:
// smoothed lines of one or two pixels fall between pixel centres.
inline int strongestNear(const QImage& image, float x, float y, int (QColor::*channel)() const, int reach = 2)
{
    const QPoint p = pixelOf(x, y);
    int best = 0;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const int column = p.x() + dx;
            const int row = p.y() + dy;
            if (column >= 0 && row >= 0 && column < image.width() && row < image.height())
                best = std::max(best, (rawPixel(image, column, row).*channel)());
        }
    return best;
}

inline void keepPicture(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/lumora-overlays");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace test
} // namespace gui
