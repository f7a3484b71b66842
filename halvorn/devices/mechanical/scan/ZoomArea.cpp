/*
 * Clips the drawn rectangle to the scan's rectangle and derives two separate results from it. The
 * bin window comes from the distances of candidate points to the head, the sector from the
 * bearings of the clipped corners, limited to the scanned sector. Both go into a copy of the
 * previous request. The two range functions turn the bin window back into metres.
 */
#include "devices/mechanical/scan/ZoomArea.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace mechsonar {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Where the segment a-b crosses the segment c-d, if it does.
std::optional<Point2> crossing(Point2 a, Point2 b, Point2 c, Point2 d)
{
    // t and u are the fractions along a-b and c-d where the lines meet; both must lie in 0..1 for
    // the segments themselves to cross.
    const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    const double denominator = rx * sy - ry * sx;
    // Parallel segments count as not crossing, even when they overlap.
    if (std::fabs(denominator) < 1e-12)
        return std::nullopt;
    const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / denominator;
    const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / denominator;
    if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0)
        return std::nullopt;
    return Point2{a.x + t * rx, a.y + t * ry};
}

std::uint16_t stepsOfZoomBearing(double bearing)
{
    // Step 0 points astern, hence the 180: bearing 0 gives 180 × 16 / 0.9 = 3200. The result is
    // cut off, not rounded.
    return static_cast<std::uint16_t>(std::trunc(std::fmod(bearing + 180.0, 360.0) * 16.0 / 0.9));
}

} // namespace

