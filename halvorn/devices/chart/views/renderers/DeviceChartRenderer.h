#pragma once
// The base of the chart's own renderers (camera, raster, grid, markers): the
// chart device they were made for, beside the display conversions, view and
// scene centre of every chart renderer; and the editing of the chart's survey
// area: a renderer that has the view's pointer hands presses, moves and
// releases to an area-definition renderer of its own, which drags the area's
// points (it draws nothing: the markers renderer draws the area). GUI thread.

#include "opengl/chart/ChartRendererBase.h"

#include <QPointer>

#include <memory>

namespace gui {
class AreaDefinitionToolRenderer;
class DeviceChart;
} // namespace gui

namespace views {

class DeviceChartRenderer : public opengl::ChartRendererBase {
    Q_OBJECT
public:
    explicit DeviceChartRenderer(gui::DeviceChart& chart, QObject* parent = nullptr);
    ~DeviceChartRenderer() override;

    void mousePressEvent(QMouseEvent* event, QVector3D world, QVector3D cameraPos, double hitRadius,
                         Qt::CursorShape& cursor) override;
    void mouseMoveEvent(QMouseEvent* event, QVector3D world, QVector3D cameraPos, double hitRadius,
                        Qt::CursorShape& cursor) override;
    void mouseReleaseEvent(QMouseEvent* event, Qt::CursorShape& cursor) override;
    // Not while a point of the area is held.
    bool measurementToolSupported() override;

    // Null once the chart device is gone.
    gui::DeviceChart* chartDevice() const { return m_guard ? m_device : nullptr; }
    // The chart device exists and its status is enabled.
    bool chartEnabled() const;

protected:
    // The chart's area tool drawn or edited relative to the scene centre.
    std::unique_ptr<gui::AreaDefinitionToolRenderer> makeAreaRenderer(gui::DeviceChart& chart) const;

private:
    gui::DeviceChart* m_device;
    QPointer<QObject> m_guard;   // the same object, cleared when it goes
    std::unique_ptr<gui::AreaDefinitionToolRenderer> m_areaDefinitionRenderer;
};

} // namespace views
