/*
 * Runs the derived class's `run` on its own std::thread and wakes the completion signal once that
 * has returned or thrown a standard exception, so the end can be awaited without joining.
 */
#include "console/Thread.h"

#include "logger/Log.h"

#include <system_error>

namespace console {

Thread::~Thread()
{
    // The owner joins in its own destructor, while `run` can still reach it.
    if (m_thread.joinable())
        m_thread.detach();
}

void Thread::start()
{
    if (m_thread.joinable())
        join();
    // Cleared before the new thread exists, so a wake left by the previous worker cannot pass for
    // this one's end.
    m_completion.reset();
    m_thread = std::thread([this] { threadFunction(); });
}

void Thread::join()
{
    if (!m_thread.joinable())
        return;
    if (isWorkerThread())
        throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur),
                                "boost thread: trying joining itself");
    m_thread.join();
}

void Thread::threadFunction()
{
    try {
        run();
    } catch (const std::system_error& error) {
        SYS_LOG(error) << std::this_thread::get_id() << " boost thread_resource_error";
        SYS_LOG(error) << m_name << " worker ended: " << error.what();
    } catch (const std::exception& error) {
        SYS_LOG(error) << m_name << " worker ended: " << error.what();
    }
    m_completion.wake();
}

} // namespace console
