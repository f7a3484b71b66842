// The server and client sockets against the Python node peer, on loopback
// inside the test's own network namespace.

#include "ManualClock.h"
#include "PeerProcess.h"

#include "net/ClientSocket.h"
#include "net/ServerSocket.h"

#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace navnet;
using navtest::ManualClock;
using navtest::PeerProcess;
using testsupport::eventually;

namespace {

// Collects what the connection's handlers deliver, in arrival order, as text a test can compare
// directly. Handlers may add while the test body polls, so both methods take the mutex, and
// snapshot returns a copy that later arrivals cannot change.
struct Received {
    std::mutex mutex;
    std::vector<std::string> records;   // "node HEX" / "control HEX"
    void add(const char* kind, const std::vector<uint8_t>& r)
    {
        std::lock_guard<std::mutex> lock(mutex);
        records.push_back(std::string(kind) + " " + navtest::hexOf(r));
    }
    std::vector<std::string> snapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return records;
    }
};

// Gives each test a listening server with one connected peer. The server, the connection and its
// processor are touched only inside loop.call, while the test body drives the peer and polls for
// results.
class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.start();
        loop.call([&] {
            server = std::make_unique<ServerSocket>(loop);
            // The shared pointer kept here lets tests reach the processor later and lets them
            // install a closed handler of their own.
            server->setClientConnected([this](const std::shared_ptr<StreamConnection>& c) {
                connection = c;
                c->processor().setNodeHandler([this](const std::vector<uint8_t>& r) { received.add("node", r); });
                c->processor().setControlHandler([this](const std::vector<uint8_t>& r) { received.add("control", r); });
            });
            ASSERT_TRUE(server->open());
        });
        // The server has to be listening before the peer is told to connect.
        peer.command("connect 4000");
        ASSERT_FALSE(peer.waitFor("connected").empty());
        // The peer's "connected" line reports only its own end of the connection, so the server's
        // count is polled until it has registered the connection too.
        ASSERT_TRUE(eventually([&] {
            size_t n = 0;
            loop.call([&] { n = server->connectionCount(); });
            return n == 1;
        }));
    }
    void TearDown() override
    {
        // Both references are dropped through the loop while it still runs; stopping it comes
        // last.
        loop.call([&] {
            server.reset();
            connection.reset();
        });
        loop.stop();
    }
    size_t buffered()
    {
        // Bytes the processor holds as an unfinished packet, or 0 while there is no connection.
        size_t n = 0;
        loop.call([&] { n = connection ? connection->processor().buffered() : 0; });
        return n;
    }
    bool waitForRecords(size_t count)
    {
        return eventually([&] { return received.snapshot().size() >= count; });
    }
    // Waits for the peer's acknowledgement, so one command is finished before the next is issued
    // and the byte order on the stream is the order of the calls.
    void send(const std::string& command)
    {
        peer.command(command);
        ASSERT_FALSE(peer.waitFor("sent").empty()) << command;
    }

    EventLoop loop;
    std::unique_ptr<ServerSocket> server;
    std::shared_ptr<StreamConnection> connection;
    Received received;
    PeerProcess peer{NAV_PYTHON3, {NAV_NODE_PEER}};
};

// A 20-byte node message from sender 5 to 6, type 2, last chunk, origin 5.
const char* const NodeRecordHex = "1400000000000000000005060280050a0b0c0d0e";
// The header is "@" and the record length as four hex digits: 0x0014 is 20, the same length the
// record repeats in its first two bytes, low byte first. The packet is 5 + 20 = 25 bytes, or 50
// hex characters.
const std::string NodePacketHex = std::string("4030303134") + NodeRecordHex;   // "@0014" + record

} // namespace

TEST_F(ServerFixture, PacketSplitOverSeveralReadsIsDeliveredOnce)
{
    // Six hex characters are 3 bytes, which cuts the packet inside its header. The next 20 add 10
    // bytes, giving 13 and a cut inside the record. Waiting for each count makes sure that the
    // pieces really arrive in separate reads.
    send("raw " + NodePacketHex.substr(0, 6));
    ASSERT_TRUE(eventually([&] { return buffered() == 3; }));
    send("raw " + NodePacketHex.substr(6, 20));
    ASSERT_TRUE(eventually([&] { return buffered() == 13; }));
    EXPECT_TRUE(received.snapshot().empty());
    send("raw " + NodePacketHex.substr(26));
    // With the marker last, a second delivery of the node record would show up as an extra record
    // or in the marker's place.
    send("fixed 8 1 0 0 0");   // a marker behind it
    ASSERT_TRUE(waitForRecords(2));
    const auto records = received.snapshot();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], std::string("node ") + NodeRecordHex);
    EXPECT_EQ(records[1].substr(0, 12), "control 1700");
}

TEST_F(ServerFixture, LowerCaseHexDigitsAreSkipped)
{
    // "@001a" and a 26-byte record of zeros after its length, then a good one.
    std::string bogus = "4030303161" "1a00";
    // 48 hex zeros are 24 bytes; with the two length bytes they make 26, which is 0x1a. The packet
    // is therefore complete, and only the lower-case digit in its header can cause the rejection.
    bogus += std::string(48, '0');
    send("raw " + bogus);
    send("node 1 2 3 128 1 ff");
    ASSERT_TRUE(waitForRecords(1));
    send("fixed 8 1 0 0 0");
    ASSERT_TRUE(waitForRecords(2));
    const auto records = received.snapshot();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], "node 100000000000000000000102038001ff");
}

