// Socket nodes of an exchange against the Python node peer, on loopback in
// the test's own network namespace: connect handling, the node kinds,
// property answers and the sonar ghost's paced output.

#include "ManualClock.h"
#include "PeerProcess.h"

#include "net/ExchangeServerSocket.h"
#include "net/GhostClientSocket.h"
#include "net/NetExchange.h"
#include "net/RemoteClientSocketNode.h"
#include "net/RemoteConExchange.h"

#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>

using namespace navnet;
using navtest::ManualClock;
using navtest::PeerProcess;
using testsupport::eventually;
using zephalnav::ConMsg;

namespace {

// A node of this computer that keeps what reaches it.
class LocalNode : public zephalnav::ConNode {
public:
    // Copies the bytes, so an entry does not depend on the buffer behind msg, and takes the lock
    // because the test thread looks at the list while the loop may still be delivering.
    void write(const ConMsg& msg) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        received.emplace_back(msg.data, msg.data + msg.size);
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return received.size();
    }
    // Guards received. A test that reads the list directly locks this itself and must not call
    // count() meanwhile, since std::mutex cannot be locked twice by one thread.
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> received;
};

// Builds a 15-byte header followed by the payload. Bytes 0 and 1 hold the whole length, low byte
// first: a payload of 250 bytes gives 265 (0x109), so m[0] is 9 and m[1] is 1. Bytes 13 and 14
// match the fourth and fifth numbers of the peer's "node" command, so a message sent as "node 20
// 255 8 128 20 ..." can be compared whole with nodeMessage(20, 255, 8, ...).
std::vector<uint8_t> nodeMessage(uint8_t sender, uint8_t receiver, uint8_t type, std::vector<uint8_t> payload = {})
{
    std::vector<uint8_t> m(15 + payload.size(), 0);
    std::copy(payload.begin(), payload.end(), m.begin() + 15);
    m[0] = uint8_t(m.size());
    m[1] = uint8_t(m.size() >> 8);
    m[10] = sender;
    m[11] = receiver;
    m[12] = type;
    m[13] = 128;
    m[14] = sender;
    return m;
}

class NodeSocketTest : public ::testing::Test {
protected:
    // Called by each test instead of from SetUp(), because the policy differs between tests and is
    // given to the exchange when it is built. It has to come before addLocal(), which connects its
    // node to the exchange.
    void start(RemoteAccessPolicy policy = allowRemote())
    {
        loop.start();
        loop.call([&] {
            exchange = std::make_unique<NetExchange>(loop, policy);
            exchange->setActive(true);
        });
    }
    static RemoteAccessPolicy allowRemote()
    {
        RemoteAccessPolicy policy;
        policy.allowRemoteConnects = true;
        return policy;
    }
    // Nodes are deactivated and detached while the exchange still exists, then the nodes go, then
    // the exchange. All of this runs on the loop, so the loop is stopped last. It also runs after
    // a failed ASSERT in the test body.
    void TearDown() override
    {
        loop.call([&] {
            for (auto& node : locals) {
                node->setActive(false);
                node->setConnection(nullptr);
            }
            locals.clear();
            exchange.reset();
        });
        loop.stop();
    }
    // The id, priority and application class are set before the node is connected and activated.
    // The returned reference stays valid when more nodes are added, since the vector holds
    // pointers and its growth does not move the nodes.
    LocalNode& addLocal(uint8_t id, uint8_t priority = 0, uint8_t appClass = 0)
    {
        locals.push_back(std::make_unique<LocalNode>());
        LocalNode& node = *locals.back();
        loop.call([&] {
            node.setNodeId(id);
            node.storePriority(priority);
            node.setAppClass(appClass);
            node.setConnection(exchange.get());
            node.setActive(true);
        });
        return node;
    }
    std::unique_ptr<PeerProcess> connectPeer()
    {
        auto peer = std::make_unique<PeerProcess>(NAV_PYTHON3, std::vector<std::string>{NAV_NODE_PEER});
        peer->command("connect 4000");
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_FALSE(peer->waitFor("connected").empty());
        return peer;
    }
    // Counts local and socket nodes together, on the loop's side. An id without a list counts as
    // 0.
    size_t channelCount(uint8_t id)
    {
        size_t n = 0;
        loop.call([&] {
            auto* list = exchange->nodeList(id);
            n = list ? list->count() : 0;
        });
        return n;
    }

