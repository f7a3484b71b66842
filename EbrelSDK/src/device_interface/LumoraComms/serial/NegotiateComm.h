#pragma once
// Baud negotiation of serial-link sonars: the line starts at 115200 baud and
// is raised one rate of a table at a time. Each step proposes the rate in a
// 1038-byte test message, waits for the sonar's agreement (a 0xDF reply with
// that rate) and then for the pattern echoed at the new rate; the first step
// that fails ends the search one rate lower.
//
// No lock of its own: one thread decodes the sonar's frames and calls
// onMessage; restart runs on the thread that opens the line before frames
// flow. Times come from the clock given at construction.

#include "serial/IFtdi.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

namespace rdx {

class NegotiateComm {
public:
    using Clock = std::function<int64_t()>;   // steady time in nanoseconds

    static constexpr uint32_t TestMessageLength = 1038;
    static constexpr uint32_t PatternOffset = 14;
    static constexpr uint32_t PatternLength = 1024;
    static constexpr uint8_t TestType = 0xF0;
    static constexpr uint8_t ReplyType = 0xDF;
    enum State : int32_t { WaitStatus = 0, WaitTurn = 1, WaitAgreement = 2, WaitEcho = 3, Finished = 4 };

    NegotiateComm(IFtdi& link, bool fullDuplex, Clock clock);
    virtual ~NegotiateComm() = default;
    NegotiateComm(const NegotiateComm&) = delete;
    NegotiateComm& operator=(const NegotiateComm&) = delete;

    // A message from the sonar, or none (null or length 0) for a time check.
    // True when the negotiation has finished.
    virtual bool onMessage(const uint8_t* message, uint32_t length) = 0;
    virtual void restart(bool fullDuplex) = 0;

    int32_t state() const { return m_state; }
    int32_t rateIndex() const { return m_rateIndex; }
    bool searching() const { return m_searching; }
    bool finished() const { return m_state == Finished; }
    const std::array<uint8_t, TestMessageLength>& testMessage() const { return m_testMessage; }
    // The rate the line runs at now by the negotiator's account.
    virtual uint32_t currentRate() const = 0;

protected:
    int64_t now() const { return m_clock(); }
    int64_t wholeSecondsSince(int64_t time) const { return (now() - time) / 1000000000; }
    void setCandidate(int32_t index, uint32_t rate, uint16_t indexFlags);
    uint16_t candidateIndexField() const;
    uint32_t candidateRate() const;
    // A 0xDF reply carrying the test message's index (under mask) and pattern.
    bool echoMatches(const uint8_t* message, uint32_t length, uint16_t indexMask) const;
    static bool isReply(const uint8_t* message, uint32_t length);
    static uint32_t replyRate(const uint8_t* message);
    static uint16_t replyIndex(const uint8_t* message);

    IFtdi& m_link;
    Clock m_clock;
    // Atomic so that other threads may watch the negotiation's progress.
    std::atomic<int32_t> m_state{WaitStatus};
    std::atomic<int32_t> m_rateIndex{0};
    std::array<uint8_t, TestMessageLength> m_testMessage{};
    std::atomic<bool> m_searching{true};
    bool m_fullDuplex = true;
    int64_t m_lastReply = 0;
    int64_t m_stageStart = 0;
};

class NegotiateR140Comm final : public NegotiateComm {
public:
    static constexpr std::array<uint32_t, 9> Rates = {115200, 230400, 460800, 921600, 2000000,
                                                      3000000, 4000000, 6000000, 8000000};

    NegotiateR140Comm(IFtdi& link, bool fullDuplex, Clock clock = {});
    bool onMessage(const uint8_t* message, uint32_t length) override;
    void restart(bool fullDuplex) override;
    uint32_t currentRate() const override { return Rates[static_cast<size_t>(m_rateIndex.load())]; }

private:
    void probeNext();
    void lowerRate();
};

class NegotiateZephalComm final : public NegotiateComm {
public:
    static constexpr std::array<uint32_t, 7> Rates = {115200, 230400, 460800, 921600, 2000000, 3000000, 4000000};
    static constexpr uint16_t HalfDuplexBit = 0x8000;

    NegotiateZephalComm(IFtdi& link, bool fullDuplex, Clock clock = {});
    bool onMessage(const uint8_t* message, uint32_t length) override;
    void restart(bool fullDuplex) override;
    uint32_t currentRate() const override
    {
        const int32_t index = m_rateIndex;
        return Rates[static_cast<size_t>(index < 0 ? 0 : index)];
    }

private:
    int32_t limit() const { return m_fullDuplex ? 4 : 7; }
    void setState(int32_t state);
    void stepDown();
    void applyDuplexBit();
};

} // namespace rdx
