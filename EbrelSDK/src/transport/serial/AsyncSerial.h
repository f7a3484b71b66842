#pragma once
// One serial port on the HAL's I/O service: a continuous read loop feeding
// the receive callback and a write queue sent in chunks of at most 4096 bytes.
// A rate change takes its place in the write queue: the bytes written before
// it leave at the old rate (the driver's output drained on the port's strand),
// those written after it at the new one. A change that has to wait is waited
// for, so its caller learns whether the port took the rate; only a caller on
// the port's own I/O thread, for which the change cannot run before the call
// returns, gets true at once and a refusal through the error callback. A
// change still waiting for its bytes after their wire time twice over (and
// two seconds) is withdrawn and reported as not made.
// Lock order: write, then queue, then port.

#include "common/DeliveryGate.h"
#include "transport/LockOrder.h"
#include "rdx/IoService.h"
#include "stream/IAsynComm.h"
#include "transport/LumoraHal.h"

#include <boost/asio/serial_port.hpp>

#include <atomic>
#include <deque>
#include <future>
#include <memory>
#include <mutex>

namespace rdx {

class AsyncSerial : public IAsynComm, public std::enable_shared_from_this<AsyncSerial> {
public:
    static constexpr std::size_t ReadBufferBytes = 4096;
    static constexpr std::size_t WriteChunkBytes = 4096;

    AsyncSerial(std::shared_ptr<IoService> service, int32_t id, HalReceiveCallback onReceive,
                HalNotifyCallback onWritten, HalNotifyCallback onError);
    ~AsyncSerial() override;

    bool setBaudRate(uint32_t baud) override;
    bool setHardwareControl(uint32_t lineMask, uint8_t rtsMode) override;
    void open(const std::string& portName, uint32_t inputQueueSize, uint32_t outputQueueSize,
              uint32_t& error) override;
    bool isOpen() const override { return m_open; }
    void close() override;
    void write(const std::string& text) override;
    void write(const std::vector<uint8_t>& bytes) override;
    void write(const uint8_t* data, std::size_t count) override;
    void setPause(bool pause) override;
    int32_t getId() const override { return m_id; }

private:
    void startRead();
    void readStart();
    void handleRead(uint64_t generation, const boost::system::error_code& error, std::size_t bytes);
    void writer();
    void handleWrite(const boost::system::error_code& error, std::size_t bytes);
    void reportError(uint32_t code);
    void restartRead();   // aborts a pending read and starts a fresh one
    // Bytes the driver holds that have not left the line yet.
    std::size_t outputQueued();
    void drainOutput();
    bool applyBaudRate(uint32_t baud, bool fromStrand);

    // What became of a rate change that had to wait.
    struct RateOutcome {
        std::promise<bool> applied;
        std::atomic<bool> callerWaits{true};   // false: a refusal goes to the error callback
    };
    struct PendingRate {
        std::size_t bytesBefore;   // bytes of the write queue that go first
        uint32_t baud;
        std::shared_ptr<RateOutcome> outcome;
    };
    void changeRateOnStrand(const PendingRate& change);
    // The caller's wait for a queued change; `ahead`: the bytes queued before it.
    bool awaitRateChange(const std::shared_ptr<RateOutcome>& outcome, std::future<bool> applied, std::size_t ahead);
    // Every change still queued is not made (the port closed).
    void dropPendingRates();

    std::shared_ptr<IoService> m_service;
    boost::asio::io_context::strand& m_strand;
    boost::asio::serial_port m_port;
    std::atomic<int32_t> m_id;
    std::atomic<bool> m_open { false };
    std::atomic<bool> m_paused { false };

    HalReceiveCallback m_onReceive;
    HalNotifyCallback m_onWritten;
    HalNotifyCallback m_onError;
    // Every callback runs under a pass of the gate, with no lock held;
    // close() waits for one under way on another thread.
    DeliveryGate m_gate;

    std::vector<uint8_t> m_readBuffer;
    bool m_readPending = false;             // strand only
    uint64_t m_readGeneration = 0;          // strand only; a purge orphans the pending read

    std::vector<uint8_t> m_writeQueue;
    std::deque<PendingRate> m_rateChanges;   // under the queue lock
    bool m_rateChangeRunning = false;        // under the queue lock
    std::atomic<uint32_t> m_baud { 9600 };   // the rate last set, for the drain's bound
    uint32_t m_strandError = 0;              // strand only
    std::vector<uint8_t> m_writeBuffer;
    lmr::OrderedMutex m_queueMutex{lmr::LockLevel::SerialQueue};
    lmr::OrderedMutex m_writeMutex{lmr::LockLevel::SerialWrite};
    lmr::OrderedMutex m_openMutex{lmr::LockLevel::SerialOpen};
    lmr::OrderedMutex m_portMutex{lmr::LockLevel::SerialPort};                 // asio objects are not safe across threads
};

} // namespace rdx