    ManualClock clock;
    zephalnav::TimerList timers;   // outlives the exchange and its nodes
    // Keeps the address of clock, so clock is declared first and is destroyed after the loop.
    EventLoop loop{&clock};
    std::unique_ptr<NetExchange> exchange;
    std::vector<std::unique_ptr<LocalNode>> locals;
};

} // namespace

// The numbers of "fixed" are control type, node id, value, application class and connect type, so
// this asks for id 20 with value 5 and connect type 9. The count of 2 is the local node plus the
// socket node made for the peer.
TEST_F(NodeSocketTest, ConnectTypeNineMakesABasicNodeThatDispatchesWhileMaster)
{
    start();
    LocalNode& local = addLocal(20);
    auto peer = connectPeer();
    peer->command("fixed 1 20 5 0 9");
    EXPECT_EQ(peer->waitFor("ctl 3"), "ctl 3 20 0");
    EXPECT_EQ(peer->waitFor("ctl 4"), "ctl 4 20 1");
    ASSERT_EQ(channelCount(20), 2u);
    peer->command("node 20 255 8 128 20 414243");
    ASSERT_TRUE(eventually([&] { return local.count() == 1; }));
    std::lock_guard<std::mutex> lock(local.mutex);
    EXPECT_EQ(local.received[0], nodeMessage(20, 255, 8, {0x41, 0x42, 0x43}));
}

// The local node gives channel 30 class 5. A request with class 3 is closed, while one with class
// 0 is accepted and learns the channel's class from the last number of the reply.
TEST_F(NodeSocketTest, ApplicationClassOtherThanTheChannelsClosesTheConnection)
{
    start();
    addLocal(30, 0, 5);
    auto wrong = connectPeer();
    wrong->command("fixed 1 30 5 3 0");
    EXPECT_EQ(wrong->waitFor("closed"), "closed");
    auto right = connectPeer();
    right->command("fixed 1 30 5 0 0");
    EXPECT_EQ(right->waitFor("ctl 3"), "ctl 3 30 5");
}

TEST_F(NodeSocketTest, ShortControlRecordMakesNoNode)
{
    start();
    addLocal(20);
    auto peer = connectPeer();
    peer->command("short 1 20 5");
    peer->command("short 1 20 3");
    // A request that does get an answer, sent behind the short ones on the same connection. Its
    // reply shows that the short records have been dealt with, so the count below is not taken too
    // early. As the wait accepts any control line, it also shows that they were not answered.
    peer->command("fixed 2 20 0 0 0");
    EXPECT_EQ(peer->waitFor("ctl "), "ctl 2 20 0");
    EXPECT_EQ(channelCount(20), 1u);
}

// Two refusals: id 244 with connect type 0, and id 50 with connect type 2, a type that other tests
// use successfully with ids 3 and 5. Neither may leave a node behind, hence the sum of 0.
TEST_F(NodeSocketTest, IdsOutsideTheConnectTypeAreRefused)
{
    start();
    auto globals = connectPeer();
    globals->command("fixed 1 244 5 0 0");
    EXPECT_EQ(globals->waitFor("closed"), "closed");
    auto ghost = connectPeer();
    ghost->command("fixed 1 50 0 0 2");
    EXPECT_EQ(ghost->waitFor("closed"), "closed");
    EXPECT_EQ(channelCount(244) + channelCount(50), 0u);
}

TEST_F(NodeSocketTest, NoListenerUnlessRemoteConnectsAreAllowed)
{
    start(RemoteAccessPolicy{});
    bool listening = true;
    loop.call([&] { listening = exchange->isListening(); });
    EXPECT_FALSE(listening);
}

