#pragma once
// What the sonar network needs of the transport library, as one interface
// so that tests can put a recording transport in its place.

#include "transport/LumoraHal.h"

#include <memory>

namespace lmr {

class ILmrTransport {
public:
    virtual ~ILmrTransport() = default;

    virtual uint32_t open() = 0;
    virtual uint32_t openSocket(uint32_t localPort, HalReceiveCallback onReceive, HalNotifyCallback onSent,
                                HalNotifyCallback onError, HalConnection* connection) = 0;
    virtual uint32_t start() = 0;
    virtual uint32_t stop() = 0;
    virtual uint32_t close() = 0;
    virtual uint32_t closeConnection(HalConnection* connection) = 0;
    virtual uint32_t send(HalConnection connection, uint32_t destination, uint32_t reserved, uint32_t port,
                          const uint8_t* data, uint32_t length, uint32_t localAddress) = 0;
    virtual void startMonitor(HalDeviceCallback onDevice) = 0;
    virtual void stopMonitor() = 0;
};

// The transport of LumoraHal.
std::shared_ptr<ILmrTransport> makeHalTransport();

} // namespace lmr
