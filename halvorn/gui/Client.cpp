/*
 * Carries bus messages from the back end to the client nodes listening on a node id, and sends the
 * nodes' requests back through the handle registered for that id. Registrations and listener sets
 * live in a shared Core, which the back-end callbacks reach through a weak pointer, so a callback
 * that comes after the client has gone does nothing. Adding a node registers the id if needed,
 * lists the node, connects its signals and attaches it. Removal runs the other way: detach, drop
 * from every set, and unregister the ids that this leaves without listeners.
 */
#include "gui/Client.h"

#include "gui/ClientNode.h"
#include "gui/RunState.h"

#include "console/ClientApi.h"
#include "console/ConsoleMessages.h"

#include "logger/Log.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace gui {

namespace {

constexpr std::size_t kStatusCodeOffset = 28;

// Decides which messages also go to the listeners on the unbound id. Two message types pass
// whatever they contain; a device status passes only with one of the listed codes, and is turned
// down if it is null or shorter than the 32 bytes needed to reach the end of the code.
bool announcesDevices(rdx::UInt32 msgType, int size, const char* value)
{
    if (msgType == console::MsgSonarStatus || msgType == console::MsgDecodedReply)
        return true;
    if (msgType != console::MsgDeviceStatus || !value || size < int(kStatusCodeOffset + 4))
        return false;
    std::int32_t code = 0;
    // Copied rather than read through a cast pointer, because nothing promises that the buffer is
    // aligned for a 32-bit integer.
    std::memcpy(&code, value + kStatusCodeOffset, sizeof(code));
    return code == 3 || code == 33 || code == 34 || code == 36 || code == 37;
}

} // namespace

void registerClientMetaTypes()
{
    // A static local is initialised once even if several threads arrive together, so this may be
    // called for each client.
    static const bool registered = [] {
        qRegisterMetaType<rdx::UInt16>("rdx::UInt16");
        qRegisterMetaType<rdx::UInt32>("rdx::UInt32");
        // Queued connections look a type up by its name as spelled in the signal or slot, so the
        // pointer type is registered both with and without its namespace.
        qRegisterMetaType<gui::ClientNodePtr>("gui::ClientNodePtr");
        qRegisterMetaType<gui::ClientNodePtr>("ClientNodePtr");
        qRegisterMetaType<gui::ClientNode*>("gui::ClientNode*");
        return true;
    }();
    (void)registered;
}

struct Client::Core {
    using NodeSet = std::set<ClientNodePtr>;

    mutable std::mutex mutex;
    // A null handle marks an id whose registration was refused. The entry still counts as
    // registered, so the refusal is not followed by another try until the entry is erased.
    std::map<rdx::UInt16, console::IClient*> registrations;
    std::map<rdx::UInt16, NodeSet> listeners;

    // Nodes removed, until the GUI thread has cut their model's links. The
    // lock stands alone and is held only to add or take one entry.
    std::mutex retiringMutex;
    std::vector<ClientNodePtr> retiring;

    // Compares addresses only and never follows the pointer. The held reference passes to the
    // caller, so the node can end only after the lock is released; an empty result means that the
    // node is not waiting here.
    ClientNodePtr takeRetiring(const ClientNode* node)
    {
        std::lock_guard<std::mutex> lock(retiringMutex);
        const auto found = std::find_if(retiring.begin(), retiring.end(),
                                        [node](const ClientNodePtr& held) { return held.get() == node; });
        if (found == retiring.end())
            return {};
        ClientNodePtr taken = *found;
        retiring.erase(found);
        return taken;
    }

    // Under the mutex. An id with an entry, empty or not, is not registered again.
    void registerLocked(rdx::UInt16 id, const std::weak_ptr<Core>& self)
    {
        if (registrations.count(id))
            return;
        console::IClient* handle = nullptr;
        const std::uint32_t status = console::registerClient(
            id,
            [self](int32_t node, int32_t type, int32_t length, const uint8_t* data) {
                if (const std::shared_ptr<Core> core = self.lock())
                    core->deliver(node, type, length, reinterpret_cast<const char*>(data));
            },
            &handle);
        if (status != 0) {
            SYS_LOG(debug) << "Client registration of node " << id << " refused: 0x" << std::hex << status;
            handle = nullptr;
        }
        registrations[id] = handle;
    }

    // An announcing message goes first to the listeners on the unbound id and then to those on the
    // sender's own id. One sent on the unbound id itself skips the first step, or its listeners
    // would get it twice.
    void deliver(int node, int msgType, int size, const char* value) const
    {
        // A negative size would turn into a huge unsigned one in the casts below.
        if (size < 0)
            return;
        const auto type = static_cast<rdx::UInt32>(msgType);
        const auto sender = static_cast<rdx::UInt32>(node);
        if (node != kUnboundNode && announcesDevices(type, size, value))
            for (const ClientNodePtr& listener : listenersOf(kUnboundNode))
                listener->onMessage(sender, type, static_cast<rdx::UInt32>(size), value);
        // Without this check a wider id would be cut to 16 bits and reach the wrong listeners:
        // 65541 would become 5.
        if (node < 0 || node > 0xFFFF)
            return;
        for (const ClientNodePtr& listener : listenersOf(static_cast<rdx::UInt16>(node)))
            listener->onMessage(sender, type, static_cast<rdx::UInt32>(size), value);
    }

