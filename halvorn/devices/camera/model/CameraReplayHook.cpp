/*
 * Routes replayed video frames and sensor records to the camera model; a device that is null or no
 * camera is ignored.
 */
#include "devices/camera/model/CameraReplayHook.h"

#include "devices/camera/model/DeviceCamera.h"
#include "framework/controller/ReplayHooks.h"

#include "vqf/SensorDataRecords.h"

#include <opencv2/core/mat.hpp>

namespace gui {

void registerCameraReplayHook()
{
    ReplayHook camera;
    camera.videoFrame = [](const DeviceBasePtr& device, const cv::Mat& frame) {
        if (auto* model = dynamic_cast<DeviceCamera*>(device.get()))
            model->onSetImage(frame);
    };
    camera.sensorRecords = [](const DeviceBasePtr& device, const ReplayedSensorRecords& records) {
        auto* model = dynamic_cast<DeviceCamera*>(device.get());
        if (!model)
            return;
        // Position and heading are optional and independent: a set holding only a compass record
        // updates the heading and leaves the last position as it was.
        if (records.gps)
            model->onSetGPSRecord(*records.gps);
        if (records.compass)
            model->onSetCompassRecord(*records.compass);
    };
    registerReplayHook({DeviceCamera::kTypeId}, camera);
}

} // namespace gui
