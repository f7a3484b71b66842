#pragma once
// The chart device's compiled-in files (the built-in chart), registered once.

namespace gui {

void ensureChartResources();

} // namespace gui
