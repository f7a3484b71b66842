/*
 * Lets a text reach the disk as UTF-8 only when the file's name passes the suffix test.
 */
#include "application/files/CsvFile.h"

#include "application/files/ReplaceFile.h"

#include <QFileInfo>

namespace app {

// completeSuffix() starts after the first dot and the comparison is case-sensitive, so "a.b.csv"
// and "a.CSV" are both refused.
bool hasCsvSuffix(const QString& path) { return QFileInfo(path).completeSuffix() == QLatin1String("csv"); }

bool writeCsvFile(const QString& path, const QString& text)
{
    if (!hasCsvSuffix(path))
        return false;
    return replaceFile(path, text.toUtf8());
}

} // namespace app