TEST_F(NodeSocketTest, PropertyNamesAndInfoAreAnsweredAndSetIsRefusedByDefault)
{
    start();
    LocalNode& local = addLocal(20, 3);
    loop.call([&] { local.setKey("sonar-a"); });
    auto peer = connectPeer();
    peer->command("fixed 1 20 5 0 0");
    ASSERT_FALSE(peer->waitFor("ctl 3").empty());
    peer->command("fixed 8 20 0 0 0");
    EXPECT_EQ(peer->waitFor("ctltext 11"),
              "ctltext 11 20 TConNode,Key,CanActivate,ForceRemote,AppClass,RemoteConnectType,Location,NodeId,Priority,"
              "ForceLocal,AlwaysMaster");
    peer->command("text 9 20 Priority");
    EXPECT_EQ(peer->waitFor("ctltext 12"), "ctltext 12 20 Priority,3,tkInteger");
    // No reply to the refused set is awaited. The read sent behind it on the same connection shows
    // the outcome: the key is still the one set locally.
    peer->command("text 10 20 Key,changed");
    peer->command("text 9 20 Key");
    EXPECT_EQ(peer->waitFor("ctltext 12"), "ctltext 12 20 Key,sonar-a,tkLString");
}

// The new key is checked twice, in the answer the peer gets and in the local node itself.
TEST_F(NodeSocketTest, PropertySetIsAcceptedWhenEnabled)
{
    RemoteAccessPolicy policy = allowRemote();
    policy.allowRemotePropertySet = true;
    start(policy);
    LocalNode& local = addLocal(20, 3);
    auto peer = connectPeer();
    peer->command("fixed 1 20 5 0 0");
    ASSERT_FALSE(peer->waitFor("ctl 3").empty());
    peer->command("text 10 20 Key,changed");
    peer->command("text 9 20 Key");
    EXPECT_EQ(peer->waitFor("ctltext 12"), "ctltext 12 20 Key,changed,tkLString");
    std::string key;
    loop.call([&] { key = local.key(); });
    EXPECT_EQ(key, "changed");
}

// Channel 60 has no local node, only the socket node made by this connect. The request of type 2
// serves as a fence: once it is answered, an answer to the earlier type 8 would have arrived as
// well, and seen() would contain it, since it keeps the lines that waitFor() passes over.
TEST_F(NodeSocketTest, PropertyRequestsForAChannelOfSocketsOnlyGetNoAnswer)
{
    start();
    auto peer = connectPeer();
    peer->command("fixed 1 60 5 0 0");
    ASSERT_FALSE(peer->waitFor("ctl 3").empty());
    peer->command("fixed 8 60 0 0 0");
    peer->command("fixed 2 60 0 0 0");
    ASSERT_EQ(peer->waitFor("ctl 2"), "ctl 2 60 0");
    for (const auto& line : peer->seen())
        EXPECT_EQ(line.rfind("ctltext", 0), std::string::npos) << line;
}

TEST_F(NodeSocketTest, QXNavNodeForwardsTypes76And78But77)
{
    start();
    LocalNode& local = addLocal(50);
    auto peer = connectPeer();
    peer->command("fixed 1 50 5 0 7");
    ASSERT_FALSE(peer->waitFor("ctl 3").empty());
    loop.call([&] {
        for (uint8_t type : {76, 77, 78}) {
            const auto m = nodeMessage(50, 255, type);
            exchange->dispatch(&local, 50, false, ConMsg{m.data(), m.size()});
        }
    });
    std::vector<int> types;
    // Two lines are enough to catch a forwarded 77, because it would arrive second, in the place
    // of 78.
    for (int i = 0; i < 2; ++i) {
        const auto line = peer->waitFor("node ");
        ASSERT_FALSE(line.empty());
        // The type is byte 12 of the message, so it stands 24 hex digits behind the five
        // characters of "node ". For type 76 the two digits are "4c".
        types.push_back(std::stoi(line.substr(5 + 24, 2), nullptr, 16));
    }
    EXPECT_EQ(types, (std::vector<int>{76, 78}));
}

