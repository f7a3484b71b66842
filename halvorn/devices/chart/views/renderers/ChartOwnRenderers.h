#pragma once
// Registers the chart's own renderers (camera control, web-map tiles, raster
// charts, S-57 charts, grid, markers) with the chart view's makers.

namespace views {

void registerChartOwnRenderers();

} // namespace views
