#pragma once
// The server-side node of a remote sonar display. Registered under the
// local sonar's id, it keeps that sonar's scan records and sends the display
// resampled scan lines as the display asks for them, paced by an output
// timer on the exchange's loop.

#include "ChunkAssembler.h"
#include "ClientSocketNodes.h"
#include "GhostScanLines.h"

#include "parsers/SonarProcessor.h"

#include <array>

namespace navnet {

class SonarGhostClientSocket : public ServerGhostClient {
public:
    static constexpr uint8_t StatusReset = 64;
    static constexpr uint8_t StatusSetupSent = 192;

    SonarGhostClientSocket(ExchangeServerSocket& server, std::shared_ptr<StreamConnection> connection,
                           NetExchange& exchange, const FixedControl& request);
    ~SonarGhostClientSocket() override;

    // Messages of the local sonar; nothing goes on to the display from here.
    void write(const zephalnav::ConMsg& msg) override;
    void doTimer() override;
    void setActive(bool value) override;

    uint8_t pendingRequests() const { return m_pending; }
    uint8_t status() const { return m_status[22]; }
    size_t outputTimerStarts() const { return m_timerStarts; }
    bool outputTimerRunning() const;
    const GhostScanLines& scanLines() const { return m_lines; }

protected:
    void receive(const zephalnav::ConMsg& msg) override;

private:
    void outputTick();
    void sendToDisplay(const uint8_t* msg, size_t size);

    // The loop outlives the exchange; the node may be freed after the exchange.
    EventLoop& m_loop;
    ChunkAssembler m_assembler;
    zephalnav::SonarProcessor m_sonar;
    GhostScanLines m_lines;
    std::array<uint8_t, 26> m_info{};
    std::array<uint8_t, 265> m_setup{};
    bool m_setupKnown = false;
    std::array<uint32_t, 4> m_unused{};
    uint8_t m_pending = 0;
    bool m_sentSinceTick = false;
    EventLoop::TimerId m_outputTimer = 0;
    size_t m_timerStarts = 0;
    std::array<uint8_t, 23> m_status{};
    std::vector<uint8_t> m_scratch;
};

class SidescanGhostClientSocket : public SonarGhostClientSocket {
public:
    using SonarGhostClientSocket::SonarGhostClientSocket;
};

} // namespace navnet
