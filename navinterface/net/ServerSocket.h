#pragma once
// Listens for peers on the exchange's loop and makes one connection (with
// its packet processor) per accepted peer. Listens on loopback unless told
// otherwise: opening the node protocol to other computers is a choice.

#include "Diagnostics.h"
#include "EventLoop.h"
#include "StreamConnection.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace navnet {

constexpr unsigned short NodeProtocolPort = 4000;

class ServerSocket {
public:
    using ConnectionHandler = std::function<void(const std::shared_ptr<StreamConnection>&)>;

    ServerSocket(EventLoop& loop, DiagnosticSink diagnostics = {});
    ~ServerSocket();
    ServerSocket(const ServerSocket&) = delete;
    ServerSocket& operator=(const ServerSocket&) = delete;

    // Ignored while listening.
    void setPort(unsigned short port);
    void setBindAddress(const std::string& address);
    unsigned short port() const { return m_port; }

    // Loop thread. False (and not listening) when the address or port is
    // not available.
    bool open();
    bool isListening() const { return m_listenFd >= 0; }
    // "address:port" of the listener, empty when not listening.
    std::string boundAddress() const;
    // Every accepted connection, last first, then the listener.
    void closeAll();

    // The handler routes the connection's records before any byte is read.
    void setClientConnected(ConnectionHandler handler) { m_onConnect = std::move(handler); }
    void setClientDisconnected(ConnectionHandler handler) { m_onDisconnect = std::move(handler); }

    size_t connectionCount() const { return m_connections.size(); }

private:
    void acceptPending();
    void forget(StreamConnection& connection);

    EventLoop& m_loop;
    DiagnosticSink m_diagnostics;
    unsigned short m_port = NodeProtocolPort;
    std::string m_bindAddress = "127.0.0.1";
    int m_listenFd = -1;
    std::vector<std::shared_ptr<StreamConnection>> m_connections;
    ConnectionHandler m_onConnect;
    ConnectionHandler m_onDisconnect;
};

} // namespace navnet
