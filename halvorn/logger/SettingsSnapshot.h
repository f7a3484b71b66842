#pragma once
// The application's whole settings store written as XML beside a finished
// log set, under one element "Halvorn" that carries the program's version.

#include <QString>

class QSettings;

namespace gui {

// version: the program's version, e.g. "1.10.4.4". Writes nothing when the
// file cannot be created.
void writeSettingsFile(const QString& path, QSettings& store, const QString& version);

} // namespace gui
