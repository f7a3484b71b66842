#pragma once
// The model of a video camera (type 36). It has no back-end device: its view
// captures the camera. The model holds the camera's settings and relays each
// change to the view and the settings panel, chooses which heading records
// reach the compass overlay, and hands each captured frame to its node for
// the recorders. GUI thread only: the node queues the sensor records it
// receives to this thread before the heading filter reads the heading source.

#include "framework/base/DeviceBase.h"
#include "devicesettings/CameraSettings.h"
#include "gui/ClientTypes.h"

#include "vqf/SensorDataRecords.h"

#include <opencv2/core/mat.hpp>

#include <QColor>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace gui {

using devset::DeviceCameraSettings;

enum EPowerLineFrequency : int { PowerLine50Hz = 1, PowerLine60Hz = 2 };

// What a camera needs to know of the devices around it, given by the program's wiring.
struct CameraSurroundings {
    struct ListedDevice {
        DeviceBasePtr device;
        rdx::UInt16 nodeId = 255;   // 255: no node, or not bound
    };
    // The names of the system's video input devices; false when one could not be named.
    std::function<bool(std::vector<std::string>& names)> listVideoInputs;
    // The devices of the device list with their nodes.
    std::function<std::vector<ListedDevice>()> listedDevices;
    // A USB device came or went: the capture devices' control lets go of
    // what it kept for devices no longer there.
    std::function<void()> captureDevicesChanged;
};

class DeviceCamera : public DeviceBase {
    Q_OBJECT
public:
    static constexpr int kTypeId = 36;
    static constexpr std::size_t kSourceNameMatch = 16;
    explicit DeviceCamera(const DeviceType& type, CameraSurroundings surroundings = {}, QObject* parent = nullptr);

    const DeviceCameraSettings& settings() const { return m_settings; }
    bool applyPending() const { return m_applyPending; }
    // The devices of the device list, for the view to find the charts it takes positions from.
    std::vector<DeviceBasePtr> listedDevices() const;

    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    // Every USB arrival or removal reaches the devices as a new port list.
    void onPortsUpdated(QStringList ports) override;

    // Whether a compass record feeds the overlay with this heading source.
    static bool compassRecordMatches(const std::string& headingSource, const VQF::CompassDataRecord& record);

public slots:
    void onSetVideoInputDevice(QString strVideoInputDevice);
    void onSetBrightness(int brightness, bool isAuto);
    void onSetContrast(int contrast, bool isAuto);
    void onSetHue(int hue, bool isAuto);
    void onSetSaturation(int saturation, bool isAuto);
    void onSetSharpness(int sharpness, bool isAuto);
    void onSetGamma(int gamma, bool isAuto);
    void onSetWhiteBalance(int whiteBalance, bool isAuto);
    void onSetGain(int gain, bool isAuto);
    void onSetBacklightCompensation(int backlightCompensation, bool isAuto);
    void onSetColourEnable(bool isColourEnabled);
    void onSetProperties(gui::DeviceCameraSettings deviceCameraSettings, bool emitUpdate);
    void onSetProperties(gui::DeviceCameraSettings deviceCameraSettings);
    void onSetZoom(int zoom, bool isAuto);
    void onSetFocus(int focus, bool isAuto);
    void onSetExposure(int exposure, bool isAuto);
    void onSetAperture(int aperture, bool isAuto);
    void onSetPan(int pan, bool isAuto);
    void onSetTilt(int tilt, bool isAuto);
    void onSetRoll(int roll, bool isAuto);
    void onSetLowLightCompensation(bool lowLightCompensationOn);
    void onSetPowerLineFrequency(gui::EPowerLineFrequency powerLineFrequency);
    void onSetTVFormat(std::string tvFormat);
    void onSetVCRInput(bool isVCRInput);
    void onSetFlipVertical(bool setFlipVerticalOn);
    void onSetFlipHorizontal(bool setFlipHorizontalOn);
    void onUpdateCompleted();
    void onDeviceChangedState();
    void onSetCurrentImage(cv::Mat mat);
    void onSetImage(cv::Mat mat);
    void onSetCompassRecord(VQF::CompassDataRecord compassRecord);
    void onSetGPSRecord(VQF::GpsDataRecord gpsRecord);
    void onCompassOverlayChange(bool enabled);
    void onCompassOverlaySize(bool isLarge);
    void onSetHeadingSource(std::string source);
    void onSetGpsSource(std::string source);
    void onSetOverlayColour(QColor colour);
    void onUseMaxResolution(bool isMax);
    void onSetBackend(int index);
    void onSetAttachToNode(rdx::UInt16 nodeID);
    void onNodeAdded();
    void onConnectedToNode();
    void onGenericNodeAdded(ushort nodeID);
    void onDeviceAdded();
    void onDeviceLabelChanged(QString label, QString oldLabel);

signals:
    void deviceChangedState();
    void setCurrentImage(cv::Mat mat);
    void setImage(cv::Mat mat);
    void attachToNode(rdx::UInt16 nodeID);
    void processCompassRec(VQF::CompassDataRecord record);
    void compassOverlayToggle(bool enabled);
    void overlayColourChange(QColor colour);
    void overlaySizeChange(bool isLarge);
    void frameResolutionChange(bool isMax);
    void backendChange(int index);
    // A device joined the device list: the view binds a new chart's position sources.
    void listedDevicesChanged();

private:
    void setVideoProperty(std::size_t index, int value, bool isAuto);
    void setControlProperty(std::size_t index, int value, bool isAuto);
    void attachToSensorNodes();

    const CameraSurroundings m_surroundings;
    DeviceCameraSettings m_settings;
    bool m_applyPending = false;
};

} // namespace gui

Q_DECLARE_METATYPE(gui::DeviceCameraSettings)
Q_DECLARE_METATYPE(gui::EPowerLineFrequency)
