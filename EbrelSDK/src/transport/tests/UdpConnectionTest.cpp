// UDP connections through the HAL exports over loopback.

#include "transport/LumoraHal.h"
#include "support/Eventually.h"
#include "tests/Collector.h"
#include "tests/LogRecorder.h"
#include "tests/UdpTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;
using haltest::Collector;
using haltest::PlainUdp;

namespace {

class UdpConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(HAL_Open(&m_hal), 0u);
        ASSERT_EQ(HAL_Start(m_hal), 0u);
    }
    void TearDown() override
    {
        if (m_connection)
            HAL_CloseConnection(m_hal, &m_connection);
    }
    uint32_t open(const char* address, uint32_t port)
    {
        return HAL_OpenSocketConnection(m_hal, address, port, m_data.receiver(), m_sent.notifier(),
                                        m_errors.notifier(), &m_connection);
    }

    HalHandle m_hal = nullptr;
    HalConnection m_connection = nullptr;
    Collector m_data, m_sent, m_errors;
};

constexpr uint32_t Port = 52900;

} // namespace

TEST_F(UdpConnection, DeliversDatagramsWithTheSenderAddressAndTheWholeBuffer)
{
    ASSERT_EQ(open("", Port), 0u);
    PlainUdp peer;
    peer.sendTo("127.0.0.1", Port, { 1, 2, 3 });
    ASSERT_TRUE(m_data.waitForReceived(1));
    const auto got = m_data.received().front();
    EXPECT_EQ(got.id, 0x7F000001u);
    EXPECT_EQ(got.bufferSize, 2048u);
    EXPECT_EQ(got.bytes, (std::vector<uint8_t> { 1, 2, 3 }));
}

TEST_F(UdpConnection, CutsLongDatagramsAndDeliversEmptyOnes)
{
    ASSERT_EQ(open("0.0.0.0", Port), 0u);
    PlainUdp peer;
    std::vector<uint8_t> large(3000);
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<uint8_t>(i * 7);
    peer.sendTo("127.0.0.1", Port, large);
    peer.sendTo("127.0.0.1", Port, {});
    ASSERT_TRUE(m_data.waitForReceived(2));
    const auto got = m_data.received();
    EXPECT_EQ(got[0].bytes, std::vector<uint8_t>(large.begin(), large.begin() + 2048));
    EXPECT_EQ(got[1].bytes.size(), 0u);
    EXPECT_EQ(got[1].bufferSize, 2048u);
    EXPECT_TRUE(m_errors.notified().empty());
}

TEST_F(UdpConnection, UnparsableOrIpv6AddressBindsTheIpv4Wildcard)
{
    for (const char* text : { "not an address", "::1" }) {
        ASSERT_EQ(open(text, Port), 0u) << text;
        PlainUdp peer;
        peer.sendTo("127.0.0.1", Port, { 9 });
        EXPECT_TRUE(m_data.waitForReceived(1)) << text;
        EXPECT_EQ(m_data.received().back().id, 0x7F000001u) << text;
        ASSERT_EQ(HAL_CloseConnection(m_hal, &m_connection), 0u);
        m_data.clear();
    }
}

TEST_F(UdpConnection, PausedDatagramsAreLostAndOnlyNewOnesArriveAfterResuming)
{
    ASSERT_EQ(open("", Port), 0u);
    PlainUdp peer;
    ASSERT_EQ(HAL_Pause(m_hal, true), 0u);
    peer.sendTo("127.0.0.1", Port, { 1 });
    EXPECT_FALSE(m_data.waitForReceived(1, 300ms));
    ASSERT_EQ(HAL_Pause(m_hal, false), 0u);
    peer.sendTo("127.0.0.1", Port, { 2 });
    ASSERT_TRUE(m_data.waitForReceived(1));
    EXPECT_FALSE(m_data.waitForReceived(2, 200ms));
    EXPECT_EQ(m_data.received().front().bytes, (std::vector<uint8_t> { 2 }));
}

TEST_F(UdpConnection, BindConflictLogsItsLinesAndReturnsTheCode)
{
    PlainUdp holder("0.0.0.0", Port);
    haltest::LogRecorder log;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(open("", Port), 0x80000006u);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_connection, nullptr);
    EXPECT_EQ(log.messages(logger::Severity::error),
              (std::vector<std::string> {
                  "****** error : Failed to bind..0.0.0.0::52900, e=Address already in use. Error Code =98",
                  "Error Code received 80000006" }));
    // Nothing is written past the logging facility.
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

