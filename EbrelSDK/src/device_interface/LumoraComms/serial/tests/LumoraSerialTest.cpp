// The tunnelled serial link: sequence numbers, the one piece in flight and
// its retransmission on a test clock, acknowledgements, received data by
// link version, repeats, and the local port on a pseudo-terminal.
#include "serial/LumoraSerial.h"

#include "support/Eventually.h"
#include "support/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <numeric>

namespace rdx {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

class LinkOnTestClock : public ::testing::Test {
protected:
    void advanceMs(int64_t ms) { m_now += ms * 1000000; }
    std::atomic<int64_t> m_now{5'000'000'000};
    LumoraSerial link{[this] { return m_now.load(); }};
};

Bytes serialData(uint8_t type, uint8_t flags, uint8_t sequence, size_t length)
{
    Bytes m(length);
    for (size_t i = 0; i < length; ++i)
        m[i] = static_cast<uint8_t>(i);
    m[0] = type;
    m[1] = 2;
    m[8] = flags;
    m[9] = sequence;
    return m;
}

TEST_F(LinkOnTestClock, SequenceNumbersRunFrom0To254ThenStartAgain)
{
    const uint8_t byte = 0x33;
    for (int expected = 0; expected <= 254; ++expected) {
        ASSERT_EQ(link.queue(1, &byte), expected);
        link.acknowledge(static_cast<uint8_t>(expected));
    }
    EXPECT_EQ(link.queue(1, &byte), 0);
    EXPECT_EQ(link.pendingPieces(), 1);
}

TEST_F(LinkOnTestClock, OnePieceInFlightResentEvery500MsUntilAcknowledged)
{
    const Bytes first = {1, 2, 3}, second = {9};
    ASSERT_EQ(link.queue(3, first.data()), 0);
    ASSERT_EQ(link.queue(1, second.data()), 1);

    uint8_t message[LumoraSerial::DataOffset + LumoraSerial::MaxPiece] = {0x2A};
    ASSERT_TRUE(link.hasPendingRetry());   // never sent: at once
    ASSERT_EQ(link.buildRetryPacket(message), 13);
    EXPECT_EQ(message[0], 0x2A);
    EXPECT_EQ(message[8], 4);
    EXPECT_EQ(message[9], 0);
    EXPECT_EQ(Bytes(message + 10, message + 13), first);

    EXPECT_FALSE(link.hasPendingRetry());
    advanceMs(500);
    EXPECT_FALSE(link.hasPendingRetry());
    advanceMs(1);
    ASSERT_TRUE(link.hasPendingRetry());
    EXPECT_EQ(link.txRetryCount(), 1);
    ASSERT_EQ(link.buildRetryPacket(message), 13);
    EXPECT_EQ(message[9], 0);

    link.acknowledge(1);   // not the piece in flight
    EXPECT_EQ(link.pendingPieces(), 2);
    EXPECT_FALSE(link.hasPendingRetry());
    link.acknowledge(0);
    EXPECT_EQ(link.pendingPieces(), 1);
    ASSERT_TRUE(link.hasPendingRetry());   // the next piece goes at the next check
    ASSERT_EQ(link.buildRetryPacket(message), 11);
    EXPECT_EQ(message[8], 2);
    EXPECT_EQ(message[9], 1);
    EXPECT_EQ(message[10], 9);
    EXPECT_EQ(link.txRetryCount(), 1);
    link.acknowledge(1);
    EXPECT_FALSE(link.hasPendingRetry());
    EXPECT_EQ(link.acknowledgments(), 3u);
}

TEST_F(LinkOnTestClock, FullRingRefusesNewPiecesAndOverlongOnes)
{
    const Bytes piece(LumoraSerial::MaxPiece + 1, 0x55);
    EXPECT_EQ(link.queue(static_cast<uint32_t>(piece.size()), piece.data()), -1);
    for (int i = 0; i < LumoraSerial::SlotCount - 1; ++i)
        ASSERT_EQ(link.queue(LumoraSerial::MaxPiece, piece.data()), i);
    EXPECT_EQ(link.queue(1, piece.data()), -1);
    EXPECT_EQ(link.droppedPieces(), 1u);
    link.acknowledge(0);
    EXPECT_EQ(link.queue(1, piece.data()), LumoraSerial::SlotCount - 1);
}

TEST_F(LinkOnTestClock, RepeatedSequenceNumberIsDroppedAndCounted)
{
    const Bytes m = serialData('H', 4, 7, 20);
    bool accepted = true;
    EXPECT_TRUE(link.onReceive(20, m.data(), accepted, 2, false));
    accepted = true;
    EXPECT_FALSE(link.onReceive(20, m.data(), accepted, 2, false));
    EXPECT_FALSE(accepted);
    EXPECT_EQ(link.rxDuplicateCount(), 1);
    const Bytes next = serialData('H', 4, 8, 20);
    accepted = true;
    EXPECT_TRUE(link.onReceive(20, next.data(), accepted, 2, false));
    // A message the caller refused does not move the link.
    accepted = false;
    EXPECT_FALSE(link.onReceive(20, next.data(), accepted, 2, false));
    EXPECT_EQ(link.rxDuplicateCount(), 1);
    // Version 1 has no sequence numbers.
    accepted = true;
    EXPECT_TRUE(link.onReceive(20, m.data(), accepted, 1, false));
    accepted = true;
    EXPECT_TRUE(link.onReceive(20, m.data(), accepted, 1, false));
}

struct LayoutCase {
    const char* name;
    int version;
    bool spread;
    uint8_t flags;
    size_t length;
    std::vector<size_t> offsets;
};

TEST(LumoraSerialData, BytesTakenByLinkVersionAndEncoding)
{
    auto range = [](size_t from, size_t to, size_t step) {
        std::vector<size_t> v;
        for (size_t i = from; i < to; i += step)
            v.push_back(i);
        return v;
    };
    const LayoutCase cases[] = {
        {"v2 one byte per word", 2, false, 0x00, 20, {10, 12, 14, 16, 18}},
        {"v2 one byte per word, odd length", 2, false, 0x00, 21, {10, 12, 14, 16, 18}},
        {"v2 one byte per group", 2, false, 0x01, 26, {17, 25}},
        {"v2 group wins over plain", 2, false, 0x05, 26, {17, 25}},
        {"v2 plain", 2, false, 0x04, 20, range(10, 20, 1)},
        {"v2 header only", 2, false, 0x04, 10, {}},
        {"v2 shorter than its header", 2, false, 0x04, 9, {}},
        {"v1 plain", 1, false, 0x00, 12, {8, 9, 10, 11}},
        {"v1 spread", 1, true, 0x00, 32, {15, 23, 31}},
        {"v1 shorter than its header", 1, false, 0x00, 7, {}},
        {"other version", 3, false, 0x04, 20, {}},
        {"plain data capped at one slot", 2, false, 0x04, 10 + 3000, range(10, 10 + 2048, 1)},
    };
    for (const auto& c : cases) {
        Bytes m(c.length);
        for (size_t i = 0; i < m.size(); ++i)
            m[i] = static_cast<uint8_t>(i * 3 + 1);
        if (m.size() > 8)
            m[8] = c.flags;
        Bytes expected;
        for (size_t offset : c.offsets)
            expected.push_back(m[offset]);
        EXPECT_EQ(LumoraSerial::dataBytes(m.data(), static_cast<uint32_t>(m.size()), c.version, c.spread), expected)
            << c.name;
    }
}

// Collects what LumoraHal hands to a receive callback.
class Received {
public:
    HalReceiveCallback callback()
    {
        return [this](uint32_t id, const std::vector<uint8_t>& buffer, uint32_t count) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_id = id;
            m_bytes.insert(m_bytes.end(), buffer.begin(), buffer.begin() + count);
        };
    }
    Bytes bytes() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }
    uint32_t id() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_id;
    }

