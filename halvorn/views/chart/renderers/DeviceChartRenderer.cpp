/*
 * Holds the chart as a typed pointer beside a guard that tells whether it still exists.
 */
#include "views/chart/renderers/DeviceChartRenderer.h"

#include "devices/base/DeviceStatus.h"
#include "devices/chart/DeviceChart.h"

namespace views {

DeviceChartRenderer::DeviceChartRenderer(gui::DeviceChart& chart, QObject* parent)
    : opengl::ChartRendererBase(parent), m_device(&chart), m_guard(&chart)
{
}

// chartDevice() must come first: it stops m_device being dereferenced after the chart is gone.
bool DeviceChartRenderer::chartEnabled() const { return chartDevice() && m_device->getStatus().isEnabled(); }

} // namespace views
