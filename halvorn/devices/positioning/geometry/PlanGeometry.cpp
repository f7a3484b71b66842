/*
 * Turns metres and degrees into the pixels and labels of the plan view and the heading overlay.
 * planLayout comes first: planPoint and both outlines take its result with a range and scale
 * metres by ring radius over range, so symbols line up when given the same layout and range.
 * autoRange proposes a range and leaves it to the caller to adopt it. No state is kept between
 * calls.
 */
#include "devices/positioning/geometry/PlanGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace positioning {

namespace {
constexpr double kPlanRadiansPerDegree = 3.14159265358979323846 / 180.0;
constexpr double kSmallest = 2.2250738585072014e-308;
} // namespace

PlanLayout planLayout(int w, int h, int h12, int h16)
{
    PlanLayout l;
    // A view of 800 by 600 with line heights 14 and 18 starts with radius 264; the strip above
    // takes 73 and leaves 527, less than 528 + 18, so the radius shrinks to 245.5 and the centre
    // lands at (400, 336).
    l.ringRadius = std::min(w, h) * 1.1 * 0.4;
    l.centreX = w / 2;
    const int top = 2 * h12 + 24 + h12 / 2 + h12;
    const int below = h - top;
    if (below < 2.0 * l.ringRadius + h16)
        l.ringRadius = std::max(below * 0.5 - h16, 144.0);
    l.centreY = static_cast<int>(below * 0.5 + top);
    return l;
}

QPointF planPoint(const UnitFixRec& fix, bool northUp, double range, const PlanLayout& layout)
{
    double x = fix.offsetX, y = fix.offsetY;
    if (northUp) {
        const float h = static_cast<float>(fix.heading * kPlanRadiansPerDegree);
        const float c = std::cos(h), s = std::sin(h);
        // Both turned values are formed before x or y is replaced. At heading 90 a unit 10 ahead,
        // (0, 10), becomes (10, 0), due east.
        const float xr = static_cast<float>(x * c + y * s);
        const float yr = static_cast<float>(-x * s + y * c);
        x = xr;
        y = yr;
    }
    return {x / range * layout.ringRadius + layout.centreX, layout.centreY - y / range * layout.ringRadius};
}

std::optional<float> autoRange(const std::vector<const UnitFixRec*>& fixes, const CUTMEastingNorthing& reference,
                               double currentRange, bool engineering)
{
    const double limit = engineering ? 1500.0 : 1000.0;
    double best = kSmallest;
    for (const UnitFixRec* fix : fixes) {
        double dx = fix->offsetX, dy = fix->offsetY;
        // A fix with any coordinate is measured through utm, so updateUtm must have run on it
        // before.
        if (fix->position.latitude != 0.0 || fix->position.longitude != 0.0 || fix->refLongitude != 0.0 ||
            fix->refLatitude != 0.0) {
            dx = fix->utm.easting - reference.easting;
            dy = fix->utm.northing - reference.northing;
        }
        const double s = dx * dx + dy * dy;
        if (s > best && s <= limit * limit)
            best = s;
    }
    if (std::fabs(kSmallest - best) < 1e-6)
        return std::nullopt;
    const double r0 = currentRange;
    // At range 100 a farthest fix at 85 changes nothing, one at 70 gives 77 and one at 120 gives
    // 132. The added tenth leaves the fix at about 91 % of the new range, so the next call keeps
    // it.
    if (best > r0 * r0 || best < 0.64 * r0 * r0) {
        const float v = static_cast<float>(std::sqrt(best));
        return v + 0.1f * v;
    }
    return std::nullopt;
}

double wrapHeading(double heading)
{
    while (heading < 0.0)
        heading += 360.0;
    while (heading >= 360.0)
        heading -= 360.0;
    return heading;
}