private:
    mutable std::mutex m_mutex;
    Bytes m_bytes;
    uint32_t m_id = 0;
};

class LinkOnPseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(HAL_Open(&m_hal), 0u);
        ASSERT_EQ(HAL_Start(m_hal), 0u);
    }
    void TearDown() override
    {
        m_link.reset();
        HAL_Close(&m_hal);   // the process's one instance goes on running
    }
    bool open(bool route, bool forward)
    {
        return m_link->openConnection(m_hal, m_pty.slavePath(), 115200, 7, route, forward, m_received.callback(),
                                      {}, {});
    }

    testsupport::PseudoTerminal m_pty;
    HalHandle m_hal = nullptr;
    Received m_received;
    std::unique_ptr<LumoraSerial> m_link = std::make_unique<LumoraSerial>();
};

TEST_F(LinkOnPseudoTerminal, ForwardedDataLeavesAtFlushAndPortBytesReachTheCallback)
{
    EXPECT_EQ(m_link->status(0, 0, 0), -1);
    ASSERT_TRUE(open(false, true));
    EXPECT_TRUE(m_link->isOpen());
    EXPECT_EQ(m_link->status(0, 0, 0), 0);
    EXPECT_EQ(m_link->portNumber(), 7);

    const Bytes first = serialData('H', 4, 1, 14), repeat = first, second = serialData('H', 0, 2, 16);
    for (const Bytes* m : {&first, &repeat, &second}) {
        bool accepted = true;
        m_link->onReceive(static_cast<uint32_t>(m->size()), m->data(), accepted, 2, false);
    }
    EXPECT_EQ(m_link->rxDuplicateCount(), 1);
    m_link->flush();
    const Bytes expected = {10, 11, 12, 13, 10, 12, 14};
    EXPECT_EQ(m_pty.readFromSlave(expected.size(), 10s), expected);

    const Bytes direct = {0xC0, 0xFF, 0xEE};
    EXPECT_EQ(m_link->send(direct.data(), 3), 0);
    EXPECT_EQ(m_pty.readFromSlave(3, 10s), direct);

    m_pty.writeToSlave({5, 6, 7, 8});
    ASSERT_TRUE(testsupport::eventually([&] { return m_received.bytes().size() == 4; }));
    EXPECT_EQ(m_received.bytes(), (Bytes{5, 6, 7, 8}));
    EXPECT_EQ(m_received.id(), 7u);
}

