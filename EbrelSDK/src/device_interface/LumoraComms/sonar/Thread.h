#pragma once
// A named worker thread that its owner starts and always joins.

#include "transport/LockOrder.h"

#include <functional>
#include <string>
#include <thread>

namespace lmr {

class Thread {
public:
    Thread(std::string name, std::function<void()> body);
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the body on a new thread unless it runs already; a finished
    // previous thread is joined first. Throws std::system_error when no
    // thread can be created.
    void Start();
    bool running() const;
    // True when the body ended within the time.
    bool waitFinished(int milliseconds);
    void join();
    const std::string& name() const { return m_name; }

private:
    void ThreadFunction();

    std::string m_name;
    std::function<void()> m_body;
    mutable OrderedMutex m_mutex{LockLevel::Signal};
    OrderedConditionVariable m_finishedCondition;
    bool m_running = false;
    std::thread m_thread;
};

} // namespace lmr
