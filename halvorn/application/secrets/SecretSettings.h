#pragma once
// Passwords the user's settings refer to. The settings file keeps only a
// reference; the value lives in the desktop's secret store. A value left in
// the clear (by an older version, or typed into the file) is moved to the
// store the first time it is read. Where no secret store runs, the user is
// asked once per program run and the answer is kept in memory only.
//
// The secret store answers over D-Bus (SecretStore.h). On the GUI thread the
// "Later" calls are used: they return at once, and their answer comes (a
// queued call on the GUI thread, unless `receiver` has gone) once the store
// has answered, or at once when this run already knows it. The plain calls
// wait for the store: for worker threads (and the "Later" ones asked off the
// GUI thread answer before they return); asked on the GUI thread, they turn
// a local event loop until the answer has come.

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace appsecrets {

// What a settings key holds once its password has moved to the secret store.
QString secretReference(const QString& key);

// The password the setting `key` of the default settings store refers to; an
// empty setting means no password. `description` names it to the user.
QString readSecretSetting(const QString& key, const QString& description);
void readSecretSettingLater(const QString& key, const QString& description, const QObject* receiver,
                            std::function<void(const QString& password)> answer);

// Where a password given to `writeSecretSetting` is kept.
enum class SecretKept { Removed, InStore, InMemory };

// Keeps `value` as the password of the setting `key`: in the store, else for
// this run only; the file gets the reference. An empty value removes both.
SecretKept writeSecretSetting(const QString& key, const QString& description, const QString& value);
void writeSecretSettingLater(const QString& key, const QString& description, const QString& value,
                             const QObject* receiver = nullptr, std::function<void(SecretKept)> answer = {});

// Whether the setting `key` holds a password (in the file, or given in this
// run); the password itself is not read and the user is not asked.
bool hasSecretSetting(const QString& key);

// Whether the desktop's secret store answers now.
bool secretStoreRuns();
void secretStoreRunsLater(const QObject* receiver, std::function<void(bool runs)> answer);

// Passwords kept with a file (a project) rather than a setting: the file
// holds the reference `keepSecret` gives, which only this user's secret store
// (or, without one, this run's memory or the user) turns back into the
// password. The reference is returned at once; on the GUI thread the store
// is handed the password later.
QString keepSecret(const QString& name, const QString& description, const QString& value);
// Whether `text` is such a reference.
bool isSecretReference(const QString& text);
// The password a reference names; nothing when `text` is not a reference (a
// clear value of an older file).
std::optional<QString> resolveSecretReference(const QString& text, const QString& description);
void resolveSecretReferenceLater(const QString& text, const QString& description, const QObject* receiver,
                                 std::function<void(const std::optional<QString>& password)> answer);

// Asks the user for the password described; nothing when the user declines.
using SecretPrompt = std::function<std::optional<QString>(const QString& description)>;

// Installed by the window; without one a password the store cannot give is empty.
void setSecretPrompt(SecretPrompt prompt);

// Forgets the passwords kept in memory during this run.
void forgetSessionSecrets();

} // namespace appsecrets
