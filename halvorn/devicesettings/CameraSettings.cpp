/*
 * Saves and restores a camera's settings under one node of a project entry. Scalar settings are
 * keys of that node, while each capture property is a child node of its own holding a value and an
 * automatic flag. The two name tables run parallel to the property arrays and supply the child
 * names, so save and load both depend on their order.
 */
#include "devicesettings/CameraSettings.h"

#include "application/records/LoadGuard.h"
#include "application/records/SettingsNode.h"

namespace devset {

// The position links a name to its setting: index 6 stores videoProperties[6] under
// "white_balance". Reordering the table would load stored values into the wrong properties. A list
// with too few names would still compile and leave null pointers, which must not be turned into
// the std::string that save and load take.
const std::array<const char*, 9> DeviceCameraSettings::kVideoPropertyNames = {
    "brightness", "contrast", "hue", "saturation", "sharpness", "gamma", "white_balance", "gain", "backlight_compensation"};
const std::array<const char*, 7> DeviceCameraSettings::kControlPropertyNames = {
    "zoom", "focus", "exposure", "aperture", "pan", "tilt", "roll"};

void CameraPropertySetting::save(const std::string& name, ptree& recordNode) const
{
    NodeWriter w(addChild(recordNode, name));
    w.put("value", value);
    w.put("auto", automatic);
}

// There is no guard at this level; DeviceCameraSettings::load calls it from inside its own.
void CameraPropertySetting::load(const std::string& name, const ptree& recordNode)
{
    const ptree* node = findChild(recordNode, name);
    if (!node)
        return;
    const NodeReader r(*node);
    r.read("value", value);
    r.read("auto", automatic);
}

void DeviceCameraSettings::save(ptree& entry) const
{
    NodeWriter w(addChild(entry, kNodeName));
    w.put("video_input", videoInput);
    w.put("tv_format", tvFormat);
    w.put("vcr_input", vcrInput);
    // These children sit beside the scalar keys in the same node, so a property name must differ
    // from every scalar key and from the names in the other table.
    for (std::size_t i = 0; i < videoProperties.size(); ++i)
        videoProperties[i].save(kVideoPropertyNames[i], w.node());
    w.put("colour_enabled", colourEnabled);
    for (std::size_t i = 0; i < controlProperties.size(); ++i)
        controlProperties[i].save(kControlPropertyNames[i], w.node());
    w.put("low_light_compensation", lowLightCompensation);
    w.put("power_line_frequency", powerLineFrequency);
    w.put("flip_vertical", flipVertical);
    w.put("flip_horizontal", flipHorizontal);
    w.put("heading_source", headingSource);
    w.put("gps_source", gpsSource);
    w.put("compass_overlay_enabled", compassOverlayEnabled);
    w.putRgbSigned("overlay_colour", overlayColour);
    w.put("overlay_large", overlayLarge);
    w.put("max_resolution", maxResolution);
    w.put("backend_idx", backendIndex);
}

void DeviceCameraSettings::load(const ptree& entry)
{
    guardedLoad("camera settings", [&] {
        const ptree* node = findChild(entry, kNodeName);
        if (!node)
            return;
        const NodeReader r(*node);
        r.read("video_input", videoInput);
        r.read("tv_format", tvFormat);
        r.read("vcr_input", vcrInput);
        for (std::size_t i = 0; i < videoProperties.size(); ++i)
            videoProperties[i].load(kVideoPropertyNames[i], *node);
        r.read("colour_enabled", colourEnabled);
        for (std::size_t i = 0; i < controlProperties.size(); ++i)
            controlProperties[i].load(kControlPropertyNames[i], *node);
        r.read("low_light_compensation", lowLightCompensation);
        r.read("power_line_frequency", powerLineFrequency);
        r.read("flip_vertical", flipVertical);
        r.read("flip_horizontal", flipHorizontal);
        r.read("heading_source", headingSource);
        r.read("gps_source", gpsSource);
        r.read("compass_overlay_enabled", compassOverlayEnabled);
        r.readRgbSigned("overlay_colour", overlayColour);
        r.read("overlay_large", overlayLarge);
        r.read("max_resolution", maxResolution);
        r.read("backend_idx", backendIndex);
    });
}

} // namespace devset
