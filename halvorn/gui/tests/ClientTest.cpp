// The GUI client over the real back end: registrations, delivery to the
// listening nodes, forwarding of requests and the run state.
#include "BackEndPeer.h"
#include "ClientFixture.h"
#include "RecordingNode.h"

#include "gui/RunState.h"

#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>

using namespace guitest;
using testsupport::eventually;

namespace {

using ClientTest = ClientFixture;

std::shared_ptr<RecordingNode> makeNode(rdx::UInt16 id) { return std::make_shared<RecordingNode>(id); }

// A plain message of `type` from `peer`, with `code` at offset 28 when the type is 2.
void publishFrom(PeerDevice& peer, std::uint32_t type, std::int32_t code = 0)
{
    if (type == console::MsgDeviceStatus) {
        peer.publishStatus(peer.getDeviceId(), 0, code, 1);
        return;
    }
    struct {
        console::CommonInterfaceHeader header;
        std::uint8_t payload[16] = {};
    } message;
    peer.publish(message.header, type, sizeof(message));
}

} // namespace

TEST_F(ClientTest, AnnouncingMessagesReachTheStatusListenersFirstWithTheSendersNode)
{
    auto peer = placePeer(5);
    auto statusListener = makeNode(gui::kUnboundNode);
    auto ownListener = makeNode(5);
    addNode(gui::kUnboundNode, statusListener);
    addNode(5, ownListener);

    struct Case {
        std::uint32_t type;
        std::int32_t code;
        bool toStatusListener;
    };
    const Case cases[] = {
        {console::MsgSonarStatus, 0, true},
        {console::MsgDecodedReply, 0, true},
        {console::MsgDeviceStatus, 34, true},
        {console::MsgDeviceStatus, 36, true},
        {console::MsgDeviceStatus, 35, false},
        {console::MsgTargetImage, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " code " << c.code);
        const std::size_t statusBefore = statusListener->seen().size();
        const std::size_t ownBefore = ownListener->seen().size();
        publishFrom(*peer, c.type, c.code);
        const auto status = statusListener->seen();
        const auto own = ownListener->seen();
        ASSERT_EQ(status.size(), statusBefore + (c.toStatusListener ? 1 : 0));
        ASSERT_EQ(own.size(), ownBefore + 1);
        EXPECT_EQ(own.back().node, 5u);
        EXPECT_EQ(own.back().type, c.type);
        if (c.toStatusListener) {
            EXPECT_EQ(status.back().node, 5u);
            EXPECT_EQ(status.back().bytes, own.back().bytes);
        }
    }
}

TEST_F(ClientTest, AMessageOfTheStatusNodeReachesItsListenersOnce)
{
    auto listener = makeNode(gui::kUnboundNode);
    addNode(gui::kUnboundNode, listener);
    auto statusDevice = replaceStatusDevice();
    publishFrom(*statusDevice, console::MsgSonarStatus);
    const auto seen = listener->seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().node, gui::kUnboundNode);
}

TEST_F(ClientTest, LinkingRegistersOnceAttachesOnceAndRemovalUnregistersTheLastListener)
{
    auto peer7 = placePeer(7);
    auto peer9 = placePeer(9);
    auto node = makeNode(7);
    addNode(7, node);
    EXPECT_TRUE(client->hasRegistrationHandle(7));
    EXPECT_EQ(node->attached.load(), 1);

    addNode(7, node);   // linked already: no second connection or attach
    EXPECT_EQ(node->attached.load(), 1);
    EXPECT_EQ(client->listenerCount(7), 1u);

    addNode(9, node);   // a further node for an already linked node
    EXPECT_TRUE(client->hasRegistrationHandle(9));
    EXPECT_EQ(node->attached.load(), 1);
    publishFrom(*peer9, console::MsgTargetImage);
    ASSERT_EQ(node->seen().size(), 1u);
    EXPECT_EQ(node->seen().front().node, 9u);

    // Its requests reach the client directly, and through it the back end.
    node->request(7, 4, 0xA5A5);
    ASSERT_EQ(peer7->received().size(), 1u);
    EXPECT_EQ(peer7->received().front().id, 4u);
    EXPECT_EQ(u32At(peer7->received().front().bytes), 0xA5A5u);

    auto listener = makeNode(gui::kUnboundNode);
    addNode(gui::kUnboundNode, listener);
    removeNode(node);
    removeNode(listener);
    EXPECT_EQ(node->detached.load(), 1);
    EXPECT_FALSE(client->isRegistered(7));
    EXPECT_FALSE(client->isRegistered(9));
    EXPECT_TRUE(client->isRegistered(gui::kUnboundNode));
    publishFrom(*peer7, console::MsgTargetImage);
    EXPECT_EQ(node->seen().size(), 1u);
}

