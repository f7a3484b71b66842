#pragma once
// Shared by the renderer tests that draw with Mesa off-screen: where the
// pictures are kept, an orthographic view over a square framebuffer, and
// colour comparisons against a palette.

#include "opengl/palettes/Palettes.h"
#include "opengl/render/GLContext.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPoint>
#include <QString>

#include <algorithm>
#include <cstdlib>

namespace opengl {
namespace test {

constexpr int kRenderSize = 256;

// Keeps a drawn picture as a test artefact.
inline void keep(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/lumora");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// An orthographic view of a square of `side` metres, x centred on the apex,
// y from a tenth below it, over the square framebuffer.
struct View {
    double side = 20.0;

    void set(GLContext& gl) const
    {
        gl.m_projection.setToIdentity();
        gl.m_projection.ortho(float(-side / 2), float(side / 2), float(-side / 10), float(side * 0.9), -100.0f, 100.0f);
        gl.m_camera.setToIdentity();
        gl.m_scale = float(side / kRenderSize);
    }
    // The framebuffer pixel of a view point (rows from the top).
    QPoint pixelOf(double x, double y) const
    {
        return QPoint(int((x + side / 2) / side * kRenderSize),
                      kRenderSize - 1 - int((y + side / 10) / side * kRenderSize));
    }
};

inline QColor paletteColour(const GLContext& gl, const QString& name, int entry)
{
    const auto& table = gl.m_palettes.getPalette(name);
    return QColor(table[std::size_t(entry) * 3], table[std::size_t(entry) * 3 + 1], table[std::size_t(entry) * 3 + 2]);
}

inline int colourDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// How many pixels of two pictures of one size differ by more than `tolerance`
// in some channel.
inline int differingPixels(const QImage& a, const QImage& b, int tolerance)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int different = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column)
            if (colourDistance(QColor(x.pixel(column, row)), QColor(y.pixel(column, row))) > tolerance)
                ++different;
    return different;
}

} // namespace test
} // namespace opengl
