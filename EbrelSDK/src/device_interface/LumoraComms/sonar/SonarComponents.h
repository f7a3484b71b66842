#pragma once
// Components a sonar object owns. Here they hold the state that the sonar's
// status handling, dispatch and worker drive: re-arm marks, acknowledgement
// slots, wake and stop. Their upload, ping and serial work is added with the
// geometry, gain, ping-path and serial-link support.

#include "device/CountingEvent.h"
#include "geometry/OTFMutex.h"
#include "ping/LmrSectorPingBuffer.h"
#include "sonar/ILmrDevice.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace lmr {

struct ByteAckSlot {
    uint8_t block = 0;
    bool flag = false;
};

struct WordAckSlot {
    uint16_t block = 0;
    bool flag = false;
};

class CBMGRescaleMutex : public LmrDevSend {
public:
    explicit CBMGRescaleMutex(ILmrDevice* owner) : LmrDevSend(owner) {}
    virtual ~CBMGRescaleMutex() = default;
    std::mutex& mutex() { return m_mutex; }
    void restartUpload() { ++m_uploadStarts; }
    uint32_t uploadStarts() const { return m_uploadStarts; }
    ByteAckSlot ack;   // guarded by mutex()

private:
    std::mutex m_mutex;
    std::atomic<uint32_t> m_uploadStarts{0};
};

class LmrBeamTableUpload {
public:
    void setChanged() { m_changed = true; }
    bool changed() const { return m_changed; }
    void abort() { m_abort = true; m_event.signal(); }
    void OnAcknowledge(uint8_t block) { m_lastAck = block; m_event.signal(); }
    uint8_t lastAcknowledged() const { return m_lastAck; }

private:
    std::atomic<bool> m_changed{false};
    std::atomic<bool> m_abort{false};
    std::atomic<uint8_t> m_lastAck{0};
    CountingEvent m_event;
};

class GainCoefficients {
public:
    void requestTransfer() { ++m_transferRequests; }
    uint32_t transferRequests() const { return m_transferRequests; }

private:
    std::atomic<uint32_t> m_transferRequests{0};
};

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
