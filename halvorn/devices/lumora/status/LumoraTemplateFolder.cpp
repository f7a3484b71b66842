/*
 * Fills in the caller's path whether or not the directory exists; nothing here creates it.
 */
#include "devices/lumora/status/LumoraTemplateFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace gui::lumora {

bool findTemplateImagesFolder(QString& folder)
{
    folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/template_images");
    return QDir(folder).exists();
}

} // namespace gui::lumora
