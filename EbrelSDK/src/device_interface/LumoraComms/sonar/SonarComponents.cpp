#include "sonar/SonarComponents.h"

namespace lmr {

void FtdiDevInterface::setMessageCallback(MessageCallback callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callback = std::move(callback);
}

void FtdiDevInterface::assignPort(const std::string& name, uint16_t portNumber)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_portName = name;
    m_portNumber = portNumber;
}

std::string FtdiDevInterface::portName() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_portName;
}

void FtdiDevInterface::close()
{
    m_open = false;
}

} // namespace lmr
