#pragma once
// What the secret tests read back by other means than the code under test:
// the settings file's bytes, and the secret service's item through the
// secret-tool program.

#include <QString>

#include <sys/types.h>

namespace secretstest {

// The whole text of the default settings store's file, synced first.
QString settingsFileText();

// The password the running secret service keeps for the setting `key`, as
// secret-tool prints it (once the calls asked before have been answered);
// empty when it keeps none.
QString serviceSecret(const QString& key);

// The password of the setting `key` as readSecretSettingLater answers it, once it has.
QString readOnceAnswered(const QString& key, const QString& description);

// Whether this thread's event loop turns `times` rounds of a timer while
// nothing else is done here.
bool eventLoopTurns(int times);

// The process that owns the secret service's name on the session bus: the
// test runner's own daemon.
pid_t secretServiceProcess();

// Stops the secret service's process (SIGSTOP) while it lives: it answers
// nothing until resume() or the end, when it goes on (SIGCONT).
class StoppedSecretService {
public:
    explicit StoppedSecretService(pid_t service);
    ~StoppedSecretService();
    StoppedSecretService(const StoppedSecretService&) = delete;
    StoppedSecretService& operator=(const StoppedSecretService&) = delete;
    void resume();

private:
    pid_t m_service;
    bool m_stopped = false;
};

// Puts a clear value into the default settings store, as an older version did.
void writeClearSetting(const QString& key, const QString& value);

} // namespace secretstest
