/*
 * Moves one node from its present exchange to a private one whose socket node reaches the other
 * computer, and puts it back afterwards. The way back is taken once, either when the node
 * unregisters or when this object is destroyed; m_released and a null m_node mark that it is done.
 */
#include "RemoteConExchange.h"

#include "NetExchange.h"

namespace navnet {

RemoteConExchange::RemoteConExchange(NetExchange& parent, zephalnav::ConNode& node, zephalnav::NodeId nd)
    : m_parent(parent), m_node(&node), m_previous(node.connection())
{
    setLogger(parent.logger());
    setTimeNow(parent.timeNow());
    setTimerList(parent.timerList());
    registerLocally(&node, nd);
    m_socket = std::make_unique<RemoteClientSocketNode>(parent.loop());
    m_socket->setLocation(node.location());
    m_socket->setTargetId(node.nodeId());
    m_socket->setRequestedPriority(node.priority());
    m_socket->setAppClass(node.appClass());
    m_socket->setRemoteConnectType(node.remoteConnectType());
    m_socket->setPort(parent.port());
    m_socket->setConnection(this);
    // Location, target and exchange must be set by now, since activation checks the first two and
    // reads the location only then.
    m_socket->setActive(true);
    setActive(true);
}

RemoteConExchange::~RemoteConExchange()
{
    m_released = true;
    if (m_socket) {
        m_socket->setActive(false);
        m_socket->setConnection(nullptr);
        m_socket.reset();
    }
    // Skipped when the node has already left. The base version is named so that the parent is not
    // asked to release an exchange already being destroyed.
    if (m_node && m_node->connection() == this) {
        BasicConExchange::unregisterNode(m_node);
        // Straight back to the exchange it came from, without registering.
        m_node->setConnection(nullptr);
        m_node->setConnection(m_previous);
    }
}

bool RemoteConExchange::isMaster(const zephalnav::ConNode* node) const
{
    return node && m_socket && m_socket->masterFlag() != 0;
}

void RemoteConExchange::unregisterNode(zephalnav::ConNode* node)
{
    BasicConExchange::unregisterNode(node);
    if (node != m_node || m_released)
        return;
    m_released = true;
    m_node = nullptr;
    node->setConnection(nullptr);
    node->setConnection(m_previous);
    // Comes last, so no member is touched after the parent is told to let go of this exchange.
    m_parent.releaseRemote(this);
}

} // namespace navnet
