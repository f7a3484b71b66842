/*
 * Writes a profiler's record into one child node of the device's entry and reads it back key by
 * key into the same members. Keys shared with the mechanical sonar go through the helpers of
 * SharedSonarKeys, the rest are handled here. Save and load list the same keys, so a new field
 * needs a line in both. A load overwrites members in place, which makes the constructor's values
 * the defaults for whatever the node lacks.
 */
#include "devicesettings/SubBottomProfilerSettings.h"

#include "application/records/LoadGuard.h"
#include "application/records/SettingsNode.h"
#include "devicesettings/SharedSonarKeys.h"

namespace devset {

DeviceSubBottomProfilerSettings::DeviceSubBottomProfilerSettings()
{
    // Save stores just three flags of this word, so after a load into a new record its other bits
    // still come from this value.
    head.headControl = 0x2345;
}

void DeviceSubBottomProfilerSettings::save(ptree& entry) const
{
    NodeWriter w(addChild(entry, kNodeName));
    w.put("connection_type", connectionType);
    w.put("port", port);
    w.put("baud_rate", baudRate);
    w.put("screenLock_on", screenLock);
    w.put("position_reference", static_cast<std::int32_t>(positionReference));
    w.put("fixedLatDegrees", fixedPosition.latitude());
    w.put("fixedLonDegrees", fixedPosition.longitude());
    w.put("resolution", resolution);
    // Flags are stored one key per bit, not as a whole control word; the mask given here must be
    // the one load uses for the same key.
    putBit(w, "head_ctrls", head.headControl, ParamsBInfo::kEightBitSamples);
    putBit(w, "use_chan2", head.headControl, ParamsBInfo::kUseChannel2);
    putBit(w, "invert", head.headControl, ParamsBInfo::kInvert);
    putFrequencies(w, head);
    w.put("tx_len", head.txLength);
    w.put("range_dm", head.rangeDm);
    putGainsAndSlopes(w, head);
    w.put("ad_interval", head.adInterval);
    w.put("num_bins", head.numBins);
    w.put("max_adBuf", head.maxAdBuffer);
    w.put("lockout_mm", head.lockoutMm);
    // This flag lives in controlFlags2, a different word from the three flags above.
    putBit(w, "send_detects", head.controlFlags2, ParamsBInfo::kSendDetects);
    w.put("scanZ", head.scanZ);
    w.put("gps_source", gpsSource);
    w.put("sos_source", sosSource);
    w.put("x_offset", xOffset);
    w.put("y_offset", yOffset);
    w.put("z_offset", zOffset);
    w.put("modem_source", modemSource);
    w.put("name", name);
    w.put("view_wiggle", viewWiggle);
    w.put("use_vert_time_scale", useVerticalTimeScale);
    w.put("flip_time_range", flipTimeRange);
    w.put("UTC", utc);
    w.put("time_range_index", timeRangeIndex);
    w.put("vertical_origin_us", verticalOrigin);
    w.putRgbSigned("wiggle_line_colour", wiggleLineColour);
    w.put("wiggle_line_width", wiggleLineWidth);
    w.put("display_both_freq", displayBothFrequencies);
}

void DeviceSubBottomProfilerSettings::load(const ptree& entry)
{
    // The lambda writes straight into the members, so fields read before an exception keep their
    // new values. Its early return leaves all fields as they were.
    guardedLoad("sub-bottom profiler settings", [&] {
        const ptree* node = findChild(entry, kNodeName);
        if (!node)
            return;
        const NodeReader r(*node);
        r.read("connection_type", connectionType);
        r.read("port", port);
        r.read("baud_rate", baudRate);
        r.read("screenLock_on", screenLock);
        // The current value goes in as the fallback. An older node with useFixedReference_on true
        // yields 1, eFixed; a number other than 0 or 1 under position_reference is cast and kept
        // without a check.
        positionReference = static_cast<EPositionReference>(readPositionReference(r, positionReference));
        readPosition(r, "fixedLatDegrees", "fixedLonDegrees", fixedPosition);
        r.read("resolution", resolution);
        // Each flag is read into its own bit of headControl, so the order of these three lines
        // does not matter.
        readBit(r, "head_ctrls", head.headControl, ParamsBInfo::kEightBitSamples);
        readBit(r, "use_chan2", head.headControl, ParamsBInfo::kUseChannel2);
        readBit(r, "invert", head.headControl, ParamsBInfo::kInvert);
        readFrequencies(r, head);
        r.read("tx_len", head.txLength);
        r.read("range_dm", head.rangeDm);
        readGainsAndSlopes(r, head);
        r.read("ad_interval", head.adInterval);
        r.read("num_bins", head.numBins);
        r.read("max_adBuf", head.maxAdBuffer);
        r.read("lockout_mm", head.lockoutMm);
        readBit(r, "send_detects", head.controlFlags2, ParamsBInfo::kSendDetects);
        r.readUnsigned16Into("scanZ", head.scanZ);
        r.read("gps_source", gpsSource);
        r.read("sos_source", sosSource);
        // The offsets are float members but are read as double and then narrowed.
        r.readDoubleIntoFloat("x_offset", xOffset);
        r.readDoubleIntoFloat("y_offset", yOffset);
        r.readDoubleIntoFloat("z_offset", zOffset);
        r.read("modem_source", modemSource);
        r.read("name", name);
        r.read("view_wiggle", viewWiggle);
        r.read("use_vert_time_scale", useVerticalTimeScale);
        r.read("flip_time_range", flipTimeRange);
        r.read("UTC", utc);
        r.read("time_range_index", timeRangeIndex);
        r.read("vertical_origin_us", verticalOrigin);
        r.readRgbSigned("wiggle_line_colour", wiggleLineColour);
        r.read("wiggle_line_width", wiggleLineWidth);
        r.read("display_both_freq", displayBothFrequencies);
    });
}

} // namespace devset
