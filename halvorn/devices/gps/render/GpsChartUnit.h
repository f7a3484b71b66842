#pragma once
// The GPS as the unit the chart's markers table measures range and bearing from.

namespace gpsrender {

// Registers how a GPS on a chart feeds the markers table its fixes and its
// configuration changes.
void registerGpsChartUnit();

} // namespace gpsrender
