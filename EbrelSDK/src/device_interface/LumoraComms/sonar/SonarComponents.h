#pragma once
// Components a sonar object owns: the geometry and its upload worker, the
// gain objects and their uploads, and the serial links (whose protocol is
// added with the serial-link support).

#include "device/CountingEvent.h"
#include "gain/GainCoefficients.h"
#include "geometry/OTFMutex.h"
#include "ping/LmrSectorPingBuffer.h"
#include "serial/FtdiDevInterface.h"
#include "serial/LumoraSerial.h"
#include "sonar/ILmrDevice.h"
#include "transfer/GainRescaleUpload.h"
#include "transfer/GainTableTransferSlot.h"
#include "transfer/LmrBeamTableUpload.h"

#include "transport/LockOrder.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace lmr {

// One tunnelled serial link of the sonar.
using LumoraSerialLink = rdx::LumoraSerial;

// The local serial line of a sonar reached over a COM port: the port the
// network assigned to the sonar, and the serial-line device (opened when the
// main port is configured).
class FtdiDevInterface {
public:
    using MessageCallback = std::function<void(int32_t port, const uint8_t* message, uint32_t length)>;

    FtdiDevInterface();
    ~FtdiDevInterface();
    void setMessageCallback(MessageCallback callback);
    // Where the line's times come from; before the line is first opened.
    void setClock(std::function<int64_t()> clock);
    void assignPort(const std::string& name, uint16_t portNumber);
    int32_t comPortNumber() const { return m_portNumber; }
    std::string portName() const;
    bool open(bool negotiate, bool fullDuplex, uint32_t baud, const std::string& name, int32_t portNumber);
    // Closes with no lock of this object held: the close waits for a
    // delivery of the line under way, which may reach the host.
    void close();
    bool isOpen() const { return m_open; }
    void send(const uint8_t* message, uint32_t length);
    void reset();
    // The line's time-outs (a silent sonar); skipped while the line is busy.
    void checkTimeouts();
    uint32_t resets() const { return m_resets; }

private:
    mutable OrderedMutex m_mutex{LockLevel::SerialLine};
    MessageCallback m_callback;
    std::function<int64_t()> m_clock;
    std::string m_portName;
    std::atomic<int32_t> m_portNumber{0};
    std::atomic<bool> m_open{false};
    std::atomic<uint32_t> m_resets{0};
    // Shared so that a close runs on a copy taken under the lock, after it.
    std::shared_ptr<rdx::FtdiDevInterface> m_line;
};

} // namespace lmr
