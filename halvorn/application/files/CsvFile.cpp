#include "application/files/CsvFile.h"

#include "application/files/ReplaceFile.h"

#include <QFileInfo>

namespace app {

bool writeCsvFile(const QString& path, const QString& text)
{
    if (QFileInfo(path).completeSuffix() != QLatin1String("csv"))
        return false;
    return replaceFile(path, text.toUtf8());
}

} // namespace app
