#pragma once
// Writes an export the user named as a CSV file. A name that does not end in
// ".csv" is refused before anything is opened, so a file of another kind the
// user picked by mistake keeps its contents; the text lands whole or not at
// all (written beside the file and renamed over it).

#include <QString>

namespace app {

bool writeCsvFile(const QString& path, const QString& text);

// Whether writeCsvFile takes the name: its complete suffix is "csv".
bool hasCsvSuffix(const QString& path);

} // namespace app
