#pragma once
// A node of the message bus, addressed by a one-byte id. Nodes registered
// under the same id form one channel of an exchange, ordered by priority.

#include "framework/ConMsg.h"
#include "timers/TimerList.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zephalnav {

class BasicConExchange;
class TimeNow;
class RegistryCtrl;

constexpr std::size_t NodeInfoRecordSize = 26;
constexpr std::size_t NodeSetupRecordSize = 265;

class ConNode {
public:
    using WriteEvent = std::function<void(ConNode& sender, const ConMsg& msg)>;
    using ConnectEvent = std::function<void(ConNode& sender, NodeId nd, bool connected)>;
    using NodeEvent = std::function<void(ConNode& sender, NodeId nd)>;
    using StringEvent = std::function<void(ConNode& sender, NodeId nd, const std::string& text)>;

    ConNode();
    virtual ~ConNode();
    ConNode(const ConNode&) = delete;
    ConNode& operator=(const ConNode&) = delete;

    // Published properties.
    BasicConExchange* connection() const { return m_connection; }
    void setConnection(BasicConExchange* exchange);
    TimeNow* timeNow() const { return m_timeNow; }
    void setTimeNow(TimeNow* t) { m_timeNow = t; }
    TimerList* timerList() const { return m_timerList; }
    void setTimerList(TimerList* list) { m_timerList = list; }
    const std::string& key() const { return m_key; }
    void setKey(const std::string& key) { m_key = key; }
    RegistryCtrl* regCtrl() const { return m_regCtrl; }
    void setRegCtrl(RegistryCtrl* ctrl) { m_regCtrl = ctrl; }

    WriteEvent onWrite;
    ConnectEvent onConnectedState;
    NodeEvent onConNodeListChanged;
    StringEvent onRemotePropertyNames;
    StringEvent onRemotePropertyInfo;

    bool canActivate() const { return m_canActivate; }
    void setCanActivate(bool v) { m_canActivate = v; }
    bool active() const { return m_active; }
    bool forceRemote() const { return m_forceRemote; }
    void setForceRemote(bool v) { m_forceRemote = v; }
    uint8_t appClass() const { return m_appClass; }
    void setAppClass(uint8_t v) { m_appClass = v; }
    uint8_t remoteConnectType() const { return m_remoteConnectType; }
    void setRemoteConnectType(uint8_t v) { m_remoteConnectType = v; }
    const std::string& location() const { return m_location; }
    void setLocation(const std::string& v) { m_location = v; }
    NodeId nodeId() const { return m_nodeId; }
    uint8_t priority() const { return m_priority; }
    // Raw store; an exchange reorders a registered node through setNodePriority.
    void storePriority(uint8_t v) { m_priority = v; }
    void setPriority(uint8_t v);
    bool forceLocal() const { return m_forceLocal; }
    void setForceLocal(bool v) { m_forceLocal = v; }
    bool alwaysMaster() const { return m_alwaysMaster; }
    void setAlwaysMaster(bool v) { m_alwaysMaster = v; }
    TimerClient& timerClient() { return m_timerClient; }

    // Virtual operations.
    virtual void setActive(bool value);
    virtual void doTimer() {}
    virtual void pokeNode(NodeId nd);
    virtual void poked() {}
    // Deferred work posted to the node (2026 frees it in the original
    // framework; here the owner of the node frees it on this request).
    virtual void wndProc(unsigned message) {}
    virtual void conNodeListChanged(NodeId nd);
    virtual void setNodeId(NodeId nd) { m_nodeId = nd; }
    virtual bool isMaster() const;
    virtual void connectedStateChanged(bool connected);
    virtual void logStateChanged(int state);
    virtual void write(const ConMsg& msg);
    virtual void signalled(NodeId nd) {}
    virtual void getSetupRecord(std::array<uint8_t, NodeSetupRecordSize>& out) const { out.fill(0); }
    virtual void getInfoRecord(std::array<uint8_t, NodeInfoRecordSize>& out) const { out.fill(0); }
    // True for the socket nodes of the network layer (DispatchToSockets).
    virtual bool isSocketNode() const { return false; }

    // Published properties as text. Unknown names read as "" and change nothing.
    std::string getPropertyString(const std::string& name) const;
    bool setPropertyString(const std::string& name, const std::string& value);

    // Header helpers.
    void initHeader(uint8_t* msg, uint16_t length) const;
    void initType(uint8_t* msg, uint8_t type) const;
    double nodeNow() const;
    uint32_t msOfDay() const;
    int channelCount() const;
    bool connectionIsLocal() const;
    void loadLocation(const std::string& name);

protected:
    struct Property {
        std::function<std::string()> get;
        std::function<bool(const std::string&)> set;
    };
    // Node kinds add their own published properties.
    void publish(const std::string& name, Property property) { m_properties[name] = std::move(property); }

private:
    void publishBaseProperties();

    BasicConExchange* m_connection = nullptr;
    TimeNow* m_timeNow = nullptr;
    TimerList* m_timerList = nullptr;
    RegistryCtrl* m_regCtrl = nullptr;
    std::string m_key;
    TimerClient m_timerClient;
    bool m_canActivate = true;
    bool m_active = false;
    bool m_forceRemote = false;
    uint8_t m_appClass = 0;
    uint8_t m_remoteConnectType = 0;
    std::string m_location;
    NodeId m_nodeId = 0;
    uint8_t m_priority = 0;
    bool m_forceLocal = false;
    bool m_alwaysMaster = false;
    std::map<std::string, Property> m_properties;
};

// Days since 30 December 1899 now, from the system clock (UTC).
double systemDateTime();

} // namespace zephalnav
