#include "rdx/IosThread.h"

namespace rdx {

IosThread::IosThread()
    : m_service(std::make_shared<IoService>())
{
    // std::thread raises std::system_error when no thread can be created;
    // the service is then released by the member destructors.
    m_thread = std::thread([service = m_service] { service->run(); });
}

IosThread::~IosThread()
{
    m_service->stop();
    if (!m_thread.joinable())
        return;
    // Destroyed from a function that runs on its own worker: the loop ends
    // after that function returns, so the thread is left to finish alone.
    if (isWorkerThread())
        m_thread.detach();
    else
        m_thread.join();
}

} // namespace rdx