devset::ZoomParamsInfo computeZoomParams(const ZoomAreaInput& in, const devset::ZoomParamsInfo& previous)
{
    Rect clip;
    clip.left = std::max(in.scanRect.left, in.area.left);
    clip.right = std::min(in.scanRect.right, in.area.right);
    clip.bottom = std::max(in.scanRect.bottom, in.area.bottom);
    clip.top = std::min(in.scanRect.top, in.area.top);
    // Without overlap the clip becomes the single point 0,0. The sector part below then takes it
    // as inside and keeps the whole scanned sector.
    if (clip.left > clip.right || clip.bottom > clip.top)
        clip = Rect{};
    const double r = in.rangeDm / 10.0;
    const double s = in.startBearing;
    const double e = in.endBearing;
    const Point2 head{in.mounting.x, in.mounting.y};

    // Distances at which the area can be nearest or farthest within the sector: its corners, the
    // head itself, and the places where rays from the head cross its edges. Each is capped at the
    // range, so no bin exceeds numBins.
    std::vector<double> candidates;
    const Point2 corners[] = {{clip.left, clip.top}, {clip.right, clip.top}, {clip.left, clip.bottom},
                              {clip.right, clip.bottom}};
    for (const Point2& corner : corners) {
        const RangeBearing rb = worldToRangeBearing(corner, in.mounting);
        if (isInSector(rb.bearing, s, e))
            candidates.push_back(std::min(rb.range, r));
    }
    if (clip.contains(head))
        candidates.push_back(0.0);
    // The cardinal rays are needed because an edge is nearest where a ray meets it squarely, which
    // may be between two corners.
    std::vector<double> bearings{s, e};
    for (double cardinal : {0.0, 90.0, 180.0, 270.0})
        if (isInSector(cardinal, s, e))
            bearings.push_back(cardinal);
    const Point2 edges[4][2] = {{corners[0], corners[1]}, {corners[1], corners[3]}, {corners[3], corners[2]},
                                {corners[2], corners[0]}};
    for (double beta : bearings) {
        // Turns a clockwise bearing from +y into an anticlockwise angle from +x: 90° becomes 0.
        const double angle = (90.0 - beta) * kPi / 180.0;
        const Point2 rim{head.x + r * std::cos(angle), head.y + r * std::sin(angle)};
        for (const auto& edge : edges)
            if (const auto hit = crossing(head, rim, edge[0], edge[1]))
                candidates.push_back(std::min(std::hypot(hit->x - head.x, hit->y - head.y), r));
    }

    const std::uint16_t n = in.numBins;
    double startBin = n;
    double endBin = 0.0;
    if (r > 0.0)
        for (double c : candidates) {
            // Rounds outwards so that partly covered bins are included. With 400 bins over 20 m,
            // distances 5.01 and 12.32 give bins 100 and 247.
            endBin = std::max(endBin, std::ceil(c / r * n));
            startBin = std::min(startBin, std::floor(c / r * n));
        }

    const double x0 = clip.left, x1 = clip.right, y0 = clip.bottom, y1 = clip.top;
    const bool inside = x0 <= 0 && 0 <= x1 && y0 <= 0 && 0 <= y1;
    const bool north = y0 >= 0, south = y1 <= 0, west = x1 <= 0, east = x0 >= 0;
    const auto beta = [&](double x, double y) { return worldToRangeBearing({x, y}, in.mounting).bearing; };
    const double sw = beta(x0, y0), se = beta(x1, y0), nw = beta(x0, y1), ne = beta(x1, y1);
    double left = s;
    double right = e;
    // For an area beside the head, the limits are the two corners seen at its edges. With the head
    // at 0,0 and an area 5..10 in x and y, nw gives 26.6° and se 63.4°.
    if (!inside) {
        double L = s, R = e;
        if (north && west) {
            L = sw;
            R = ne;
        } else if (north && east) {
            L = nw;
            R = se;
        } else if (north) {
            // The area straddles the line ahead, so its corner bearings run through 0. A sector
            // limit already in the right or left front quarter is used in place of the corner.
            L = s < 90.0 ? s : sw;
            R = e > 270.0 ? e : se;
        } else if (south && west) {
            L = se;
            R = nw;
        } else if (south && east) {
            L = ne;
            R = sw;
        } else if (south) {
            L = ne;
            R = nw;
        } else if (west) {
            L = se;
            R = ne;
        } else if (east) {
            L = nw;
            R = sw;
        }
        const float fs = static_cast<float>(s), fe = static_cast<float>(e);
        // Equal limits such as 0 and 0 mean the full circle, which leaves nothing to cut the
        // corner bearings against.
        const bool full = std::fabs(fs - fe) <= 0.1f * std::max(std::fabs(fs), std::fabs(fe));
        left = full || L > s ? L : s;
        right = full ? R : std::min(R, e);
        // min() compares plain numbers and goes astray when the sector wraps. For 315..45 and an
        // area with R = 333 it picks 45, on the other side, so R is restored; the east case does
        // the same for the left limit.
        if (west && 0.0 < right && right < 180.0)
            right = R;
        if (east && 180.0 < left && left < 360.0)
            left = L;
    }

    devset::ZoomParamsInfo zoom = previous;
    zoom.leftLimit = stepsOfZoomBearing(left);
    zoom.rightLimit = stepsOfZoomBearing(right);
    zoom.startBin = static_cast<std::uint16_t>(std::clamp(startBin, 0.0, 65535.0));
    zoom.endBin = static_cast<std::uint16_t>(std::clamp(endBin, 0.0, 65535.0));
    zoom.positionX = in.area.left;
    zoom.positionY = in.area.bottom;
    // Centimetres of the rectangle as drawn, not as clipped, and capped at 655.35 m.
    zoom.width = static_cast<std::uint16_t>(std::min(std::trunc(std::fabs(in.area.width() * 100.0)), 65535.0));
    zoom.height = static_cast<std::uint16_t>(std::min(std::trunc(std::fabs(in.area.height() * 100.0)), 65535.0));
    zoom.areaX = zoom.leftLimit;
    zoom.areaY = zoom.rightLimit;
    zoom.areaWidth = zoom.startBin;
    zoom.areaHeight = zoom.endBin;
    return zoom;
}

double zoomStartRange(const devset::ZoomParamsInfo& zoom, std::uint16_t numBins, std::uint16_t rangeDm)
{
    // Bin 100 of 400 at 200 dm gives 5 m.
    return numBins == 0 ? 0.0 : double(zoom.startBin) / numBins * rangeDm / 10.0;
}

double zoomEndRange(const devset::ZoomParamsInfo& zoom, std::uint16_t numBins, std::uint16_t rangeDm)
{
    return numBins == 0 ? 0.0 : double(zoom.endBin) / numBins * rangeDm / 10.0;
}

} // namespace mechsonar
