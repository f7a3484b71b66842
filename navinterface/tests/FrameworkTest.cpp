// The node and exchange framework: registration order by priority,
// dispatch rules, master election, list lifetime and property strings.
#include "framework/ConExchange.h"
#include "framework/ConLoggerHooks.h"
#include "framework/ConNode.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zephalnav;

namespace {

// Counts what it receives, then hands the message on to ConNode::write so the base behaviour still
// runs. The log is optional and not owned; one vector shared by several nodes would show the order
// of delivery between them.
class RecordingNode : public ConNode {
public:
    RecordingNode(NodeId id, uint8_t priority, std::vector<const RecordingNode*>* log = nullptr) : m_log(log)
    {
        setNodeId(id);
        storePriority(priority);
    }
    void write(const ConMsg& msg) override
    {
        ++received;
        lastType = msg.type();
        if (m_log)
            m_log->push_back(this);
        ConNode::write(msg);
    }
    int received = 0;
    uint8_t lastType = 0;

private:
    std::vector<const RecordingNode*>* m_log;
};

// Stands in for a logger whose state the tests set directly through the public flags.
class FakeLogger : public ConLoggerHooks {
public:
    bool isLogging() const override { return logging; }
    bool isReplaying() const override { return replaying; }
    void logMsg(const ConMsg&) override { ++logged; }
    void storeNodeInfo(const ConMsg&) override {}
    void storeNodeSetup(const ConMsg&) override {}
    bool logging = false, replaying = false;
    int logged = 0;
};

// Smallest message these tests need: 16 zeroed bytes with the total length in the first two and
// the type at byte 12, the same places the header helper test reads.
std::vector<uint8_t> message(uint8_t type)
{
    std::vector<uint8_t> m(16, 0);
    writeU16(m.data(), 16);
    m[12] = type;
    return m;
}

} // namespace

TEST(ConExchange, NodesOfAChannelAreOrderedByPriorityHighestFirst)
{
    BasicConExchange exchange;
    // Two nodes share priority 5 to show that ties keep the order of registration: b with 10
    // leads, then a, then c.
    RecordingNode a(5, 5), b(5, 10), c(5, 5);
    for (ConNode* n : {static_cast<ConNode*>(&a), static_cast<ConNode*>(&b), static_cast<ConNode*>(&c)}) {
        n->setConnection(&exchange);
        n->setActive(true);
    }
    ConNodeList* list = exchange.nodeList(5);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3u);
    EXPECT_EQ(list->at(0), &b);
    EXPECT_EQ(list->at(1), &a);
    EXPECT_EQ(list->at(2), &c);
    // The master is the node at the head of the list.
    EXPECT_TRUE(b.isMaster());
    EXPECT_FALSE(a.isMaster());
    // A new priority moves the node to its sorted place.
    c.setPriority(20);
    EXPECT_EQ(list->at(0), &c);
}

TEST(ConExchange, TheOddProfilerIdTakesThePriorityOfItsPartner)
{
    BasicConExchange exchange;
    // 20 and 21 form a pair, so 21 takes over priority 7 although it was created with 0. 22 is
    // even and keeps its own 0. The partner is registered first, so its priority is known by then.
    RecordingNode master(20, 7), slave(21, 0), other(22, 0);
    for (ConNode* n : {static_cast<ConNode*>(&master), static_cast<ConNode*>(&slave), static_cast<ConNode*>(&other)})
        exchange.registerNode(n, n->nodeId());
    EXPECT_EQ(slave.priority(), 7);
    EXPECT_EQ(other.priority(), 0);
}

TEST(ConExchange, BroadcastReachesChannelsOneTo255ButNotTheSenderOrChannelZero)
{
    BasicConExchange exchange;
    RecordingNode sender(10, 1), sameChannel(10, 1), far(200, 1), onlyZero(0, 1), last(255, 1);
    for (ConNode* n : {static_cast<ConNode*>(&sender), static_cast<ConNode*>(&sameChannel), static_cast<ConNode*>(&far),
                       static_cast<ConNode*>(&onlyZero), static_cast<ConNode*>(&last)})
        exchange.registerNode(n, n->nodeId());
    auto m = message(42);
    // Destination 0 means broadcast. The first-only flag is set but does not narrow it:
    // sameChannel is served although the sender stands ahead of it on channel 10.
    exchange.dispatch(&sender, 0, true, ConMsg{m.data(), m.size()});
    EXPECT_EQ(sender.received, 0);
    EXPECT_EQ(sameChannel.received, 1);
    EXPECT_EQ(far.received, 1);
    EXPECT_EQ(last.received, 1);
    EXPECT_EQ(onlyZero.received, 0);
    EXPECT_EQ(far.lastType, 42);
}

