#pragma once
// Saving a device's configuration block to the file the user chose, shared by
// the settings panels that offer "Save Config". Called on the GUI thread; the
// file is written on the disk worker.

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace widgets {

// Writes the bytes as the whole file, through a temporary beside it, so a
// failed write leaves any earlier file as it was. Empty bytes are refused. The
// call returns at once: the bytes are written on the disk worker and a failure
// is told to the user in a message box over the parent (over no window when
// the parent has closed meanwhile). `written`, when given, then receives the
// outcome on this thread while the parent lasts.
void saveConfigFile(QWidget* parent, const QString& path, const QByteArray& bytes,
                    std::function<void(bool)> written = {});

} // namespace widgets
