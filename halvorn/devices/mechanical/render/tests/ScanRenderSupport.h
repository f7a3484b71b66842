#pragma once
// Shared by the scanning-sonar renderer tests: a model filled with known
// pings, an orthographic view over a square framebuffer centred on the
// head, and palette colours.

#include "framework/base/DeviceCatalogue.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "opengl/render/GLContext.h"

#include <QColor>
#include <QDir>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

namespace opengl {
namespace test {

constexpr int kScanSize = 256;

inline void keepPicture(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/mechanical");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A square of `side` metres centred on the head.
struct SquareView {
    double side = 44.0;
    void set(GLContext& gl) const
    {
        gl.m_projection.setToIdentity();
        gl.m_projection.ortho(float(-side / 2), float(side / 2), float(-side / 2), float(side / 2), -100.0f, 100.0f);
        gl.m_camera.setToIdentity();
        gl.m_width = kScanSize;
        gl.m_height = kScanSize;
        gl.m_scale = float(side / kScanSize);
    }
    QPoint pixelOf(double x, double y) const
    {
        return QPoint(int((x + side / 2) / side * kScanSize), kScanSize - 1 - int((y + side / 2) / side * kScanSize));
    }
    // The pixel at a bearing (degrees clockwise from ahead) and range.
    QPoint pixelAt(double bearing, double range) const
    {
        const double a = (90.0 - bearing) * 3.14159265358979323846 / 180.0;
        return pixelOf(range * std::cos(a), range * std::sin(a));
    }
};

inline QColor paletteEntry(const GLContext& gl, const QString& name, int entry)
{
    const auto& table = gl.m_palettes.getPalette(name);
    return QColor(table[std::size_t(entry) * 3], table[std::size_t(entry) * 3 + 1], table[std::size_t(entry) * 3 + 2]);
}

inline int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The nearest palette entry's distance to a colour, around an expected entry.
inline int nearestEntryDistance(const GLContext& gl, const QString& palette, QColor seen, int entry, int spread = 2)
{
    int best = 256;
    for (int e = std::max(0, entry - spread); e <= std::min(255, entry + spread); ++e)
        best = std::min(best, distance(seen, paletteEntry(gl, palette, e)));
    return best;
}

inline std::shared_ptr<gui::DeviceMechanicalSonar> scanningSonar(int type)
{
    auto sonar = std::make_shared<gui::DeviceMechanicalSonar>(gui::DeviceCatalogue().findType(type));
    sonar->getStatus().onSetEnabled(true);
    sonar->onProcessDigSonarBBUserMsg(mechsonar::DigSonarBBUserMsg{});
    return sonar;
}

// One ping of the head at `step` in the sector left..right whose bins follow `sample(bin)`.
inline mechsonar::SonarDataReplyMsg pingAt(std::uint16_t left, std::uint16_t right, std::uint8_t step,
                                           std::uint16_t at, std::uint16_t rangeDm, std::uint16_t bins,
                                           const std::function<std::uint8_t(std::uint16_t)>& sample)
{
    mechsonar::SonarDataReplyMsg ping;
    mechsonar::putAt<std::uint16_t>(ping.head.data(), 15, rangeDm);
    mechsonar::putAt<std::uint16_t>(ping.head.data(), 30, left);
    mechsonar::putAt<std::uint16_t>(ping.head.data(), 32, right);
    ping.head[34] = step;
    mechsonar::putAt<std::uint16_t>(ping.head.data(), 35, at);
    mechsonar::putAt<std::uint16_t>(ping.head.data(), 37, bins);
    for (std::uint16_t b = 0; b < bins; ++b)
        ping.samples.push_back(sample(b));
    return ping;
}

} // namespace test
} // namespace opengl
