#pragma once
// Reading an ESRI world file and finding the raster that goes with it: six
// numbers A, D, B, E, C, F one per line, and the image of the same base name
// beside it whose suffix follows from the world file's. GUI thread (pixmaps).

#include <QString>

class BaseChartData;
class WorldFileData;

namespace gui {

// The raster suffix for a world file's complete suffix (exact, case-sensitive);
// empty when there is none.
QString rasterSuffixFor(const QString& worldFileSuffix);
// 0 when loaded, -1 when the file does not open or its suffix is unknown
// (the chart is then unchanged).
int loadWorldFile(const QString& path, WorldFileData& chart);
// Sets the chart's raster path and pixmap (null when it does not load); -1
// for an unknown suffix, changing nothing.
int loadWorldFileImage(const QString& path, BaseChartData& chart);

} // namespace gui
