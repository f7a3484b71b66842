/*
 * Represents programs at the far end of a socket as nodes of the local exchange. The constructor
 * hooks a node to the record handlers of its connection, accept() answers the peer and activates
 * the node, and socketClosed() unhooks it and gives it back to the server. Node messages from the
 * peer go through receive() into the exchange, and those of the exchange go out through write().
 * Control records are answered from the exchange or from a local node with the same id. The
 * derived classes mainly change which messages pass in each direction, and makeClientSocketNode()
 * picks the class.
 */
#include "ClientSocketNodes.h"

#include "ExchangeServerSocket.h"
#include "GhostClientSocket.h"
#include "NetExchange.h"

#include "framework/ConExchange.h"
#include "framework/ConLoggerHooks.h"

#include <cstring>

namespace navnet {

using zephalnav::ConMsg;
using zephalnav::ConNode;
using zephalnav::NodeId;

namespace {

// Empty items are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty item, so
// the result always has a first element.
std::vector<std::string> splitAtCommas(const std::string& text)
{
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return items;
        start = comma + 1;
    }
}

} // namespace

// The value of the connect request is taken as the node's priority. Both handlers capture this, so
// they have to be removed before the node goes away.
ClientSocketNode::ClientSocketNode(ExchangeServerSocket& server, std::shared_ptr<StreamConnection> connection,
                                   NetExchange& exchange, const FixedControl& request)
    : m_server(server), m_connection(std::move(connection)), m_exchange(exchange), m_identity(request.identity)
{
    setNodeId(request.nodeId);
    storePriority(request.value);
    setAppClass(request.appClass);
    setRemoteConnectType(request.connectType);
    setConnection(&exchange);
    setTimerList(exchange.timerList());
    setTimeNow(exchange.timeNow());
    auto& processor = m_connection->processor();
    processor.setNodeHandler([this](const std::vector<uint8_t>& record) {
        receive(ConMsg{record.data(), record.size()});
    });
    processor.setControlHandler([this](const std::vector<uint8_t>& record) { control(record); });
}

ClientSocketNode::~ClientSocketNode()
{
    // The connection is shared and may outlive the node, so the handlers that point here are
    // cleared first.
    if (m_connection) {
        m_connection->processor().setNodeHandler(nullptr);
        m_connection->processor().setControlHandler(nullptr);
    }
    setActive(false);
    setConnection(nullptr);
}

void ClientSocketNode::accept()
{
    // The acceptance is handed over before the node becomes active. Since write() sends to the
    // peer only when active, no node message gets ahead of it.
    sendFixed(ControlType::Accepted, exchange().appClassOf(nodeId()));
    setCanActivate(true);
    setActive(true);
}

void ClientSocketNode::socketClosed()
{
    // A second call does nothing, so the server is asked to release the node only once by this
    // path.
    if (m_closed)
        return;
    m_closed = true;
    setActive(false);
    setConnection(nullptr);
    m_connection->processor().setNodeHandler(nullptr);
    m_connection->processor().setControlHandler(nullptr);
    // Release comes last, so nothing here touches the node after the server has let go of it.
    m_server.release(*this);
}

bool ClientSocketNode::sendToPeer(const ConMsg& msg)
{
    const uint16_t length = msg.declaredLength();
    // The length stated in the message decides how much is sent. With 100 bytes present, a stated
    // 40 sends 40 bytes and a stated 120 is refused, as it would read past the end.
    if (!m_connection || !m_connection->isOpen() || length < zephalnav::conmsg::HeaderSize || length > msg.size)
        return false;
    return m_connection->processor().sendNode(std::vector<uint8_t>(msg.data, msg.data + length));
}

void ClientSocketNode::write(const ConMsg& msg)
{
    if (active())
        sendToPeer(msg);
    // The base class gets the message whether or not it went to the peer.
    ConNode::write(msg);
}

void ClientSocketNode::sendFixed(ControlType type, uint8_t value)
{
    FixedControl record;
    record.nodeId = nodeId();
    record.type = type;
    record.value = value;
    if (m_connection && m_connection->isOpen())
        m_connection->processor().sendControl(encodeFixed(record));
}

void ClientSocketNode::sendText(ControlType type, const std::string& text)
{
    const auto record = encodeText(TextControl{nodeId(), type, text});
    // A text that encodes to an empty record is not sent, and neither is anything on a closed
    // connection.
    if (!record.empty() && m_connection && m_connection->isOpen())
        m_connection->processor().sendControl(record);
}

