#include "application/secrets/SecretSettings.h"

#include "application/secrets/SecretStore.h"
#include "application/settings/StoreWrites.h"

#include <logger/Log.h>

#include <QHash>

#include <mutex>

namespace appsecrets {

namespace {

// The passwords already read or given during this run, so that the store is
// asked (and the user prompted) once per key. Guards `prompt` too; the lock
// is never held while the store or the user is asked.
struct SessionSecrets {
    std::mutex mutex;
    QHash<QString, QString> values;
    SecretPrompt prompt;
};

SessionSecrets& session()
{
    static SessionSecrets s;
    return s;
}

std::optional<QString> remembered(const QString& key)
{
    std::lock_guard<std::mutex> lock(session().mutex);
    const auto it = session().values.constFind(key);
    if (it == session().values.constEnd())
        return std::nullopt;
    return *it;
}

void remember(const QString& key, const QString& value)
{
    std::lock_guard<std::mutex> lock(session().mutex);
    session().values.insert(key, value);
}

std::optional<QString> askUser(const QString& description)
{
    SecretPrompt prompt;
    {
        std::lock_guard<std::mutex> lock(session().mutex);
        prompt = session().prompt;
    }
    if (!prompt)
        return std::nullopt;
    return prompt(description);
}

// Written on the disk worker: the GUI thread never waits for the store's file.
void writeReference(const QString& key) { app::store::writeLater({{key, secretReference(key)}}); }

// Keeps a value in the store when one runs, else only in this run's memory;
// true when the store took it.
bool keep(const QString& name, const QString& description, const QString& value)
{
    remember(name, value);
    if (storeSecret(name.toStdString(), description.toStdString(), value.toStdString())) {
        SYS_LOG(info) << "The password " << name.toStdString() << " is kept in the secret store";
        return true;
    }
    SYS_LOG(warning) << "No secret store: the password " << name.toStdString()
                     << " is kept until the program ends and asked for at the next start";
    return false;
}

// Moves a clear value out of the settings file; the file keeps the reference
// either way, so a later run without a store asks the user instead of
// reading an empty password.
bool moveOutOfSettings(const QString& key, const QString& description, const QString& value)
{
    const bool inStore = keep(key, description, value);
    writeReference(key);
    return inStore;
}

// The value kept under `name`: from this run's memory, the store, or the user.
QString resolve(const QString& name, const QString& description)
{
    if (const auto value = remembered(name))
        return *value;
    const SecretLookup found = lookupStoredSecret(name.toStdString());
    if (found.answer == SecretAnswer::Found) {
        const QString value = QString::fromStdString(found.value);
        remember(name, value);
        return value;
    }
    const auto given = askUser(description);
    if (!given)
        return {};
    remember(name, *given);
    // A store that runs but lost the item takes the answer back.
    if (found.answer == SecretAnswer::Missing)
        storeSecret(name.toStdString(), description.toStdString(), given->toStdString());
    return *given;
}

const QString kReferencePrefix = QStringLiteral("secret-service:");

} // namespace

QString secretReference(const QString& key) { return kReferencePrefix + key; }

QString readSecretSetting(const QString& key, const QString& description)
{
    if (const auto value = remembered(key))
        return *value;
    const QString stored = app::store::value(key).toString();
    if (stored.isEmpty())
        return {};
    if (stored != secretReference(key)) {
        moveOutOfSettings(key, description, stored);
        return stored;
    }
    return resolve(key, description);
}

QString keepSecret(const QString& name, const QString& description, const QString& value)
{
    if (remembered(name) != value)
        keep(name, description, value);
    return secretReference(name);
}

std::optional<QString> resolveSecretReference(const QString& text, const QString& description)
{
    if (!text.startsWith(kReferencePrefix) || text.size() == kReferencePrefix.size())
        return std::nullopt;
    return resolve(text.mid(kReferencePrefix.size()), description);
}

SecretKept writeSecretSetting(const QString& key, const QString& description, const QString& value)
{
    // Saving an unchanged password asks the store nothing but where it is.
    const QString inFile = app::store::value(key).toString();
    if (!value.isEmpty()) {
        if (remembered(key) != value || inFile != secretReference(key))
            return moveOutOfSettings(key, description, value) ? SecretKept::InStore : SecretKept::InMemory;
        return lookupStoredSecret(key.toStdString()).answer == SecretAnswer::Found ? SecretKept::InStore
                                                                                   : SecretKept::InMemory;
    }
    if (inFile.isEmpty() && !remembered(key))
        return SecretKept::Removed;
    {
        std::lock_guard<std::mutex> lock(session().mutex);
        session().values.remove(key);
    }
    clearStoredSecret(key.toStdString());
    app::store::writeLater({{key, QVariant()}});
    return SecretKept::Removed;
}

bool hasSecretSetting(const QString& key)
{
    if (const auto value = remembered(key))
        return !value->isEmpty();
    return !app::store::value(key).toString().isEmpty();
}

bool secretStoreRuns() { return secretStoreAnswers(); }

void setSecretPrompt(SecretPrompt prompt)
{
    std::lock_guard<std::mutex> lock(session().mutex);
    session().prompt = std::move(prompt);
}

void forgetSessionSecrets()
{
    std::lock_guard<std::mutex> lock(session().mutex);
    session().values.clear();
}

} // namespace appsecrets
