/*
 * Wraps an Asio context whose work guard keeps run() from returning while there is nothing to do.
 */
#include "rdx/IoService.h"

namespace rdx {

IoService::IoService()
    : m_strand(m_context)
    , m_work(std::make_shared<WorkGuard>(m_context.get_executor()))
{
}

IoService::~IoService()
{
    stop();
}

void IoService::run()
{
    m_context.run();
}

void IoService::dropWorkGuard()
{
    std::lock_guard<std::mutex> lock(m_guardMutex);
    if (m_work) {
        m_work->reset();
        m_work.reset();
    }
}

void IoService::stop()
{
    if (m_context.stopped())
        return;
    dropWorkGuard();
    m_context.stop();
}

// Clears the stopped state but leaves no guard, so a following run() returns once the queued work
// is done; resume() puts the guard back.
void IoService::restart()
{
    dropWorkGuard();
    m_context.restart();
}

void IoService::resume()
{
    std::lock_guard<std::mutex> lock(m_guardMutex);
    if (m_context.stopped())
        m_context.restart();
    if (!m_work)
        m_work = std::make_shared<WorkGuard>(m_context.get_executor());
}

} // namespace rdx
