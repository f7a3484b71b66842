#include "devices/chart/views/ChartFamily.h"

#include "devices/chart/views/ChartResources.h"
#include "devices/chart/views/DeviceChartWidget.h"
#include "devices/chart/views/TargetInfoPanel.h"
#include "devices/chart/views/renderers/ChartOwnRenderers.h"

#include "devices/base/DeviceFactory.h"
#include "devices/chart/model/DeviceChart.h"

namespace gui {

void registerChartFamily()
{
    DeviceFamily chart;
    chart.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceChart>(record); };
    chart.makeDefaultView = [](QWidget* parent) -> QWidget* { return new views::DeviceChartWidget(parent); };
    registerDeviceFamily({DeviceChart::kTypeId}, chart);
    views::registerDeviceChartWidget();
    views::registerChartOwnRenderers();
    views::registerTargetInfoPanel();
    views::ensureChartPictures();
}

} // namespace gui
