#pragma once
// Writes a camera's stored settings to its capture device through the
// capture-device control: the picture and camera-control properties the
// device supports, colour, the analog standard, the power-line filter, low
// light compensation and the flips. Only what differs from the settings last
// applied is written, so a device is not rewritten on every change. GUI thread.

#include "devices/camera/model/CaptureDeviceControl.h"
#include "devicesettings/CameraSettings.h"

#include <optional>

namespace gui {

class CameraSettingsApplier {
public:
    explicit CameraSettingsApplier(CaptureDeviceControl& control) : m_control(control) {}

    // Applies `settings` to the device it names. A device reached for the first time gets every
    // supported setting when `storedSettings` (the settings came from a project). Otherwise nothing
    // is written: the device's own values are read back into a copy of `settings`, which is
    // returned for the camera to take, and count as applied, so later changes are written.
    std::optional<devset::DeviceCameraSettings> apply(const devset::DeviceCameraSettings& settings,
                                                      bool storedSettings);

private:
    // The device's values over `settings`; what is not the device's (sources, overlay, back end) stays.
    devset::DeviceCameraSettings readBack(const devset::DeviceCameraSettings& settings);
    void readProperty(const std::string& device, int captureProperty, const PropertyRange& range,
                      devset::CameraPropertySetting& setting);

    void applyProperty(const std::string& device, int captureProperty, const PropertyRange& range,
                       const devset::CameraPropertySetting* old, const devset::CameraPropertySetting& now);

    CaptureDeviceControl& m_control;
    std::optional<devset::DeviceCameraSettings> m_applied;   // empty: nothing applied to this device yet
    VideoProcAmpRanges m_procAmpRanges;
    CameraControlRanges m_cameraControlRanges;
};

} // namespace gui