void ClientSocketNode::conNodeListChanged(NodeId nd)
{
    // The peer can't see the local node list, so each change sends it the current master state, 1
    // or 0, even if that state is the same as before.
    sendFixed(ControlType::MasterState, isMaster() ? 1 : 0);
    ConNode::conNodeListChanged(nd);
}

void ClientSocketNode::receive(const ConMsg& msg)
{
    // Messages from the peer count only while this node is master; otherwise they are dropped
    // here. After socketClosed() the node has no connection to the exchange and drops them too.
    if (connection() && msg.hasHeader() && isMaster())
        exchange().dispatch(this, msg.source(), false, msg);
}

// Property requests concern a node that lives in this process, so socket nodes are passed over.
// The list is searched from its end: of several local nodes with this id the last one is taken,
// and null means there is none.
ConNode* ClientSocketNode::localNode() const
{
    auto* list = m_exchange.nodeList(nodeId());
    if (!list)
        return nullptr;
    for (size_t i = list->count(); i-- > 0;) {
        if (!list->at(i)->isSocketNode())
            return list->at(i);
    }
    return nullptr;
}

void ClientSocketNode::control(const std::vector<uint8_t>& record)
{
    // Records of unknown type, and those that fail to decode below, are dropped without an answer.
    const auto type = controlTypeOf(record);
    if (!type)
        return;
    if (isFixedType(*type)) {
        const auto fixed = decodeFixed(record);
        if (!fixed)
            return;
        switch (fixed->type) {
        case ControlType::AppClassQuery: {
            FixedControl answer;
            // The answer carries the id that was asked about, which may differ from the id of this
            // node.
            answer.nodeId = fixed->nodeId;
            answer.type = ControlType::AppClassQuery;
            answer.value = exchange().firstAppClass(fixed->nodeId);
            m_connection->processor().sendControl(encodeFixed(answer));
            break;
        }
        case ControlType::ChangePriority:
            exchange().setNodePriority(this, fixed->value);
            break;
        case ControlType::CloseRequest:
            m_connection->postClose();
            break;
        case ControlType::PropertyNamesRequest:
            answerPropertyNames();
            break;
        default:
            break;
        }
        return;
    }
    const auto text = decodeText(record);
    if (!text)
        return;
    switch (text->type) {
    case ControlType::PropertyInfoRequest:
        answerPropertyInfo(text->text);
        break;
    case ControlType::SetProperty:
        setProperty(text->text);
        break;
    // These are answers to requests made from this side, so they go to the events of the local
    // node instead of being answered again.
    case ControlType::PropertyNames:
    case ControlType::PropertyInfo:
        if (auto* local = localNode()) {
            auto& event = text->type == ControlType::PropertyNames ? local->onRemotePropertyNames
                                                                   : local->onRemotePropertyInfo;
            if (event)
                event(*local, local->nodeId(), text->text);
        }
        break;
    default:
        break;
    }
}

void ClientSocketNode::answerPropertyNames()
{
    const auto* local = localNode();
    if (!local)
        return;
    const auto listing = exchange().listingOf(*local);
    // The class name comes first, then the properties: class TSonar with Range and Gain gives
    // "TSonar,Range,Gain".
    std::string text = listing.className;
    for (const auto& property : listing.properties)
        text += "," + property.name;
    sendText(ControlType::PropertyNames, text);
}

void ClientSocketNode::answerPropertyInfo(const std::string& name)
{
    const auto* local = localNode();
    if (!local)
        return;
    const auto listing = exchange().listingOf(*local);
    const auto* property = listing.find(name);
    if (!property)
        return;
    // The fields are name, value and kind, and a property of kind tkClass has its object class as
    // a fourth. A name that isn't in the listing gets no answer.
    std::string text = name + "," + local->getPropertyString(name) + "," + property->kind;
    if (property->kind == "tkClass")
        text += "," + property->objectClass;
    sendText(ControlType::PropertyInfo, text);
}

void ClientSocketNode::setProperty(const std::string& text)
{
    // Setting properties from another computer is remote control of this
    // process: only when the host asked for it.
    if (!exchange().policy().allowRemotePropertySet)
        return;
    auto* local = localNode();
    const auto items = splitAtCommas(text);
    // The name must be in the node's listing and a value must follow a comma. "Range" alone is
    // ignored, while "Range," has an empty second item and sets an empty value.
    if (!local || items.size() < 2 || !exchange().listingOf(*local).find(items[0]))
        return;
    local->setPropertyString(items[0], items[1]);
}

ServerGhostClient::ServerGhostClient(ExchangeServerSocket& server, std::shared_ptr<StreamConnection> connection,
                                     NetExchange& exchange, const FixedControl& request)
    : ClientSocketNode(server, std::move(connection), exchange, request)
{
    setAlwaysMaster(true);
    // Replaces the priority that the base constructor took from the request.
    storePriority(0);
}

