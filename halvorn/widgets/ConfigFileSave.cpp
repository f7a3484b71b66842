#include "widgets/ConfigFileSave.h"

#include "application/files/ReplaceFile.h"
#include "application/threading/DiskAnswer.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace widgets {

void saveConfigFile(QWidget* parent, const QString& path, const QByteArray& bytes, std::function<void(bool)> written)
{
    // The failure is told even when the panel has gone: the answer is kept
    // by no window, and the box is shown over the parent while it lasts.
    app::diskwork::ask<bool>(
        nullptr,
        // No configuration block is empty: empty bytes are a block that could not be made.
        [path, bytes] { return !bytes.isEmpty() && replaceFile(path, bytes); },
        [parent = QPointer<QWidget>(parent), path, written = std::move(written)](bool whole) {
            if (!whole)
                QMessageBox::critical(parent, QObject::tr("Config Save Failed"),
                                      QObject::tr("The configuration could not be written to %1").arg(path));
            if (written && parent)
                written(whole);
        });
}

} // namespace widgets
