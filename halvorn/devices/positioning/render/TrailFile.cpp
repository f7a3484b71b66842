#include "devices/positioning/render/TrailFile.h"

#include "application/files/ReplaceFile.h"
#include "application/settings/StoreWrites.h"
#include "application/threading/DiskAnswer.h"

#include "application/widgets/FileChooser.h"
#include <QFileInfo>
#include <QMessageBox>

namespace opengl {

bool writeTrailFile(const QString& path, const std::string& text)
{
    if (QFileInfo(path).completeSuffix() != QLatin1String("trl"))
        return false;
    return replaceFile(path, QByteArray(text.data(), static_cast<int>(text.size())));
}

QString trailSaveProblem(const QString& path, bool written)
{
    if (written)
        return QString();
    if (QFileInfo(path).completeSuffix() != QLatin1String("trl"))
        return QObject::tr("The trail was not saved: the file name must end in \".trl\" (in lower case).");
    return QObject::tr("The trail was not saved: %1 could not be written.").arg(path);
}

void saveTrailPoints(const std::string& text, const TrailSaveAsks& asks)
{
    const QString folderKey = QStringLiteral("trails/save_directory");
    const QString folder = app::store::value(folderKey).toString();
    const QString path = asks.saveFile ? asks.saveFile(folder)
                                       : filechooser::saveFileName(nullptr, QObject::tr("Save File"), folder,
                                                                   QObject::tr("Trail Points CSV File (*.trl);"));
    if (path.isEmpty())
        return;
    // The folder is remembered for the next save either way.
    app::store::writeLater({{folderKey, QFileInfo(path).absolutePath()}});   // on the disk worker
    // Written on the disk worker from this copy of the text; a name that is
    // not written must not look like a saved trail.
    app::diskwork::ask<bool>(
        nullptr, [path, text] { return writeTrailFile(path, text); },
        [path, warn = asks.warn](bool written) {
            const QString problem = trailSaveProblem(path, written);
            if (problem.isEmpty())
                return;
            if (warn)
                warn(problem);
            else
                QMessageBox::warning(nullptr, QObject::tr("Save File"), problem);
        });
}

} // namespace opengl
