#include "registry/HalIoService.h"

#include "common/ShortTimeSlice.h"
#include "stream/IAsynComm.h"
#include "udp/SonarSocketInterface.h"

#include <pthread.h>

namespace rdx {

HalIoService::HalIoService()
    : m_service(std::make_shared<IoService>())
{
}

HalIoService::~HalIoService()
{
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_threadMutex);
        m_started = false;
    }
    m_service->stop();
    if (m_ioThread.joinable()) {
        if (isIoThread())
            m_ioThread.detach();
        else
            m_ioThread.join();
    }
    for (auto& socket : m_sockets)
        socket->close();
    for (auto& stream : m_streams)
        stream->close();
    m_sockets.clear();
    m_streams.clear();
    // Let the aborted and queued handlers run once on this thread: they hold
    // the last owners of the connection objects.
    m_service->restart();
    m_service->getIoContext().poll();
}

void HalIoService::start()
{
    std::lock_guard<lmr::OrderedMutex> lock(m_threadMutex);
    if (m_started)
        return;
    m_started = true;
    // A stopped service would make a thread return at once.
    m_service->resume();
    if (m_threadRunning)
        return;   // the thread of the earlier start has not left its loop: it goes on serving
    if (m_ioThread.joinable()) {
        if (isIoThread())
            m_ioThread.detach();
        else
            m_ioThread.join();   // it has left its loop and is ending
    }
    m_threadRunning = true;
    m_ioThread = std::thread([this] { ioThreadLoop(); });
    // Named before start() returns, so whoever looks finds it by name.
    pthread_setname_np(m_ioThread.native_handle(), IoThreadName);
}

void HalIoService::ioThreadLoop()
{
    // Its handlers are short and every datagram waits for it to be scheduled.
    requestShortTimeSlice();
    for (;;) {
        m_service->run();
        std::lock_guard<lmr::OrderedMutex> lock(m_threadMutex);
        if (!m_started) {
            m_threadRunning = false;
            return;
        }
        // Started again while this run was stopping.
        m_service->resume();
    }
}

void HalIoService::stop()
{
    std::lock_guard<lmr::OrderedMutex> lock(m_threadMutex);
    if (!m_started)
        return;
    m_started = false;
    // Not joined here: the caller may hold a lock that the handler under way
    // waits for. The next start or the destructor joins the ended thread.
    m_service->stop();
}

} // namespace rdx
