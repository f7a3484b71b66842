#pragma once
// A transport that records what the network asks of it, plus a clock the
// test moves by hand.

#include "network/LmrPlatform.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace lmr::test {

struct SentDatagram {
    uint32_t destination;
    uint32_t secondWord;
    uint32_t port;
    std::vector<uint8_t> bytes;
    uint32_t localAddress;
};

class FakeTransport final : public ILmrTransport {
public:
    uint32_t open() override;
    uint32_t openSocket(uint32_t localPort, HalReceiveCallback onReceive, HalNotifyCallback onSent,
                        HalNotifyCallback onError, HalConnection* connection) override;
    uint32_t start() override;
    uint32_t stop() override;
    uint32_t close() override;
    uint32_t closeConnection(HalConnection* connection) override;
    uint32_t send(HalConnection connection, uint32_t destination, uint32_t reserved, uint32_t port,
                  const uint8_t* data, uint32_t length, uint32_t localAddress) override;
    void startMonitor(HalDeviceCallback onDevice) override;
    void stopMonitor() override;

    // Delivers a datagram as the transport's I/O thread would.
    void deliverToSonarSocket(const std::vector<uint8_t>& datagram);
    void deliverToHubSocket(const std::vector<uint8_t>& datagram);
    void reportSocketError();

    std::vector<SentDatagram> sent() const;
    void clearSent();

    uint32_t openResult = 0;
    uint32_t sonarSocketResult = 0;
    uint32_t hubSocketResult = 0;
    uint32_t startResult = 0;
    uint32_t sendResult = 0;
    int opens = 0, starts = 0, stops = 0, socketOpens = 0, closedConnections = 0, monitorStarts = 0;

private:
    mutable std::mutex m_mutex;
    HalReceiveCallback m_sonarReceive;
    HalReceiveCallback m_hubReceive;
    HalNotifyCallback m_error;
    std::vector<SentDatagram> m_sent;
    int m_sonarToken = 0, m_hubToken = 0;
};

class ManualClock final : public LmrClock {
public:
    int64_t nowNs() const override { return m_now; }
    void advanceMs(int64_t ms) { m_now += ms * 1000000; }

private:
    std::atomic<int64_t> m_now{1'000'000'000'000};
};

// A platform of fakes; the adapter list and the USB enumeration return what
// the test puts in them.
struct FakePlatform {
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::vector<std::string> adapters;
    std::vector<FtdiPortEntry> ftdiAdapters;

    LmrPlatform platform();
};

} // namespace lmr::test
