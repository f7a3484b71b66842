#include "application/secrets/SecretSettings.h"

#include "application/secrets/SecretStore.h"
#include "application/settings/StoreWrites.h"

#include <logger/Log.h>

#include <QEventLoop>
#include <QHash>
#include <QObject>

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

// On whichever thread the store answers on: the log names the password, never its value.
void logKept(const QString& name, bool inStore)
{
    if (inStore) {
        SYS_LOG(info) << "The password " << name.toStdString() << " is kept in the secret store";
    } else {
        SYS_LOG(warning) << "No secret store: the password " << name.toStdString()
                         << " is kept until the program ends and asked for at the next start";
    }
}

// Keeps a value in the store when one runs, else only in this run's memory;
// `answer` learns whether the store took it.
void keepLater(const QString& name, const QString& description, const QString& value, const QObject* receiver,
               std::function<void(bool)> answer)
{
    remember(name, value);
    storeSecretLater(name.toStdString(), description.toStdString(), value.toStdString(), receiver,
                     [name, answer = std::move(answer)](bool inStore) {
                         logKept(name, inStore);
                         if (answer)
                             answer(inStore);
                     });
}

// Moves a clear value out of the settings file; the file keeps the reference
// either way, so a later run without a store asks the user instead of
// reading an empty password.
void moveOutOfSettingsLater(const QString& key, const QString& description, const QString& value,
                            const QObject* receiver, std::function<void(bool)> answer)
{
    keepLater(key, description, value, receiver, std::move(answer));
    writeReference(key);
}

// What the store's lookup of `name` gives: its value, else the user's answer
// (kept back in a store that runs but lost the item), else nothing.
QString fromLookup(const QString& name, const QString& description, const SecretLookup& found)
{
    // Asked twice before the first answer came: the first one settled it.
    if (const auto value = remembered(name))
        return *value;
    if (found.answer == SecretAnswer::Found) {
        const QString value = QString::fromStdString(found.value);
        remember(name, value);
        return value;
    }
    const auto given = askUser(description);
    if (!given)
        return {};
    remember(name, *given);
    if (found.answer == SecretAnswer::Missing)
        storeSecretLater(name.toStdString(), description.toStdString(), given->toStdString());
    return *given;
}

// The value kept under `name`: from this run's memory, the store, or the user.
void resolveLater(const QString& name, const QString& description, const QObject* receiver,
                  std::function<void(const QString&)> answer)
{
    if (const auto value = remembered(name)) {
        answer(*value);
        return;
    }
    lookupStoredSecretLater(name.toStdString(), receiver,
                            [name, description, answer = std::move(answer)](const SecretLookup& found) {
                                answer(fromLookup(name, description, found));
                            });
}

// Answers a plain call from its "Later" form. Off the GUI thread that form
// answers before it returns; on the GUI thread (the program's own code never
// asks there) a local event loop turns until the answer has come.
template <typename Result, typename Ask>
Result waitFor(Ask ask)
{
    std::optional<Result> result;
    QEventLoop loop;
    const QObject receiver;
    ask(&receiver, [&](const Result& r) {
        result = r;
        loop.quit();
    });
    if (!result)
        loop.exec();
    return result.value_or(Result {});
}

const QString kReferencePrefix = QStringLiteral("secret-service:");

} // namespace

QString secretReference(const QString& key) { return kReferencePrefix + key; }

bool isSecretReference(const QString& text)
{
    return text.startsWith(kReferencePrefix) && text.size() > kReferencePrefix.size();
}

void readSecretSettingLater(const QString& key, const QString& description, const QObject* receiver,
                            std::function<void(const QString&)> answer)
{
    if (const auto value = remembered(key)) {
        answer(*value);
        return;
    }
    const QString stored = app::store::value(key).toString();
    if (stored.isEmpty()) {
        answer({});
        return;
    }
    if (stored != secretReference(key)) {
        moveOutOfSettingsLater(key, description, stored, nullptr, {});
        answer(stored);
        return;
    }
    resolveLater(key, description, receiver, std::move(answer));
}

QString readSecretSetting(const QString& key, const QString& description)
{
    return waitFor<QString>(
        [&](const QObject* receiver, auto answer) { readSecretSettingLater(key, description, receiver, answer); });
}

QString keepSecret(const QString& name, const QString& description, const QString& value)
{
    if (remembered(name) != value)
        keepLater(name, description, value, nullptr, {});
    return secretReference(name);
}

void resolveSecretReferenceLater(const QString& text, const QString& description, const QObject* receiver,
                                 std::function<void(const std::optional<QString>&)> answer)
{
    if (!isSecretReference(text)) {
        answer(std::nullopt);
        return;
    }
    resolveLater(text.mid(kReferencePrefix.size()), description, receiver,
                 [answer = std::move(answer)](const QString& value) { answer(value); });
}

std::optional<QString> resolveSecretReference(const QString& text, const QString& description)
{
    return waitFor<std::optional<QString>>([&](const QObject* receiver, auto answer) {
        resolveSecretReferenceLater(text, description, receiver, answer);
    });
}

void writeSecretSettingLater(const QString& key, const QString& description, const QString& value,
                             const QObject* receiver, std::function<void(SecretKept)> answer)
{
    const auto tell = [answer](SecretKept kept) {
        if (answer)
            answer(kept);
    };
    // Saving an unchanged password asks the store nothing but where it is.
    const QString inFile = app::store::value(key).toString();
    if (!value.isEmpty()) {
        if (remembered(key) != value || inFile != secretReference(key)) {
            moveOutOfSettingsLater(key, description, value, receiver, [tell](bool inStore) {
                tell(inStore ? SecretKept::InStore : SecretKept::InMemory);
            });
            return;
        }
        lookupStoredSecretLater(key.toStdString(), receiver, [tell](const SecretLookup& found) {
            tell(found.answer == SecretAnswer::Found ? SecretKept::InStore : SecretKept::InMemory);
        });
        return;
    }
    if (inFile.isEmpty() && !remembered(key)) {
        tell(SecretKept::Removed);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(session().mutex);
        session().values.remove(key);
    }
    clearStoredSecretLater(key.toStdString());
    app::store::writeLater({{key, QVariant()}});
    tell(SecretKept::Removed);
}

SecretKept writeSecretSetting(const QString& key, const QString& description, const QString& value)
{
    return waitFor<SecretKept>([&](const QObject* receiver, auto answer) {
        writeSecretSettingLater(key, description, value, receiver, answer);
    });
}

bool hasSecretSetting(const QString& key)
{
    if (const auto value = remembered(key))
        return !value->isEmpty();
    return !app::store::value(key).toString().isEmpty();
}

void secretStoreRunsLater(const QObject* receiver, std::function<void(bool)> answer)
{
    secretStoreAnswersLater(receiver, std::move(answer));
}

bool secretStoreRuns()
{
    return waitFor<bool>([&](const QObject* receiver, auto answer) { secretStoreRunsLater(receiver, answer); });
}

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
