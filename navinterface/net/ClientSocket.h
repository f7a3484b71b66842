#pragma once
// Connects to a peer's exchange and keeps connecting: after a lost or
// refused connection it tries again two ticks of its one-second timer
// later, on the loop's clock.

#include "Diagnostics.h"
#include "EventLoop.h"
#include "StreamConnection.h"

#include <functional>
#include <memory>
#include <string>

namespace navnet {

class ClientSocket {
public:
    using ConnectionHandler = std::function<void(const std::shared_ptr<StreamConnection>&)>;

    static constexpr std::chrono::milliseconds ReconnectTick{1000};

    ClientSocket(EventLoop& loop, DiagnosticSink diagnostics = {});
    ~ClientSocket();
    ClientSocket(const ClientSocket&) = delete;
    ClientSocket& operator=(const ClientSocket&) = delete;

    // Before activation. An empty host means this computer.
    void setHost(const std::string& host) { m_host = host; }
    void setPort(unsigned short port) { m_port = port; }

    // Loop thread.
    void setActive(bool active);
    bool isActive() const { return m_active; }
    std::shared_ptr<StreamConnection> activeConnection() const { return m_connection; }
    size_t connectAttempts() const { return m_attempts; }

    void setConnected(ConnectionHandler handler) { m_onConnect = std::move(handler); }
    void setDisconnected(ConnectionHandler handler) { m_onDisconnect = std::move(handler); }

private:
    void openConnection();
    void onConnectProgress();
    void connectFailed();
    void scheduleReconnect();
    void onTick();
    void abandonPending();

    EventLoop& m_loop;
    DiagnosticSink m_diagnostics;
    std::string m_host;
    unsigned short m_port = 4000;
    bool m_active = false;
    int m_pendingFd = -1;
    std::shared_ptr<StreamConnection> m_connection;
    EventLoop::TimerId m_timer = 0;
    int m_countdown = 0;
    size_t m_attempts = 0;
    ConnectionHandler m_onConnect;
    ConnectionHandler m_onDisconnect;
};

} // namespace navnet
