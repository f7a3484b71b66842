#pragma once
// The nodes that stand for accepted connections in an exchange, one per
// peer, registered under the id the peer asked for. Which kind a peer gets
// follows the connect type of its request.

#include "ControlRecord.h"
#include "StreamConnection.h"

#include "framework/ConNode.h"

#include <memory>

namespace navnet {

class ExchangeServerSocket;
class NetExchange;

class ClientSocketNode : public zephalnav::ConNode {
public:
    ClientSocketNode(ExchangeServerSocket& server, std::shared_ptr<StreamConnection> connection, NetExchange& exchange,
                     const FixedControl& request);
    ~ClientSocketNode() override;

    bool isSocketNode() const override { return true; }
    void write(const zephalnav::ConMsg& msg) override;
    void conNodeListChanged(zephalnav::NodeId nd) override;

    // Runs the accept steps: the answer, activation, registration.
    void accept();
    // The connection is going: leave the exchange, ask the server to free us.
    void socketClosed();
    const Identity& identity() const { return m_identity; }
    StreamConnection* connection() const { return m_connection.get(); }

protected:
    virtual void receive(const zephalnav::ConMsg& msg);
    bool sendToPeer(const zephalnav::ConMsg& msg);
    void sendFixed(ControlType type, uint8_t value);
    void sendText(ControlType type, const std::string& text);
    NetExchange& exchange() { return m_exchange; }

private:
    void control(const std::vector<uint8_t>& record);
    zephalnav::ConNode* localNode() const;
    void answerPropertyNames();
    void answerPropertyInfo(const std::string& name);
    void setProperty(const std::string& text);

    ExchangeServerSocket& m_server;
    std::shared_ptr<StreamConnection> m_connection;
    NetExchange& m_exchange;
    Identity m_identity{};
    bool m_closed = false;
};

// Master, ignores what the peer sends, registered with priority 0.
class ServerGhostClient : public ClientSocketNode {
public:
    ServerGhostClient(ExchangeServerSocket& server, std::shared_ptr<StreamConnection> connection, NetExchange& exchange,
                      const FixedControl& request);

protected:
    void receive(const zephalnav::ConMsg&) override {}
};

class HeadClientSocketNode : public ClientSocketNode {
public:
    using ClientSocketNode::ClientSocketNode;

protected:
    void receive(const zephalnav::ConMsg& msg) override;
};

// Forwards everything but the hub's message type 77 to its peer.
class QXNavClientSocketNode : public HeadClientSocketNode {
public:
    using HeadClientSocketNode::HeadClientSocketNode;
    void write(const zephalnav::ConMsg& msg) override;
};

class StreamClientSocketNode : public ClientSocketNode {
public:
    using ClientSocketNode::ClientSocketNode;

protected:
    void receive(const zephalnav::ConMsg& msg) override;
};

class AifClientSocketNode : public ClientSocketNode {
public:
    using ClientSocketNode::ClientSocketNode;

protected:
    void receive(const zephalnav::ConMsg& msg) override;
};

// Logs what its peer sends, and sends it only the messages that carry its
// identity.
class LogClientSocketNode : public ClientSocketNode {
public:
    LogClientSocketNode(ExchangeServerSocket& server, std::shared_ptr<StreamConnection> connection,
                        NetExchange& exchange, const FixedControl& request);
    void write(const zephalnav::ConMsg& msg) override;
    void getInfoRecord(std::array<uint8_t, zephalnav::NodeInfoRecordSize>& out) const override;
    void getSetupRecord(std::array<uint8_t, zephalnav::NodeSetupRecordSize>& out) const override;

protected:
    void receive(const zephalnav::ConMsg& msg) override;
};

// The node kind for a connect type (0-7); any other type makes a basic one.
std::unique_ptr<ClientSocketNode> makeClientSocketNode(uint8_t connectType, ExchangeServerSocket& server,
                                                       std::shared_ptr<StreamConnection> connection,
                                                       NetExchange& exchange, const FixedControl& request);

} // namespace navnet
