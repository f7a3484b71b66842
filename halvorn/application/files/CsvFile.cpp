#include "application/files/CsvFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace app {

bool writeCsvFile(const QString& path, const QString& text)
{
    if (QFileInfo(path).completeSuffix() != QLatin1String("csv"))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace app