TEST_F(UdpConnection, FailureInsideTheReceiverSetUpIsReportedAndRegistersNothing)
{
    // The bind conflict's record makes the host's log filter throw inside the
    // receiver's set-up: the opening must fail, not hand out a dead connection.
    PlainUdp holder("0.0.0.0", Port);
    haltest::LogRecorder log;
    log.failNextFilter();
    EXPECT_EQ(open("", Port), 0x80000008u);
    EXPECT_EQ(m_connection, nullptr);
    EXPECT_EQ(log.messages(logger::Severity::error),
              (std::vector<std::string> { "UDP receiver: cannot open 0.0.0.0:52900: log filter failed",
                                          "Error Code received 80000008" }));
}

TEST_F(UdpConnection, LoopbackReceiverIsLeftUnboundAndReportsOneFailure)
{
    ASSERT_EQ(open("127.0.0.9", Port), 0u);
    ASSERT_TRUE(m_errors.waitForNotified(1));
    EXPECT_FALSE(m_errors.waitForNotified(2, 200ms));
    EXPECT_NE(m_errors.notified().front(), 0u);
}

TEST_F(UdpConnection, SendsToLoopbackFromTheLoopbackSocketAndReportsLengths)
{
    ASSERT_EQ(open("", Port), 0u);
    PlainUdp target;
    const std::vector<uint8_t> payload { 5, 6, 7, 8 };
    ASSERT_EQ(HAL_NetworkSend(m_hal, m_connection, haltest::networkOrder("127.0.0.1"), 0, target.port(),
                              payload.data(), 4, 0),
              0u);
    std::vector<uint8_t> got;
    uint16_t fromPort = 0;
    ASSERT_TRUE(target.receive(got, 2s, &fromPort));
    EXPECT_EQ(got, payload);
    // The main socket was not bound to the destination port for a loopback send.
    EXPECT_NE(fromPort, target.port());
    ASSERT_TRUE(m_sent.waitForNotified(1));
    EXPECT_EQ(m_sent.notified().front(), 4u);
}

// A datagram too long for UDP fails in the system's send: that failure is
// told once, and from then on the transmitter tells no completion, while
// what is queued and sent later still leaves.
TEST_F(UdpConnection, FirstSendFailureIsToldOnceAndLaterDatagramsStillLeaveUntold)
{
    ASSERT_EQ(open("", Port), 0u);
    PlainUdp target;
    const std::vector<uint8_t> tooLong(70000, 0x11);
    const std::vector<uint8_t> small { 1, 2, 3 };
    const uint32_t loopback = haltest::networkOrder("127.0.0.1");
    ASSERT_EQ(HAL_NetworkSend(m_hal, m_connection, loopback, 0, target.port(), tooLong.data(),
                              static_cast<uint32_t>(tooLong.size()), 0),
              0u);
    ASSERT_TRUE(m_errors.waitForNotified(1));
    EXPECT_NE(m_errors.notified().front(), 0u);

    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(HAL_NetworkSend(m_hal, m_connection, loopback, 0, target.port(), tooLong.data(),
                                  static_cast<uint32_t>(tooLong.size()), 0),
                  0u);
        ASSERT_EQ(HAL_NetworkSend(m_hal, m_connection, loopback, 0, target.port(), small.data(),
                                  static_cast<uint32_t>(small.size()), 0),
                  0u);
    }
    for (int i = 0; i < 2; ++i) {
        std::vector<uint8_t> got;
        ASSERT_TRUE(target.receive(got, 2s)) << i;
        EXPECT_EQ(got, small);
    }
    EXPECT_FALSE(m_sent.waitForNotified(1, 200ms));
    EXPECT_EQ(m_errors.notified().size(), 1u);
}

TEST_F(UdpConnection, DestinationsOutsideEveryAdapterAreRefused)
{
    ASSERT_EQ(open("", Port), 0u);
    const uint8_t byte = 1;
    for (const char* destination : { "255.255.255.255", "203.0.113.9" })
        EXPECT_EQ(HAL_NetworkSend(m_hal, m_connection, haltest::networkOrder(destination), 0, 52901, &byte, 1, 0),
                  0x80000009u)
            << destination;
    EXPECT_TRUE(m_sent.notified().empty());
}

TEST_F(UdpConnection, ClosedConnectionCallsNoCallback)
{
    ASSERT_EQ(open("", Port), 0u);
    PlainUdp peer;
    peer.sendTo("127.0.0.1", Port, { 1 });
    ASSERT_TRUE(m_data.waitForReceived(1));
    ASSERT_EQ(HAL_CloseConnection(m_hal, &m_connection), 0u);
    EXPECT_EQ(m_connection, nullptr);
    peer.sendTo("127.0.0.1", Port, { 2 });
    EXPECT_FALSE(m_data.waitForReceived(2, 300ms));
    EXPECT_TRUE(m_errors.notified().empty());
}

