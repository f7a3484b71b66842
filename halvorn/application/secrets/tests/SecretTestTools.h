#pragma once
// What the secret tests read back by other means than the code under test:
// the settings file's bytes, and the secret service's item through the
// secret-tool program.

#include <QString>

namespace secretstest {

// The whole text of the default settings store's file, synced first.
QString settingsFileText();

// The password the running secret service keeps for the setting `key`, as
// secret-tool prints it; empty when it keeps none.
QString serviceSecret(const QString& key);

// Puts a clear value into the default settings store, as an older version did.
void writeClearSetting(const QString& key, const QString& value);

} // namespace secretstest
