#pragma once
// What a camera keeps in the project: its video input, the capture properties
// (each a value and an automatic flag), flips, its compass overlay and the
// capture back end.

#include <QColor>

#include <boost/property_tree/ptree_fwd.hpp>

#include <array>
#include <cstdint>
#include <string>

namespace devset {

struct CameraPropertySetting {
    std::int32_t value = 0;
    bool automatic = false;

    // Adds the property's node under name to the record node.
    void save(const std::string& name, boost::property_tree::ptree& recordNode) const;
    // A missing node leaves the property as it was.
    void load(const std::string& name, const boost::property_tree::ptree& recordNode);
};

struct DeviceCameraSettings {
    static constexpr const char* kNodeName = "device_camera_settings";

    // Brightness, contrast, hue, saturation, sharpness, gamma, white balance,
    // gain and backlight compensation, in this order.
    static const std::array<const char*, 9> kVideoPropertyNames;
    // Zoom, focus, exposure, aperture, pan, tilt and roll, in this order.
    static const std::array<const char*, 7> kControlPropertyNames;

    std::string videoInput;
    std::string tvFormat;
    bool vcrInput = false;
    std::array<CameraPropertySetting, 9> videoProperties;
    bool colourEnabled = false;
    std::array<CameraPropertySetting, 7> controlProperties;
    bool lowLightCompensation = true;
    std::int32_t powerLineFrequency = 2;
    bool flipVertical = false;
    bool flipHorizontal = false;
    std::string headingSource = "None";
    std::string gpsSource = "None";
    bool compassOverlayEnabled = false;
    QColor overlayColour{255, 255, 127};
    bool overlayLarge = false;
    bool maxResolution = false;
    std::int32_t backendIndex = 0;

    void save(boost::property_tree::ptree& entry) const;
    void load(const boost::property_tree::ptree& entry);
};

} // namespace devset
