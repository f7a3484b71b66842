/*
 * Lays out a sonar's polar grid as plain vertex lists and label records, with no GL calls.
 * Bearings count clockwise from +y and become mathematical angles as 90 degrees minus the bearing,
 * so arcs run with a negative step. The sector's angles and the ring spacing are settled first,
 * since arcs, bearing lines and labels all derive from them. Geometry stays in metres; only the
 * label text is converted to the display unit.
 */
#include "devices/mechanical/render/ScanGrid.h"

#include "opengl/sonar/GridImageState.h"

#include "application/units/Units.h"

#include <cmath>

namespace opengl {

namespace {

constexpr double kGridPi = 3.14159265358979323846;

double toDisplay(int system, double metres) { return units::convertFromMetric(system, units::length, metres); }

bool near(double value, double target) { return value >= target - 1.0 && value <= target + 1.0; }

bool inSector(double bearing, double b0, double b1)
{
    // When b0 is not below b1 the sector runs through 0: from 300 to 60, a bearing of 0 is inside
    // and 180 is not. Equal limits accept every bearing.
    return b0 < b1 ? (b0 <= bearing && bearing <= b1) : (bearing >= b0 || bearing <= b1);
}

void pushArc(std::vector<float>& out, double radius, double t0, double step, unsigned segments)
{
    out.reserve(out.size() + 3 * (segments + 1));
    // One point more than the segments closes the last one, so the arc ends on its limit.
    for (unsigned i = 0; i <= segments; ++i) {
        const double t = t0 + i * step;
        out.push_back(float(radius * std::cos(t)));
        out.push_back(float(radius * std::sin(t)));
        out.push_back(0.0f);
    }
}

// Decimals of the ring labels from the spacing's two-digit form.
int ringDecimals(double spacing)
{
    // A spacing of 2.5 gives one decimal, 0.25 gives two and 10 gives none.
    const QString text = QString::number(spacing, 'g', 2);
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0 || dot + 1 >= text.size())
        return 0;
    const QString after = text.mid(dot + 1, 2);
    const int zero = after.indexOf(QLatin1Char('0'));
    return zero >= 0 ? zero : after.size();
}

int limitAlignment(double bearing)
{
    // The anchor is the text corner nearest the centre, so the label lies outside the arc: bearing
    // 45 takes left and bottom.
    const int horizontal = bearing < 180.0 ? Qt::AlignLeft : Qt::AlignRight;
    const int vertical = (bearing > 90.0 && bearing < 270.0) ? Qt::AlignTop : Qt::AlignBottom;
    return horizontal | vertical;
}

QVector3D at(double radius, double theta) { return QVector3D(float(radius * std::cos(theta)), float(radius * std::sin(theta)), 0.0f); }

} // namespace

QString headLabel(const QString& displayName, unsigned deviceId)
{
    const int dash = displayName.indexOf(QLatin1Char('-'));
    const QString suffix = dash < 0 ? QString() : displayName.mid(dash + 1).trimmed();
    if (suffix.isEmpty())
        return QStringLiteral("ID %1").arg(deviceId);
    bool digits = true;
    for (const QChar c : suffix)
        digits = digits && c.isDigit();
    // The comparison is on text: with device 12, "Sonar-12" gives "ID 12", but "Sonar-012" stays
    // "012" and "Sonar - Port" gives "Port".
    if (digits && suffix == QString::number(deviceId))
        return QStringLiteral("ID %1").arg(suffix);
    return suffix;
}