TEST_F(NodeSocketTest, GhostStartsItsOutputTimerOnceForTwoRequestsAndSendsTwoLines)
{
    start();
    LocalNode& sonar = addLocal(3, 10);
    auto display = connectPeer();
    display->command("fixed 1 3 0 0 2");
    ASSERT_FALSE(display->waitFor("ctl 3").empty());
    SonarGhostClientSocket* ghost = nullptr;
    loop.call([&] {
        auto* list = exchange->nodeList(3);
        // The list also holds the local sonar node, so the socket node has to be picked out. The
        // cast relies on the connect above, with type 2, having made the only socket node of
        // channel 3.
        for (size_t i = 0; list && i < list->count(); ++i)
            if (list->at(i)->isSocketNode())
                ghost = static_cast<SonarGhostClientSocket*>(list->at(i));
    });
    ASSERT_NE(ghost, nullptr);

    // The display's settings: range 500, 32 bins; then the local scans.
    std::vector<uint8_t> settings(1 + 64 + 3, 0);
    settings[0] = 29;
    // Two-byte fields are stored low byte first: 500 is 0x1F4, giving 244 and then 1. The leading
    // 1 in the index skips the byte in front of the 64-byte block.
    settings[1 + 21] = 500 & 0xFF, settings[1 + 22] = 500 >> 8;
    settings[1 + 39] = 32;
    std::string hex;
    for (auto b : settings)
        hex += navtest::hexOf({b});
    display->command("node 3 3 19 128 3 " + hex);
    loop.call([&] {
        // The sonar's own settings are the display's with another right limit. They are sent from
        // the local node, before the scans.
        std::vector<uint8_t> headSettings(settings);
        headSettings[1 + 25] = 0xFF, headSettings[1 + 26] = 0x18;   // right limit 6399
        const auto head = nodeMessage(3, 255, 19, headSettings);
        exchange->dispatch(&sonar, 3, false, ConMsg{head.data(), head.size()});
        for (int i = 0; i < 3; ++i) {
            // 31 bytes of scan header and 64 samples, 95 in all, which is also the length written
            // to the first two bytes. The fill differs from scan to scan: 0x20, 0x21, 0x22.
            std::vector<uint8_t> payload(31 + 64, uint8_t(0x20 + i));
            payload[0] = 64 + 31, payload[1] = 0;     // payload length at 15
            payload[2] = 2;                            // kind
            payload[5] = 1, payload[6] = 0;            // flags: one sample a byte
            payload[7] = 500 & 0xFF, payload[8] = 500 >> 8;
            payload[27] = 100, payload[28] = 0;        // bearing
            payload[29] = 64, payload[30] = 0;         // bins
            const auto scan = nodeMessage(3, 255, 2, payload);
            exchange->dispatch(&sonar, 3, false, ConMsg{scan.data(), scan.size()});
        }
    });
    display->command("node 3 3 25 128 3");
    display->command("node 3 3 25 128 3");
    // Both requests must have arrived before the clock moves. The clock stands still by itself, so
    // a timer started after the advance would not tick and the waits for output would run out.
    ASSERT_TRUE(eventually([&] {
        uint8_t pending = 0;
        loop.call([&] { pending = ghost->pendingRequests(); });
        return pending == 2;
    }));
    size_t starts = 0;
    loop.call([&] { starts = ghost->outputTimerStarts(); });
    EXPECT_EQ(starts, 1u);
    // With a range of 500 one tick is 50 ms, so 100 ms covers one line for each of the two
    // requests.
    clock.advance(std::chrono::milliseconds(100));   // two ticks of range / 10 ms
    // Moving the clock does not by itself disturb a loop that is waiting, so it is woken to look
    // at its timers again.
    loop.wake();
    const auto first = display->waitFor("node ");
    const auto second = display->waitFor("node ");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // The first two bytes of the message are its length, low byte first: 78 is 0x4e. The 32 is the
    // display's bin count, not the 64 bins of the scans.
    EXPECT_EQ(first.substr(5, 4), "4e00");   // 32 + 46 bytes
    bool running = true;
    loop.call([&] { running = ghost->outputTimerRunning(); });
    // With both requests served, the timer has to stop by itself.
    EXPECT_FALSE(running);
}

