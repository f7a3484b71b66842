/*
 * Forwards the network's transport calls to the HAL functions, keeping the handle that open()
 * obtains and the socket, start, stop and send calls pass on. Before open() and after close() that
 * handle is null. The device monitor works without it.
 */
#include "network/LmrTransport.h"

#include <atomic>

namespace lmr {

namespace {

class HalTransport final : public ILmrTransport {
public:
    uint32_t open() override
    {
        HalHandle hal = nullptr;
        const uint32_t result = HAL_Open(&hal);
        // A failed open leaves the stored handle as it was.
        if (result == hal::Ok)
            m_hal = hal;
        return result;
    }

    uint32_t openSocket(uint32_t localPort, HalReceiveCallback onReceive, HalNotifyCallback onSent,
                        HalNotifyCallback onError, HalConnection* connection) override
    {
        return HAL_OpenSocketConnection(m_hal, "", localPort, std::move(onReceive), std::move(onSent),
                                        std::move(onError), connection);
    }

    uint32_t start() override { return HAL_Start(m_hal); }
    uint32_t stop() override { return HAL_Stop(m_hal); }
    uint32_t close() override
    {
        // The exchange gives the handle to one caller only, so a second close() finds null and
        // returns Ok without closing twice.
        HalHandle hal = m_hal.exchange(nullptr);
        return hal ? HAL_Close(&hal) : hal::Ok;
    }
    uint32_t closeConnection(HalConnection* connection) override { return HAL_CloseConnection(m_hal, connection); }

    uint32_t send(HalConnection connection, uint32_t destination, uint32_t reserved, uint32_t port,
                  const uint8_t* data, uint32_t length, uint32_t localAddress) override
    {
        return HAL_NetworkSend(m_hal, connection, destination, reserved, port, data, length, localAddress);
    }

    void startMonitor(HalDeviceCallback onDevice) override { HAL_StartMonitorUsbDevice(std::move(onDevice)); }
    void stopMonitor() override { HAL_StopMonitorUsbDevice(); }

private:
    // Atomic because send() may read it on one thread while open() or close() replaces it on
    // another.
    std::atomic<HalHandle> m_hal{nullptr};
};

} // namespace

std::shared_ptr<ILmrTransport> makeHalTransport()
{
    return std::make_shared<HalTransport>();
}

} // namespace lmr
