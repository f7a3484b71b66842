#include "application/files/ReplaceFile.h"

#include <QSaveFile>

bool replaceFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The bytes wait in the file's buffer until flushed. A flush that writes
    // only part of them (the disk full, the file at its size limit) is not
    // seen by commit(), which would rename the cut file over the whole one:
    // so it is checked here.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