    // Returns a copy, so the mutex is free while the nodes are called, and a listener may add or
    // remove nodes from its handler. The copied pointers keep each node alive until the loop ends,
    // so a node removed meanwhile can still receive this one message.
    NodeSet listenersOf(rdx::UInt16 id) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = listeners.find(id);
        return found == listeners.end() ? NodeSet() : found->second;
    }

    // The flag separates an id with no entry from one whose registration was refused, since both
    // give a null handle.
    console::IClient* handleOf(rdx::UInt16 id, bool& registered) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = registrations.find(id);
        registered = found != registrations.end();
        return registered ? found->second : nullptr;
    }
};

Client::Client(rdx::UInt16 nodeID, QThread* consoleThread, QObject* parent)
    : QObject(parent), m_nodeID(nodeID), m_core(std::make_shared<Core>())
{
    registerClientMetaTypes();
    // Qt refuses to move an object that has a parent, so a console thread goes together with a
    // null parent.
    if (consoleThread)
        moveToThread(consoleThread);
    // Messages may arrive on another thread as soon as the first id is registered, so the maps are
    // guarded even during construction.
    std::lock_guard<std::mutex> lock(m_core->mutex);
    m_core->registerLocked(kUnboundNode, m_core);
    if (nodeID != kUnboundNode)
        m_core->registerLocked(nodeID, m_core);
}

Client::~Client()
{
    // Takes over the listener sets so that their references are released at the end of the
    // destructor, after the mutex has been freed. Nodes that end with them do not run their
    // destructors under the lock.
    std::map<rdx::UInt16, Core::NodeSet> dropped;
    {
        std::lock_guard<std::mutex> lock(m_core->mutex);
        for (const auto& [id, handle] : m_core->registrations)
            if (handle)
                console::unregisterClient(handle, id);
        m_core->registrations.clear();
        dropped.swap(m_core->listeners);
    }
    // A callback that is still running holds the core, not the client: cut it off first.
    m_core.reset();
}

rdx::UInt16 Client::nodeID() const { return m_nodeID; }

bool Client::isRegistered(rdx::UInt16 nodeID) const
{
    bool registered = false;
    m_core->handleOf(nodeID, registered);
    return registered;
}

bool Client::hasRegistrationHandle(rdx::UInt16 nodeID) const
{
    bool registered = false;
    return m_core->handleOf(nodeID, registered) != nullptr;
}

std::size_t Client::listenerCount(rdx::UInt16 nodeID) const { return m_core->listenersOf(nodeID).size(); }

void Client::onMessage(int node, int msgType, int size, const char* value)
{
    m_core->deliver(node, msgType, size, value);
}

void Client::onSetParam(rdx::UInt16 nodeID, rdx::UInt32 id, rdx::UInt32 size, void* value)
{
    bool registered = false;
    console::IClient* handle = m_core->handleOf(nodeID, registered);
    // A request for an id without an entry is dropped silently. One whose registration was refused
    // is still passed on, with a null handle.
    if (registered)
        console::setParam(handle, nodeID, id, size, value);
}

void Client::onSetProperty(rdx::UInt16 nodeID, rdx::UInt32 id, rdx::UInt32 size, void* value)
{
    bool registered = false;
    console::IClient* handle = m_core->handleOf(nodeID, registered);
    if (registered)
        console::setProperty(handle, nodeID, id, size, value);
}

void Client::onGetProperty(rdx::UInt16 nodeID, rdx::UInt32 id, rdx::UInt32 size, void* value)
{
    bool registered = false;
    console::IClient* handle = m_core->handleOf(nodeID, registered);
    if (registered)
        console::getProperty(handle, nodeID, id, size, value);
}

void Client::sendRunState(rdx::UInt32 value)
{
    bool registered = false;
    console::IClient* handle = m_core->handleOf(kUnboundNode, registered);
    // Uses the entry for the unbound id, which the constructor makes and unlink() never erases.
    // The value is passed by the address of the local parameter, so it is valid only during the
    // call.
    if (registered)
        console::setProperty(handle, kUnboundNode, runstate::kProperty, sizeof(value), &value);
}

void Client::onNewProject() { sendRunState(runstate::Reset); }
void Client::setRunMode(rdx::UInt32 mode) { sendRunState(mode); }
void Client::pauseLiveData() { sendRunState(runstate::PauseLive); }
void Client::resumeLiveData() { sendRunState(runstate::ResumeLive); }
void Client::stop() { sendRunState(runstate::Stop); }