ScanGrid buildScanGrid(const ScanGridInput& in)
{
    ScanGrid grid;
    const double b0 = in.startBearing;
    const double b1 = in.endBearing;
    const double R = in.range;
    // At least one segment, as the step divides by it.
    const unsigned N = std::max(1u, in.segments);
    const int system = in.unitSystem;
    double t0 = kGridPi / 2.0 - b0 * kGridPi / 180.0;
    double t1 = kGridPi / 2.0 - b1 * kGridPi / 180.0;
    // The sweep must go clockwise from b0 to b1. From 300 to 60 the angles are -210 and 30; taking
    // off a full turn gives -330, a sweep of -120 degrees.
    if (t0 < t1)
        t1 -= 2.0 * kGridPi;
    const double step = (t1 - t0) / N;

    const double rounded = std::floor(R * 10.0 + 0.5) / 10.0;
    const double quarter = toDisplay(system, rounded) * 0.25;
    // The chart's grid spacing follows the same rule.
    grid.spacing = units::metricFromDisplay(system, units::length, chooseRangeLabelSpacing(quarter, system));
    // Rings stop at 95 % of the range so none crowds the outer arc: range 50 with spacing 10 gives
    // trunc(4.75) = 4 rings. A zero spacing gives none.
    const int K = grid.spacing > 0.0 ? int(std::trunc(0.95 * R / grid.spacing)) : 0;

    pushArc(grid.arc, R, t0, step, N);
    for (int k = 1; k <= K; ++k) {
        std::vector<float> ring;
        pushArc(ring, k * grid.spacing, t0, step, N);
        grid.rings.push_back(std::move(ring));
    }

    const QString unit = units::unitSuffixFor(system, units::length);
    // As angles fall from t0 to t1, these two lie just outside the sector, keeping labels off the
    // limit lines.
    const double ts = t0 + 0.005;
    const double te = t1 - 0.005;
    const double r = 1.005 * R;
    const int d = ringDecimals(grid.spacing);
    std::vector<double> bearings;
    const auto label = [&](const QString& text, QVector3D position, float rotation, int alignment) {
        // Filtering here lets the code below add its bearing lines whether or not labels are
        // wanted.
        if (in.withLabels)
            grid.labels.push_back({text, position, rotation, alignment});
    };

    // A cardinal line within a degree of a limit is left out, since the limit's own line and label
    // would collide with it.
    if (b0 > b1 && !near(b0, 0.0) && !near(b1, 0.0)) {
        bearings.push_back(0.0);
        label(QStringLiteral("0%1").arg(QChar(0x00B0)), QVector3D(0, float(r), 0), 0, Qt::AlignHCenter | Qt::AlignBottom);
    }
    if (inSector(90.0, b0, b1) && !near(b0, 90.0) && !near(b1, 90.0)) {
        bearings.push_back(90.0);
        label(QStringLiteral("90%1").arg(QChar(0x00B0)), QVector3D(float(r), 0, 0), 0, Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (in.continuous || (inSector(180.0, b0, b1) && !near(b0, 180.0) && !near(b1, 180.0))) {
        bearings.push_back(180.0);
        grid.rangeLabelsOnNorthSouthLine = in.withLabels;
        for (int k = 1; k <= K; ++k) {
            const QVector3D p(0, float(-k * grid.spacing), 0);
            // The number ends at the south line and the unit starts there, so the pair straddles
            // it.
            label(QString("%1").arg(toDisplay(system, k * grid.spacing), 0, 'f', d, QLatin1Char(' ')), p, 0,
                  Qt::AlignRight | Qt::AlignTop);
            label(unit, p, 0, Qt::AlignLeft | Qt::AlignTop);
        }
        label(QString("%1%2").arg(toDisplay(system, rounded), 0, 'f', 2).arg(unit), QVector3D(0, float(-R), 0), 0,
              Qt::AlignHCenter | Qt::AlignTop);
    }
    if (inSector(270.0, b0, b1) && !near(b0, 270.0) && !near(b1, 270.0)) {
        bearings.push_back(270.0);
        label(QStringLiteral("270%1").arg(QChar(0x00B0)), QVector3D(float(-r), 0, 0), 0,
              Qt::AlignRight | Qt::AlignVCenter);
    }
    if (!in.continuous)
        label(QStringLiteral("%1%2").arg(b0, 0, 'f', 0).arg(QChar(0x00B0)), at(r, ts), 0, limitAlignment(b0));
    // Offsets count floats, six to a line: with three cardinal lines before it, the start line
    // begins at 18. They hold only while bearingLines is filled in the order of bearings.
    grid.startLineOffset = bearings.size() * 6;
    bearings.push_back(b0);
    if (!in.continuous)
        label(QStringLiteral("%1%2").arg(b1, 0, 'f', 0).arg(QChar(0x00B0)), at(r, te), 0, limitAlignment(b1));
    grid.endLineOffset = bearings.size() * 6;
    bearings.push_back(b1);

    // Without a south line to carry them, the range labels go along both limits, turned to follow
    // each line.
    if (!grid.rangeLabelsOnNorthSouthLine && in.withLabels) {
        for (int k = 1; k <= K; ++k) {
            const QString text = QString("%1%2").arg(toDisplay(system, k * grid.spacing), 0, 'f', d).arg(unit);
            label(text, at(k * grid.spacing, te), float(-b1), Qt::AlignLeft | Qt::AlignTop);
            label(text, at(k * grid.spacing, ts), float(-b0), Qt::AlignRight | Qt::AlignTop);
        }
        const QString maximum = QString("%1%2").arg(toDisplay(system, R), 0, 'f', 2).arg(unit);
        label(maximum, at(R, te), float(-b1), Qt::AlignLeft | Qt::AlignTop);
        label(maximum, at(R, ts), float(-b0), Qt::AlignRight | Qt::AlignTop);
    }

    for (double bearing : bearings) {
        const double t = kGridPi / 2.0 - bearing * kGridPi / 180.0;
        const float line[6] = {0.0f, 0.0f, 0.0f, float(R * std::cos(t)), float(R * std::sin(t)), 0.0f};
        grid.bearingLines.insert(grid.bearingLines.end(), line, line + 6);
    }
    return grid;
}

} // namespace opengl
