#include "console/ClientApi.h"

#include "console/DeviceController.h"
#include "console/StatusWords.h"

#include "logger/Log.h"

namespace console {

namespace {

DevicePtr deviceAt(uint16_t node)
{
    return DeviceController::instance().nodeTable().at(node);
}

bool mayWrite(IClient* client) { return client && client->hasControl(); }

} // namespace

uint32_t registerClient(uint16_t node, const ClientCallback& callback, IClient** client)
{
    DeviceController& controller = DeviceController::instance();
    controller.channels().markStarted();
    if (!client)
        return status::MissingPointer;
    // Every message of the node would be handed to it: an empty callback is refused here.
    if (!callback) {
        SYS_LOG(error) << "A client without a callback cannot be registered at node " << node;
        return status::MissingPointer;
    }
    if (!deviceAt(node))
        return status::NoDevice;
    *client = controller.channels().connect(node, callback);
    return status::Ok;
}

uint32_t unregisterClient(IClient* client, uint16_t node)
{
    if (!client)
        return status::MissingPointer;
    if (!DeviceController::instance().channels().disconnect(node, client))
        return status::MissingPointer;
    return status::Ok;
}

uint32_t getProperty(IClient* client, uint16_t node, uint32_t id, uint32_t size, void* output)
{
    const DevicePtr device = deviceAt(node);
    return device ? device->getProperty(id, size, output) : status::Ok;
}

uint32_t setParam(IClient* client, uint16_t node, uint32_t id, uint32_t size, const void* data)
{
    const DevicePtr device = deviceAt(node);
    if (!device || !mayWrite(client))
        return status::NotPermitted;
    return device->setParam(id, size, data);
}

uint32_t setProperty(IClient* client, uint16_t node, uint32_t id, uint32_t size, const void* data)
{
    const DevicePtr device = deviceAt(node);
    if (!device || !mayWrite(client))
        return status::NotPermitted;
    return device->setProperty(id, size, data);
}

} // namespace console
