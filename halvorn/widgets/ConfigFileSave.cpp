#include "widgets/ConfigFileSave.h"

#include "application/files/ReplaceFile.h"

#include <QMessageBox>

namespace widgets {

bool saveConfigFile(QWidget* parent, const QString& path, const QByteArray& bytes)
{
    // No configuration block is empty: empty bytes are a block that could not be made.
    if (!bytes.isEmpty() && replaceFile(path, bytes))
        return true;
    QMessageBox::critical(parent, QObject::tr("Config Save Failed"),
                          QObject::tr("The configuration could not be written to %1").arg(path));
    return false;
}

} // namespace widgets
