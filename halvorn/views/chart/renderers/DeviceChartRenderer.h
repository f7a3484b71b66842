#pragma once
// The base of the chart's own renderers (camera, grid, markers): the chart
// device they were made for, beside the display conversions, view and scene
// centre of every chart renderer. GUI thread only.

#include "opengl/chart/ChartRendererBase.h"

#include <QPointer>

namespace gui {
class DeviceChart;
}

namespace views {

class DeviceChartRenderer : public opengl::ChartRendererBase {
    Q_OBJECT
public:
    explicit DeviceChartRenderer(gui::DeviceChart& chart, QObject* parent = nullptr);

    // Null once the chart device is gone.
    gui::DeviceChart* chartDevice() const { return m_guard ? m_device : nullptr; }
    // The chart device exists and its status is enabled.
    bool chartEnabled() const;

private:
    gui::DeviceChart* m_device;
    QPointer<QObject> m_guard;   // the same object, cleared when it goes
};

} // namespace views
