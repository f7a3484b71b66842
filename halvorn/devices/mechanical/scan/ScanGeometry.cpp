/*
 * Converts between head steps, bearings in degrees and world points, and tests and bounds scan
 * sectors. Step 0 lies at bearing 180 and bearings grow clockwise, so a sector may run through
 * north with its end numerically below its start.
 */
#include "devices/mechanical/scan/ScanGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mechsonar {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerStep = 0.9 * 0.0625;
} // namespace

double bearingFromSteps(double steps)
{
    // Step 3200 gives 0 and step 4800 gives 90; only negative results are wrapped, so steps from
    // 9600 up would give 360 or more.
    double degrees = steps * kDegreesPerStep - 180.0;
    while (degrees < 0.0)
        degrees += 360.0;
    return degrees;
}

std::uint32_t stepsFromBearing(double degrees)
{
    double a = std::fmod(degrees + 180.0, 360.0);
    if (a < 0.0)
        a += 360.0;
    // Rounding to the nearest step can reach 6400: bearing 179.99 gives 6399.8, hence 6400 rather
    // than 0.
    return static_cast<std::uint32_t>(std::floor(a * 16.0 / 0.9 + 0.5));
}

std::uint16_t stepsFromBearingCapped(double degrees)
{
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(stepsFromBearing(degrees), 6399u));
}

bool isInSector(double bearing, double start, double end)
{
    if (start < end)
        return bearing >= start && bearing <= end;
    // A sector through north is two pieces: 270..90 holds 300 and 60 but not 180. Equal limits
    // also land here and admit every bearing.
    return bearing >= start || bearing <= end;
}

RangeBearing worldToRangeBearing(Point2 p, const HeadMounting& m)
{
    const double dx = p.x - m.x;
    const double dy = p.y - m.y;
    RangeBearing out;
    // A point on the head has no direction of its own: bearing 0.
    if (std::fabs(dx) < 1e-6 && std::fabs(dy) < 1e-6)
        return out;
    out.range = std::hypot(dx, dy);
    const double a = dx != 0.0 ? std::atan2(dy, dx) : (dy > 0.0 ? kPi / 2.0 : 3.0 * kPi / 2.0);
    double d = m.heading * kPi / 180.0 + (a - kPi / 2.0);
    while (d < -kPi)
        d += 2.0 * kPi;
    while (d > kPi)
        d -= 2.0 * kPi;
    // d runs counterclockwise from the heading, so its sign is turned: at heading 0 the point (10,
    // 0) has d = -90 degrees and bearing 90.
    out.bearing = (d > 0.0 ? 2.0 * kPi - d : -d) * 180.0 / kPi;
    return out;
}

Rect scanBoundingRect(std::uint16_t rangeDm, bool continuous, double s, double e, const HeadMounting& m)
{
    const double r = rangeDm / 10.0;
    Rect rect;
    if (continuous) {
        rect = {-r, -r, r, r};
    } else {
        std::vector<Point2> points;
        const auto rim = [&](double beta) {
            const double theta = (360.0 - beta + 90.0 - m.heading) * kPi / 180.0;
            return Point2{r * std::cos(theta), r * std::sin(theta)};
        };
        for (double beta : {s, e}) {
            const Point2 p = rim(beta);
            points.push_back(p);
            points.push_back({-p.x, p.y});
        }
        while (s > e)
            e += 360.0;
        // Starts at the first multiple of 90 strictly above s, where the arc can bulge past its
        // end points: 300..60 becomes 300..420 and adds only 360.
        for (double beta = s + 90.0 - std::fmod(s + 90.0, 90.0); beta < e; beta += 90.0)
            points.push_back(rim(beta));
        for (const Point2& p : points) {
            rect.left = std::min(rect.left, p.x);
            rect.right = std::max(rect.right, p.x);
            rect.bottom = std::min(rect.bottom, p.y);
            rect.top = std::max(rect.top, p.y);
        }
    }
    rect.left += m.x;
    rect.right += m.x;
    rect.bottom += m.y;
    rect.top += m.y;
    return rect;
}

} // namespace mechsonar
