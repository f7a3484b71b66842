/*
 * Moves an imaging sonar's record to and from one child of the project entry, and turns its output
 * frequency into a timer period. The output slots are written as flat keys numbered by slot, while
 * the distance marker is handed the entry itself. load reads over the current values, so a setting
 * the node lacks stays as the constructor or the caller left it. A change to a key has to be made
 * in both save and load.
 */
#include "devicesettings/LumoraSettings.h"

#include "application/records/LoadGuard.h"
#include "application/records/SettingsNode.h"

namespace devset {
namespace {

// The slot number goes into each key, which lets all slots share the record's node; loadSlot must
// build the same keys from the same n, counted from 0. flag and setting are not written, so a load
// into a new record leaves them at the constructor's values.
void saveSlot(NodeWriter& w, unsigned n, const OutputSlot& slot)
{
    w.put(indexedKey("output_enabled", n), slot.enabled);
    w.put(indexedKey("output_baud_rate", n), static_cast<std::int32_t>(slot.baudRate));
    w.put(indexedKey("output_port", n), slot.port);
    w.put(indexedKey("output_mode", n), static_cast<std::uint32_t>(slot.outputMode));
    w.put(indexedKey("output_format", n), static_cast<std::uint32_t>(slot.outputFormat));
    w.put(indexedKey("comms_mode", n), static_cast<std::int32_t>(slot.commsMode));
    w.put(indexedKey("output_udp_port", n), slot.udpPort);
    w.put(indexedKey("output_udp_host", n), slot.udpHost);
    w.put(indexedKey("output_image_compression", n), slot.imageCompression);
}

// The field is an int but the stored number is read as unsigned, so the value passes through a
// std::uint32_t; the field is assigned only when the read succeeds.
void readUnsignedInto(const NodeReader& r, const std::string& key, int& field)
{
    auto value = static_cast<std::uint32_t>(field);
    if (r.read(key, value))
        field = static_cast<int>(value);
}

void loadSlot(const NodeReader& r, unsigned n, OutputSlot& slot)
{
    r.read(indexedKey("output_enabled", n), slot.enabled);
    r.read(indexedKey("output_baud_rate", n), slot.baudRate);
    r.read(indexedKey("output_port", n), slot.port);
    readUnsignedInto(r, indexedKey("output_mode", n), slot.outputMode);
    readUnsignedInto(r, indexedKey("output_format", n), slot.outputFormat);
    readUnsignedInto(r, indexedKey("comms_mode", n), slot.commsMode);
    r.read(indexedKey("output_udp_port", n), slot.udpPort);
    r.read(indexedKey("output_udp_host", n), slot.udpHost);
    r.read(indexedKey("output_image_compression", n), slot.imageCompression);
}

} // namespace

DeviceLumoraSettings::DeviceLumoraSettings()
{
    // A slot whose keys are absent from the project keeps these values after a load into a new
    // record.
    for (OutputSlot& slot : routing.entries) {
        slot.baudRate = 115200;
        slot.outputMode = 2;
        slot.commsMode = 4;
        slot.flag = true;   // the address byte 1
        slot.setting = 34;
    }
}

std::uint32_t DeviceLumoraSettings::pkrvtrPeriodMs() const
{
    // Whole milliseconds, rounded down: 10 Hz gives 100 and 3 Hz gives 333. A frequency of 0 is
    // taken as 1 Hz, giving 1000, which avoids a division by zero; 2000 Hz divides to 0 and is
    // raised to 1 by the next line.
    const std::uint32_t period = 1000u / (pkrvtrOutputFrequency == 0 ? 1u : pkrvtrOutputFrequency);
    return period == 0 ? 1u : period;   // above 1000 Hz the timer would spin
}

void DeviceLumoraSettings::save(ptree& entry) const
{
    NodeWriter w(addChild(entry, kNodeName));
    w.put("fixed_vos", fixedVos);
    w.put("freshwater_vos", freshwaterVos);
    w.put("seawater_vos", seawaterVos);
    w.put("averaging", averaging);
    w.put("averaging_ups", averagingUpsampling);
    w.put("averaging_err", averagingError);
    w.put("PKRVTR_output_frequency", pkrvtrOutputFrequency);
    w.put("PKRVTR_output_frame", pkrvtrOutputFrame);
    w.put("enable_PKRVTR_settings", enablePkrvtrSettings);
    w.put("enable_TgtImgRec_settings", enableTgtImgRecSettings);
    w.put("output_activated_slot", routing.activeSlot);
    for (unsigned n = 0; n < routing.entries.size(); ++n)
        saveSlot(w, n, routing.entries[n]);
    w.put("image_filtering_enabled", imageFilteringEnabled);
    w.put("heading_source", headingSource);
    w.put("gps_source", gpsSource);
    w.put("sos_source", sosSource);
    w.put("x_offset", xOffset);
    w.put("y_offset", yOffset);
    w.put("z_offset", zOffset);
    w.put("distance_marker_enabled", distanceMarkerEnabled);
    w.put("show_freeze_button", showFreezeButton);
    w.put("show_depth_as_textonly", showDepthAsTextOnly);
    w.put("trencher_mode_enabled", trencherModeEnabled);
    // Gets entry, not the node made above, and load passes entry as well; changing one side alone
    // would lose the marker's settings.
    distanceMarker.save(entry);
    w.put("modem_source", modemSource);
    w.put("useFixedReference_on", useFixedReference);
    w.put("fixedLatDegrees", fixedReference.latitude());
    w.put("fixedLonDegrees", fixedReference.longitude());
    w.put("name", name);
    w.put("simultaneous_ping", simultaneousPing);
    w.put("vertical_beam_mode", verticalBeamMode);
    w.put("manual_pulse_length_multiplier", manualPulseLengthMultiplier);
    w.put("auto_pulse_length_enabled", autoPulseLengthEnabled);
}

void DeviceLumoraSettings::load(const ptree& entry)
{
    guardedLoad("imaging sonar settings", [&] {
        const ptree* node = findChild(entry, kNodeName);
        // Leaves the lambda before anything is touched, so without this node the distance marker
        // is not loaded from entry either.
        if (!node)
            return;
        const NodeReader r(*node);
        // Has no key: a load that finds the node puts the constant back, whatever the object held.
        routing.leadByte = OutputRouting::kLeadByte;
        r.read("fixed_vos", fixedVos);
        r.read("freshwater_vos", freshwaterVos);
        r.read("seawater_vos", seawaterVos);
        r.read("averaging", averaging);
        r.read("averaging_ups", averagingUpsampling);
        r.read("averaging_err", averagingError);
        // Read into a local so that a stored 0 is dropped and the previous frequency stays.
        std::uint32_t frequency = pkrvtrOutputFrequency;
        if (r.read("PKRVTR_output_frequency", frequency) && frequency != 0)   // 0 would stop the output timer's division
            pkrvtrOutputFrequency = frequency;
        r.read("PKRVTR_output_frame", pkrvtrOutputFrame);
        r.read("enable_PKRVTR_settings", enablePkrvtrSettings);
        r.read("enable_TgtImgRec_settings", enableTgtImgRecSettings);
        for (unsigned n = 0; n < routing.entries.size(); ++n)
            loadSlot(r, n, routing.entries[n]);
        r.read("output_activated_slot", routing.activeSlot);
        r.read("image_filtering_enabled", imageFilteringEnabled);
        r.read("heading_source", headingSource);
        r.read("gps_source", gpsSource);
        r.read("sos_source", sosSource);
        r.readDoubleIntoFloat("x_offset", xOffset);
        r.readDoubleIntoFloat("y_offset", yOffset);
        r.readDoubleIntoFloat("z_offset", zOffset);
        r.read("distance_marker_enabled", distanceMarkerEnabled);
        r.read("show_freeze_button", showFreezeButton);
        r.read("show_depth_as_textonly", showDepthAsTextOnly);
        r.read("trencher_mode_enabled", trencherModeEnabled);
        distanceMarker.load(entry);
        r.read("modem_source", modemSource);
        r.read("useFixedReference_on", useFixedReference);
        // Starting from the current coordinates lets either key be missing on its own: with only
        // "fixedLatDegrees" present, the longitude stays. The altitude has no key and is carried
        // over when the position is rebuilt.
        double latitude = fixedReference.latitude();
        double longitude = fixedReference.longitude();
        r.read("fixedLatDegrees", latitude);
        r.read("fixedLonDegrees", longitude);
        fixedReference = app::CLatLong(latitude, longitude, fixedReference.altitude());
        r.read("name", name);
        r.read("simultaneous_ping", simultaneousPing);
        r.read("vertical_beam_mode", verticalBeamMode);
        r.read("manual_pulse_length_multiplier", manualPulseLengthMultiplier);
        r.read("auto_pulse_length_enabled", autoPulseLengthEnabled);
    });
}

} // namespace devset
