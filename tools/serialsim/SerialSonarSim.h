#pragma once
// A serial-link sonar on the master side of a pseudo-terminal: it frames
// what it sends, parses what the host sends, hands the host the turn on
// request and answers the host's baud negotiation (agreement, then the
// echoed pattern) by a script.

#include "serial/SerialFrame.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace serialsim {

using Bytes = std::vector<uint8_t>;

// Silent: no answer at all; AgreeOnly: the agreement but never the echo.
enum class EchoAnswer { Echo, CorruptEcho, OtherRate, Silent, AgreeOnly };

class SerialSonarSim final : private rdx::IDecode {
public:
    // masterFd stays owned by the caller and open for the simulator's life.
    explicit SerialSonarSim(int masterFd);
    ~SerialSonarSim() override;
    SerialSonarSim(const SerialSonarSim&) = delete;
    SerialSonarSim& operator=(const SerialSonarSim&) = delete;

    void sendFrame(const Bytes& payload);
    // An H.264 image fragment (type 0xDC) framed with a CRC field of 0, as a
    // sonar that leaves its image fragments unchecked sends it.
    void sendImageFragment(const Bytes& payload);
    void sendRaw(const Bytes& bytes);
    // A status message ('@', 110 bytes) of a model and id with a link word
    // and the line rate the sonar runs at (bytes 106-109).
    void sendStatus(uint8_t model, uint16_t id, uint16_t linkWord = 0, uint32_t lineBaud = 0);
    void giveTurn();
    // How the sonar answers each proposed rate; none = no answer at all.
    void setNegotiationScript(std::function<EchoAnswer(uint32_t proposedRate)> script);
    // On a half-duplex line the sonar hands the turn back after agreeing, so
    // that the host can switch; a full-duplex host switches at once.
    void setHalfDuplex(bool halfDuplex);

    // The messages received with a matching CRC, in order.
    std::vector<Bytes> received() const;
    // Waits until at least count messages arrived.
    bool waitForMessages(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

    // Test messages answered so far.
    size_t testsAnswered() const;

    static Bytes statusMessage(uint8_t model, uint16_t id, uint16_t linkWord, uint32_t lineBaud = 0);

private:
    int32_t decode(const uint8_t* payload, uint32_t length, uint16_t crc, bool terminatorOk) override;
    // testIndex: where the test message stands among the received ones.
    void answerTest(const Bytes& test, size_t testIndex);
    void readLoop();
    // Answers are written by a thread of their own, so the reader keeps
    // draining the line while a long answer waits for room.
    void answerLoop();
    void write(const uint8_t* bytes, size_t count);

    int m_master;
    int m_stop[2] = {-1, -1};
    rdx::SerialFrameParser m_parser{*this};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::vector<Bytes> m_received;
    std::function<EchoAnswer(uint32_t)> m_script;
    size_t m_answered = 0;
    bool m_halfDuplex = true;   // under m_mutex
    std::mutex m_writeMutex;
    std::deque<std::pair<Bytes, size_t>> m_tests;   // under m_mutex
    bool m_stopping = false;     // under m_mutex
    std::condition_variable m_testArrived;
    std::thread m_answerer;
    std::thread m_reader;
};

} // namespace serialsim
