#pragma once
// The fake mapper's own thread: notifications run on it in the order posted.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace magrelay::fake {

class FakeMapperThread {
public:
    FakeMapperThread();
    // Pending notifications are dropped.
    ~FakeMapperThread();

    std::future<void> post(std::function<void()> task);
    // Runs the task on the thread and waits for it; inline when already on it.
    void postAndWait(std::function<void()> task);
    bool onThisThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::packaged_task<void()>> m_tasks;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace magrelay::fake
