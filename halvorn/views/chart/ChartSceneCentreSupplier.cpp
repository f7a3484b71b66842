/*
 * Copies the chart's effective display origin into centre; once the chart is gone, centre keeps
 * the caller's value.
 */
#include "views/chart/ChartSceneCentreSupplier.h"

#include "devices/chart/DeviceChart.h"

namespace views {

void ChartSceneCentreSupplier::getSceneCentre(app::CLatLong& centre)
{
    if (const std::shared_ptr<gui::DeviceChart> chart = m_chart.lock())
        centre = chart->settings.effectiveDisplayOrigin();
}

} // namespace views
