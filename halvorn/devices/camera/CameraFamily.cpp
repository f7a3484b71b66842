/*
 * Registers everything the client needs for a camera: makers for its model, node and default view,
 * its view widget and its replay hook. Callbacks the caller left empty are first filled with the
 * system's capture devices.
 */
#include "devices/camera/CameraFamily.h"

#include "framework/base/DeviceFactory.h"
#include "devices/camera/model/CameraReplayHook.h"
#include "devices/camera/model/CaptureDeviceControl.h"
#include "devices/camera/model/CaptureDeviceList.h"
#include "devices/camera/node/DeviceCameraNode.h"
#include "devices/camera/views/DeviceCameraWidget.h"

namespace gui {

void registerCameraFamily(CameraSurroundings surroundings,
                          std::function<void(const std::shared_ptr<DeviceCamera>&)> made)
{
    // The defaults must be in place before makeDevice is built, since its lambda captures a copy
    // of the surroundings and later changes would not reach new cameras.
    if (!surroundings.listVideoInputs)
        surroundings.listVideoInputs = [](std::vector<std::string>& names) {
            return CaptureDeviceList::system().listVideoInputDevices(names);
        };
    if (!surroundings.captureDevicesChanged)
        surroundings.captureDevicesChanged = [] { CaptureDeviceControl::system().releaseAbsent(); };
    DeviceFamily camera;
    camera.makeDevice = [surroundings, made](const DeviceType& record) {
        auto device = std::make_shared<DeviceCamera>(record, surroundings);
        // The caller sees each camera before the factory's own caller does, so its connections
        // exist from the start.
        if (made)
            made(device);
        return device;
    };
    camera.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        if (!std::dynamic_pointer_cast<DeviceCamera>(device))
            return nullptr;
        return new DeviceCameraNode(device, nodeID);
    };
    camera.makeDefaultView = [](QWidget* parent) -> QWidget* { return new views::DeviceCameraWidget(parent); };
    registerDeviceFamily({DeviceCamera::kTypeId}, camera);
    views::registerDeviceCameraWidget();
    registerCameraReplayHook();
}

} // namespace gui
