#include "registry/HalIoService.h"

#include "stream/IAsynComm.h"
#include "udp/SonarSocketInterface.h"

namespace rdx {

HalIoService::HalIoService()
    : m_service(std::make_shared<IoService>())
{
}

HalIoService::~HalIoService()
{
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
    if (m_started)
        return;
    m_started = true;
    if (m_ioThread.joinable() && !isIoThread())
        m_ioThread.join();   // the thread of an earlier start has ended with its stop
    else if (m_ioThread.joinable())
        m_ioThread.detach();
    // A stopped service would make the new thread return at once.
    m_service->resume();
    m_ioThread = std::thread([service = m_service] { service->run(); });
}

void HalIoService::stop()
{
    if (!m_started)
        return;
    m_started = false;
    // Not joined here: the caller may hold a lock that the handler under way
    // waits for. The next start or the destructor joins the ended thread.
    m_service->stop();
}

} // namespace rdx