TEST_F(UdpConnection, CallbackThatSendsDoesNotDeadlockAClose)
{
    // The receive callback sends through the HAL while another thread closes
    // the connection; both must finish.
    HalConnection connection = nullptr;
    PlainUdp echo;
    std::atomic<int> received { 0 };
    HalHandle hal = m_hal;
    const uint16_t echoPort = echo.port();
    ASSERT_EQ(HAL_OpenSocketConnection(
                  m_hal, "", Port,
                  [&, hal, echoPort](uint32_t, const std::vector<uint8_t>& b, uint32_t n) {
                      ++received;
                      std::this_thread::sleep_for(2ms);
                      HAL_NetworkSend(hal, connection, haltest::networkOrder("127.0.0.1"), 0, echoPort, b.data(), n, 0);
                  },
                  nullptr, nullptr, &connection),
              0u);
    std::atomic<bool> stop { false };
    std::atomic<int> sent { 0 };
    std::thread flood([&] {
        PlainUdp peer;
        while (!stop) {
            peer.sendTo("127.0.0.1", Port, { 1, 2 });
            ++sent;
        }
    });
    EXPECT_TRUE(testsupport::eventually([&] { return received >= 5; }));
    EXPECT_EQ(HAL_CloseConnection(m_hal, &connection), 0u);
    const int atClose = received.load();
    // The flood goes on past the close.
    const int sentAtClose = sent.load();
    EXPECT_TRUE(testsupport::eventually([&] { return sent >= sentAtClose + 1000; }));
    stop = true;
    flood.join();
    EXPECT_EQ(received.load(), atClose);
}

TEST_F(UdpConnection, CallbackThatClosesItsConnectionMidBatchGetsNoFurtherCall)
{
    // Ten datagrams wait in the socket, so they come in one batch; the third
    // call closes the connection.
    ASSERT_EQ(HAL_Stop(m_hal), 0u);
    HalConnection closing = nullptr;
    HalHandle hal = m_hal;
    Collector calls;
    ASSERT_EQ(HAL_OpenSocketConnection(
                  m_hal, "", Port,
                  [&, hal](uint32_t id, const std::vector<uint8_t>& b, uint32_t n) {
                      calls.onReceive(id, b, n);
                      if (calls.received().size() == 3) {
                          EXPECT_EQ(HAL_CloseConnection(hal, &closing), 0u);
                      }
                  },
                  nullptr, nullptr, &closing),
              0u);
    ASSERT_EQ(open("", Port + 1), 0u);   // a second connection, served by the same I/O thread
    PlainUdp peer;
    for (uint8_t i = 0; i < 10; ++i)
        peer.sendTo("127.0.0.1", Port, { i });
    ASSERT_EQ(HAL_Start(m_hal), 0u);
    ASSERT_TRUE(calls.waitForReceived(3));

    // The I/O thread serves the second connection only after the first one's batch.
    peer.sendTo("127.0.0.1", Port + 1, { 99 });
    ASSERT_TRUE(m_data.waitForReceived(1));
    const auto got = calls.received();
    ASSERT_EQ(got.size(), 3u);
    for (uint8_t i = 0; i < 3; ++i)
        EXPECT_EQ(got[i].bytes, (std::vector<uint8_t> { i }));
    EXPECT_EQ(closing, nullptr);
    if (closing)
        HAL_CloseConnection(m_hal, &closing);
}

TEST_F(UdpConnection, BurstQueuedBeforeTheReceiverDrainsArrivesWholeInOrder)
{
    // Sent while the I/O thread is stopped, the burst waits in the socket's
    // receive buffer and is taken in many batches.
    constexpr uint32_t Count = 5000;
    ASSERT_EQ(HAL_Stop(m_hal), 0u);
    ASSERT_EQ(open("", Port), 0u);
    auto datagram = [](uint32_t index) {
        std::vector<uint8_t> bytes(1 + index % 97);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(index * 31 + i + (index >> 8));
        return bytes;
    };
    PlainUdp peer;
    for (uint32_t index = 0; index < Count; ++index)
        peer.sendTo("127.0.0.1", Port, datagram(index));
    ASSERT_EQ(HAL_Start(m_hal), 0u);

    ASSERT_TRUE(m_data.waitForReceived(Count, std::chrono::seconds(30)));
    const auto got = m_data.received();
    ASSERT_EQ(got.size(), Count);
    for (uint32_t index = 0; index < Count; ++index) {
        ASSERT_EQ(got[index].bytes, datagram(index)) << "datagram " << index;
        ASSERT_EQ(got[index].id, 0x7F000001u) << "datagram " << index;
        ASSERT_EQ(got[index].bufferSize, 2048u) << "datagram " << index;
    }
    EXPECT_TRUE(m_errors.notified().empty());
}
