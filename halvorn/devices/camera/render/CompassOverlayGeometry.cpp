/*
 * Turns a heading, a frame size and a target into the pixel positions from which the compass
 * overlay can be drawn; it draws nothing itself. tape fixes the scale and edges, and ticks, labels
 * and bearingMark all work from that same Tape, which keeps them aligned. bearingTo supplies the
 * bearing from two positions. Every function is stateless.
 */
#include "devices/camera/render/CompassOverlayGeometry.h"

#include "charts/geodesy/EastingNorthing.h"
#include "charts/geodesy/LatLong.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"

#include <cmath>

namespace gui {
namespace overlay {

namespace {

// fmod keeps the sign of its argument, hence the correction: -30 becomes 330, and 725 becomes 5.
double normalised(double degrees)
{
    double h = std::fmod(degrees, 360.0);
    if (h < 0.0)
        h += 360.0;
    return h;
}

// Wraps once only, so both angles must be normalised first. Bearing 10 with heading 350 gives
// -340, then 20.
double relativeOf(double bearing, double heading)
{
    double r = bearing - heading;
    if (r > 180.0)
        r -= 360.0;
    else if (r < -180.0)
        r += 360.0;
    return r;
}

} // namespace

OverlaySize overlaySize(bool large, double scaleY)
{
    if (!large)
        return {70, 26, 22, 18, 14, 14};
    if (scaleY <= 1.2)
        return {100, 38, 32, 26, 20, 18};
    return {160, 65, 52, 42, 32, 26};
}

int baselineExtension(double scaleY) { return scaleY > 1.2 ? 40 : 20; }

Tape tape(double scaleX, double width)
{
    Tape t;
    // Rounded to a whole pixel count so that ticks are evenly spaced. A scale of 1.5 gives 9,
    // hence a tape 900 pixels wide. ticks and labels need at least 1 here.
    t.s = static_cast<int>(std::floor(6.0 * scaleX + 0.5));
    t.half = (100 * t.s) / 2;
    t.p10 = 10 * t.s;
    const int centre = static_cast<int>(width / 2.0);
    t.left = centre - t.half;
    t.right = centre + t.half;
    return t;
}

std::vector<Tick> ticks(const Tape& t, double heading, int major)
{
    std::vector<Tick> out;
    const double h = normalised(heading);
    const double m = std::fmod(t.s * h, double(t.p10));
    const int x0 = static_cast<int>(0.5 - m) - t.p10 + t.left;
    if (x0 >= t.left)
        out.push_back({x0, major});
    int x = x0 + t.s;
    // The 120 steps start up to 20 degrees left of the tape and so always reach its right end.
    // Step 9 of a group falls on a ten, step 4 on a five; a major of 22 gives lengths 22, 14 and
    // 5.
    for (int group = 0; group < 12; ++group)
        for (int i = 0; i < 10; ++i) {
            if (x >= t.left && x <= t.right) {
                const int length = i == 9 ? major : i == 4 ? static_cast<int>(major * 0.6666667) : static_cast<int>(major * 0.25);
                out.push_back({x, length});
            }
            x += t.s;
        }
    return out;
}

std::vector<Label> labels(const Tape& t, double heading)
{
    std::vector<Label> out;
    const double h = normalised(heading);
    const double m = std::fmod(t.s * h, double(t.p10));
    const int x0 = static_cast<int>(-m + 0.5) + t.left - t.p10;
    // The start matches the one in ticks, so labels sit on the full ticks. For heading 0 on the
    // default tape, k = 1 gives -50, shown as 310, at x 20.
    const int first = 10 * static_cast<int>(std::floor(h / 10.0)) - 60;
    for (int k = 0; k <= 12; ++k) {
        const int x = k * t.p10 + x0;
        if (x < t.left || x > t.right)
            continue;
        out.push_back({static_cast<int>(normalised(first + 10 * k)), x});
    }
    return out;
}

BearingMark bearingMark(const Tape& t, double width, double heading, double bearing)
{
    BearingMark mark;
    mark.relative = relativeOf(normalised(bearing), normalised(heading));
    double off = t.s * mark.relative;
    const int x = static_cast<int>(width * 0.5 + off);
    mark.onTape = x >= t.left && x <= t.right;
    mark.x = x;
    // Off the tape, the bar runs to the nearer end. Offsets of 5 pixels or less stay whole, as
    // shortening them could reverse the bar.
    if (!mark.onTape)
        off = x < t.left ? -t.half : t.half;
    else if (std::fabs(off) > 5.0)
        off += off > 0 ? -5.0 : 5.0;   // the bar stops short of the mark
    mark.barOffset = off;
    mark.port = mark.relative < 0.0;
    return mark;
}

Bearing bearingTo(const CLatLong& own, const CLatLong& target, int ellipsoidIndex)
{
    Bearing b;
    if (!own.isValid() || !target.isValid())
        return b;
    const CUTMZone zone(own, false);
    const CUTMEastingNorthing from = latLongToUTM(own, ellipsoidIndex, zone);
    const CUTMEastingNorthing to = latLongToUTM(target, ellipsoidIndex, zone);
    const double dE = to.easting - from.easting;
    const double dN = to.northing - from.northing;
    if (!std::isfinite(dE) || !std::isfinite(dN))
        return b;
    // East comes first, so angles run clockwise from north: due west gives -90, then 270.
    // Identical positions give a valid bearing of 0.
    b.degrees = normalised(std::atan2(dE, dN) * 57.29577951308232);
    b.distance = std::hypot(dE, dN);
    b.valid = true;
    return b;
}

} // namespace overlay
} // namespace gui
