/*
 * Keeps a node's id and model links, and turns requests into Qt signals. Id changes pass through
 * changeNodeID on the node's own thread, while an atomic lets other threads read the id. linkModel
 * collects the objects whose connections unlinkModel later cuts.
 */
#include "gui/ClientNode.h"

#include <QMetaObject>
#include <QThread>

namespace gui {

ClientNode::ClientNode(rdx::UInt16 nodeID) : m_nodeID(nodeID)
{
    registerClientMetaTypes();
}

void ClientNode::setNodeID(rdx::UInt16 id)
{
    if (QThread::currentThread() == thread()) {
        changeNodeID(id);
        return;
    }
    QMetaObject::invokeMethod(this, [this, id] { changeNodeID(id); }, Qt::QueuedConnection);
}

void ClientNode::changeNodeID(rdx::UInt16 id)
{
    if (id == m_nodeID.load())
        return;
    // Emitted before the store, so a directly connected receiver still reads the old id from
    // nodeID() and gets the new one as argument.
    emit nodeIDChanging(this, id);
    m_nodeID = id;
    emit nodeIDChanged();
}

rdx::UInt16 ClientNode::attachToNode(rdx::UInt16 nodeID)
{
    if (m_nodeID.load() == kUnboundNode)
        return kUnboundNode;
    emit addClientToNode(nodeID, this);
    return 0;
}

void ClientNode::onMessage(rdx::UInt32 node, rdx::UInt32 msgType, QByteArray value)
{
    onMessage(node, msgType, static_cast<rdx::UInt32>(value.size()), value.constData());
}

void ClientNode::linkModel(QObject* modelObject)
{
    if (!modelObject)
        return;
    std::lock_guard<std::mutex> lock(m_modelObjectsMutex);
    for (const QPointer<QObject>& named : m_modelObjects)
        if (named == modelObject)
            return;
    m_modelObjects.emplace_back(modelObject);
}

void ClientNode::unlinkModel()
{
    std::vector<QPointer<QObject>> named;
    {
        std::lock_guard<std::mutex> lock(m_modelObjectsMutex);
        // Disconnecting from a copy keeps Qt's calls outside the lock; entries whose object has
        // died read as null and are skipped.
        named = m_modelObjects;
    }
    for (const QPointer<QObject>& object : named)
        if (object)
            disconnect(object.data(), nullptr, this, nullptr);
}

void ClientNode::sendOwnProperty(rdx::UInt32 propertyId, rdx::UInt32 size, void* value)
{
    // One load serves both checks and the emission, so an id changed meanwhile cannot slip in
    // between.
    const rdx::UInt16 id = m_nodeID.load();
    if (id == kUnboundNode || id == kNoNode)
        return;
    emit setProperty(id, propertyId, size, value);
}

ClientNodePtr shareNode(ClientNode* node)
{
    if (!node)
        return {};
    return ClientNodePtr(node, [](ClientNode* released) {
        QThread* home = released->thread();
        // A running thread destroys its deferred deletions when it finishes.
        if (home && home != QThread::currentThread() && home->isRunning())
            released->deleteLater();
        else
            delete released;
    });
}

} // namespace gui