void Client::onAddNode(rdx::UInt16 nodeID, ClientNodePtr nodePtr)
{
    if (!nodePtr)
        return;
    // A node may also listen on an id that is not its own. Node 5 added under 9 receives the
    // messages of 9, but it is connected and attached only when it is added under 5.
    const bool ownId = nodeID == nodePtr->nodeID();
    bool inserted = false;
    {
        std::lock_guard<std::mutex> lock(m_core->mutex);
        if (nodeID != kUnboundNode)
            m_core->registerLocked(nodeID, m_core);
        inserted = m_core->listeners[nodeID].insert(nodePtr).second;
    }
    // Linked already under this id: not connected or attached a second time.
    if (!ownId || !inserted)
        return;
    ClientNode* node = nodePtr.get();
    // Requests carry pointers that are valid only during the emission, so
    // they are never queued: they run on the emitting thread.
    connect(node, &ClientNode::setParam, this, &Client::onSetParam, Qt::DirectConnection);
    connect(node, &ClientNode::setProperty, this, &Client::onSetProperty, Qt::DirectConnection);
    connect(node, &ClientNode::getProperty, this, &Client::onGetProperty, Qt::DirectConnection);
    // These four connections are direct or queued according to the emitting thread. A queued call
    // may therefore arrive after the node has changed further, which is why the raw pointers are
    // resolved by identity.
    connect(node, &ClientNode::removeNode, this, &Client::onRemoveNode);
    connect(node, &ClientNode::nodeIDChanging, this, &Client::onNodeIDChanging);
    connect(node, &ClientNode::addNode, this, &Client::onAddNode);
    connect(node, &ClientNode::addClientToNode, this, &Client::onAddClientToNode);
    // Attached last, so that whatever the node emits from here on finds its slots connected.
    node->attach();
}

// Works only for a node that is already in some listener set, since that is where its shared
// pointer comes from. Any other pointer is ignored.
void Client::onAddClientToNode(rdx::UInt16 nodeID, ClientNode* clientNode)
{
    if (ClientNodePtr node = sharedFromNode(clientNode))
        onAddNode(nodeID, node);
}

ClientNodePtr Client::sharedFromNode(ClientNode* node) const
{
    if (!node)
        return {};
    // By identity in any set: a change of id made on another thread may reach
    // the client after the node already bears its new id.
    std::lock_guard<std::mutex> lock(m_core->mutex);
    for (const auto& [id, set] : m_core->listeners)
        for (const ClientNodePtr& listener : set)
            if (listener.get() == node)
                return listener;
    return {};
}

// Takes the node out of every set, under foreign ids too. An id is unregistered only if this
// erasure emptied its set, and the unbound id keeps its registration even without listeners. The
// emptied set itself stays in the map.
void Client::unlink(const ClientNodePtr& node)
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    for (auto& [id, set] : m_core->listeners) {
        if (set.erase(node) == 0 || !set.empty() || id == kUnboundNode)
            continue;
        const auto registration = m_core->registrations.find(id);
        if (registration == m_core->registrations.end())
            continue;
        if (registration->second)
            console::unregisterClient(registration->second, id);
        m_core->registrations.erase(registration);
    }
}

void Client::onRemoveNode(ClientNodePtr nodePtr)
{
    if (!nodePtr)
        return;
    removeLinked(nodePtr);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->thread() == QThread::currentThread()) {
        nodePtr->unlinkModel();
        return;
    }
    // The node's model links are cut on the GUI thread and the node ends
    // only after that. The client keeps it meanwhile, not the queued call: a
    // call the application drops unrun as it ends would end the node inside
    // Qt's event list, whose lock the node's model may need as it goes.
    {
        std::lock_guard<std::mutex> lock(m_core->retiringMutex);
        m_core->retiring.push_back(nodePtr);
    }
    const std::weak_ptr<Core> core = m_core;
    // Serves only as a key for the lookup, so the queued call neither owns the node nor reads
    // through the pointer.
    const ClientNode* key = nodePtr.get();
    QMetaObject::invokeMethod(app, [core, key] {
        const std::shared_ptr<Core> held = core.lock();
        if (!held)
            return;
        if (const ClientNodePtr node = held->takeRetiring(key))
            node->unlinkModel();
    }, Qt::QueuedConnection);
}

// Detaching comes first, while the id is still registered, so a request the node sends as it
// detaches still finds its entry. The argument must be the caller's own pointer, not a reference
// into a set, because unlink() erases the set's element.
void Client::removeLinked(const ClientNodePtr& nodePtr)
{
    nodePtr->detach();
    unlink(nodePtr);
}

// If node 5 is the only listener on 5 and moves to 9, the registration of 5 ends and 9 gets one
// unless it has an entry already. Listings under other ids are dropped as well; afterwards the
// node is listed under the new id alone.
void Client::onNodeIDChanging(ClientNode* pNode, rdx::UInt16 nodeID)
{
    const ClientNodePtr node = sharedFromNode(pNode);
    if (!node)
        return;
    // Linked again under the new id: the node keeps its model.
    removeLinked(node);
    std::lock_guard<std::mutex> lock(m_core->mutex);
    m_core->registerLocked(nodeID, m_core);
    m_core->listeners[nodeID].insert(node);
}

} // namespace gui