TEST_F(ServerFixture, ControlAndNodeInOneReadArriveInStreamOrder)
{
    // One write: control, node, control.
    const std::string control = "2330303137" "17000108" + std::string(2 * 19, '0');
    // The control header is "#0017": 23 bytes, made of the 4 written out and 19 zeros.
    send("raw " + control + NodePacketHex + control);
    ASSERT_TRUE(waitForRecords(3));
    const auto records = received.snapshot();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].substr(0, 7), "control");
    EXPECT_EQ(records[1], std::string("node ") + NodeRecordHex);
    EXPECT_EQ(records[2].substr(0, 7), "control");
}

TEST_F(ServerFixture, BurstOverTheRingIsDroppedAndTheStreamResynchronises)
{
    // The header "@FFFF" announces 65535 bytes and more than that follow, yet no record may come
    // out of it. The valid packet sent afterwards must still be found.
    std::string burst = "4046464646ffff";
    burst += std::string(2 * 70000, '0');
    send("raw " + burst);
    send("raw " + NodePacketHex);
    ASSERT_TRUE(waitForRecords(1));
    size_t dropped = 0;
    loop.call([&] { dropped = connection->processor().droppedBursts(); });
    EXPECT_GE(dropped, 1u);
    EXPECT_EQ(received.snapshot(), std::vector<std::string>{std::string("node ") + NodeRecordHex});
}

TEST_F(ServerFixture, EverythingSentBeforeThePeerClosesIsDelivered)
{
    std::atomic<bool> closed{false};
    // Replaces the closed handler before the peer sends anything, so the close cannot be missed.
    loop.call([&] { connection->setClosedHandler([&](StreamConnection&) { closed = true; }); });
    send("nodes 3000 1000");
    peer.command("drop");
    ASSERT_TRUE(eventually([&] { return closed.load(); }));
    // Checked as soon as the close is seen, with no further waiting: every record must be
    // delivered before the closed handler runs.
    EXPECT_EQ(received.snapshot().size(), 3000u);
}

TEST_F(ServerFixture, ServerSendsFramedRecordsThePeerReads)
{
    loop.call([&] {
        const auto bytes = navtest::bytesOfHex(NodeRecordHex);
        const std::vector<uint8_t> record(bytes.begin(), bytes.end());
        ASSERT_TRUE(connection->processor().sendNode(record));
    });
    EXPECT_EQ(peer.waitFor("node "), std::string("node ") + NodeRecordHex);
}

TEST(ClientSocketReconnect, ReconnectsTwoSecondsAfterTheConnectionIsLost)
{
    PeerProcess peer{NAV_PYTHON3, {NAV_NODE_PEER}};
    peer.command("listen 4000");
    ASSERT_FALSE(peer.waitFor("listening").empty());
    // With a hand-driven clock the two-second delay is tested to the millisecond without really
    // waiting.
    ManualClock clock;
    EventLoop loop(&clock);
    loop.start();
    std::unique_ptr<ClientSocket> client;
    std::atomic<int> disconnects{0};
    loop.call([&] {
        client = std::make_unique<ClientSocket>(loop);
        client->setHost("127.0.0.1");
        client->setDisconnected([&](const std::shared_ptr<StreamConnection>&) { ++disconnects; });
        client->setActive(true);
    });
    ASSERT_EQ(peer.waitFor("accepted"), "accepted 1");
    peer.command("drop");
    // The clock may move only after the loss has been noticed, because the delay counts from
    // there.
    ASSERT_TRUE(eventually([&] { return disconnects.load() == 1; }));
    auto attempts = [&] {
        size_t n = 0;
        loop.call([&] { n = client->connectAttempts(); });
        return n;
    };
    EXPECT_EQ(attempts(), 1u);
    // 1999 ms must not trigger an attempt and one more must. The wake makes the loop look at the
    // changed clock.
    clock.advance(std::chrono::milliseconds(1999));
    loop.wake();
    EXPECT_EQ(attempts(), 1u);
    clock.advance(std::chrono::milliseconds(1));
    loop.wake();
    ASSERT_TRUE(eventually([&] { return attempts() == 2; }));
    EXPECT_EQ(peer.waitFor("accepted"), "accepted 2");
    loop.call([&] { client.reset(); });
    loop.stop();
}

TEST(ServerSocketDefaults, ListensOnLoopbackOnlyAndIgnoresPortChangesWhileListening)
{
    EventLoop loop;
    loop.start();
    loop.call([&] {
        ServerSocket server(loop);
        ASSERT_TRUE(server.open());
        // Ignored while listening, so the port stays at 4000; the same call takes effect once
        // closeAll has run.
        server.setPort(4100);
        EXPECT_EQ(server.port(), NodeProtocolPort);
        EXPECT_EQ(server.boundAddress(), "127.0.0.1:4000");
        server.closeAll();
        server.setPort(4100);
        EXPECT_EQ(server.port(), 4100);
    });
    loop.stop();
}
