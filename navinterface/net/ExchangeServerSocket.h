#pragma once
// The exchange's server socket: accepts peers, takes their connect requests
// and makes the node of the requested kind for each. Owns those nodes; a
// node whose connection ended is freed by queued work on the loop.

#include "ClientSocketNodes.h"
#include "ServerSocket.h"

#include <map>
#include <memory>

namespace navnet {

class NetExchange;

class ExchangeServerSocket {
public:
    ExchangeServerSocket(EventLoop& loop, NetExchange& exchange);
    ~ExchangeServerSocket();

    ServerSocket& socket() { return m_socket; }
    // The exchange is going: no further node is made.
    void exchangeGone() { m_exchange = nullptr; }
    void closeAll();

    // Called by a node whose connection closed.
    void release(ClientSocketNode& node);
    size_t nodeCount() const { return m_nodes.size(); }

private:
    void connected(const std::shared_ptr<StreamConnection>& connection);
    void disconnected(const std::shared_ptr<StreamConnection>& connection);
    void connectHandling(const std::shared_ptr<StreamConnection>& connection, const std::vector<uint8_t>& record);
    void connectRequest(const std::shared_ptr<StreamConnection>& connection, const FixedControl& request);

    EventLoop& m_loop;
    NetExchange* m_exchange;
    ServerSocket m_socket;
    std::map<StreamConnection*, std::unique_ptr<ClientSocketNode>> m_nodes;
};

} // namespace navnet
