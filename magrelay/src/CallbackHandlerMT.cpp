#include "CallbackHandlerMT.h"

#include "OrientationRecord.h"

namespace magrelay {

void CallbackHandlerMT::setPortInfo(const kit::PortInfo& port)
{
    std::lock_guard<std::mutex> lock(m_portMutex);
    m_port = port;
}

kit::PortInfo CallbackHandlerMT::portInfo() const
{
    std::lock_guard<std::mutex> lock(m_portMutex);
    return m_port;
}

void CallbackHandlerMT::onLiveData(const kit::DeviceId& device, const kit::DataPacket& packet)
{
    if (!m_host || !packet.containsOrientation())
        return;
    std::lock_guard<std::recursive_mutex> lock(m_delivery);
    deliverOrientations(*m_host, device.number(), {packet});
}

} // namespace magrelay
