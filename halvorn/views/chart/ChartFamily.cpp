/*
 * Makes charts available to the program: a DeviceFamily record with makers for the device and its
 * default view is registered under the chart's type id, followed by the chart view, its renderers,
 * the target panel and the pictures.
 */
#include "views/chart/ChartFamily.h"

#include "views/chart/ChartResources.h"
#include "views/chart/DeviceChartWidget.h"
#include "views/chart/TargetInfoPanel.h"
#include "views/chart/renderers/ChartOwnRenderers.h"

#include "devices/base/DeviceFactory.h"
#include "devices/chart/DeviceChart.h"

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
