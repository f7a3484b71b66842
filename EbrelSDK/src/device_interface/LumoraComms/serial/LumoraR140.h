#pragma once
// The serial sonar of model 31. On a half-duplex line the host speaks only
// after the sonar handed it the turn with an 'I' message: until then
// outgoing messages are held (one per type and length) and go together with
// a keep-alive and a stay-alive message when the turn comes. It can raise
// the line's rate by negotiation, during which only the negotiation's own
// messages go out.
//
// Threads: bytes arrive on LumoraHal's I/O thread and are parsed and decoded
// on the object's own I/O thread, which is also the only thread that uses
// the negotiator. Locks: SerialSonar's `lock` guards the line and the held
// messages.

#include "serial/IFtdi.h"
#include "serial/NegotiateComm.h"
#include "serial/SerialKindMessages.h"
#include "serial/SerialSonar.h"

#include <atomic>
#include <future>
#include <memory>
#include <vector>

namespace rdx {

class IosThread;

class LumoraR140 : public SerialSonar, public IFtdi {
public:
    using Clock = NegotiateComm::Clock;

    static constexpr uint8_t Model = 31;
    static constexpr uint8_t StayAliveType = serialkind::StayAliveType;
    static constexpr uint8_t KeepAliveType = serialkind::KeepAliveType;
    static constexpr uint8_t TurnType = serialkind::TurnType;
    static constexpr uint16_t NegotiatingBit = 0x1000;

    explicit LumoraR140(MessageCallback callback, std::shared_ptr<IUsbAdapterLibrary> adapters = {},
                        Clock clock = {});
    ~LumoraR140() override;

    int32_t decode(const uint8_t* payload, uint32_t length, uint16_t crc, bool terminatorOk) override;
    bool openByEntry(const DeviceEntry& entry, int32_t portNumber, bool fullDuplex) override;
    void sendMessage(const uint8_t* message, uint32_t length) override;
    bool open(bool negotiate, bool fullDuplex, uint32_t baud, const DeviceEntry& entry, int32_t portNumber) override;
    void restartNegotiation() override;
    void onBytes(uint32_t connectionId, const uint8_t* bytes, uint32_t count) override;
    void checkTimeouts() override;

    int32_t setBaudRate(uint32_t baud) override;
    int32_t send(const uint8_t* message, uint32_t length) override;
    void emitStayAlive() override;

    bool openByNumber(int32_t portNumber);
    bool switchLine(bool fullDuplex, uint32_t baud);

    const NegotiateComm& negotiator() const { return *m_negotiator; }
    bool negotiating() const;
    bool turnHeld() const { return m_turnToken; }
    size_t heldMessages() const;
    // Ready once every job posted to the I/O thread before the call has run.
    std::future<void> afterPendingJobs();

private:
    int64_t now() const { return m_clock(); }
    static int64_t wholeSeconds(int64_t ns) { return ns / 1000000000; }
    // Frames and writes a message; with `lock` held.
    void sendFramedLocked(const uint8_t* message, uint32_t length);
    void post(std::function<void()> job);
    void checkNegotiationTime();
    void deliverStamped(const uint8_t* payload, uint32_t length, bool negotiatingMark);

    Clock m_clock;
    std::unique_ptr<NegotiateR140Comm> m_negotiator;
    std::atomic<bool> m_pendingBaud{false};
    std::atomic<bool> m_turnToken{false};
    int64_t m_lastKeepAlive = 0;   // under `lock`
    std::atomic<int64_t> m_lastFrame{0};
    std::atomic<int64_t> m_lastReceive{0};
    std::atomic<int32_t> m_silenceLimit{10};
    HalfDuplexHold m_held;   // under `lock`
    // Last: stopped and joined before anything its jobs use goes.
    std::unique_ptr<IosThread> m_ioThread;
};

} // namespace rdx
