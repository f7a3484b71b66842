#pragma once
// What the main window does with the nodes the device controller makes: hands
// each one to the GUI client on the client's thread, and takes it back there.

#include "framework/controller/DeviceController.h"
#include "gui/Client.h"
#include "gui/ClientNode.h"

#include <QMetaObject>
#include <QObject>

namespace controllertest {

inline void handNodesToClient(gui::DeviceController& controller, gui::Client& client)
{
    gui::Client* c = &client;
    QObject::connect(&controller, &gui::DeviceController::clientNodeAdded, &controller,
                     [c](ushort id, gui::ClientNodePtr node) {
                         node->moveToThread(c->thread());
                         QMetaObject::invokeMethod(c, [c, id, node] { c->onAddNode(id, node); },
                                                   Qt::QueuedConnection);
                     });
    QObject::connect(&controller, &gui::DeviceController::clientNodeRemoved, &controller,
                     [c](gui::ClientNodePtr node) {
                         QMetaObject::invokeMethod(c, [c, node] { c->onRemoveNode(node); }, Qt::QueuedConnection);
                     });
}

} // namespace controllertest
