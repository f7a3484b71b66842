#pragma once
// The single object through which the GUI talks to the back end's client
// interface. It lives on the console thread, holds one back-end registration
// per node id that some client node listens to, hands every bus message to
// the nodes listening on its node, and forwards what the nodes send.
//
// Threads: the constructor, the destructor and the run-state calls run on the
// GUI thread; the slots on the console thread; message delivery on whichever
// thread sends the message. One mutex guards the registrations and listeners;
// it is never held while the client calls the back end's request functions
// or any node.

#include "gui/ClientTypes.h"

#include <QObject>

#include <memory>

namespace gui {

class Client : public QObject {
    Q_OBJECT
public:
    Client(rdx::UInt16 nodeID, QThread* consoleThread, QObject* parent = nullptr);
    ~Client() override;

    virtual rdx::UInt16 nodeID() const;

    // Run state of the back end (property 2 of node 255); callable from any thread.
    void setRunMode(rdx::UInt32 mode);
    void pauseLiveData();
    void resumeLiveData();
    void stop();

    // For tests and diagnostics: whether a registration entry exists (empty or not).
    bool isRegistered(rdx::UInt16 nodeID) const;
    bool hasRegistrationHandle(rdx::UInt16 nodeID) const;
    std::size_t listenerCount(rdx::UInt16 nodeID) const;

    // The back end's message callback: `value` holds `size` bytes that begin
    // with the common interface header and belong to the sender during the call.
    void onMessage(int node, int msgType, int size, const char* value);

public slots:
    void onSetParam(rdx::UInt16 nodeID, rdx::UInt32 id, rdx::UInt32 size, void* value);
    void onSetProperty(rdx::UInt16 nodeID, rdx::UInt32 id, rdx::UInt32 size, void* value);
    void onGetProperty(rdx::UInt16 nodeID, rdx::UInt32 id, rdx::UInt32 size, void* value);
    void onNewProject();
    void onAddNode(rdx::UInt16 nodeID, gui::ClientNodePtr nodePtr);
    void onAddClientToNode(rdx::UInt16 nodeID, gui::ClientNode* clientNode);
    void onRemoveNode(gui::ClientNodePtr nodePtr);
    void onNodeIDChanging(gui::ClientNode* pNode, rdx::UInt16 nodeID);

private:
    struct Core;
    void sendRunState(rdx::UInt32 value);
    ClientNodePtr sharedFromNode(ClientNode* node) const;
    void unlink(const ClientNodePtr& node);
    void removeLinked(const ClientNodePtr& node);

    const rdx::UInt16 m_nodeID;
    // Shared with the back-end callbacks, so a message still being delivered
    // while the client goes away finds its maps alive.
    std::shared_ptr<Core> m_core;
};

} // namespace gui