// A master passes the message on under each nonzero address: source 5 and destination 9 give two
// dispatches, one for 5 and one for 9. A node that isn't master takes only messages with both
// addresses zero, and those go out under its own id.
void HeadClientSocketNode::receive(const ConMsg& msg)
{
    if (!msg.hasHeader())
        return;
    if (isMaster()) {
        if (msg.source() != 0)
            exchange().dispatch(this, msg.source(), false, msg);
        if (msg.destination() != 0)
            exchange().dispatch(this, msg.destination(), false, msg);
    } else if (msg.source() == 0 && msg.destination() == 0) {
        exchange().dispatch(this, nodeId(), true, msg);
    }
}

void QXNavClientSocketNode::write(const ConMsg& msg)
{
    // Messages of this type stop here: they reach neither the peer nor the write() of the base
    // classes.
    if (msg.type() == 77)
        return;
    HeadClientSocketNode::write(msg);
}

// Being active is enough here; unlike in the base class, the node needn't be master.
void StreamClientSocketNode::receive(const ConMsg& msg)
{
    if (active() && msg.hasHeader())
        exchange().dispatch(this, msg.source(), false, msg);
}

void AifClientSocketNode::receive(const ConMsg& msg)
{
    // Differs from the stream node only in the flag passed to dispatch().
    if (active() && msg.hasHeader())
        exchange().dispatch(this, msg.source(), true, msg);
}

LogClientSocketNode::LogClientSocketNode(ExchangeServerSocket& server, std::shared_ptr<StreamConnection> connection,
                                         NetExchange& exchange, const FixedControl& request)
    : ClientSocketNode(server, std::move(connection), exchange, request)
{
}

void LogClientSocketNode::getInfoRecord(std::array<uint8_t, zephalnav::NodeInfoRecordSize>& out) const
{
    // Clearing comes first because only the size, the two id bytes and what initType() sets are
    // filled in afterwards.
    out.fill(0);
    zephalnav::writeU16(out.data(), uint16_t(out.size()));
    out[10] = out[11] = nodeId();
    initType(out.data(), 1);
}

void LogClientSocketNode::getSetupRecord(std::array<uint8_t, zephalnav::NodeSetupRecordSize>& out) const
{
    out.fill(0);
    zephalnav::writeU16(out.data(), uint16_t(out.size()));
    out[10] = out[11] = nodeId();
    initType(out.data(), 6);
}

void LogClientSocketNode::write(const ConMsg& msg)
{
    // Only messages that carry this client's identity from byte 15 on get through. Short or
    // foreign ones are dropped before the base class sees them.
    if (msg.size < 31 || std::memcmp(msg.data + 15, identity().data(), identity().size()) != 0)
        return;
    ClientSocketNode::write(msg);
}

// What this peer sends goes to the log and is not dispatched to other nodes from here. Without a
// logger, or while it isn't logging, the message is dropped.
void LogClientSocketNode::receive(const ConMsg& msg)
{
    auto* logger = exchange().logger();
    if (active() && msg.hasHeader() && logger && logger->isLogging())
        exchange().logMsg(msg);
}

// Types outside 1 to 7 get the plain node, so the caller always receives an object. The type
// argument alone picks the class; the one in the request is only stored by the constructor.
std::unique_ptr<ClientSocketNode> makeClientSocketNode(uint8_t connectType, ExchangeServerSocket& server,
                                                       std::shared_ptr<StreamConnection> connection,
                                                       NetExchange& exchange, const FixedControl& request)
{
    switch (connectType) {
    case 1:
        return std::make_unique<HeadClientSocketNode>(server, std::move(connection), exchange, request);
    case 2:
        return std::make_unique<SonarGhostClientSocket>(server, std::move(connection), exchange, request);
    case 3:
        return std::make_unique<SidescanGhostClientSocket>(server, std::move(connection), exchange, request);
    case 4:
        return std::make_unique<StreamClientSocketNode>(server, std::move(connection), exchange, request);
    case 5:
        return std::make_unique<LogClientSocketNode>(server, std::move(connection), exchange, request);
    case 6:
        return std::make_unique<AifClientSocketNode>(server, std::move(connection), exchange, request);
    case 7:
        return std::make_unique<QXNavClientSocketNode>(server, std::move(connection), exchange, request);
    default:
        return std::make_unique<ClientSocketNode>(server, std::move(connection), exchange, request);
    }
}

} // namespace navnet
