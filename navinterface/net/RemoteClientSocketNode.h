#pragma once
// The client side of a remote connection: a node registered under 255 in
// its exchange that connects to another computer's exchange, asks there for
// the node it serves (the target id) and carries messages both ways. Its
// socket reconnects by itself and asks again on every connection.

#include "ClientSocket.h"
#include "ControlRecord.h"

#include "framework/ConNode.h"

#include <functional>
#include <memory>

namespace navnet {

class RemoteClientSocketNode : public zephalnav::ConNode {
public:
    using MessageEvent = std::function<void(RemoteClientSocketNode& sender, const zephalnav::ConMsg& msg, uint8_t target)>;
    using AppClassEvent = std::function<void(RemoteClientSocketNode& sender, uint8_t appClass, uint8_t nodeId)>;
    using TextEvent = std::function<void(RemoteClientSocketNode& sender, const std::string& text, uint8_t nodeId)>;

    explicit RemoteClientSocketNode(EventLoop& loop, DiagnosticSink diagnostics = {});
    ~RemoteClientSocketNode() override;

    uint8_t targetId() const { return m_target; }
    void setTargetId(uint8_t id) { m_target = id; }
    uint8_t requestedPriority() const { return m_requestedPriority; }
    void setRequestedPriority(uint8_t p) { m_requestedPriority = p; }
    void setPort(unsigned short port) { m_socket.setPort(port); }
    // The master state the server last reported for this connection.
    uint8_t masterFlag() const { return m_master; }

    MessageEvent onNodeMessage;
    AppClassEvent onAppClassAnswer;
    TextEvent onPropertyNames;
    TextEvent onPropertyInfo;

    bool isSocketNode() const override { return true; }
    void setActive(bool value) override;
    void write(const zephalnav::ConMsg& msg) override;
    void sendConnectRequest();
    void sendCloseRequest();
    void setMasterFlag(uint8_t value);
    ClientSocket& socket() { return m_socket; }

private:
    void connected(const std::shared_ptr<StreamConnection>& connection);
    void disconnected();
    void control(const std::vector<uint8_t>& record);
    void sendFixed(ControlType type, uint8_t value, uint8_t appClass = 0, uint8_t connectType = 0);

    ClientSocket m_socket;
    std::shared_ptr<StreamConnection> m_connection;
    uint8_t m_target = 0;
    uint8_t m_requestedPriority = 128;
    uint8_t m_master = 0;
};

} // namespace navnet