TEST_F(NodeSocketTest, IdleGhostSendsItsStatusOnTheTimerListsTick)
{
    start();
    loop.call([&] { exchange->driveTimerList(&timers); });
    auto display = connectPeer();
    display->command("fixed 1 12 0 0 3");
    ASSERT_FALSE(display->waitFor("ctl 3").empty());
    EXPECT_EQ(display->waitFor("ctl 4"), "ctl 4 12 1");   // a ghost is always master
    clock.advance(std::chrono::milliseconds(1000));
    loop.wake();
    const auto status = display->waitFor("node ");
    ASSERT_FALSE(status.empty());
    const auto bytes = navtest::bytesOfHex(status.substr(5));
    // 15 header bytes and 8 of payload, so byte 15 is the first payload byte and byte 22 the last.
    ASSERT_EQ(bytes.size(), 23u);
    EXPECT_EQ(bytes[12], 4);
    EXPECT_EQ(bytes[15], 0);     // no request pending
    EXPECT_EQ(bytes[22], 64);    // reset status
    // Takes the list away again on the loop, while both it and the exchange are still alive.
    loop.call([&] { exchange->driveTimerList(nullptr); });
}

TEST_F(NodeSocketTest, RemoteClientNodeAsksForItsTargetAndCarriesMessagesBothWays)
{
    // The default policy also keeps this exchange from listening, which leaves port 4000 free for
    // the peer in the same network namespace.
    start(RemoteAccessPolicy{});   // the peer is the other computer's exchange
    PeerProcess server(NAV_PYTHON3, {NAV_NODE_PEER});
    server.command("listen 4000");
    ASSERT_FALSE(server.waitFor("listening").empty());
    LocalNode& local = addLocal(20);
    auto remote = std::make_unique<RemoteClientSocketNode>(loop);
    bool cannotActivate = false;
    loop.call([&] {
        remote->setConnection(exchange.get());
        remote->setTargetId(20);
        // Activation without a location must leave the node inactive. The same call succeeds below
        // once the location is set, so a failed attempt does not block a later one.
        remote->setActive(true);   // no location yet
        cannotActivate = !remote->active();
        remote->setLocation("127.0.0.1");
        remote->setRequestedPriority(7);
        remote->setRemoteConnectType(7);
        remote->setActive(true);
    });
    EXPECT_TRUE(cannotActivate);
    ASSERT_EQ(server.waitFor("accepted"), "accepted 1");
    // The connect request carries the target id 20 and the requested priority 7.
    EXPECT_EQ(server.waitFor("ctl 1"), "ctl 1 20 7");
    server.command("fixed 4 20 1 0 0");
    ASSERT_TRUE(eventually([&] {
        uint8_t flag = 0;
        loop.call([&] { flag = remote->masterFlag(); });
        return flag == 1;
    }));
    server.command("node 20 255 8 128 20 aa");
    ASSERT_TRUE(eventually([&] { return local.count() == 1; }));
    loop.call([&] {
        const auto m = nodeMessage(255, 20, 9, {0xbb});
        remote->write(ConMsg{m.data(), m.size()});
    });
    // Compares the whole message in hex, so a changed header byte would show up as well as a
    // changed payload.
    EXPECT_EQ(server.waitFor("node "), "node " + navtest::hexOf(nodeMessage(255, 20, 9, {0xbb})));
    loop.call([&] { remote->setActive(false); });
    EXPECT_EQ(server.waitFor("ctl 7"), "ctl 7 20 0");
    loop.call([&] { remote.reset(); });
}

