#include "framework/ConExchange.h"

#include "core/DebugOutput.h"
#include "framework/ConLoggerHooks.h"
#include "framework/ConNode.h"

#include <algorithm>
#include <typeinfo>

namespace zephalnav {

bool ConNodeList::contains(const ConNode* node) const
{
    return std::find(m_nodes.begin(), m_nodes.end(), node) != m_nodes.end();
}

bool ConNodeList::remove(const ConNode* node)
{
    auto it = std::find(m_nodes.begin(), m_nodes.end(), node);
    if (it == m_nodes.end())
        return false;
    m_nodes.erase(it);
    return true;
}

void ConNodeList::insertByPriority(ConNode* node)
{
    auto it = std::find_if(m_nodes.begin(), m_nodes.end(),
                           [node](const ConNode* other) { return other->priority() < node->priority(); });
    m_nodes.insert(it, node);
}

BasicConExchange::BasicConExchange() = default;

BasicConExchange::~BasicConExchange()
{
    m_destroying = true;
    BasicConExchange::setActive(false);
    for (int nd = 0; nd < 256; ++nd) {
        ConNodeList* list = m_map[nd].get();
        if (!list)
            continue;
        for (std::size_t i = 0; i < list->count(); ++i) {
            ConNode& node = *list->at(i);
            debugOutputF("TBasicConExchange.FreeNodeMap ERROR [%d].Count=%d Freeing %s", nd,
                         static_cast<int>(list->count()), typeid(node).name());
            // The node must not reach back into a freed exchange.
            node.setConnection(nullptr);
        }
    }
}

void BasicConExchange::setActive(bool value)
{
    if (value == m_active)
        return;
    m_active = value;
    if (!value)
        deactivateAll();
}

void BasicConExchange::deactivateAll()
{
    for (int nd = 0; nd < 256; ++nd) {
        // Deactivation unregisters the node, which may free the list.
        while (ConNodeList* list = m_map[nd].get()) {
            bool changed = false;
            for (std::size_t i = list->count(); i-- > 0;) {
                ConNode* node = list->at(i);
                if (node->active()) {
                    node->setActive(false);
                    changed = true;
                    break;
                }
            }
            if (!changed)
                break;
        }
    }
}

bool BasicConExchange::isReplaying() const { return m_logger && m_logger->isReplaying(); }

bool BasicConExchange::isMaster(const ConNode* node) const
{
    if (!node)
        return false;
    ConNodeList* list = m_map[node->nodeId()].get();
    return list && !isReplaying() && list->first() == node && node->priority() != 0;
}

void BasicConExchange::registerLocally(ConNode* node, NodeId nd)
{
    if (!m_map[nd])
        m_map[nd] = std::make_unique<ConNodeList>(nd);
    // The odd member of a profiler pair follows the priority of its even partner.
    if (nd >= 21 && nd <= 39 && (nd % 2) == 1 && node->priority() == 0) {
        ConNodeList* partner = m_map[nd - 1].get();
        if (partner && partner->count() > 0)
            node->storePriority(partner->first()->priority());
    }
    m_map[nd]->remove(node);
    m_map[nd]->insertByPriority(node);
    if (node->connection() != this)
        node->setConnection(this);
    nodeListChanged(nd);
}

void BasicConExchange::registerNode(ConNode* node, NodeId nd)
{
    if (node)
        registerLocally(node, nd);
}

void BasicConExchange::unregisterNode(ConNode* node)
{
    for (int nd = 0; nd < 256; ++nd) {
        ConNodeList* list = m_map[nd].get();
        if (!list || !list->remove(node))
            continue;
        nodeListChanged(static_cast<NodeId>(nd));
        if (m_map[nd] && m_map[nd]->count() == 0)
            m_map[nd].reset();
    }
}

void BasicConExchange::nodeListChanged(NodeId nd)
{
    if (onConNodeListChanged)
        onConNodeListChanged(*this, nd);
    ConNodeList* list = m_map[nd].get();
    if (!list)
        return;
    const std::vector<ConNode*> snapshot = [&] {
        std::vector<ConNode*> nodes;
        for (std::size_t i = 0; i < list->count(); ++i)
            nodes.push_back(list->at(i));
        return nodes;
    }();
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
        if (m_map[nd] && m_map[nd]->contains(*it))
            (*it)->conNodeListChanged(nd);
}

void BasicConExchange::nodeConnected(bool connected)
{
    if (onConNodeConnected)
        onConNodeConnected(*this, connected);
    for (int nd = 0; nd < 256; ++nd) {
        ConNodeList* list = m_map[nd].get();
        if (!list)
            continue;
        std::vector<ConNode*> snapshot;
        for (std::size_t i = 0; i < list->count(); ++i)
            snapshot.push_back(list->at(i));
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
            if (m_map[nd] && m_map[nd]->contains(*it))
                (*it)->connectedStateChanged(connected);
    }
}

void BasicConExchange::setNodePriority(ConNode* node, uint8_t priority)
{
    if (!node)
        return;
    ConNodeList* list = m_map[node->nodeId()].get();
    if (!list || !list->contains(node) || node->priority() == priority)
        return;
    list->remove(node);
    node->storePriority(priority);
    list->insertByPriority(node);
    nodeListChanged(node->nodeId());
}

void BasicConExchange::dispatch(ConNode* sender, NodeId nd, bool firstOnly, const ConMsg& msg)
{
    if (nd == 0) {
        for (int channel = 1; channel < 256; ++channel)
            dispatch(sender, static_cast<NodeId>(channel), false, msg);
        return;
    }
    ConNodeList* list = m_map[nd].get();
    if (!list)
        return;
    // The walk takes a snapshot: a Write handler may register or unregister.
    std::vector<ConNode*> snapshot;
    for (std::size_t i = 0; i < list->count(); ++i)
        snapshot.push_back(list->at(i));
    for (ConNode* node : snapshot) {
        if (node != sender && m_map[nd] && m_map[nd]->contains(node))
            node->write(msg);
        if (firstOnly)
            break;
    }
}

void BasicConExchange::dispatchToSockets(ConNode* sender, NodeId nd, bool firstOnly, const ConMsg& msg)
{
    ConNodeList* list = m_map[nd].get();
    if (!list)
        return;
    std::vector<ConNode*> snapshot;
    for (std::size_t i = 0; i < list->count(); ++i)
        snapshot.push_back(list->at(i));
    for (ConNode* node : snapshot) {
        if (node != sender && node->isSocketNode() && m_map[nd] && m_map[nd]->contains(node))
            node->write(msg);
        if (firstOnly)
            break;
    }
}

void BasicConExchange::signalNode(NodeId nd)
{
    if (ConNode* node = firstNode(nd))
        node->signalled(nd);
}

void BasicConExchange::logMsg(const ConMsg& msg)
{
    if (m_logger && m_logger->isLogging())
        m_logger->logMsg(msg);
}

void BasicConExchange::storeNodeInfo(const ConMsg& record)
{
    if (m_logger && !m_logger->isReplaying())
        m_logger->storeNodeInfo(record);
}

void BasicConExchange::storeNodeSetup(const ConMsg& record)
{
    if (m_logger && !m_logger->isReplaying())
        m_logger->storeNodeSetup(record);
}

ConNode* BasicConExchange::firstNode(NodeId nd) const
{
    ConNodeList* list = m_map[nd].get();
    return list ? list->first() : nullptr;
}

uint8_t BasicConExchange::firstAppClass(NodeId nd) const
{
    ConNode* node = firstNode(nd);
    return node ? node->appClass() : 0;
}

uint8_t BasicConExchange::appClassOf(NodeId nd) const
{
    ConNodeList* list = m_map[nd].get();
    if (!list)
        return 0;
    for (std::size_t i = 0; i < list->count(); ++i)
        if (list->at(i)->appClass() != 0)
            return list->at(i)->appClass();
    return 0;
}

} // namespace zephalnav
