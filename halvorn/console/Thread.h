#pragma once
// A named worker thread that runs `run` and signals its completion.

#include "console/WakeSignal.h"

#include <string>
#include <thread>

namespace console {

class Thread {
public:
    explicit Thread(std::string name) : m_name(std::move(name)) {}
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    virtual void run() = 0;

    // Starts a new worker; a previous, finished worker is joined first.
    void start();
    // Joins the worker; refuses (std::system_error) from the worker itself.
    void join();
    bool isWorkerThread() const { return std::this_thread::get_id() == m_thread.get_id(); }
    bool joinable() const { return m_thread.joinable(); }
    const std::string& name() const { return m_name; }
    WakeSignal& completion() { return m_completion; }

private:
    void threadFunction();

    std::string m_name;
    std::thread m_thread;
    WakeSignal m_completion;
};

} // namespace console
