#pragma once
// The local exchange: a map from node id to the channel of nodes registered
// under it, and synchronous delivery between them. The network layer
// derives its exchanges from this class.

#include "framework/ConMsg.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace zephalnav {

class ConNode;
class ConLoggerHooks;
class TimeNow;
class TimerList;

// The nodes of one channel, highest priority first. Does not own them.
class ConNodeList {
public:
    explicit ConNodeList(NodeId id) : m_id(id) {}
    NodeId id() const { return m_id; }
    std::size_t count() const { return m_nodes.size(); }
    ConNode* at(std::size_t i) const { return m_nodes[i]; }
    ConNode* first() const { return m_nodes.empty() ? nullptr : m_nodes.front(); }
    bool contains(const ConNode* node) const;
    bool remove(const ConNode* node);
    // Before the first node of lower priority.
    void insertByPriority(ConNode* node);

private:
    NodeId m_id;
    std::vector<ConNode*> m_nodes;
};

class BasicConExchange {
public:
    using ConnectEvent = std::function<void(BasicConExchange& sender, bool connected)>;
    using ChangedEvent = std::function<void(BasicConExchange& sender, NodeId nd)>;

    BasicConExchange();
    virtual ~BasicConExchange();
    BasicConExchange(const BasicConExchange&) = delete;
    BasicConExchange& operator=(const BasicConExchange&) = delete;

    bool active() const { return m_active; }
    ConLoggerHooks* logger() const { return m_logger; }
    void setLogger(ConLoggerHooks* logger) { m_logger = logger; }
    TimeNow* timeNow() const { return m_timeNow; }
    void setTimeNow(TimeNow* t) { m_timeNow = t; }
    TimerList* timerList() const { return m_timerList; }
    void setTimerList(TimerList* t) { m_timerList = t; }
    virtual bool isLocal() const { return true; }

    ConnectEvent onConNodeConnected;
    ChangedEvent onConNodeListChanged;

    virtual void setActive(bool value);
    virtual bool isMaster(const ConNode* node) const;
    virtual void unregisterNode(ConNode* node);
    virtual void registerNode(ConNode* node, NodeId nd);
    virtual void dispatch(ConNode* sender, NodeId nd, bool firstOnly, const ConMsg& msg);
    virtual void dispatchToSockets(ConNode* sender, NodeId nd, bool firstOnly, const ConMsg& msg);
    virtual void signalNode(NodeId nd);
    virtual void shutdown() {}
    // The exchanges this one keeps for nodes whose peers are on other
    // computers (a local exchange keeps none).
    virtual std::size_t remoteExchangeCount() const { return 0; }
    virtual BasicConExchange* remoteExchangeAt(std::size_t) const { return nullptr; }

    void logMsg(const ConMsg& msg);
    void storeNodeInfo(const ConMsg& record);
    void storeNodeSetup(const ConMsg& record);
    bool isReplaying() const;
    void nodeConnected(bool connected);
    void nodeListChanged(NodeId nd);
    void setNodePriority(ConNode* node, uint8_t priority);
    void deactivateAll();
    ConNodeList* nodeList(NodeId nd) const { return m_map[nd].get(); }
    ConNode* firstNode(NodeId nd) const;
    uint8_t firstAppClass(NodeId nd) const;
    uint8_t appClassOf(NodeId nd) const;

protected:
    // The local registration steps, shared by exchanges that split remote nodes off.
    void registerLocally(ConNode* node, NodeId nd);
    bool m_destroying = false;

private:
    bool m_active = false;
    ConLoggerHooks* m_logger = nullptr;
    TimeNow* m_timeNow = nullptr;
    TimerList* m_timerList = nullptr;
    std::array<std::unique_ptr<ConNodeList>, 256> m_map;
};

} // namespace zephalnav
