#pragma once
// The serial sonar of model 31. On a half-duplex line the host speaks only
// after the sonar handed it the turn with an 'I' message: until then
// outgoing messages are held (one per type and length) and go together with
// a keep-alive and a stay-alive message when the turn comes. It can raise
// the line's rate by negotiation, during which only the negotiation's own
// messages go out.
//
// Threads and locks as ThreadedSerialSonar's; its I/O thread is also the
// only thread that uses the negotiator.

#include "serial/IFtdi.h"
#include "serial/NegotiateComm.h"
#include "serial/SerialKindMessages.h"
#include "serial/ThreadedSerialSonar.h"

#include <atomic>
#include <future>
#include <memory>
#include <vector>

namespace rdx {

class LumoraR140 : public ThreadedSerialSonar, public IFtdi {
public:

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
    void checkTimeouts() override;

    int32_t setBaudRate(uint32_t baud) override;
    int32_t send(const uint8_t* message, uint32_t length) override;
    void emitStayAlive() override;

    bool openByNumber(int32_t portNumber);
    bool switchLine(bool fullDuplex, uint32_t baud);

    const NegotiateComm& negotiator() const { return *m_negotiator; }
    bool negotiating() const;

private:
    // Frames and writes a message; with `lock` held.
    void sendFramedLocked(const uint8_t* message, uint32_t length);
    void afterParse() override { checkNegotiationTime(); }
    void checkNegotiationTime();
    void deliverStamped(const uint8_t* payload, uint32_t length, bool negotiatingMark);

    std::unique_ptr<NegotiateR140Comm> m_negotiator;
    std::atomic<bool> m_pendingBaud{false};
};

} // namespace rdx
