#pragma once
// Names of capture files: the generated name in the capture folder and, when
// that file exists, the first free "name(N).ext".

#include <QDateTime>
#include <QString>

namespace capture {

// folder + "/" + stem + "_yyyy-MM-dd_HH-mm-ss." + extension
QString generatedCapturePath(const QString& folder, const QString& stem, const QDateTime& when,
                             const QString& extension);

// The path itself when no file has it, else the first of name(1).ext,
// name(2).ext, ... that is free.
QString freeCapturePath(const QString& path);

} // namespace capture