TEST_F(LinkOnPseudoTerminal, OpeningTheOpenPortAgainOnlyChangesTheFlags)
{
    ASSERT_TRUE(open(true, false));
    EXPECT_TRUE(m_link->routeToHandler());
    EXPECT_FALSE(m_link->forwardToPort());
    ASSERT_TRUE(m_link->openConnection(m_hal, m_pty.slavePath(), 9600, 99, false, true, {}, {}, {}));
    EXPECT_FALSE(m_link->routeToHandler());
    EXPECT_TRUE(m_link->forwardToPort());
    EXPECT_EQ(m_link->portNumber(), 7);   // the first open's number and callbacks stay
    m_pty.writeToSlave({1});
    ASSERT_TRUE(testsupport::eventually([&] { return m_received.bytes().size() == 1; }));

    m_link->closeConnection();
    EXPECT_FALSE(m_link->isOpen());
    EXPECT_FALSE(m_link->forwardToPort());
    EXPECT_EQ(m_link->portNumber(), -1);
    EXPECT_TRUE(m_link->portName().empty());
}

TEST_F(LinkOnPseudoTerminal, FailedOpenLeavesTheLinkClosed)
{
    EXPECT_FALSE(m_link->openConnection(m_hal, "/dev/halvorn-no-such-port", 115200, 3, true, true, {}, {}, {}));
    EXPECT_FALSE(m_link->isOpen());
    bool accepted = true;
    const Bytes m = serialData('H', 4, 1, 14);
    m_link->onReceive(14, m.data(), accepted, 2, false);
    m_link->flush();   // closed: nothing to write to, nothing breaks
    EXPECT_EQ(m_link->send(m.data(), 14), 0);
}

} // namespace
} // namespace rdx
