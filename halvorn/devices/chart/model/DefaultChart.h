#pragma once
// The chart a new chart device starts with: the program's built-in picture
// and world file, its picture copied into the data folder's "Charts".

#include <QString>

class WorldFileData;

namespace gui {

// The built-in world file in the program's resources.
QString defaultChartWorldFile();
// Fills the chart from the built-in world file, copies its picture into the
// folder (made when missing) unless it is there already and places the
// chart; false when the world file does not load.
bool makeDefaultChart(WorldFileData& chart, const QString& chartsFolder);

} // namespace gui
