/*
 * Ties the chart model to its grid widget and its 3-D scene renderer under the type id
 * DeviceChart::kTypeId, then has the chart's own renderers, its target panel and its pictures set
 * up by their own functions.
 */
#include "devices/chart/views/ChartFamily.h"

#include "devices/chart/views/ChartResources.h"
#include "devices/chart/views/DeviceChartWidget.h"
#include "devices/chart/views/TargetInfoPanel.h"
#include "devices/chart/views/renderers/ChartOwnRenderers.h"
#include "devices/chart/views/renderers/DeviceChartSceneRenderer.h"

#include "framework/base/DeviceFactory.h"
#include "devices/chart/model/DeviceChart.h"

namespace gui {

void registerChartFamily()
{
    DeviceFamily chart;
    chart.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceChart>(record); };
    chart.makeDefaultView = [](QWidget* parent) -> QWidget* { return new views::DeviceChartWidget(parent); };
    // Placed in the 3-D scene, the chart becomes its seafloor.
    chart.makeSceneRenderer = [](const DeviceBasePtr& device) -> std::shared_ptr<views::DeviceSceneRendererBase> {
        const auto model = std::dynamic_pointer_cast<DeviceChart>(device);
        // A device that is not a DeviceChart gives a null renderer, so whoever calls this factory
        // has to expect one.
        return model ? std::make_shared<views::DeviceChartSceneRenderer>(model) : nullptr;
    };
    registerDeviceFamily({DeviceChart::kTypeId}, chart);
    views::registerDeviceChartWidget();
    views::registerChartOwnRenderers();
    views::registerTargetInfoPanel();
    views::ensureChartPictures();
}

} // namespace gui