TEST_F(ClientTest, ARefusedRegistrationIsKeptEmptyAndItsRequestsGoNowhere)
{
    auto node = makeNode(40);
    addNode(40, node);
    EXPECT_TRUE(client->isRegistered(40));
    EXPECT_FALSE(client->hasRegistrationHandle(40));
    // A device arriving later at that node does not get the request either.
    auto peer = placePeer(40);
    node->request(40, 1, 1);
    auto other = makeNode(41);
    auto peer41 = placePeer(41);
    addNode(41, other);
    other->request(40, 1, 1);   // a node asking for an id the client holds no handle for
    EXPECT_TRUE(peer->received().empty());
    other->request(42, 1, 1);   // no registration at all
    EXPECT_TRUE(peer41->received().empty());
}

TEST_F(ClientTest, ANodeAdoptingItsRealIdWhileHandlingAMessageMovesToIt)
{
    auto peer = placePeer(12);
    auto node = makeNode(gui::kUnboundNode);
    // As a generic node does: the first status message names its node.
    node->reaction = [&](rdx::UInt32, rdx::UInt32 type) {
        if (type == console::MsgDeviceStatus)
            node->setNodeID(12);
    };
    addNode(gui::kUnboundNode, node);

    // Delivered on this (the publishing) thread, not the node's.
    peer->publishStatus(1, 0, 34, 1);
    // The client takes the node at its new id while the node is still
    // storing it on its own thread: wait for both sides of the move.
    ASSERT_TRUE(eventually([&] {
        return client->listenerCount(12) == 1 && node->nodeID() == 12 && node->attached.load() == 1
            && node->detached.load() == 1;
    }));
    EXPECT_EQ(node->nodeID(), 12);
    EXPECT_EQ(client->listenerCount(gui::kUnboundNode), 0u);
    EXPECT_TRUE(client->hasRegistrationHandle(12));
    EXPECT_EQ(node->detached.load(), 1);   // with its old id
    EXPECT_EQ(node->attached.load(), 1);

    const std::size_t before = node->seen().size();
    publishFrom(*peer, console::MsgTargetImage);
    ASSERT_EQ(node->seen().size(), before + 1);
    EXPECT_EQ(node->seen().back().node, 12u);
    // Its requests now go to its real node.
    node->request(node->nodeID(), 2, 9600);
    ASSERT_EQ(peer->received().size(), 1u);
    EXPECT_EQ(u32At(peer->received().front().bytes), 9600u);
}

TEST_F(ClientTest, RunStatesReachTheStatusDeviceAsProperty2)
{
    auto statusDevice = replaceStatusDevice();
    client->setRunMode(gui::runstate::Standard);
    client->pauseLiveData();
    client->resumeLiveData();
    onConsole([&] { client->onNewProject(); });
    client->stop();
    const std::vector<std::uint32_t> expected {2, 3, 4, 5, 1};
    const auto received = statusDevice->received();
    ASSERT_EQ(received.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(received[i].id, gui::runstate::kProperty);
        ASSERT_EQ(received[i].bytes.size(), 4u);
        EXPECT_EQ(u32At(received[i].bytes), expected[i]);
    }
}

TEST_F(ClientTest, AddingAnEmptyNodeOrRemovingAnUnknownOneChangesNothing)
{
    auto listener = makeNode(gui::kUnboundNode);
    addNode(gui::kUnboundNode, listener);
    addNode(7, gui::ClientNodePtr());
    EXPECT_FALSE(client->isRegistered(7));
    auto stranger = makeNode(8);
    stranger->moveToThread(&thread);
    removeNode(stranger);
    EXPECT_EQ(stranger->detached.load(), 1);
    EXPECT_EQ(client->listenerCount(gui::kUnboundNode), 1u);
    onConsole([&] { client->onNodeIDChanging(stranger.get(), 9); });
    EXPECT_FALSE(client->isRegistered(9));
}

// A shared node released on the GUI thread goes on the console thread, where
// its queued calls run; once that thread has stopped it goes at once.
TEST_F(ClientTest, ASharedNodeIsDestroyedOnItsOwnThreadWhileThatRuns)
{
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "console thread running" : "console thread stopped");
        if (!running) {
            thread.quit();
            ASSERT_TRUE(thread.wait(30000));
        }
        auto* raw = new RecordingNode(21);
        raw->moveToThread(&thread);
        std::atomic<QThread*> destroyedOn {nullptr};
        QObject::connect(raw, &QObject::destroyed, raw,
                         [&destroyedOn] { destroyedOn = QThread::currentThread(); }, Qt::DirectConnection);
        gui::ClientNodePtr shared = gui::shareNode(raw);
        shared.reset();
        ASSERT_TRUE(eventually([&] { return destroyedOn.load() != nullptr; }));
        EXPECT_EQ(destroyedOn.load(), running ? static_cast<QThread*>(&thread) : QThread::currentThread());
    }
    EXPECT_EQ(gui::shareNode(nullptr), nullptr);
}
