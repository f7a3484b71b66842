#pragma once
// One sonar's registration thread and the worker on it: started, then given
// high priority. On destruction the thread is asked to quit and waited for a
// bounded time; a registration still running after that is abandoned (it can
// no longer write into the sonar's buffers) and the thread and worker delete
// themselves when it ends, so a hung library cannot hang the program's exit.

#include <QObject>

class QThread;

namespace opengl {

class RegistrationWorker;

class RegistrationThread {
public:
    static constexpr unsigned long kJoinTimeoutMs = 5000;

    explicit RegistrationThread(RegistrationWorker* worker, unsigned long joinTimeoutMs = kJoinTimeoutMs);
    ~RegistrationThread();
    RegistrationThread(const RegistrationThread&) = delete;
    RegistrationThread& operator=(const RegistrationThread&) = delete;

    RegistrationWorker* worker() const { return m_worker; }
    QThread* thread() const { return m_thread; }

private:
    RegistrationWorker* m_worker;
    QThread* m_thread;
    unsigned long m_joinTimeoutMs;
};

} // namespace opengl
