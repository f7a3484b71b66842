#pragma once
// The scene centre of a chart focused on itself: its display origin moved by
// the origin offset; its extent is that of the chart's raster charts.

#include "opengl/chart/ChartSources.h"

#include <memory>

namespace gui {
class DeviceChart;
}

namespace views {

class ChartSceneCentreSupplier : public opengl::SceneCentreSource {
public:
    explicit ChartSceneCentreSupplier(std::weak_ptr<gui::DeviceChart> chart) : m_chart(std::move(chart)) {}
    void getSceneCentre(app::CLatLong& centre) override;
    // Half the larger side of the area the chart's raster charts cover.
    float getExtent() override;

private:
    std::weak_ptr<gui::DeviceChart> m_chart;
};

} // namespace views
