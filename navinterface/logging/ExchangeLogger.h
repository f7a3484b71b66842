#pragma once
// Attaches a V4Logger to an exchange: the exchange hands it every message
// and the nodes' records, and the logger's state changes reach every node.

#include "V4Logger.h"

#include "framework/ConLoggerHooks.h"
#include "timers/TimerList.h"

namespace zephalnav {
class BasicConExchange;
class ConNode;
}

namespace navlog {

class ExchangeLogger : public zephalnav::ConLoggerHooks {
public:
    // Registers with the exchange as its logger; both outlive nothing of
    // each other: the destructor detaches.
    ExchangeLogger(V4Logger& logger, zephalnav::BasicConExchange& exchange);
    ~ExchangeLogger() override;
    ExchangeLogger(const ExchangeLogger&) = delete;
    ExchangeLogger& operator=(const ExchangeLogger&) = delete;

    // The logger's automatic check runs on every tick of the list (none
    // without a list).
    void setTimerList(zephalnav::TimerList* list);

    bool isLogging() const override { return m_logger.isLogging(); }
    bool isReplaying() const override { return m_logger.replayActive(); }
    void logMsg(const zephalnav::ConMsg& msg) override;
    void storeNodeInfo(const zephalnav::ConMsg& record) override;
    void storeNodeSetup(const zephalnav::ConMsg& record) override;

private:
    void logStateChanged(int state);
    void collectNodeRecords();
    void sendStoredRecords();
    // Stores the node's records under nd; true when its info record is not empty.
    bool takeRecordsOf(const zephalnav::ConNode& node, zephalnav::NodeId nd);

    V4Logger& m_logger;
    zephalnav::BasicConExchange& m_exchange;
    zephalnav::TimerClient m_timerClient;
};

} // namespace navlog
