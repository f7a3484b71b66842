#include "devices/vehicle/model/VehicleFamily.h"

#include "framework/base/DeviceFactory.h"
#include "framework/controller/ReplayHooks.h"
#include "devices/vehicle/node/DeviceVehicleNode.h"
#include "devices/vehicle/node/VehicleMessageDecoder.h"
#include "devices/vehicle/panel/DeviceVehicleProps.h"

namespace gui {

void registerVehicleFamily(VehicleSurroundings surroundings, std::function<bool()> liveData,
                           std::function<void(const std::shared_ptr<DeviceVehicle>&)> made)
{
    DeviceFamily vehicle;
    vehicle.makeDevice = [surroundings, made](const DeviceType& record) {
        auto device = std::make_shared<DeviceVehicle>(record, surroundings);
        if (made)
            made(device);
        return device;
    };
    vehicle.makeNode = [liveData](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        if (!std::dynamic_pointer_cast<DeviceVehicle>(device))
            return nullptr;
        return new DeviceVehicleNode(device, nodeID, liveData);
    };
    vehicle.makePanel = [](const DeviceBasePtr& device, QWidget* parent) -> QWidget* {
        auto model = std::dynamic_pointer_cast<DeviceVehicle>(device);
        return model ? new DeviceVehicleProps(model, parent) : nullptr;
    };
    registerDeviceFamily({DeviceVehicle::kTypeVlbv, DeviceVehicle::kTypeVehicle}, vehicle);

    ReplayHook replayed;
    replayed.navigationFix = [](const DeviceBasePtr& device, const std::uint8_t* bytes, std::size_t length) {
        VehicleNavFix fix;
        if (auto* model = dynamic_cast<DeviceVehicle*>(device.get()); model && vehicle::navFixFromRecord(bytes, length, fix))
            model->onProcessNavDataMsg(fix);
    };
    registerReplayHook({DeviceVehicle::kTypeVlbv, DeviceVehicle::kTypeVehicle}, replayed);
}

} // namespace gui
