#include "framework/ConNode.h"

#include "framework/ConExchange.h"
#include "settings/RegistryCtrl.h"
#include "timers/TimeNow.h"

#include <chrono>
#include <cstdlib>

namespace zephalnav {

double systemDateTime()
{
    using namespace std::chrono;
    const double ms = static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    return 25569.0 + ms / 86400000.0;
}

namespace {

bool parseUnsigned(const std::string& text, unsigned maximum, unsigned& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    if (*end != '\0' || value > maximum)
        return false;
    out = static_cast<unsigned>(value);
    return true;
}

bool parseBool(const std::string& text, bool& out)
{
    if (text == "True" || text == "true" || text == "1") {
        out = true;
        return true;
    }
    if (text == "False" || text == "false" || text == "0") {
        out = false;
        return true;
    }
    return false;
}

} // namespace

ConNode::ConNode() : m_timerClient([this](TimerClient&) { doTimer(); }) { publishBaseProperties(); }

ConNode::~ConNode()
{
    // Only the base part runs here: a node kind that overrides setActive
    // deactivates itself in its own destructor.
    if (m_active && m_connection)
        ConNode::setActive(false);
    else if (m_connection)
        m_connection->unregisterNode(this);
}

void ConNode::publishBaseProperties()
{
    auto byteProperty = [](uint8_t* field) {
        return Property{[field] { return std::to_string(*field); },
                        [field](const std::string& v) {
                            unsigned n;
                            if (!parseUnsigned(v, 255, n))
                                return false;
                            *field = static_cast<uint8_t>(n);
                            return true;
                        }};
    };
    auto boolProperty = [](bool* field) {
        return Property{[field] { return std::string(*field ? "True" : "False"); },
                        [field](const std::string& v) { return parseBool(v, *field); }};
    };
    auto stringProperty = [](std::string* field) {
        return Property{[field] { return *field; }, [field](const std::string& v) {
                            *field = v;
                            return true;
                        }};
    };
    publish("Key", stringProperty(&m_key));
    publish("CanActivate", boolProperty(&m_canActivate));
    publish("ForceRemote", boolProperty(&m_forceRemote));
    publish("AppClass", byteProperty(&m_appClass));
    publish("RemoteConnectType", byteProperty(&m_remoteConnectType));
    publish("Location", stringProperty(&m_location));
    publish("NodeId", Property{[this] { return std::to_string(m_nodeId); },
                               [this](const std::string& v) {
                                   unsigned n;
                                   if (!parseUnsigned(v, 255, n))
                                       return false;
                                   setNodeId(static_cast<NodeId>(n));
                                   return true;
                               }});
    publish("Priority", Property{[this] { return std::to_string(m_priority); },
                                 [this](const std::string& v) {
                                     unsigned n;
                                     if (!parseUnsigned(v, 255, n))
                                         return false;
                                     setPriority(static_cast<uint8_t>(n));
                                     return true;
                                 }});
    publish("ForceLocal", boolProperty(&m_forceLocal));
    publish("AlwaysMaster", boolProperty(&m_alwaysMaster));
}

void ConNode::setConnection(BasicConExchange* exchange)
{
    if (m_connection == exchange)
        return;
    if (m_connection)
        m_connection->unregisterNode(this);
    m_connection = exchange;
}

void ConNode::setPriority(uint8_t v)
{
    if (m_connection && m_connection->nodeList(m_nodeId) && m_connection->nodeList(m_nodeId)->contains(this))
        m_connection->setNodePriority(this, v);
    else
        m_priority = v;
}

void ConNode::setActive(bool value)
{
    if (!m_connection)
        return;
    if (value) {
        if (!m_canActivate || m_active)
            return;
        m_active = true;
        ConNodeList* channel = m_connection->nodeList(m_nodeId);
        if (m_connection->isReplaying() && channel && channel->count() > 0) {
            std::array<uint8_t, NodeInfoRecordSize> info{};
            std::array<uint8_t, NodeSetupRecordSize> setup{};
            channel->first()->getInfoRecord(info);
            channel->first()->getSetupRecord(setup);
            if (setup[10] == m_nodeId && readU16(info.data()) != 0 && readU16(setup.data()) != 0) {
                write(ConMsg{info.data(), info.size()});
                write(ConMsg{setup.data(), setup.size()});
            }
        }
        m_connection->registerNode(this, m_nodeId);
        if (m_timerList)
            m_timerList->add(&m_timerClient);
        if (m_connection && m_connection->isLocal())
            m_connection->nodeConnected(true);
    } else if (m_active) {
        if (m_timerList)
            m_timerList->remove(&m_timerClient);
        m_active = false;
        if (m_connection->isLocal())
            m_connection->nodeConnected(false);
        m_connection->unregisterNode(this);
    }
}

void ConNode::pokeNode(NodeId nd)
{
    if (!m_connection)
        return;
    if (ConNode* first = m_connection->firstNode(nd))
        first->poked();
}

void ConNode::conNodeListChanged(NodeId nd)
{
    if (onConNodeListChanged)
        onConNodeListChanged(*this, nd);
}

bool ConNode::isMaster() const
{
    if (m_alwaysMaster)
        return true;
    return m_connection ? m_connection->isMaster(this) : false;
}

void ConNode::connectedStateChanged(bool connected)
{
    if (onConnectedState)
        onConnectedState(*this, m_nodeId, connected);
}

void ConNode::logStateChanged(int state)
{
    if (state != 0 || !m_connection)
        return;
    std::array<uint8_t, NodeInfoRecordSize> info{};
    std::array<uint8_t, NodeSetupRecordSize> setup{};
    getInfoRecord(info);
    getSetupRecord(setup);
    m_connection->storeNodeInfo(ConMsg{info.data(), info.size()});
    m_connection->storeNodeSetup(ConMsg{setup.data(), setup.size()});
}

void ConNode::write(const ConMsg& msg)
{
    if (onWrite)
        onWrite(*this, msg);
}

std::string ConNode::getPropertyString(const std::string& name) const
{
    auto it = m_properties.find(name);
    return it == m_properties.end() || !it->second.get ? std::string() : it->second.get();
}

bool ConNode::setPropertyString(const std::string& name, const std::string& value)
{
    auto it = m_properties.find(name);
    if (it == m_properties.end() || !it->second.set)
        return false;
    return it->second.set(value);
}

void ConNode::initHeader(uint8_t* msg, uint16_t length) const
{
    writeU16(msg, length);
    writeF64(msg + conmsg::TimeOffset, 0.0);
    msg[conmsg::SourceOffset] = conmsg::ComputerSide;
    msg[conmsg::DestinationOffset] = m_nodeId;
}

void ConNode::initType(uint8_t* msg, uint8_t type) const
{
    msg[conmsg::TypeOffset] = type;
    msg[conmsg::SequenceOffset] = conmsg::LastChunk;
    msg[conmsg::NodeOffset] = m_nodeId;
}

double ConNode::nodeNow() const { return m_timeNow ? m_timeNow->nowDateTime() : systemDateTime(); }

uint32_t ConNode::msOfDay() const { return m_timeNow ? m_timeNow->msOfDay() : 0; }

int ConNode::channelCount() const
{
    if (!m_connection)
        return 0;
    ConNodeList* list = m_connection->nodeList(m_nodeId);
    return list ? static_cast<int>(list->count()) : 0;
}

bool ConNode::connectionIsLocal() const { return m_connection && m_connection->isLocal(); }

void ConNode::loadLocation(const std::string& name)
{
    if (!m_regCtrl)
        return;
    if (name == "LOCAL")
        m_location.clear();
    else
        m_location = m_regCtrl->readString("Locations", name, "");
}

} // namespace zephalnav
