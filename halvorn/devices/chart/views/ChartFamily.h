#pragma once
// The chart device's family: the model for type 48 and its view in the grid.

namespace gui {

void registerChartFamily();

} // namespace gui
