#pragma once
// One thread of its own that runs tasks one after the other, in the order
// they were posted: work that must leave the GUI thread (the disk) but keep
// its order. A result goes back to its caller's thread through a
// QueuedHandOff.
//
// Posted from any thread. The destructor runs what is still waiting, then
// joins the thread, so work asked for before the owner went is done.
// One lock (m_mutex) guards the queue; no task runs under it.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace app {

class SerialWorker {
public:
    SerialWorker();
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void post(std::function<void()> task);

private:
    void run();

    std::mutex m_mutex;   // guards the two below
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::condition_variable m_wake;
    std::thread m_thread;
};

} // namespace app
