#pragma once
// The positioning system's units as the units the chart's markers table
// measures range and bearing from.

namespace views {

// Registers how a positioning system on a chart lists its selected units in
// the markers table and feeds it their fixes and unit changes.
void registerPositioningChartUnit();

} // namespace views
