/*
 * Turns measured points into lengths or an area and keeps the results for display. Adding, moving
 * or replacing points and switching the mode lead to updateResults, which picks the computation by
 * mode and hands the values to storeResult. Results are kept unconverted; the user's units are
 * applied when a value is read through displayValue or resultText.
 */
#include "opengl/tools/MeasurementTool.h"

#include "application/cmdline/RunModes.h"
#include "application/units/AppUnits.h"
#include "application/units/Units.h"

#include <cmath>

namespace gui {

namespace {

constexpr double kPi = 3.141592653589793;

} // namespace

MeasurementTool::MeasurementTool(QObject* parent) : ToolBase(parent) {}

void MeasurementTool::setToolEnabled(bool)
{
    // The argument is ignored: enabling and disabling both drop the points and results, so a
    // measurement starts empty.
    m_points.clear();
    m_results.clear();
}

int MeasurementTool::quantityKind() const
{
    return (m_mode == eMeasureArea || m_mode == eMeasureCircle) ? units::area : units::length;
}

double MeasurementTool::displayValue(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_results.size())
        return 0.0;
    return AppUnits::toDisplay(quantityKind(), m_results[static_cast<std::size_t>(index)]);
}

QString MeasurementTool::resultText(int index) const
{
    return QStringLiteral("%1%2").arg(displayValue(index), 0, 'f', 2).arg(AppUnits::unitSuffix(quantityKind()));
}

bool MeasurementTool::isNearPoint(QVector3D point, double radius) const
{
    int index = -1;
    return findPoint(point, radius, index);
}

bool MeasurementTool::findPoint(QVector3D point, double radius, int& index) const
{
    index = -1;
    // The first match in list order wins, so of two points lying on each other the earlier one is
    // found.
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        if (std::fabs(double(m_points[i].x() - point.x())) < radius &&
            std::fabs(double(m_points[i].y() - point.y())) < radius) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

void MeasurementTool::onAddPoint(QVector3D point)
{
    // Only line mode outside minified mode collects several segments; otherwise a new point starts
    // the measurement over.
    if (m_mode != eMeasureLine || app::isMinifiedMode())
        m_points.clear();
    // The point goes in twice to form a complete pair of zero length. Later updates with index -1
    // move the second copy and so stretch the segment.
    m_points.push_back(point);
    m_points.push_back(point);
    updateResults();
}

void MeasurementTool::onUpdatePoint(QVector3D point, int index)
{
    if (m_points.empty())
        return;
    if (index < 0 || static_cast<std::size_t>(index) >= m_points.size())
        index = static_cast<int>(m_points.size()) - 1;
    const auto at = static_cast<std::size_t>(index);
    // Has to run before the centre is overwritten, because the shift is measured from the old
    // centre: moving it from (1,1) to (2,1) takes a corner at (3,2) to (4,2).
    if (m_mode == eMeasureCircle && index == 0 && m_points.size() == 2)
        m_points[1] += point - m_points[0];   // the ellipse moves whole
    m_points[at] = point;
    updateResults();
}

void MeasurementTool::onReset()
{
    m_points.clear();
    updateResults();
}

void MeasurementTool::setMode(EMeasurementToolMode mode)
{
    if (mode == m_mode)
        return;
    if (m_points.size() != 2) {
        m_points.clear();
    } else if (m_mode == eMeasureCircle) {
        // The rectangle keeps the ellipse's bounding box.
        m_points[0] = 2.0f * m_points[0] - m_points[1];
    } else if (mode == eMeasureCircle) {
        // Corners (0,0) and (4,2) give the centre (2,1), and (4,2) stays as the corner. Switching
        // back computes 2 * (2,1) - (4,2) = (0,0).
        m_points[0] = (m_points[0] + m_points[1]) / 2.0f;
    }
    m_mode = mode;
    updateResults();
}

void MeasurementTool::setPoints(std::vector<QVector3D> points)
{
    m_points = std::move(points);
    updateResults();
}

std::vector<double> MeasurementTool::computeLengths()
{
    std::vector<double> lengths;
    // A last point without a partner adds no length.
    for (std::size_t i = 0; i + 1 < m_points.size(); i += 2)
        lengths.push_back(double(m_points[i].distanceToPoint(m_points[i + 1])));
    return lengths;
}

std::vector<double> MeasurementTool::computeArea()
{
    if (m_points.size() != 2)
        return {};
    return {std::fabs(double(m_points[0].y()) - double(m_points[1].y())) *
            std::fabs(double(m_points[0].x()) - double(m_points[1].x()))};
}

std::vector<double> MeasurementTool::computeEllipticArea()
{
    if (m_points.size() != 2)
        return {};
    // Measured from the centre, the two differences are the semi-axes: 3 and 2 give 6 * pi, about
    // 18.85.
    return {std::fabs(double(m_points[0].y()) - double(m_points[1].y())) *
            std::fabs(double(m_points[0].x()) - double(m_points[1].x())) * kPi};
}

void MeasurementTool::updateResults()
{
    std::vector<double> values;
    switch (m_mode) {
    case eMeasureArea:
        values = computeArea();
        break;
    case eMeasureCircle:
        values = computeEllipticArea();
        break;
    default:
        values = computeLengths();
        break;
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        storeResult(static_cast<int>(i), values[i]);
}

void MeasurementTool::storeResult(int index, double value)
{
    const auto at = static_cast<std::size_t>(index);
    // Values arrive in index order from 0, so appending puts a new one at its own index.
    if (at >= m_results.size()) {
        m_results.push_back(value);
        return;
    }
    // An unchanged value is not announced again.
    if (m_results[at] == value)
        return;
    m_results[at] = value;
    if (m_enabled)
        emit measureChanged(resultText(index));
}

} // namespace gui
