#include "sonar/Thread.h"

#include "logger/Log.h"

#include <chrono>
#include <exception>

namespace lmr {

Thread::Thread(std::string name, std::function<void()> body) : m_name(std::move(name)), m_body(std::move(body)) {}

Thread::~Thread()
{
    join();
}

void Thread::Start()
{
    std::unique_lock<OrderedMutex> lock(m_mutex);
    if (m_running)
        return;
    if (m_thread.joinable()) {
        std::thread finished = std::move(m_thread);
        lock.unlock();
        finished.join();
        lock.lock();
        if (m_running || m_thread.joinable())
            return;
    }
    m_running = true;
    try {
        m_thread = std::thread(&Thread::ThreadFunction, this);
    } catch (...) {
        m_running = false;
        throw;
    }
}

bool Thread::running() const
{
    std::lock_guard<OrderedMutex> lock(m_mutex);
    return m_running;
}

bool Thread::waitFinished(int milliseconds)
{
    std::unique_lock<OrderedMutex> lock(m_mutex);
    return m_finishedCondition.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !m_running; });
}

void Thread::join()
{
    std::thread worker;
    {
        std::lock_guard<OrderedMutex> lock(m_mutex);
        worker = std::move(m_thread);
    }
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id())
        worker.join();
    else if (worker.joinable())
        worker.detach();
}

void Thread::ThreadFunction()
{
    try {
        m_body();
    } catch (const std::exception& error) {
        SYS_LOG(error) << m_name << " worker ended by an exception: " << error.what();
    } catch (...) {
        SYS_LOG(error) << m_name << " worker ended by an unknown exception";
    }
    std::lock_guard<OrderedMutex> lock(m_mutex);
    m_running = false;
    m_finishedCondition.notify_all();
}

} // namespace lmr
