#pragma once
// What the main window does between the controller and the client: hands
// every client node the controller makes to the client on the console
// thread, and takes back the ones it drops. Also waits for queued work.

#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceControllerNode.h"

#include "gui/Client.h"
#include "gui/ClientNode.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <chrono>

namespace devicestest {

inline void handNodeToClient(gui::Client& client, rdx::UInt16 id, const gui::ClientNodePtr& node)
{
    node->moveToThread(client.thread());
    QMetaObject::invokeMethod(&client, [&client, id, node] { client.onAddNode(id, node); }, Qt::QueuedConnection);
}

inline void wireShell(gui::DeviceController& controller, gui::Client& client)
{
    QObject::connect(&controller, &gui::DeviceController::clientNodeAdded, &controller,
                     [&client](ushort id, gui::ClientNodePtr node) { handNodeToClient(client, id, node); });
    QObject::connect(&controller, &gui::DeviceController::clientNodeRemoved, &controller,
                     [&client](gui::ClientNodePtr node) {
                         QMetaObject::invokeMethod(&client, [&client, node] { client.onRemoveNode(node); },
                                                   Qt::QueuedConnection);
                     });
}

// Runs the GUI thread's events until the condition holds; false after a generous deadline.
template <typename Condition>
bool processUntil(Condition condition, std::chrono::seconds timeout = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::yieldCurrentThread();
    }
    return true;
}

} // namespace devicestest
