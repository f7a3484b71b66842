#pragma once
// The chart view's measurement tool: lengths and areas in metres on the
// ground, on the UTM grid of the scene centre's zone and the project's
// ellipsoid, whichever projection the chart is displayed in. It remembers
// the ground position of every point, so a shape stays on the ground when
// the display projection changes. GUI thread only.

#include "opengl/tools/MeasurementTool.h"

#include "application/geodesy/ChartTypes.h"

#include <QPointer>

#include <vector>

namespace views {

class DeviceChartWidget;

class ChartMeasurementTool : public gui::MeasurementTool {
    Q_OBJECT
public:
    // The view is remembered apart from the parent: the tool renderer adopts the tool.
    explicit ChartMeasurementTool(QObject* parent = nullptr);

    using gui::MeasurementTool::onUpdatePoint;
    const std::vector<app::CLatLong>& positions() const { return m_positions; }

    std::vector<double> computeLengths() override;
    std::vector<double> computeArea() override;
    std::vector<double> computeEllipticArea() override;

public slots:
    void onAddPoint(QVector3D point) override;
    void onUpdatePoint(QVector3D point, int index) override;
    void onReset() override;
    // The chart has already switched; the points move to stay on the ground.
    void onSetDisplayProjection(int projection);
    void onEllipsoidChanged() { updateResults(); }

protected:
    void setToolEnabled(bool enabled) override;

private:
    app::CLatLong toPosition(const QVector3D& point) const;
    // Grid positions of the points, in the zone of the scene centre; false
    // when any of them is off the grid.
    bool gridPoints(std::vector<QPointF>& out);

    QPointer<DeviceChartWidget> m_view;
    std::vector<app::CLatLong> m_positions;
};

} // namespace views
