#include "application/secrets/SecretStore.h"

#include <logger/Log.h>

#include <libsecret/secret.h>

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

} // namespace appsecrets
