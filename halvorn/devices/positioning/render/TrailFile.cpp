#include "devices/positioning/render/TrailFile.h"

#include "application/settings/StoreWrites.h"

#include "widgets/dialogs/FileChooser.h"
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>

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

QString trailSaveProblem(const QString& path, bool written)
{
    if (written)
        return QString();
    if (QFileInfo(path).completeSuffix() != QLatin1String("trl"))
        return QObject::tr("The trail was not saved: the file name must end in \".trl\" (in lower case).");
    return QObject::tr("The trail was not saved: %1 could not be written.").arg(path);
}

void saveTrailPoints(const std::string& text)
{
    const QString folderKey = QStringLiteral("trails/save_directory");
    const QString folder = app::store::value(folderKey).toString();
    const QString path = filechooser::saveFileName(nullptr, QObject::tr("Save File"), folder,
                                                      QObject::tr("Trail Points CSV File (*.trl);"));
    if (path.isEmpty())
        return;
    const bool written = writeTrailFile(path, text);
    // The folder is remembered for the next save either way.
    app::store::writeLater({{folderKey, QFileInfo(path).absolutePath()}});   // on the disk worker
    // A name that is not written must not look like a saved trail.
    const QString problem = trailSaveProblem(path, written);
    if (!problem.isEmpty())
        QMessageBox::warning(nullptr, QObject::tr("Save File"), problem);
}

} // namespace opengl
