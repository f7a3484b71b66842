#pragma once
// Runs the answers of a fake sonar on a thread of its own, as the receive
// path would. An answer can be waited for, so that a test decides whether it
// lands before the sender starts to wait or while it waits.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace lmr::test {

class AnsweringThread {
public:
    AnsweringThread() : m_thread([this] { loop(); }) {}
    ~AnsweringThread()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_condition.notify_all();
        m_thread.join();
    }
    AnsweringThread(const AnsweringThread&) = delete;
    AnsweringThread& operator=(const AnsweringThread&) = delete;

    std::future<void> post(std::function<void()> answer)
    {
        std::packaged_task<void()> task(std::move(answer));
        std::future<void> done = task.get_future();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(std::move(task));
        }
        m_condition.notify_all();
        return done;
    }

private:
    void loop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_condition.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            std::packaged_task<void()> task = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::deque<std::packaged_task<void()>> m_queue;
    bool m_stop = false;
    std::thread m_thread;   // last: started after the members it uses
};

} // namespace lmr::test