std::vector<int> headingTapeLabels(double heading)
{
    const double h = wrapHeading(heading);
    std::vector<int> labels;
    // Heading 47 gives g = 40 - 50 = -10, hence the labels 350, 0, 10 and so on up to 90.
    int g = -10 * static_cast<int>(std::trunc(h / -10.0)) - 50;
    for (int k = 0; k <= 10; ++k, g += 10) {
        int v = g;
        while (v < 0)
            v += 360;
        labels.push_back(v % 360);
    }
    return labels;
}

QPolygonF vesselOutline(int lengthDm, int beamDm, int bowAngle, double range, const PlanLayout& layout)
{
    const int lm = lengthDm / 10, bm = beamDm / 10;
    if (lm < 1 || bm < 1)
        return {};
    const float d = static_cast<float>(lm / range * layout.ringRadius);
    const float e = d * static_cast<float>(beamDm) / static_cast<float>(lengthDm);
    // A vessel of 20 m by 5 m at range 200 and radius 240 measures 24 by 6 pixels; q = 2 enlarges
    // both sides, which keeps the proportions.
    const float q = (d < 12.0f || e < 12.0f) ? 12.0f / std::min(d, e) : 1.0f;
    const int v = static_cast<int>(std::trunc(q * d * 0.5));
    const int hb = static_cast<int>(std::trunc(q * e * 0.5 + 0.5));
    int m = static_cast<int>(std::floor(hb * std::tan((90.0 - bowAngle / 2.0) * kPlanRadiansPerDegree) + 0.5));
    // A sharp bow gives a long taper; the cap keeps its shoulders from passing the stern.
    m = std::min(m, 2 * v);
    const int cx = layout.centreX, cy = layout.centreY;
    return QPolygonF({QPointF(cx, cy - v), QPointF(cx + hb, cy - v + m), QPointF(cx + hb, cy + v),
                      QPointF(cx - hb, cy + v), QPointF(cx - hb, cy - v + m)});
}

QPolygonF platformOutline(double range, const PlanLayout& layout)
{
    const int s = static_cast<int>(std::trunc(10 * 0.5 / range * layout.ringRadius));
    const int cx = layout.centreX, cy = layout.centreY;
    return QPolygonF({QPointF(cx, cy - s / 2), QPointF(cx, cy - s), QPointF(cx + s, cy - s), QPointF(cx + s, cy + s),
                      QPointF(cx - s, cy + s), QPointF(cx - s, cy - s), QPointF(cx, cy - s)});
}

} // namespace positioning

namespace positioning {

std::vector<int> headingScaleLabels(double heading)
{
    // Heading 5 gives base 0 and the labels 330, 340, 350, 0, 10, 20, 30. At most one turn is
    // added below, so pass a heading already in [0, 360).
    const int base = 10 * static_cast<int>(heading / 10.0);
    std::vector<int> labels;
    for (int k = 0; k <= 6; ++k) {
        int v = base + 10 * k - 30;
        if (v < 0)
            v += 360;
        if (v >= 360)
            v %= 360;
        labels.push_back(v);
    }
    return labels;
}

std::vector<float> headingScaleVertices()
{
    std::vector<float> v{0, 0, 0, 420, 0, 0};
    for (int x = 0; x <= 420; x += 6) {
        const float h = (x % 60 == 30) ? 24.0f : (x % 60 == 0) ? 16.0f : 6.0f;
        v.insert(v.end(), {float(x), 0.0f, 0.0f, float(x), -h, 0.0f});
    }
    return v;
}

double bearingFromHeading(double dE, double dN, double headingDegrees)
{
    const float theta = static_cast<float>(headingDegrees * 3.14159265358979323846 / 180.0);
    const double c = std::cos(theta), s = std::sin(theta);
    // Turns the offset into the vessel's frame, yPrime to starboard and xPrime ahead: an offset
    // due east bears 90 at heading 0 and 0 at heading 90.
    const double yPrime = c * dE - s * dN;
    const double xPrime = s * dE + c * dN;
    return std::atan2(yPrime, xPrime) * 57.29578;
}

} // namespace positioning
