#pragma once
// The application's whole settings store written as XML beside a finished
// log set, under one element "Halvorn" that carries the program's version.
// Log sets are handed to others: passwords, service keys and other secrets
// of the store are left out.

#include <QString>

class QSettings;

namespace gui {

// Whether a settings key names a secret (a password, a service key, a token).
bool isSecretSetting(const QString& key);

// version: the program's version, e.g. "1.10.4.4". Writes nothing when the
// file cannot be created.
void writeSettingsFile(const QString& path, QSettings& store, const QString& version);

} // namespace gui