TEST(ConExchange, FirstOnlyDeliversNothingWhenTheFirstNodeIsTheSender)
{
    BasicConExchange exchange;
    RecordingNode first(9, 50), second(9, 10);
    exchange.registerNode(&first, 9);
    exchange.registerNode(&second, 9);
    auto m = message(1);
    // The first node of channel 9 is the sender itself. The message is not passed down to the
    // second one, which is how first-only differs from skipping the sender.
    exchange.dispatch(&first, 9, true, ConMsg{m.data(), m.size()});
    EXPECT_EQ(second.received, 0);
    exchange.dispatch(&second, 9, true, ConMsg{m.data(), m.size()});
    EXPECT_EQ(first.received, 1);
    // Without a sender and without the flag, both nodes are served, which brings first to 2 and
    // second to 1.
    exchange.dispatch(nullptr, 9, false, ConMsg{m.data(), m.size()});
    EXPECT_EQ(first.received, 2);
    EXPECT_EQ(second.received, 1);
}

TEST(ConExchange, MasterNeedsPriorityOrAlwaysMasterAndNoReplay)
{
    BasicConExchange exchange;
    FakeLogger logger;
    exchange.setLogger(&logger);
    RecordingNode lonely(30, 0);
    exchange.registerNode(&lonely, 30);
    // Being alone on a channel is not enough: priority 0 does not make a master unless the
    // always-master setting overrides it.
    EXPECT_FALSE(lonely.isMaster());
    lonely.setAlwaysMaster(true);
    EXPECT_TRUE(lonely.isMaster());

    RecordingNode ranked(31, 3);
    exchange.registerNode(&ranked, 31);
    EXPECT_TRUE(ranked.isMaster());
    // The flag changes after registration and nothing is registered again, so the replay state
    // must take effect on an existing master.
    logger.replaying = true;
    EXPECT_FALSE(ranked.isMaster());
}

TEST(ConExchange, UnregisteringTheLastNodeFreesTheChannelAndTellsTheOthers)
{
    BasicConExchange exchange;
    RecordingNode a(40, 1), b(40, 2);
    std::vector<NodeId> changes;
    // Only a listens, so the three entries are its own registration, that of b, and the removal of
    // b.
    a.onConNodeListChanged = [&](ConNode&, NodeId nd) { changes.push_back(nd); };
    exchange.registerNode(&a, 40);
    exchange.registerNode(&b, 40);
    exchange.unregisterNode(&b);
    EXPECT_EQ(exchange.nodeList(40)->count(), 1u);
    EXPECT_EQ(changes, (std::vector<NodeId>{40, 40, 40}));
    exchange.unregisterNode(&a);
    // An emptied channel has no list at all, so a list pointer must not be kept past the last
    // removal.
    EXPECT_EQ(exchange.nodeList(40), nullptr);
}

TEST(ConExchange, DeactivatingTheExchangeDeactivatesEveryNode)
{
    BasicConExchange exchange;
    exchange.setActive(true);
    RecordingNode a(1, 1), b(2, 1);
    int connectedEvents = 0;
    a.onConnectedState = [&](ConNode&, NodeId, bool) { ++connectedEvents; };
    for (RecordingNode* n : {&a, &b}) {
        n->setConnection(&exchange);
        n->setActive(true);
    }
    EXPECT_TRUE(a.active());
    // A lower bound on purpose: the test requires repeated notifications but does not fix their
    // exact number.
    EXPECT_GE(connectedEvents, 2);
    exchange.setActive(false);
    EXPECT_FALSE(a.active());
    EXPECT_FALSE(b.active());
    // Deactivation also takes the nodes out of their channels, so the list is gone and not merely
    // inactive.
    EXPECT_EQ(exchange.nodeList(1), nullptr);
}

TEST(ConNode, PublishedPropertiesReadAndWriteAsText)
{
    BasicConExchange exchange;
    RecordingNode node(12, 4);
    exchange.registerNode(&node, 12);
    EXPECT_EQ(node.getPropertyString("Priority"), "4");
    EXPECT_TRUE(node.setPropertyString("Location", "survey-pc"));
    EXPECT_EQ(node.location(), "survey-pc");
    EXPECT_TRUE(node.setPropertyString("Priority", "9"));
    EXPECT_EQ(node.priority(), 9);
    // Priorities are stored in a uint8_t, so 900 does not fit. The write is refused as a whole and
    // the earlier 9 stays.
    EXPECT_FALSE(node.setPropertyString("Priority", "900"));
    EXPECT_EQ(node.priority(), 9);
    // An unknown name reads as empty text and refuses a write; neither raises an error.
    EXPECT_EQ(node.getPropertyString("NoSuchProperty"), "");
    EXPECT_FALSE(node.setPropertyString("NoSuchProperty", "1"));
}

TEST(ConNode, HeaderHelpersWriteTheComputerSideForm)
{
    RecordingNode node(77, 0);
    uint8_t m[20] = {};
    node.initHeader(m, 20);
    // The type goes to byte 12. The node id 77 appears twice, at bytes 11 and 14, and the length
    // 20 fills the first two bytes.
    node.initType(m, 25);
    EXPECT_EQ(readU16(m), 20);
    EXPECT_EQ(m[10], 255);
    EXPECT_EQ(m[11], 77);
    EXPECT_EQ(m[12], 25);
    EXPECT_EQ(m[13], 128);
    EXPECT_EQ(m[14], 77);
    // The node was never registered with an exchange, so it has no channel to count.
    EXPECT_EQ(node.channelCount(), 0);
}
