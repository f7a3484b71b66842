/*
 * Joins a local exchange to a node on a remote one through a client socket. Activation hands the
 * location to the socket; once that connects, handlers are put on the connection's processor and a
 * connect request for the target goes out. Node records from the peer are dispatched into the
 * local exchange and write sends local messages the other way, while control records change the
 * connected and master state or reach the event handlers. m_connection is held only from the
 * connected callback to the disconnected one, and sending needs it open.
 */
#include "RemoteClientSocketNode.h"

#include "framework/ConExchange.h"

namespace navnet {

using zephalnav::ConMsg;

RemoteClientSocketNode::RemoteClientSocketNode(EventLoop& loop, DiagnosticSink diagnostics)
    : m_socket(loop, std::move(diagnostics))
{
    setNodeId(255);
    storePriority(128);
    setForceLocal(true);
    m_socket.setConnected([this](const std::shared_ptr<StreamConnection>& c) { connected(c); });
    m_socket.setDisconnected([this](const std::shared_ptr<StreamConnection>&) { disconnected(); });
}

// Deactivation comes first so that the close request can still leave over the held connection. The
// socket's callbacks capture this, so they are cleared before the members go.
RemoteClientSocketNode::~RemoteClientSocketNode()
{
    setActive(false);
    m_socket.setConnected(nullptr);
    m_socket.setDisconnected(nullptr);
    m_socket.setActive(false);
    setConnection(nullptr);
}

void RemoteClientSocketNode::setActive(bool value)
{
    // The conditions are checked only on the change from inactive to active: a location, a nonzero
    // node id and a nonzero target, so these must be set beforehand.
    if (value && !active()) {
        setCanActivate(!location().empty() && nodeId() != 0 && m_target != 0);
        m_socket.setHost(location());
    } else if (!value && active()) {
        // Must precede the socket's deactivation below, because sendFixed drops records once the
        // connection is closed.
        sendCloseRequest();
    }
    ConNode::setActive(value);
    // Follows active() and not value, so the socket takes whatever state the base class settled
    // on.
    m_socket.setActive(active());
}

void RemoteClientSocketNode::connected(const std::shared_ptr<StreamConnection>& connection)
{
    m_connection = connection;
    connection->processor().setNodeHandler([this](const std::vector<uint8_t>& record) {
        const ConMsg msg{record.data(), record.size()};
        if (!msg.hasHeader())
            return;
        // The this-> is needed: plain connection would name the enclosing function's parameter,
        // not the exchange.
        if (auto* exchange = this->connection())
            exchange->dispatch(this, m_target, false, msg);
        if (onNodeMessage)
            onNodeMessage(*this, msg, m_target);
    });
    connection->processor().setControlHandler([this](const std::vector<uint8_t>& record) { control(record); });
    // Sent after both handlers are in place, so the answer finds them.
    sendConnectRequest();
}

void RemoteClientSocketNode::disconnected()
{
    // The handlers capture this and the connection may have other holders, so they are cleared
    // before the reference is dropped.
    if (m_connection) {
        m_connection->processor().setNodeHandler(nullptr);
        m_connection->processor().setControlHandler(nullptr);
    }
    m_connection.reset();
    // A master state reported over the lost connection no longer holds; this also tells the
    // exchange that its node list changed.
    setMasterFlag(0);
    if (auto* exchange = connection())
        exchange->nodeConnected(false);
}

// Does nothing without an open connection, so callers need no check. The record names the target,
// not this node's own id.
void RemoteClientSocketNode::sendFixed(ControlType type, uint8_t value, uint8_t appClass, uint8_t connectType)
{
    if (!m_connection || !m_connection->isOpen())
        return;
    FixedControl record;
    record.nodeId = m_target;
    record.type = type;
    record.value = value;
    record.appClass = appClass;
    record.connectType = connectType;
    m_connection->processor().sendControl(encodeFixed(record));
}

void RemoteClientSocketNode::sendConnectRequest()
{
    sendFixed(ControlType::ConnectRequest, m_requestedPriority, appClass(), remoteConnectType());
}

void RemoteClientSocketNode::sendCloseRequest() { sendFixed(ControlType::CloseRequest, 0); }

void RemoteClientSocketNode::setMasterFlag(uint8_t value)
{
    m_master = value;
    if (auto* exchange = connection())
        exchange->nodeListChanged(m_target);
}

// Sends the declared length, not the buffer size: a message declaring 40 bytes in a 64-byte buffer
// goes out as 40. One that declares less than a header or more than the buffer holds is not sent,
// but the base class still gets it.
void RemoteClientSocketNode::write(const ConMsg& msg)
{
    const uint16_t length = msg.declaredLength();
    if (m_connection && m_connection->isOpen() && length >= zephalnav::conmsg::HeaderSize && length <= msg.size)
        m_connection->processor().sendNode(std::vector<uint8_t>(msg.data, msg.data + length));
    ConNode::write(msg);
}

void RemoteClientSocketNode::control(const std::vector<uint8_t>& record)
{
    const auto type = controlTypeOf(record);
    if (!type)
        return;
    if (isFixedType(*type)) {
        const auto fixed = decodeFixed(record);
        if (!fixed)
            return;
        auto* exchange = connection();
        switch (fixed->type) {
        case ControlType::AppClassQuery:
            if (onAppClassAnswer)
                onAppClassAnswer(*this, fixed->value, fixed->nodeId);
            break;
        case ControlType::Accepted:
            if (exchange)
                exchange->nodeConnected(true);
            break;
        case ControlType::MasterState:
            setMasterFlag(fixed->value);
            break;
        default:
            break;
        }
        return;
    }
    const auto text = decodeText(record);
    if (!text || (text->type != ControlType::PropertyNames && text->type != ControlType::PropertyInfo))
        return;
    const bool names = text->type == ControlType::PropertyNames;
    if (names && onPropertyNames)
        onPropertyNames(*this, text->text, text->nodeId);
    if (!names && onPropertyInfo)
        onPropertyInfo(*this, text->text, text->nodeId);
    // Besides this node's own handler, the node that the exchange returns for the record's id is
    // told too.
    if (auto* exchange = connection()) {
        if (auto* first = exchange->firstNode(text->nodeId)) {
            auto& event = names ? first->onRemotePropertyNames : first->onRemotePropertyInfo;
            if (event)
                event(*first, text->nodeId, text->text);
        }
    }
}

} // namespace navnet
