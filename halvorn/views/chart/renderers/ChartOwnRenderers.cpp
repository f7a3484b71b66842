/*
 * Ties four renderer kinds to functions that make them, so that a renderer can be requested by
 * kind. Registration itself creates no renderer.
 */
#include "views/chart/renderers/ChartOwnRenderers.h"

#include "views/chart/ChartRendererMakers.h"
#include "views/chart/renderers/ChartMarkersRenderer.h"
#include "views/chart/renderers/DeviceChartCameraControl.h"
#include "views/chart/renderers/DeviceChartGridRenderer.h"
#include "views/chart/renderers/DeviceChartRasterRenderer.h"

namespace views {

void registerChartOwnRenderers()
{
    // The lambdas capture nothing and so depend on no chart at registration. Each call makes a new
    // renderer bound to the chart passed in.
    registerChartRenderer(ChartRendererKind::CameraControl,
                          [](gui::DeviceChart& chart) { return new DeviceChartCameraControl(chart); });
    registerChartRenderer(ChartRendererKind::RasterRenderer,
                          [](gui::DeviceChart& chart) { return new DeviceChartRasterRenderer(chart); });
    registerChartRenderer(ChartRendererKind::GridRenderer,
                          [](gui::DeviceChart& chart) { return new DeviceChartGridRenderer(chart); });
    registerChartRenderer(ChartRendererKind::MarkersRenderer,
                          [](gui::DeviceChart& chart) { return new ChartMarkersRenderer(chart); });
}

} // namespace views