TEST_F(NodeSocketTest, NodeOfAnotherComputerReachesItsPeersThroughARemoteExchange)
{
    start();
    LocalNode& here = addLocal(20);
    auto other = std::make_unique<NetExchange>(loop);   // the other computer: it does not listen
    LocalNode away;
    size_t remotes = 0;
    loop.call([&] {
        other->setActive(true);
        away.setNodeId(20);
        away.storePriority(5);
        away.setLocation("127.0.0.1");
        away.setForceRemote(true);
        away.setConnection(other.get());
        away.setActive(true);
        remotes = other->remoteExchangeCount();
    });
    ASSERT_EQ(remotes, 1u);
    // Seen through the framework's exchange, as the logger sees it: the
    // remote exchange holds the node under its own id.
    bool seenFromTheBase = false;
    loop.call([&] {
        const zephalnav::BasicConExchange& base = *other;
        seenFromTheBase = base.remoteExchangeCount() == 1 && base.remoteExchangeAt(0) == other->remoteExchange(0) &&
                          base.remoteExchangeAt(0)->firstNode(20) == &away && base.remoteExchangeAt(1) == nullptr;
    });
    EXPECT_TRUE(seenFromTheBase);
    // Accepted and master on the listening side.
    ASSERT_TRUE(eventually([&] {
        bool master = false;
        // Asked anew on each poll, with a null check, since the remote exchange may not be there
        // at that moment.
        loop.call([&] { master = other->remoteExchange(0) && other->remoteExchange(0)->socketNode().masterFlag() == 1; });
        return master;
    }));
    loop.call([&] {
        const auto m = nodeMessage(20, 255, 8, {0x01});
        exchange->dispatch(&here, 20, false, ConMsg{m.data(), m.size()});
    });
    ASSERT_TRUE(eventually([&] { return away.count() == 1; }));
    loop.call([&] {
        const auto m = nodeMessage(20, 255, 9, {0x02});
        // Goes through connection() rather than through other, because the active node is held by
        // the remote exchange, as the check of firstNode(20) shows.
        away.connection()->dispatch(&away, 255, false, ConMsg{m.data(), m.size()});
    });
    ASSERT_TRUE(eventually([&] { return here.count() == 1; }));
    {
        std::lock_guard<std::mutex> lock(here.mutex);
        EXPECT_EQ(here.received[0], nodeMessage(20, 255, 9, {0x02}));
    }
    loop.call([&] {
        // Deactivation must hand the node back to the exchange it was connected to. Only then is
        // it detached and that exchange destroyed, so the node keeps no pointer to a dead one.
        away.setActive(false);
        EXPECT_EQ(away.connection(), other.get());
        away.setConnection(nullptr);
        other.reset();
    });
}

TEST_F(NodeSocketTest, GhostAnswersInfoAndSetupRequestsOnceTheSetupIsKnown)
{
    start();
    LocalNode& sonar = addLocal(5, 10);
    auto display = connectPeer();
    display->command("fixed 1 5 0 0 2");
    ASSERT_FALSE(display->waitFor("ctl 3").empty());
    SonarGhostClientSocket* ghost = nullptr;
    loop.call([&] {
        auto* list = exchange->nodeList(5);
        for (size_t i = 0; list && i < list->count(); ++i)
            if (list->at(i)->isSocketNode())
                ghost = static_cast<SonarGhostClientSocket*>(list->at(i));
    });
    ASSERT_NE(ghost, nullptr);
    const auto info = nodeMessage(5, 255, 1, std::vector<uint8_t>(11, 0x11));      // 26 bytes
    // With 265 bytes the length needs both of its bytes, which the 26-byte info message does not.
    const auto setup = nodeMessage(5, 255, 6, std::vector<uint8_t>(250, 0x66));    // 265 bytes
    loop.call([&] {
        exchange->dispatch(&sonar, 5, false, ConMsg{info.data(), info.size()});
        exchange->dispatch(&sonar, 5, false, ConMsg{setup.data(), setup.size()});
    });
    // Type 23 asks for the info and type 24 for the setup. Each answer must equal the sonar's own
    // message byte for byte.
    display->command("node 5 5 23 128 5");
    EXPECT_EQ(display->waitFor("node "), "node " + navtest::hexOf(info));
    display->command("node 5 5 24 128 5");
    EXPECT_EQ(display->waitFor("node "), "node " + navtest::hexOf(setup));
    uint8_t status = 0;
    loop.call([&] { status = ghost->status(); });
    EXPECT_EQ(status, SonarGhostClientSocket::StatusSetupSent);
    display->command("node 5 5 16 128 5");
    // The test expects no reply to type 16, so the status is polled until the request has taken
    // effect.
    ASSERT_TRUE(eventually([&] {
        loop.call([&] { status = ghost->status(); });
        return status == SonarGhostClientSocket::StatusReset;
    }));
}
