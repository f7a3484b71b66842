#pragma once
// Live data of the device API on the direct path, and the port the scan
// opened. The host's onOrientationData calls from the device API never
// overlap: they are made under the handler's own delivery lock, which
// nothing else takes.

#include "Magrelay/IMfmXsens.h"
#include "MagrelayKit/DeviceControl.h"

#include <mutex>

namespace magrelay {

class CallbackHandlerMT : public kit::DeviceCallback {
public:
    explicit CallbackHandlerMT(IMfmXsens* host) : m_host(host) {}

    void setPortInfo(const kit::PortInfo& port);
    kit::PortInfo portInfo() const;

    void onLiveData(const kit::DeviceId& device, const kit::DataPacket& packet) override;

private:
    IMfmXsens* const m_host;
    std::recursive_mutex m_delivery;
    mutable std::mutex m_portMutex;
    kit::PortInfo m_port;
};

} // namespace magrelay
