#include "ExchangeLogger.h"

#include "framework/ConExchange.h"
#include "framework/ConNode.h"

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
    if (state == 2)
        collectNodeRecords();
}

void ExchangeLogger::collectNodeRecords()
{
    for (int nd = 0; nd < 256; ++nd) {
        if (nd == QuietChannel)
            continue;
        auto* list = m_exchange.nodeList(zephalnav::NodeId(nd));
        if (!list)
            continue;
        for (std::size_t i = 0; i < list->count(); ++i) {
            std::array<uint8_t, zephalnav::NodeInfoRecordSize> info{};
            std::array<uint8_t, zephalnav::NodeSetupRecordSize> setup{};
            list->at(i)->getInfoRecord(info);
            list->at(i)->getSetupRecord(setup);
            m_logger.setNodeInfo(uint8_t(nd), info.data(), info.size());
            m_logger.setNodeSetup(uint8_t(nd), setup.data(), setup.size());
            if (zephalnav::readU16(info.data()) != 0)
                break;
        }
    }
}

} // namespace navlog
