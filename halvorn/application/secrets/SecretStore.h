#pragma once
// The desktop's secret store (the Secret Service over D-Bus, through
// libsecret): one password per settings key, in the default collection,
// under the program's own schema.
//
// A D-Bus round trip can take long (up to the bus's timeout when the service
// hangs), so the store's calls run on a worker thread of its own, one after
// the other in the order asked: a lookup after a store sees what was stored.
// The "Later" calls are asked on the GUI thread and return at once; their
// answer comes back there as a queued call, unless `receiver` is gone by
// then. Asked on another thread (a worker may wait), they are answered on
// that thread before they return. The plain calls wait for the service's
// answer and are for worker threads. A store that is not running answers
// `Unavailable` / false.

#include <functional>
#include <string>

class QObject;

namespace appsecrets {

enum class SecretAnswer { Found, Missing, Unavailable };

struct SecretLookup {
    SecretAnswer answer = SecretAnswer::Unavailable;
    std::string value;
};

// The password kept for the settings key `key`.
SecretLookup lookupStoredSecret(const std::string& key);
void lookupStoredSecretLater(const std::string& key, const QObject* receiver,
                             std::function<void(const SecretLookup&)> answer);

// Keeps `value` for `key`, replacing an older one; `label` is what the
// desktop's password manager shows. False when no store took it.
bool storeSecret(const std::string& key, const std::string& label, const std::string& value);
void storeSecretLater(const std::string& key, const std::string& label, const std::string& value,
                      const QObject* receiver = nullptr, std::function<void(bool stored)> answer = {});

// Removes the password kept for `key`; false when the store could not be asked.
bool clearStoredSecret(const std::string& key);
void clearStoredSecretLater(const std::string& key);

// Whether a secret service is on the session bus and answers.
bool secretStoreAnswers();
void secretStoreAnswersLater(const QObject* receiver, std::function<void(bool answers)> answer);

// Runs every call asked so far and the answers that came back of them (only
// those: no other event of the thread is handled) and ends the worker; a
// later call starts a new one. GUI thread, never from a slot: the program
// calls it once its event loop has ended, a test to read the store back.
void finishSecretWork();

} // namespace appsecrets
