#pragma once
// Components a sonar object owns. Here they hold the state that the sonar's
// status handling, dispatch and worker drive: re-arm marks, acknowledgement
// slots, wake and stop. Their upload, ping and serial work is added with the
// geometry, gain, ping-path and serial-link support.

#include "device/CountingEvent.h"
#include "gain/GainCoefficients.h"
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

struct ByteAckSlot {
    uint8_t block = 0;
    bool flag = false;
};

struct WordAckSlot {
    uint16_t block = 0;
    bool flag = false;
};

// Control block of the sonar worker and the beam-table store.
class COTFMutex : public LmrDevSend {
public:
    explicit COTFMutex(ILmrDevice* owner) : LmrDevSend(owner) {}
    virtual ~COTFMutex() = default;

    std::mutex& mutex() { return m_mutex; }
    void wake() { m_wake.signal(); }
    void stop();
    // Called before a new worker starts, so that a stop given after that is kept.
    void clearStop() { m_stopRequest = false; }
    bool stopRequested() const { return m_stopRequest; }
    bool workerRunning() const { return m_workerRunning; }
    // Runs until stop(): each wake starts one pass of the geometry and upload cycle.
    void runWorkerCycle();
    uint32_t workerPasses() const { return m_workerPasses; }
    // Load toggles of the latest ping head, for the upload cycle.
    void onStatusToggles(bool tableLoad, bool modifierLoad, uint8_t row)
    {
        m_tableToggle = tableLoad;
        m_modifierToggle = modifierLoad;
        m_toggleRow = row;
    }
    bool tableLoadToggle() const { return m_tableToggle; }
    bool modifierLoadToggle() const { return m_modifierToggle; }

    // Re-arm marks, read by the upload cycle.
    void markRowsChanged(uint8_t rowMask) { m_changedRows |= rowMask; }
    uint8_t changedRows() const { return m_changedRows; }
    int16_t currentSpacingMode() const { return m_spacingMode; }
    void setCurrentSpacingMode(int16_t mode) { m_spacingMode = mode; }
    void markCurrentSetChanged() { m_currentSetChanged = true; }
    bool currentSetChanged() const { return m_currentSetChanged; }
    void markPendingRangeGainChanged() { m_pendingRangeGainChanged = true; }
    bool pendingRangeGainChanged() const { return m_pendingRangeGainChanged; }

    // Guarded by mutex().
    WordAckSlot modifierAck;
    ByteAckSlot rangeTableAckA;
    ByteAckSlot rangeTableAckB;

private:
    std::mutex m_mutex;
    CountingEvent m_wake;
    std::atomic<bool> m_stopRequest{false};
    std::atomic<bool> m_workerRunning{false};
    std::atomic<uint32_t> m_workerPasses{0};
    std::atomic<uint8_t> m_changedRows{0};
    std::atomic<int16_t> m_spacingMode{-1};
    std::atomic<bool> m_currentSetChanged{false};
    std::atomic<bool> m_pendingRangeGainChanged{false};
    std::atomic<bool> m_tableToggle{false};
    std::atomic<bool> m_modifierToggle{false};
    std::atomic<uint8_t> m_toggleRow{0};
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
