#include "devices/positioning/render/TrailFile.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace opengl {

bool writeTrailFile(const QString& path, const std::string& text)
{
    if (QFileInfo(path).completeSuffix() != QLatin1String("trl"))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.data(), static_cast<qint64>(text.size()));
    return file.commit();
}

void saveTrailPoints(const std::string& text)
{
    QSettings store;
    store.beginGroup(QStringLiteral("trails"));
    const QString folder = store.value(QStringLiteral("save_directory")).toString();
    const QString path = QFileDialog::getSaveFileName(nullptr, QObject::tr("Save File"), folder,
                                                      QObject::tr("Trail Points CSV File (*.trl);"));
    if (path.isEmpty())
        return;
    if (writeTrailFile(path, text))
        store.setValue(QStringLiteral("save_directory"), QFileInfo(path).absolutePath());
}

} // namespace opengl
