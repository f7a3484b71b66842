/*
 * Answers from the chart's current state on each call, holding the chart weakly so that a supplier
 * never keeps it alive.
 */
#include "devices/chart/views/ChartSceneCentreSupplier.h"

#include "devices/chart/model/DeviceChart.h"

#include <algorithm>
#include <limits>

namespace views {

void ChartSceneCentreSupplier::getSceneCentre(app::CLatLong& centre)
{
    const std::shared_ptr<gui::DeviceChart> chart = m_chart.lock();
    // With the chart gone the caller's centre stays as it was.
    if (!chart)
        return;
    centre = chart->displayOrigin();
    // Exactly (0, 0) reads as "no centre" to the renderers; the smallest
    // positive normal latitude tells it apart.
    if (centre.latitude() == 0.0 && centre.longitude() == 0.0)
        centre = app::CLatLong(std::numeric_limits<double>::min(), 0.0, centre.altitude());
}

float ChartSceneCentreSupplier::getExtent()
{
    const std::shared_ptr<gui::DeviceChart> chart = m_chart.lock();
    if (!chart)
        return SceneCentreSource::getExtent();
    const QSizeF size = chart->settings.getChartExtent();
    // A side of zero means there is no area to measure, so the base extent applies; 4000 by 1000
    // gives 2000.
    if (size.width() == 0.0 || size.height() == 0.0)
        return SceneCentreSource::getExtent();
    return static_cast<float>(std::max(size.width(), size.height()) / 2.0);
}

} // namespace views
