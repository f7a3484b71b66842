/*
 * Turns accepted connections into exchange nodes and keeps these nodes in a map keyed by the
 * connection. A new connection first gets a control handler that answers application class queries
 * and waits for a connect request. A request that passes the checks creates a node, stores it and
 * lets it accept; a refused one closes the connection. On disconnect the node is told first, and
 * release() then takes it out of the map and leaves its deletion to the loop.
 */
#include "ExchangeServerSocket.h"

#include "NetExchange.h"

namespace navnet {

ExchangeServerSocket::ExchangeServerSocket(EventLoop& loop, NetExchange& exchange)
    : m_loop(loop), m_exchange(&exchange), m_socket(loop)
{
    m_socket.setClientConnected([this](const std::shared_ptr<StreamConnection>& c) { connected(c); });
    m_socket.setClientDisconnected([this](const std::shared_ptr<StreamConnection>& c) { disconnected(c); });
}

ExchangeServerSocket::~ExchangeServerSocket()
{
    // Closing comes first, while the map is intact, so a disconnect reported meanwhile can still
    // find its node.
    closeAll();
    m_nodes.clear();
}

void ExchangeServerSocket::closeAll() { m_socket.closeAll(); }

void ExchangeServerSocket::connected(const std::shared_ptr<StreamConnection>& connection)
{
    // The handler is stored with the connection itself, so a shared pointer in it would keep the
    // connection alive.
    std::weak_ptr<StreamConnection> weak = connection;
    connection->processor().setControlHandler([this, weak](const std::vector<uint8_t>& record) {
        if (auto c = weak.lock())
            connectHandling(c, record);
    });
}

void ExchangeServerSocket::disconnected(const std::shared_ptr<StreamConnection>& connection)
{
    // A connection that never got a node has no entry. The call may end in release() and erase
    // this entry, so the iterator must not be used after it.
    auto found = m_nodes.find(connection.get());
    if (found != m_nodes.end())
        found->second->socketClosed();
}

void ExchangeServerSocket::release(ClientSocketNode& node)
{
    StreamConnection* key = node.connection();
    auto found = m_nodes.find(key);
    // The entry must hold this very node, otherwise another one would be freed.
    if (found == m_nodes.end() || found->second.get() != &node)
        return;
    // Freed after the current event, never from inside its own handler.
    std::shared_ptr<ClientSocketNode> doomed(found->second.release());
    m_nodes.erase(found);
    m_loop.post([doomed] {});
}

void ExchangeServerSocket::connectHandling(const std::shared_ptr<StreamConnection>& connection,
                                           const std::vector<uint8_t>& record)
{
    const auto type = controlTypeOf(record);
    if (!type || (*type != uint8_t(ControlType::ConnectRequest) && *type != uint8_t(ControlType::AppClassQuery)))
        return;
    // Shorter than a fixed record: refused before any field is read.
    const auto fixed = decodeFixed(record);
    if (!fixed)
        return;
    if (fixed->type == ControlType::AppClassQuery) {
        FixedControl answer;
        answer.nodeId = fixed->nodeId;
        answer.type = ControlType::AppClassQuery;
        answer.value = m_exchange ? m_exchange->appClassOf(fixed->nodeId) : 0;
        connection->processor().sendControl(encodeFixed(answer));
        return;
    }
    // One node per connection: a repeated connect request is ignored.
    if (m_nodes.count(connection.get()))
        return;
    connectRequest(connection, *fixed);
}

void ExchangeServerSocket::connectRequest(const std::shared_ptr<StreamConnection>& connection,
                                          const FixedControl& request)
{
    // Out-of-range values fall back to 0 instead of being refused: class 41 becomes 0, as does
    // connect type 8. The node still receives the request unchanged.
    uint8_t appClass = request.appClass > MaxAppClass ? 0 : request.appClass;
    uint8_t connectType = request.connectType > MaxConnectType ? 0 : request.connectType;
    if (!m_exchange) {
        connection->postClose();
        return;
    }
    // Runs before the checks below, so it also hears of requests that are then refused.
    if (m_exchange->onRemoteConnect)
        m_exchange->onRemoteConnect(*m_exchange, request.nodeId, appClass, connectType);
    if (connectType > MaxConnectType || !m_exchange->policy().allowedIds[connectType].test(request.nodeId)) {
        connection->postClose();
        return;
    }
    // An id already in use can be joined only with the same class; class 0 skips this test.
    if (appClass != 0 && m_exchange->nodeList(request.nodeId) && m_exchange->nodeList(request.nodeId)->count() > 0 &&
        m_exchange->appClassOf(request.nodeId) != appClass) {
        connection->postClose();
        return;
    }
    auto node = makeClientSocketNode(connectType, *this, connection, *m_exchange, request);
    ClientSocketNode* made = node.get();
    // Stored before accept(), so that release() can find the node if the connection closes during
    // the accept steps.
    m_nodes[connection.get()] = std::move(node);
    made->accept();
}

} // namespace navnet
