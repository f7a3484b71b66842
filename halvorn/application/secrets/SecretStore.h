#pragma once
// The desktop's secret store (the Secret Service over D-Bus, through
// libsecret): one password per settings key, in the default collection,
// under the program's own schema. Calls wait for the service's answer; a
// store that is not running answers at once with `Unavailable`.

#include <string>

namespace appsecrets {

enum class SecretAnswer { Found, Missing, Unavailable };

struct SecretLookup {
    SecretAnswer answer = SecretAnswer::Unavailable;
    std::string value;
};

// The password kept for the settings key `key`.
SecretLookup lookupStoredSecret(const std::string& key);

// Keeps `value` for `key`, replacing an older one; `label` is what the
// desktop's password manager shows. False when no store took it.
bool storeSecret(const std::string& key, const std::string& label, const std::string& value);

// Removes the password kept for `key`; false when the store could not be asked.
bool clearStoredSecret(const std::string& key);

// Whether a secret service is on the session bus and answers.
bool secretStoreAnswers();

} // namespace appsecrets
