#pragma once
// Saving a device's configuration block to the file the user chose, shared by
// the settings panels that offer "Save Config". GUI thread only.

#include <QByteArray>
#include <QString>

class QWidget;

namespace widgets {

// Writes the bytes as the whole file, through a temporary beside it, so a
// failed write leaves any earlier file as it was. Empty bytes are refused. A failure is told to the
// user in a message box over the parent; the result says whether it was
// written.
bool saveConfigFile(QWidget* parent, const QString& path, const QByteArray& bytes);

} // namespace widgets
