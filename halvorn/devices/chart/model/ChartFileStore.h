#pragma once
// Where a project's chart pictures are kept: before a project is written,
// every chart picture (children included) is copied into the data folder's
// "Charts" unless it lies below the program's folder or is there already, and
// a chart made in memory is saved there as a PNG. Only pictures are copied:
// a chart whose file is no readable image keeps its path and nothing is
// copied, so a crafted project cannot make the program gather other files.

#include <QString>

#include <memory>
#include <vector>

class BaseChartData;

namespace gui {

// A path below the program's folder, with "/" separators; any other path
// becomes the data location + folder + "/" + the file's name.
QString makeRelativePath(const QString& file, const QString& folder);
// The path to keep for the file: unchanged when it is its own target; else
// copied to the target (a file of the same size there is reused, one of
// another size makes a new name). Empty when the copy failed.
QString resolvePath(const QString& file, const QString& folder);
// Whether the file's content is a picture the program can read.
bool isChartPicture(const QString& file);
void storeChartFiles(std::vector<std::shared_ptr<BaseChartData>>& charts);

} // namespace gui
