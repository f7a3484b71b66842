#pragma once
// Where a project's chart pictures are kept: before a project is written,
// every chart picture (children included) is copied into the data folder's
// "Charts" unless it lies below the program's folder or is there already, and
// a chart made in memory is saved there as a PNG. Only pictures are copied:
// a chart whose file is no readable image keeps its path and nothing is
// copied, so a crafted project cannot make the program gather other files.
// A picture already at its target with the same size is reused; one of
// another size makes a new name. The charts take their new paths at once;
// the copies are written on the disk worker, ahead of the project that names
// them, and a chart whose copy fails gets its path back.

#include <QString>

#include <memory>
#include <vector>

class BaseChartData;

namespace gui {

// A path below the program's folder, with "/" separators; any other path
// becomes the data location + folder + "/" + the file's name.
QString makeRelativePath(const QString& file, const QString& folder);
// Whether the file's content is a picture the program can read.
bool isChartPicture(const QString& file);
void storeChartFiles(std::vector<std::shared_ptr<BaseChartData>>& charts);

} // namespace gui
