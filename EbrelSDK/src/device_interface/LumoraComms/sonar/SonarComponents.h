#pragma once
// Components a sonar object owns: the geometry and its upload worker, the
// gain objects and their uploads, and the serial links (whose protocol is
// added with the serial-link support).

#include "device/CountingEvent.h"
#include "gain/GainCoefficients.h"
#include "geometry/OTFMutex.h"
#include "ping/LmrSectorPingBuffer.h"
#include "sonar/ILmrDevice.h"
#include "transfer/GainRescaleUpload.h"
#include "transfer/GainTableTransferSlot.h"
#include "transfer/LmrBeamTableUpload.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace lmr {

// One tunnelled serial link of the sonar.
class LumoraSerialLink {
public:
    void acknowledge(uint8_t sequence) { m_lastAcknowledged = sequence; ++m_acknowledgments; }
    uint8_t lastAcknowledged() const { return m_lastAcknowledged; }
    uint32_t acknowledgments() const { return m_acknowledgments; }
    void reset() { ++m_resets; }
    uint32_t resets() const { return m_resets; }
    void closeConnection() {}

private:
    std::atomic<uint8_t> m_lastAcknowledged{0};
    std::atomic<uint32_t> m_acknowledgments{0};
    std::atomic<uint32_t> m_resets{0};
};

// The local serial line of a sonar reached over a COM port.
class FtdiDevInterface {
public:
    using MessageCallback = std::function<void(int32_t port, const uint8_t* message, uint32_t length)>;

    void setMessageCallback(MessageCallback callback);
    void assignPort(const std::string& name, uint16_t portNumber);
    int32_t comPortNumber() const { return m_portNumber; }
    std::string portName() const;
    void close();
    bool isOpen() const { return m_open; }

private:
    mutable std::mutex m_mutex;
    MessageCallback m_callback;
    std::string m_portName;
    std::atomic<int32_t> m_portNumber{0};
    std::atomic<bool> m_open{false};
};

} // namespace lmr
