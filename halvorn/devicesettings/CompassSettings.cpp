/*
 * Saves and restores a compass's settings under one node of a project entry, matching fields by
 * key. load changes the object in place and leaves it untouched when the node is missing. The
 * display type is an enum and travels as a number, so it needs a conversion in both directions.
 */
#include "devicesettings/CompassSettings.h"

#include "application/records/LoadGuard.h"
#include "application/records/SettingsNode.h"

namespace devset {

void DeviceCompassSettings::save(ptree& entry) const
{
    NodeWriter w(addChild(entry, kNodeName));
    w.put("port", port);
    w.put("baud_rate", baudRate);
    w.putRgbSigned("validation_colour", validationColour);
    w.put("heading_msg_type", headingMessageType);
    w.put("attitude_msg_type", attitudeMessageType);
    w.put("verify_checksum", verifyChecksum);
    w.put("heading_is_true", headingIsTrue);
    w.put("variation", variation);
    w.put("reset_orientation", resetOrientation);
    w.put("reset_heading", resetHeading);
    w.put("name", name);
    // The enum's numeric values become part of the stored format; renumbering them would change
    // the meaning of projects already saved.
    w.put("display_type", static_cast<std::int32_t>(displayType));
    w.put("calibration_mode_3D", calibrationMode3D);
    w.put("calculate_hpr_from_raw_ahrs", hprFromRawAhrs);
}

void DeviceCompassSettings::load(const ptree& entry)
{
    guardedLoad("compass settings", [&] {
        const ptree* node = findChild(entry, kNodeName);
        if (!node)
            return;
        const NodeReader r(*node);
        r.read("port", port);
        r.read("baud_rate", baudRate);
        r.readRgbSigned("validation_colour", validationColour);
        r.read("heading_msg_type", headingMessageType);
        r.read("attitude_msg_type", attitudeMessageType);
        r.read("verify_checksum", verifyChecksum);
        r.read("heading_is_true", headingIsTrue);
        r.read("variation", variation);
        r.read("reset_orientation", resetOrientation);
        r.read("reset_heading", resetHeading);
        r.read("name", name);
        // The local starts from the current display type, and the member is assigned only if read
        // reports success.
        auto type = static_cast<std::int32_t>(displayType);
        if (r.read("display_type", type))
            displayType = static_cast<ECompassDisplayType>(type);
        r.read("calibration_mode_3D", calibrationMode3D);
        r.read("calculate_hpr_from_raw_ahrs", hprFromRawAhrs);
    });
}

} // namespace devset
