/*
 * Turns a fan's edges, range and field of view into points and labels in the fan's own plane, with
 * the apex at the origin. build() first picks the ring spacing, since the number of rings and
 * their labels follow from it, then fills the outline, labels and bearing lines. Each list is
 * cleared before it is filled, so build() can be called again on the same state.
 */
#include "opengl/sonar/GridImageState.h"

#include "application/units/Units.h"

#include <cmath>

namespace opengl {

namespace {

constexpr double kRadians = M_PI / 180.0;
constexpr double kLabelOutside = 0.005;   // rad
// Qt alignment bits: 0x80, 0x40 or 0x20 for vertical centre, bottom or top, plus 1, 2 or 4 for
// left, right or horizontal centre.
constexpr int kAlignLeftCentre = 0x81;
constexpr int kAlignRightCentre = 0x82;
constexpr int kAlignCentreBottom = 0x44;
constexpr int kAlignRightBottom = 0x42;
constexpr int kAlignLeftBottom = 0x41;
constexpr int kAlignCentreTop = 0x24;

QVector3D polar(double radius, double angle)
{
    return QVector3D(float(radius * std::cos(angle)), float(radius * std::sin(angle)), 0.0f);
}

bool isNumericString(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return false;
    return true;
}

} // namespace

// Finds the decade whose largest step exceeds x, then takes the nearer of the two steps around x,
// the larger on a tie. Metric 12 gives c = 100 and lies between 10 and 15, so the result is 10.
double chooseRangeLabelSpacing(double x, int unitSystem)
{
    static const std::vector<double> metric{0.1, 0.15, 0.2, 0.25, 0.5, 0.75};
    static const std::vector<double> imperial{0.1, 0.2, 0.5};
    const std::vector<double>& steps = unitSystem == units::imperial ? imperial : metric;
    const double last = steps.back();
    double c = 0.1;
    // Bounded: a length beyond any sonar's range would otherwise loop long.
    for (int i = 0; i < 40 && x >= last * c; ++i)
        c *= 10.0;
    // The largest step of the decade below, so that a metric x of 8 compares 7.5 with 10 and gives
    // 7.5.
    double below = last * c / 10.0;
    double result = 0.0;
    bool found = false;
    for (double s : steps) {
        const double e = s * c;
        if (e > x) {
            result = std::fabs(x - e) > std::fabs(x - below) ? below : e;
            found = true;
            break;
        }
        below = e;
    }
    if (!found)
        result = below;
    return result == 0.0 ? 1.0 : result;
}

QString gridNameLabel(const QString& displayName, unsigned deviceId)
{
    const int dash = displayName.indexOf(QLatin1Char('-'));
    QString suffix;
    if (dash >= 0 && dash + 1 < displayName.size())
        suffix = displayName.mid(dash + 2);
    // The suffix skips the dash and one character: "Head - 12" gives "12", shown as "ID 12" for
    // device 12. A suffix of "12.0" stays as it is, since toInt() fails on it.
    if (isNumericString(suffix) && suffix.toDouble() == double(deviceId) && suffix.toInt() == int(deviceId))
        return QStringLiteral("ID %1").arg(suffix);
    return suffix;
}

double rangeRingSpacing(double range, int unitSystem)
{
    const double rounded = std::floor(range * 10.0 + 0.5) / 10.0;
    const double quarter = units::convertFromMetric(unitSystem, units::length, rounded) / 4.0;
    return units::metricFromDisplay(unitSystem, units::length, chooseRangeLabelSpacing(quarter, unitSystem));
}

void GridImageState::build(double start_, double end_, double range_, bool invertX_, double fovMin, double fovMax,
                           const GridLabelContext& context)
{
    start = start_;
    end = end_;
    range = range_;
    invertX = invertX_;
    built = true;
    // Bearing 0 points along +y, so 90 is added: edges of 60 and -60 become 150 and 30 degrees,
    // and a0 is the left edge.
    const double a0 = (start + 90.0) * kRadians;
    const double a1 = (end + 90.0) * kRadians;
    const double step = (a0 - a1) / segments;

    const int system = context.unitSystem;
    spacing = rangeRingSpacing(range, system);
    rings.clear();
    // No ring falls in the last 5% of the range, so none lies on the outline: range 10 with
    // spacing 2.5 gives int(3.8) = 3 rings.
    const int ringCount = spacing > 0.0 ? static_cast<int>(range * 0.95 / spacing) : 0;
    for (int k = 1; k <= ringCount; ++k) {
        std::vector<QVector3D> ring;
        ring.reserve(size_t(segments) + 1);
        for (int i = 0; i <= segments; ++i)
            ring.push_back(polar(k * spacing, a0 - i * step));
        rings.push_back(std::move(ring));
    }

    outline.clear();
    outline.push_back(QVector3D());
    for (int i = 0; i <= segments; ++i)
        outline.push_back(polar(range, a0 - i * step));
    outline.push_back(QVector3D());

    labels.clear();
    const QString unit = units::unitSuffixFor(system, units::length);
    const auto rangeText = [&](double metres) {
        return QStringLiteral("%1%2").arg(units::convertFromMetric(system, units::length, metres), 0, 'f', 2).arg(unit);
    };
    const auto rangeLabels = [&](double r) {
        // The angle is moved past the edge, so the labels stand outside the fan.
        labels.push_back({rangeText(r), polar(r, a1 - kLabelOutside), float(end), kAlignLeftCentre});
        if (!context.slaveHead)
            labels.push_back({rangeText(r), polar(r, a0 + kLabelOutside), float(start), kAlignRightCentre});
    };
    for (int k = 1; k <= ringCount; ++k)
        rangeLabels(k * spacing);
    if (!context.minifiedMode)
        rangeLabels(range);
    else
        labels.push_back({rangeText(range), QVector3D(0.0f, float(range * 1.005), 0.0f), 0.0f, kAlignCentreBottom});
    if (!context.slaveHead) {
        // Without mirroring the signs flip: an end of -60 reads 60.
        const double shownEnd = invertX ? end : -end;
        const double shownStart = invertX ? start : -start;
        labels.push_back({QStringLiteral(" %1\u00b0 ").arg(shownEnd, 0, 'f', 0), polar(range * 1.005, a1 - kLabelOutside),
                          float(end), kAlignRightBottom});
        labels.push_back({QStringLiteral(" %1\u00b0 ").arg(shownStart, 0, 'f', 0),
                          polar(range * 1.005, a0 + kLabelOutside), float(start), kAlignLeftBottom});
    }
    if (!context.slaveHead || context.groupPosition == 1)
        labels.push_back({gridNameLabel(context.displayName, context.deviceId), QVector3D(), 0.0f, kAlignCentreTop, true});

    bearingLines.clear();
    const double m1 = (fovMin / 2.0 + 90.0) * kRadians;
    const double m2 = (fovMax / 2.0 + 90.0) * kRadians;
    const double mid = (m1 + m2) / 2.0;
    // Lines on or beyond an edge are dropped. Each limit was halved, so -60 and 60 give lines at
    // 120, 90 and 60 degrees.
    for (double angle : {m2, mid, m1})
        if (angle > a1 && angle < a0) {
            bearingLines.push_back(QVector3D());
            bearingLines.push_back(polar(range, angle));
        }
}

} // namespace opengl
