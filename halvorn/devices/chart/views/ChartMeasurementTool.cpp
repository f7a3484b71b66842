/*
 * Keeps a ground position beside each of the base tool's display points and converts between the
 * two through the chart and the scene centre. Adding and dragging record positions and call the
 * base tool, a projection change recomputes the points from the positions, and the measurements
 * are taken from the positions on the grid. Equal list sizes are the sign that the two still
 * match; gridPoints rebuilds the positions when they differ.
 */
#include "devices/chart/views/ChartMeasurementTool.h"

#include "devices/chart/views/DeviceChartWidget.h"

#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/model/DisplayProjection.h"

#include "application/cmdline/RunModes.h"

#include <cmath>

namespace views {

namespace {
constexpr double kPi = 3.141592653589793;
}

ChartMeasurementTool::ChartMeasurementTool(QObject* parent)
    : gui::MeasurementTool(parent), m_view(qobject_cast<DeviceChartWidget*>(parent))
{
}

// A tool point is an offset from the scene centre in display units, so the centre is projected,
// the offset added and the sum turned back into latitude and longitude. Without a view or chart
// the result is a default position.
app::CLatLong ChartMeasurementTool::toPosition(const QVector3D& point) const
{
    if (!m_view || !m_view->chart())
        return app::CLatLong();
    const gui::DeviceChart& chart = *m_view->chart();
    QPointF display = chart.latLongToDisplay(m_view->getSceneCentre());
    display += QPointF(point.x(), point.y());
    return chart.displayToLatLong(display);
}

void ChartMeasurementTool::onAddPoint(QVector3D point)
{
    const app::CLatLong position = toPosition(point);
    // Only line mode outside minified mode gathers several shapes; otherwise a new point starts
    // over.
    if (m_mode != gui::eMeasureLine || app::isMinifiedMode())
        m_positions.clear();
    // Both ends of the new shape start at the same spot; the second is the one a later update
    // without a usable index moves.
    m_positions.push_back(position);
    m_positions.push_back(position);
    gui::MeasurementTool::onAddPoint(point);
}

void ChartMeasurementTool::onUpdatePoint(QVector3D point, int index)
{
    if (m_points.empty())
        return;
    const int n = static_cast<int>(m_points.size());
    // An index outside 0 to n - 1 means the last point: with n = 4, index -1 gives 3.
    const int target = (index >= 0 && index < n) ? index : n - 1;
    if (static_cast<int>(m_positions.size()) == n)
        m_positions[static_cast<std::size_t>(target)] = toPosition(point);
    // The base call comes before the circle check, which reads the corner from m_points as that
    // call leaves it.
    gui::MeasurementTool::onUpdatePoint(point, index);
    // A dragged circle centre carries its corner along.
    if (m_mode == gui::eMeasureCircle && target == 0 && n == 2 && m_positions.size() == 2)
        m_positions[1] = toPosition(m_points[1]);
}

void ChartMeasurementTool::onReset()
{
    m_positions.clear();
    gui::MeasurementTool::onReset();
}

void ChartMeasurementTool::setToolEnabled(bool enabled)
{
    m_positions.clear();
    gui::MeasurementTool::setToolEnabled(enabled);
}

void ChartMeasurementTool::onSetDisplayProjection(int)
{
    if (!m_view || !m_view->chart() || m_positions.size() != m_points.size())
        return;
    const gui::DeviceChart& chart = *m_view->chart();
    const QPointF c = chart.latLongToDisplay(m_view->getSceneCentre());
    for (std::size_t i = 0; i < m_positions.size(); ++i) {
        const QPointF d = chart.latLongToDisplay(m_positions[i]);
        // With the centre displayed at (500, 200) and a position at (530, 180), the point becomes
        // (30, -20, 0).
        m_points[i] = QVector3D(static_cast<float>(d.x() - c.x()), static_cast<float>(d.y() - c.y()), 0.0f);
    }
}

bool ChartMeasurementTool::gridPoints(std::vector<QPointF>& out)
{
    out.clear();
    // The base tool re-arranges its two points on a mode change; the ground
    // positions follow from the display points then.
    if (m_positions.size() != m_points.size()) {
        m_positions.clear();
        for (const QVector3D& point : m_points)
            m_positions.push_back(toPosition(point));
    }
    if (!m_view || !m_view->chart())
        return false;
    const gui::DeviceChart& chart = *m_view->chart();
    const app::CLatLong centre = m_view->getSceneCentre();
    bool all = true;
    for (const app::CLatLong& position : m_positions) {
        // The centre's zone serves all points, so their differences stay on one grid even across a
        // zone boundary.
        const QPointF grid = gui::DisplayProjection::utmInZoneOf(position, centre, chart.ellipsoid());
        all = all && !gui::DisplayProjection::isUnsetDisplay(grid);
        out.push_back(grid);
    }
    return all;
}

std::vector<double> ChartMeasurementTool::computeLengths()
{
    std::vector<QPointF> grid;
    const bool valid = gridPoints(grid);
    std::vector<double> lengths;
    // Points pair up as 0-1, 2-3 and so on. Grid differences of 3 and 4 give a length of 5.
    for (std::size_t i = 0; i + 1 < m_points.size(); i += 2) {
        // One point off the grid zeroes all lengths, but there is still one entry per pair.
        if (!valid) {
            lengths.push_back(0.0);
            continue;
        }
        const QPointF d = grid[i + 1] - grid[i];
        lengths.push_back(std::hypot(d.x(), d.y()));
    }
    return lengths;
}

std::vector<double> ChartMeasurementTool::computeArea()
{
    if (m_points.size() != 2)
        return {};
    std::vector<QPointF> grid;
    if (!gridPoints(grid))
        return {0.0};
    return {std::fabs(grid[1].x() - grid[0].x()) * std::fabs(grid[1].y() - grid[0].y())};
}

std::vector<double> ChartMeasurementTool::computeEllipticArea()
{
    if (m_points.size() != 2)
        return {};
    std::vector<QPointF> grid;
    if (!gridPoints(grid))
        return {0.0};
    // Point 0 is the centre and point 1 the corner, so the differences are half-axes: 20 and 10
    // give about 628.3.
    return {kPi * std::fabs(grid[1].x() - grid[0].x()) * std::fabs(grid[1].y() - grid[0].y())};
}

} // namespace views
