#include "console/devices/remote/DummyFactory.h"

#include "console/devices/remote/DummyDevice.h"

namespace console {

namespace {

// Owners (generic devices and their kinds) are shared objects that know
// themselves; any other owner is not kept.
std::weak_ptr<IDevice> ownerHandle(IDevice* owner)
{
    if (auto* shared = dynamic_cast<std::enable_shared_from_this<IDevice>*>(owner))
        return shared->weak_from_this();
    return {};
}

} // namespace

void installDummyDevice(DeviceFactories& factories)
{
    factories.dummyDevice = [](uint16_t id, uint8_t deviceClass, int32_t type, IDevice* owner) -> DevicePtr {
        return std::make_shared<DummyDevice>(id, deviceClass, type, ownerHandle(owner));
    };
}

} // namespace console
