#pragma once
// The chart views' compiled-in pictures (marker shapes, focus icons), registered once.

namespace views {

void ensureChartPictures();

} // namespace views
