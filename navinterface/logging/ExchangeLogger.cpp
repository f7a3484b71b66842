/*
 * Joins an exchange and a logger in both directions. Messages and node records coming from the
 * exchange are passed to the logger, and the logger's state changes are passed to the nodes on the
 * exchange's channels. State 2 also gathers the nodes' current records into the logger, and state
 * 4 sends the stored records back through the exchange. A timer client drives the logger's
 * periodic check once it has a list.
 */
#include "ExchangeLogger.h"

#include "framework/ConExchange.h"
#include "framework/ConNode.h"

#include <algorithm>
#include <array>

namespace navlog {

namespace {
// The channel that never hears of log state changes.
constexpr zephalnav::NodeId QuietChannel = 253;
} // namespace

ExchangeLogger::ExchangeLogger(V4Logger& logger, zephalnav::BasicConExchange& exchange)
    : m_logger(logger), m_exchange(exchange), m_timerClient([this](zephalnav::TimerClient&) { m_logger.automaticCheck(); })
{
    m_exchange.setLogger(this);
    m_logger.setLogStateHandler([this](int state) { logStateChanged(state); });
}

// The timer goes first so that no tick arrives during teardown, and the state handler is cleared
// because it captures this object. The exchange is detached only while it still points here, which
// leaves a logger registered later in place.
ExchangeLogger::~ExchangeLogger()
{
    setTimerList(nullptr);
    m_logger.setLogStateHandler(nullptr);
    if (m_exchange.logger() == this)
        m_exchange.setLogger(nullptr);
}

void ExchangeLogger::setTimerList(zephalnav::TimerList* list)
{
    m_timerClient.setEnabled(false);
    m_timerClient.setTimerList(list);
    if (list)
        m_timerClient.setEnabled(true);
}

void ExchangeLogger::logMsg(const zephalnav::ConMsg& msg) { m_logger.writeRecord(msg.data, msg.size); }

void ExchangeLogger::storeNodeInfo(const zephalnav::ConMsg& record)
{
    // The byte at SourceOffset picks the slot, so the record must reach past it. During a replay
    // the stored records stay as they are.
    if (record.size > zephalnav::conmsg::SourceOffset && !isReplaying())
        m_logger.setNodeInfo(record.data[zephalnav::conmsg::SourceOffset], record.data, record.size);
}

void ExchangeLogger::storeNodeSetup(const zephalnav::ConMsg& record)
{
    if (record.size > zephalnav::conmsg::SourceOffset && !isReplaying())
        m_logger.setNodeSetup(record.data[zephalnav::conmsg::SourceOffset], record.data, record.size);
}

void ExchangeLogger::logStateChanged(int state)
{
    for (int nd = 0; nd < 256; ++nd) {
        if (nd == QuietChannel)
            continue;
        auto* list = m_exchange.nodeList(zephalnav::NodeId(nd));
        if (!list)
            continue;
        // A node may leave its channel while it hears the news.
        std::vector<zephalnav::ConNode*> nodes;
        for (std::size_t i = 0; i < list->count(); ++i)
            nodes.push_back(list->at(i));
        for (auto* node : nodes)
            node->logStateChanged(state);
    }
    // V4Logger::stopLogging announces state 2 before it finishes the files, so records collected
    // here still get into the log being closed.
    if (state == 2)
        collectNodeRecords();
    else if (state == 4)
        sendStoredRecords();
}

void ExchangeLogger::sendStoredRecords()
{
    for (int id = 0; id < 256; ++id) {
        const auto& setup = m_logger.nodeSetup(uint8_t(id));
        const auto& info = m_logger.nodeInfo(uint8_t(id));
        const size_t setupLength = std::min<size_t>(zephalnav::readU16(setup.data()), setup.size());
        const size_t infoLength = std::min<size_t>(zephalnav::readU16(info.data()), info.size());
        // A slot never filled has length 0 and is skipped; a node needs both records long enough
        // to hold the source byte.
        if (setupLength <= zephalnav::conmsg::SourceOffset || infoLength <= zephalnav::conmsg::SourceOffset)
            continue;
        // Byte 10 names the node the records belong to; 0 would reach every channel.
        const zephalnav::NodeId target = setup[zephalnav::conmsg::SourceOffset];
        if (target == 0)
            continue;
        m_exchange.dispatch(nullptr, target, false, zephalnav::ConMsg{info.data(), infoLength});
        m_exchange.dispatch(nullptr, target, false, zephalnav::ConMsg{setup.data(), setupLength});
    }
}

// The buffers start zeroed, so an info record the node leaves untouched reads as length 0 and
// gives false. The records are stored even then, and a later node on the same channel overwrites
// them.
bool ExchangeLogger::takeRecordsOf(const zephalnav::ConNode& node, zephalnav::NodeId nd)
{
    std::array<uint8_t, zephalnav::NodeInfoRecordSize> info{};
    std::array<uint8_t, zephalnav::NodeSetupRecordSize> setup{};
    node.getInfoRecord(info);
    node.getSetupRecord(setup);
    m_logger.setNodeInfo(nd, info.data(), info.size());
    m_logger.setNodeSetup(nd, setup.data(), setup.size());
    return zephalnav::readU16(info.data()) != 0;
}

void ExchangeLogger::collectNodeRecords()
{
    for (int nd = 0; nd < 256; ++nd) {
        if (nd == QuietChannel)
            continue;
        auto* list = m_exchange.nodeList(zephalnav::NodeId(nd));
        if (!list)
            continue;
        // The first node with a non-empty info record settles the channel. A channel without nodes
        // keeps what was stored for it before.
        for (std::size_t i = 0; i < list->count(); ++i)
            if (takeRecordsOf(*list->at(i), zephalnav::NodeId(nd)))
                break;
    }
    // A node whose peers are on another computer sits in a remote exchange
    // of its own, beside the socket node under 255: the first node of ids
    // 1 to 254 there is that node.
    for (std::size_t r = 0; r < m_exchange.remoteExchangeCount(); ++r) {
        const zephalnav::BasicConExchange* remote = m_exchange.remoteExchangeAt(r);
        if (!remote)
            continue;
        // The search ends at the first node found, whether or not its info record is empty, and
        // its records replace those collected above under the same id.
        for (int nd = 1; nd <= 254; ++nd)
            if (const zephalnav::ConNode* node = remote->firstNode(zephalnav::NodeId(nd))) {
                takeRecordsOf(*node, zephalnav::NodeId(nd));
                break;
            }
    }
}

} // namespace navlog
