/*
 * Copies an altimeter's settings to a child node of a project entry and back, one key per stored
 * field. save and load are joined only by their key strings, so a new field needs the same
 * spelling in both. save leaves the object unchanged, while load overwrites it in place. firstByte
 * and config take part in neither.
 */
#include "devicesettings/AltimeterSettings.h"

#include "application/records/LoadGuard.h"
#include "application/records/SettingsNode.h"

namespace devset {

// Property tree keys are case sensitive and the spellings here are mixed, as in Display_Scan_Data
// and display_MK1_area. Tidying one would cut load off from values already stored under the old
// key.
void DeviceAltimeterSettings::save(ptree& entry) const
{
    NodeWriter w(addChild(entry, kNodeName));
    w.put("port", port);
    w.put("baud_rate", baudRate);
    w.put("alt_mode", altimeterMode);
    w.put("auto_interrogate_on", autoInterrogate);
    w.put("interrogate_rate", interrogateRate);
    w.put("use_manual_vos", useManualVos);
    w.put("manual_vos", manualVos);
    w.put("message_type", messageType);
    w.put("verify_checksum", verifyChecksum);
    w.putRgbSigned("plot_colour", plotColour);
    w.put("area_above_curve", areaAboveCurve);
    w.put("display_MK1_area", displayMk1Area);
    w.put("display_time_UTC", displayTimeUtc);
    w.put("flip_horizontal_range", flipHorizontalRange);
    w.put("flip_vertical_range", flipVerticalRange);
    w.put("slant_range_corrected", slantRangeCorrected);
    w.put("line_width_index", lineWidthIndex);
    w.put("name", name);
    w.put("Display_Scan_Data", displayScanData);
    w.put("Origin_In_mm", originMm);
    w.put("range_in_mm", rangeMm);
    w.put("display_altitude_line", displayAltitudeLine);
    w.put("display_altitude_line_as_points", altitudeLineAsPoints);
    w.put("trace_width_pixels", traceWidthPixels);
    w.put("screenlock_on", screenLock);
    w.put("bin_count", binCount);
    w.put("bin_resolution", binResolution);
    w.put("Display_Inclination", displayInclination);
}

void DeviceAltimeterSettings::load(const ptree& entry)
{
    // The lambda works on the object itself, not on a copy, so fields read before a failure keep
    // their new values.
    guardedLoad("altimeter settings", [&] {
        const ptree* node = findChild(entry, kNodeName);
        // Returning here leaves just the lambda, before any field is touched. A new object then
        // keeps its defaults, such as 9600 baud and an interrogation rate of 1000 ms.
        if (!node)
            return;
        const NodeReader r(*node);
        r.read("port", port);
        r.read("baud_rate", baudRate);
        r.read("alt_mode", altimeterMode);
        r.read("auto_interrogate_on", autoInterrogate);
        r.read("interrogate_rate", interrogateRate);
        r.read("use_manual_vos", useManualVos);
        r.read("manual_vos", manualVos);
        r.read("message_type", messageType);
        r.read("verify_checksum", verifyChecksum);
        // save writes name further down; reads go by key, so the order need not match.
        r.read("name", name);
        r.readRgbSigned("plot_colour", plotColour);
        r.read("area_above_curve", areaAboveCurve);
        r.read("display_MK1_area", displayMk1Area);
        r.read("display_time_UTC", displayTimeUtc);
        r.read("flip_horizontal_range", flipHorizontalRange);
        r.read("flip_vertical_range", flipVerticalRange);
        r.read("slant_range_corrected", slantRangeCorrected);
        r.read("line_width_index", lineWidthIndex);
        r.read("Display_Scan_Data", displayScanData);
        r.read("Origin_In_mm", originMm);
        r.read("range_in_mm", rangeMm);
        r.read("display_altitude_line", displayAltitudeLine);
        r.read("display_altitude_line_as_points", altitudeLineAsPoints);
        r.read("trace_width_pixels", traceWidthPixels);
        r.read("screenlock_on", screenLock);
        r.read("bin_count", binCount);
        r.read("bin_resolution", binResolution);
        r.read("Display_Inclination", displayInclination);
    });
}

} // namespace devset
