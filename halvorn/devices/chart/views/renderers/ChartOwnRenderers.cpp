/*
 * Ties each kind of chart renderer to a small function that makes one, so a renderer can be built
 * from its kind and a chart. Running the registration constructs no renderer: one comes into being
 * when its maker is called with the chart it is to serve. Each maker captures nothing and returns
 * a newly allocated object as a bare pointer, so the receiving side has to give it an owner.
 */
#include "devices/chart/views/renderers/ChartOwnRenderers.h"

#include "devices/chart/views/ChartRendererMakers.h"
#include "devices/chart/views/renderers/ChartMarkersRenderer.h"
#include "devices/chart/views/renderers/DeviceChartCameraControl.h"
#include "devices/chart/views/renderers/DeviceChartGridRenderer.h"
#include "devices/chart/views/renderers/DeviceChartMapRenderer.h"
#include "devices/chart/views/renderers/DeviceChartRasterRenderer.h"
#include "devices/chart/views/renderers/DeviceChartS57Renderer.h"
#include "devices/chart/views/renderers/ScenePositionRenderer.h"

#include "framework/controller/DeviceController.h"

namespace views {

void registerChartOwnRenderers()
{
    registerChartRenderer(ChartRendererKind::CameraControl,
                          [](gui::DeviceChart& chart) { return new DeviceChartCameraControl(chart); });
    registerChartRenderer(ChartRendererKind::MapRenderer,
                          [](gui::DeviceChart& chart) { return new DeviceChartMapRenderer(chart); });
    registerChartRenderer(ChartRendererKind::RasterRenderer,
                          [](gui::DeviceChart& chart) { return new DeviceChartRasterRenderer(chart); });
    registerChartRenderer(ChartRendererKind::S57Renderer,
                          [](gui::DeviceChart& chart) { return new DeviceChartS57Renderer(chart); });
    registerChartRenderer(ChartRendererKind::GridRenderer,
                          [](gui::DeviceChart& chart) { return new DeviceChartGridRenderer(chart); });
    registerChartRenderer(ChartRendererKind::MarkersRenderer,
                          [](gui::DeviceChart& chart) { return new ChartMarkersRenderer(chart); });
    registerChartRenderer(ChartRendererKind::ScenePositionRenderer, [](gui::DeviceChart& chart) {
        // The controller is looked up when the maker runs, not at registration, so registering
        // does not depend on a controller being there yet. Without one the renderer is built with
        // a null device list.
        gui::DeviceController* controller = gui::DeviceController::instance();
        return new ScenePositionRenderer(chart, controller ? &controller->deviceList() : nullptr);
    });
}

} // namespace views
