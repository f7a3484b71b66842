#pragma once
// One UDP connection of the HAL: a bound receiver paired with a transmitter
// that picks its local adapter per destination.

#include "common/DeliveryGate.h"
#include "transport/LumoraHal.h"
#include "udp/DataIoInterface.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace rdx {

class IoService;
class UdpAsyncReceiveSockImp;
class UdpAsyncTransmitSockImp;

// The set-up failure of a connection, carrying the HAL result code.
class SocketSetupError : public std::runtime_error {
public:
    explicit SocketSetupError(uint32_t code);
    uint32_t code() const { return m_code; }

private:
    uint32_t m_code;
};

class SonarSocketInterface : public DataIoInterface, public std::enable_shared_from_this<SonarSocketInterface> {
public:
    // Opens and binds the receiver; throws SocketSetupError on failure.
    static std::shared_ptr<SonarSocketInterface> create(std::shared_ptr<IoService> service,
                                                        const std::string& addressText, uint16_t port,
                                                        HalReceiveCallback onReceive, HalNotifyCallback onSent,
                                                        HalNotifyCallback onError);
    ~SonarSocketInterface() override;

    void start();
    uint32_t send(uint32_t destination, uint32_t reserved, uint32_t port, const uint8_t* data, uint32_t length,
                  uint32_t localAddress);
    void setPaused(bool paused) { m_paused = paused; }

    // Closes the sockets; waits for a callback running on another thread and
    // guarantees that no callback is made after it returns. A callback may
    // close its own connection: the rest of its batch is not delivered.
    void close();

    void onReceiveBatch(const ReceivedDatagram* datagrams, std::size_t count) override;
    void onSent(uint32_t length) override;
    void onError(uint32_t code) override;

private:
    SonarSocketInterface(HalReceiveCallback onReceive, HalNotifyCallback onSent, HalNotifyCallback onError);

    std::shared_ptr<UdpAsyncReceiveSockImp> m_receiver;
    std::shared_ptr<UdpAsyncTransmitSockImp> m_transmitter;
    HalReceiveCallback m_onReceive;
    HalNotifyCallback m_onSent;
    HalNotifyCallback m_onError;
    // Every callback runs under a pass of the gate, with no lock held.
    DeliveryGate m_gate;
    std::atomic<bool> m_paused { false };
};

} // namespace rdx
