#pragma once
// The GUI-side proxy of one back-end node. A family node decodes the messages
// of its node into signals for its model and turns the model's requests into
// node properties and parameters. Nodes live on the console thread; onMessage
// runs on whichever thread delivers the bus message.

#include "gui/ClientTypes.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <mutex>
#include <vector>

namespace gui {

class ClientNode : public QObject {
    Q_OBJECT
public:
    explicit ClientNode(rdx::UInt16 nodeID);
    ~ClientNode() override = default;

    rdx::UInt16 nodeID() const { return m_nodeID.load(); }

    // Called by the client once it has linked the node under its own id.
    virtual void attach() {}
    // Called by the client when it removes the node, before the node is unlinked.
    virtual void detach() {}
    // Called on the GUI thread, where the device models live, once the client
    // has removed the node: cuts every link from the model's objects named
    // with linkModel to this node there, on the thread that sends on them.
    // Cut on the node's own thread as it ends, while the model sends, Qt loses
    // its hold on a send under way (its slot object is never freed).
    void unlinkModel();

    // Announces the change (nodeIDChanging, then nodeIDChanged). Called on
    // another thread than the node's, the change is carried out on the
    // node's thread, so the client always sees it before the id changes.
    void setNodeID(rdx::UInt16 id);
    // Asks the client to deliver the messages of a further node as well;
    // 255 and nothing while this node is unbound, else 0.
    rdx::UInt16 attachToNode(rdx::UInt16 nodeID);

public slots:
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, QByteArray value);
    // `value` points to `size` bytes that belong to the sender during the call.
    virtual void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) = 0;

signals:
    // Requests to the back end. Emit them only on the node's thread: the value
    // is read during the emission and may be local to the emitting function.
    void setParam(rdx::UInt16 nodeID, rdx::UInt32 paramId, rdx::UInt32 size, void* value);
    void setProperty(rdx::UInt16 nodeID, rdx::UInt32 propertyId, rdx::UInt32 size, void* value);
    void getProperty(rdx::UInt16 nodeID, rdx::UInt32 propertyId, rdx::UInt32 size, void* value);
    // Requests to the client.
    void addNode(rdx::UInt16 nodeID, gui::ClientNodePtr nodePtr);
    void addClientToNode(rdx::UInt16 nodeID, gui::ClientNode* clientNode);
    void removeNode(gui::ClientNodePtr nodePtr);
    // The family's device has reported in.
    void nodeConnected();
    void nodeIDChanging(gui::ClientNode* pNode, rdx::UInt16 toID);
    void nodeIDChanged();

protected:
    // Sends a property to this node's own id (nothing while unbound or without a node).
    void sendOwnProperty(rdx::UInt32 propertyId, rdx::UInt32 size, void* value);
    // Names an object of the node's model (the model itself, its status, its
    // firmware) whose signals reach this node, so that unlinkModel cuts them.
    // Every object a node connects from is named.
    void linkModel(QObject* modelObject);

private:
    void changeNodeID(rdx::UInt16 id);

    std::atomic<rdx::UInt16> m_nodeID;
    // Named on the console thread, cut on the GUI thread. The lock stands
    // alone and is held only to add to the list or copy it.
    std::mutex m_modelObjectsMutex;
    std::vector<QPointer<QObject>> m_modelObjects;
};

// Shares a new node so that it is destroyed on its own thread: the console
// thread delivers the node's queued calls, and a node destroyed elsewhere
// could be in the middle of one. A node whose thread no longer runs is
// destroyed where it is released.
ClientNodePtr shareNode(ClientNode* node);

} // namespace gui
