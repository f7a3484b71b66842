#include "application/secrets/SecretStore.h"

// Before any Qt header: GLib's D-Bus headers name a field "signals", which Qt defines.
#include <libsecret/secret.h>

#include "application/threading/OrderedWork.h"

#include <logger/Log.h>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <memory>

namespace appsecrets {

namespace {

// The attribute names one setting; the schema name keeps our items apart
// from every other program's.
const SecretSchema* schema()
{
    static const SecretSchema s = {"com.vellmora.Halvorn.Setting",
                                   SECRET_SCHEMA_NONE,
                                   {{"setting", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// The error's text names the service's fault, never the secret.
void logFailure(const char* what, const std::string& key, GError* error)
{
    SYS_LOG(warning) << "Secret store: " << what << " " << key << " failed: " << (error ? error->message : "no answer");
    if (error)
        g_error_free(error);
}

// The store's worker: the GUI thread's alone.
app::OrderedWork& work()
{
    static app::OrderedWork instance;
    return instance;
}

bool onTheGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// Runs `ask` on the store's worker and hands its result to `answer` on this
// thread, unless `receiver` has gone by then; off the GUI thread, here and now.
template <typename Result>
void askLater(std::function<Result()> ask, const QObject* receiver, std::function<void(const Result&)> answer)
{
    if (!onTheGuiThread()) {
        const Result result = ask();
        if (answer)
            answer(result);
        return;
    }
    if (!answer) {
        work().post([ask = std::move(ask)] { ask(); });
        return;
    }
    auto result = std::make_shared<Result>();   // the worker's, then this thread's once handed back
    work().post([ask = std::move(ask), result] { *result = ask(); },
                [guard = QPointer<const QObject>(receiver), guarded = receiver != nullptr, result,
                 answer = std::move(answer)] {
                    if (guarded && !guard)
                        return;
                    answer(*result);
                });
}

} // namespace

SecretLookup lookupStoredSecret(const std::string& key)
{
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "setting", key.c_str(), nullptr);
    SecretLookup result;
    if (error) {
        logFailure("looking up", key, error);
        return result;
    }
    if (!found) {
        result.answer = SecretAnswer::Missing;
        return result;
    }
    result.answer = SecretAnswer::Found;
    result.value = found;
    secret_password_free(found);
    return result;
}

bool storeSecret(const std::string& key, const std::string& label, const std::string& value)
{
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                                                       nullptr, &error, "setting", key.c_str(), nullptr);
    if (!stored || error) {
        logFailure("storing", key, error);
        return false;
    }
    return true;
}

bool clearStoredSecret(const std::string& key)
{
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "setting", key.c_str(), nullptr);
    if (error) {
        logFailure("clearing", key, error);
        return false;
    }
    return true;
}

bool secretStoreAnswers()
{
    // A lookup of an item no one keeps: a running store answers "none".
    return lookupStoredSecret("store-probe").answer != SecretAnswer::Unavailable;
}

void lookupStoredSecretLater(const std::string& key, const QObject* receiver,
                             std::function<void(const SecretLookup&)> answer)
{
    askLater<SecretLookup>([key] { return lookupStoredSecret(key); }, receiver, std::move(answer));
}

void storeSecretLater(const std::string& key, const std::string& label, const std::string& value,
                      const QObject* receiver, std::function<void(bool)> answer)
{
    askLater<bool>([key, label, value] { return storeSecret(key, label, value); }, receiver, std::move(answer));
}

void clearStoredSecretLater(const std::string& key)
{
    askLater<bool>([key] { return clearStoredSecret(key); }, nullptr, {});
}

void secretStoreAnswersLater(const QObject* receiver, std::function<void(bool)> answer)
{
    askLater<bool>([] { return secretStoreAnswers(); }, receiver, std::move(answer));
}

void finishSecretWork() { work().stop(); }

} // namespace appsecrets
