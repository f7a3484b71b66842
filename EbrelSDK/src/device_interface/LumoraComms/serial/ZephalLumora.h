#pragma once
// The serial sonar of model 39. Like the model-31 kind it holds outgoing
// messages on a half-duplex line until the sonar hands over the turn and can
// raise the line's rate by negotiation; in addition it lets the sonar lead:
// the line follows the mode and rate the sonar announces in its negotiation
// replies, and requested line settings wait in a queue until the sonar's
// status has confirmed the line in use.
//
// The line in use (mode and rate) is SerialSonar's fullDuplex and baudRate;
// the line configuration is what is asked of the sonar next.
//
// Threads: as ThreadedSerialSonar's; the line changes, the reopening, the
// negotiator and its time checks also run on the object's own I/O thread.
// Locks, outermost first: the parser's lock (held while a frame is decoded),
// SerialSonar's `lock` (the line, the held messages, the last ping
// configuration), the queue lock of the port configurations (leaf).

#include "serial/ComPortConfig.h"
#include "serial/IFtdi.h"
#include "serial/NegotiateComm.h"
#include "serial/SerialKindMessages.h"
#include "serial/ThreadedSerialSonar.h"

#include <atomic>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace rdx {

class ZephalLumora : public ThreadedSerialSonar, public IFtdi {
public:

    static constexpr uint8_t Model = 39;
    static constexpr uint8_t PingConfigType = '!';
    static constexpr uint32_t PingConfigLength = 68;
    static constexpr uint16_t NegotiatingBit = 0x1000;
    // Bits of a pending line change.
    enum LineChange : int32_t { GoFullDuplex = 1, GoHalfDuplex = 2, BaudChanged = 4 };

    explicit ZephalLumora(MessageCallback callback, std::shared_ptr<IUsbAdapterLibrary> adapters = {},
                          Clock clock = {});
    ~ZephalLumora() override;

    int32_t decode(const uint8_t* payload, uint32_t length, uint16_t crc, bool terminatorOk) override;
    bool openByEntry(const DeviceEntry& entry, int32_t portNumber, bool fullDuplex) override;
    void sendMessage(const uint8_t* message, uint32_t length) override;
    bool open(bool negotiate, bool fullDuplex, uint32_t baud, const DeviceEntry& entry, int32_t portNumber) override;
    void restartNegotiation() override;
    void checkTimeouts() override;

    int32_t setBaudRate(uint32_t baud) override;
    int32_t send(const uint8_t* message, uint32_t length) override;
    void emitStayAlive() override;
    void onNegotiationDone() override;

    bool openByNumber(int32_t portNumber);
    bool setLineMode(bool fullDuplex);
    // On the I/O thread.
    void applyLineSettings(uint32_t baud);
    void applyQueuedPortConfig();
    void enqueuePortConfig(const ComPortConfig& record);

    // The 22-byte serial configuration that asks the sonar for the
    // configured line.
    std::vector<uint8_t> lineConfig() const;
    // The line in use as a negotiation test message: bit 15 of bytes 8-9 set
    // for half duplex, bytes 10-13 the rate.
    std::vector<uint8_t> lineState() const;
    int32_t lineChange() const { return m_lineChange; }
    bool lineConfirmed() const { return m_lineConfirmed; }
    std::vector<ComPortConfig> queuedPortConfigs() const;
    const NegotiateComm& negotiator() const { return *m_negotiator; }
    bool negotiating() const;

private:
    int64_t msSince(int64_t time) const { return (now() - time) / 1000000; }
    // With `lock` held.
    void sendFramedLocked(const uint8_t* message, uint32_t length);
    void onStatus(const uint8_t* payload, uint32_t length);
    void onNegotiationReply(const uint8_t* payload, uint32_t length);
    void resendPingConfig();

    std::unique_ptr<NegotiateZephalComm> m_negotiator;   // I/O thread only
    std::atomic<bool> m_lineConfirmed{false};
    std::atomic<int64_t> m_lastPoll{0};
    std::atomic<int32_t> m_lineChange{0};
    std::atomic<bool> m_configHalfDuplex{true};
    std::atomic<uint32_t> m_configBaud{InitialBaud};
    std::atomic<uint16_t> m_configDeviceId{0};
    std::vector<uint8_t> m_lastPingConfig;   // under `lock`
    std::atomic<bool> m_pingConfigOwed{false};
    mutable lmr::OrderedMutex m_configsMutex{lmr::LockLevel::Leaf};
    std::deque<ComPortConfig> m_portConfigs;
};

} // namespace rdx
