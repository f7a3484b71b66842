/*
 * Registers the model and node makers for two compass types, then installs the controller and
 * replay hooks. The auxiliary type starts as a copy of the plain one and replaces just its model
 * maker, so node creation and the AHRS test stay common to both.
 */
#include "devices/compass/model/CompassFamily.h"

#include "framework/base/DeviceFactory.h"
#include "devices/compass/model/CompassControllerHook.h"
#include "devices/compass/model/CompassReplayHook.h"
#include "devices/compass/model/DeviceAuxCompass.h"
#include "devices/compass/model/DeviceCompass.h"
#include "devices/compass/node/DeviceCompassNode.h"

namespace gui {

namespace {
constexpr int kCompassType = 33;
}

void registerCompassFamily(SonarMountingSnap snap)
{
    DeviceFamily compass;
    compass.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceCompass>(record); };
    compass.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        // A device of another model gets a null node.
        if (!std::dynamic_pointer_cast<DeviceCompass>(device))
            return nullptr;
        return new DeviceCompassNode(device, nodeID);
    };
    compass.identifiedAsAhrs = [](const DeviceBasePtr& device) {
        // Asks the model on each call, so the answer follows its current state rather than that at
        // registration.
        const auto* model = dynamic_cast<const DeviceCompass*>(device.get());
        return model && model->ahrsActive();
    };
    registerDeviceFamily({kCompassType}, compass);

    // The same model and node for a compass on another device's port; the
    // controller links it to its parent once it is made.
    DeviceFamily auxCompass = compass;
    // Holds its own copy of snap, since devices are made after this function has returned; an
    // empty one is passed on as it is.
    auxCompass.makeDevice = [snap](const DeviceType& record) {
        auto device = std::make_shared<DeviceAuxCompass>(record);
        device->setMountingSnap(snap);
        return device;
    };
    registerDeviceFamily({DeviceAuxCompass::kTypeId}, auxCompass);

    registerCompassControllerHook();
    registerCompassReplayHook();
}

} // namespace gui
