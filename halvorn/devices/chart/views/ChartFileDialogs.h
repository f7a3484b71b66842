#pragma once
// The chart file loaders: a file dialog that remembers its folder and
// file-type filter in the settings group "charts" ("load_directory",
// "default_format"), and what is loaded through it: a raster picture, a
// chart placed by an ESRI world file, and an S-57 exchange set. GUI thread
// (modal dialogs, pixmaps); an exchange set's cells are decoded on a worker
// while the window keeps running.

#include <QString>

#include <memory>

class QPixmap;
class S57Catalogue;
class WorldFileData;

namespace gui {

// The chosen file, or empty when the dialog was cancelled; an accepted
// dialog stores its folder and filter.
QString runChartFileDialog(const QString& caption, const QString& filter);

// The picture of the chosen file (null when it does not load), empty when
// cancelled; path: the chosen file.
std::shared_ptr<QPixmap> loadRasterImage(QString& path);
// 0 when a world file was chosen and loaded, 1 when cancelled, -1 when the
// chosen file was refused (`chart` is then unchanged and `refused` names it).
int importWorldFileChart(WorldFileData& chart, QString* refused = nullptr);
// The catalogue of the chosen exchange set with its cells decoded and its
// area computed; returned even when it did not load. Empty when cancelled.
std::shared_ptr<S57Catalogue> loadS57Catalogue();
// Decodes the catalogue's cells off the GUI thread and computes its area.
void computeCatalogueArea(S57Catalogue& catalogue);

} // namespace gui
