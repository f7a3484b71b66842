/*
 * Turns a sonar frame's bearing table and a range into flat geometry in metres, with the apex at
 * the origin. The functions that take a frame read its table through validBearings and treat an
 * empty result as a frame without usable bearings. The image extent and the grid add a quarter
 * turn to each bearing, so bearing 0 points along y and a positive one lies towards negative x. No
 * state is kept between calls.
 */
#include "devices/lumora/render/chart/SonarGeometry.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <QMatrix4x4>

#include <algorithm>
#include <cmath>

namespace opengl {

namespace {
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kDegToRad = 0.017453292519943295;
// The most rings a grid gets: beyond it the spacing is not one the fan view
// would choose and the grid would be noise.
constexpr double kMaxRings = 1000.0;
} // namespace

std::vector<double> validBearings(const CTgtImg& image)
{
    const auto& h = image.m_header;
    const size_t beams = image.m_beamCount;
    // The count's sign is tested before the cast: a negative count as size_t would be huge and
    // pass as covering the beams. A longer table is cut to the beam count.
    if (beams == 0 || h.m_bearingCount <= 0 || size_t(h.m_bearingCount) < beams || h.m_bearings.size() < beams)
        return {};
    std::vector<double> bearings(h.m_bearings.begin(), h.m_bearings.begin() + std::ptrdiff_t(beams));
    for (double b : bearings)
        if (!std::isfinite(b))
            return {};
    return bearings;
}

bool imageExtent(const CTgtImg& image, double range, ImageExtent& out)
{
    const std::vector<double> bearings = validBearings(image);
    if (bearings.empty() || !(range > 0.0) || !std::isfinite(range))
        return false;
    // With a single beam the middle one is the first.
    const size_t mid = std::max<std::ptrdiff_t>(std::ptrdiff_t(bearings.size()) / 2 - 1, 0);
    // Bearings from +60 to -60 degrees at range 10 give left -8.66 and right 8.66. A table in
    // rising order, or a single beam, fails the width test below, though out has been written by
    // then.
    out.left = range * std::cos(bearings.front() + kHalfPi);
    out.right = range * std::cos(bearings.back() + kHalfPi);
    out.top = range * std::sin(bearings[mid] + kHalfPi);
    return out.right > out.left && out.top > 0.0;
}

void gridBearings(const CTgtImg* image, double apertureStart, double apertureEnd, double& start, double& end)
{
    start = apertureStart;
    end = apertureEnd;
    if (image) {
        const std::vector<double> bearings = validBearings(*image);
        if (!bearings.empty() && bearings.front() >= bearings.back()) {
            start = bearings.front() / kDegToRad;
            end = bearings.back() / kDegToRad;
        }
    }
    if (start < end)
        std::swap(start, end);
}

SectorGrid buildSectorGrid(double start, double end, double range, double spacing, double fovMin, double fovMax)
{
    SectorGrid grid;
    if (!(range > 0.0) || !(spacing > 0.0) || !std::isfinite(range) || range / spacing > kMaxRings)
        return grid;
    const double a0 = (start + 90.0) * kDegToRad;
    const double a1 = (end + 90.0) * kDegToRad;
    const double step = (a0 - a1) / kGridSegments;
    // No ring is put in the last 5% before the range, where it would crowd the outer one. Range 10
    // with spacing 2.4 gives int(3.96) + 1 = 4 rings: 2.4, 4.8, 7.2 and 10.
    const int rings = int(range * 0.95 / spacing) + 1;
    for (int i = 1; i <= rings; ++i) {
        const double radius = i == rings ? range : i * spacing;
        std::vector<QVector3D> ring;
        ring.reserve(kGridSegments + 1);
        for (int j = 0; j <= kGridSegments; ++j) {
            const double a = a0 - j * step;
            ring.emplace_back(float(radius * std::cos(a)), float(radius * std::sin(a)), 0.0f);
        }
        grid.rings.push_back(std::move(ring));
    }
    auto radial = [&](double a) {
        grid.radials.emplace_back(0.0f, 0.0f, 0.0f);
        grid.radials.emplace_back(float(range * std::cos(a)), float(range * std::sin(a)), 0.0f);
    };
    // Strictly between the edges, so an edge is not drawn twice. Limits of -60 and 60 offer lines
    // at 30, 0 and -30; a sector from 20 to -20 keeps only 0.
    auto inner = [&](double a) {
        if (a > a1 && a < a0)
            radial(a);
    };
    radial(a0);
    inner((fovMax / 2.0 + 90.0) * kDegToRad);
    inner(((fovMax / 2.0 + fovMin / 2.0) / 2.0 + 90.0) * kDegToRad);
    inner((fovMin / 2.0 + 90.0) * kDegToRad);
    radial(a1);
    return grid;
}

bool tileRect(const CTgtImg& image, TileRect& out)
{
    const std::vector<double> bearings = validBearings(image);
    if (bearings.empty())
        return false;
    const int beam = std::max(int(image.m_beamCount / 2) - 1, 0);
    double range = 0.0, bearingDeg = 0.0;
    if (!image.pixelToRangeBearing(image.m_lastRange - 1, beam, range, bearingDeg) || !(range > 0.0) ||
        !std::isfinite(range))
        return false;
    const double first = bearings.front();
    const double last = bearings.back();
    const double h = range / 2.0;
    // The lower corners lie on the half-range arc, the upper ones where the vertical through xR
    // meets the full-range arc. Range 20 and bearings of 60 and -60 degrees give x from -8.66 to
    // 8.66, y from 5 to 18.03 and radius 6.51.
    out.xL = std::sin(last) * h;
    out.xR = std::sin(first) * h;
    out.yB = std::cos(first) * h;
    out.yT = range * std::cos(std::asin(std::clamp(std::sin(M_PI - first) * h / range, -1.0, 1.0)));
    out.halfWidth = (out.xR - out.xL) / 2.0;
    out.halfHeight = (out.yT - out.yB) / 2.0;
    out.radius = std::min(out.halfWidth, out.halfHeight);
    return out.halfWidth > 0.0 && out.halfHeight > 0.0;
}

QVector3D turnedByHeading(const QVector3D& v, double headingDeg)
{
    // At heading 90 a point ahead, (0, 1), becomes (1, 0).
    QMatrix4x4 turn;
    turn.rotate(float(headingDeg), 0.0f, 0.0f, -1.0f);
    return turn.map(v);
}

} // namespace opengl
