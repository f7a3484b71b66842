/*
 * Saves and restores a bathymetric sensor's settings under one node of a project entry. Plain
 * fields go straight to their keys, while the data outputs and the input are flattened into the
 * same node by saveEntry and loadEntry, which build each key from a prefix, a field suffix and the
 * slot index. The constructor sets a default profile folder, which load can then replace with the
 * stored one. Keys and prefixes must agree between save and load.
 */
#include "devicesettings/BathySettings.h"

#include "application/records/LoadGuard.h"
#include "application/records/SettingsNode.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace devset {
namespace {

void saveEntry(NodeWriter& w, const char* prefix, unsigned index, const OutputSlot& slot)
{
    // The prefix becomes a std::string so that + can join it: "output" and "_baud_rate" give
    // "output_baud_rate", which indexedKey combines with the index. The joined temporary lives
    // until the end of the whole statement, so its c_str() stays valid during the call.
    const std::string p(prefix);
    w.put(indexedKey((p + "_enabled").c_str(), index), slot.enabled);
    w.put(indexedKey((p + "_baud_rate").c_str(), index), static_cast<std::int32_t>(slot.baudRate));
    w.put(indexedKey((p + "_port").c_str(), index), slot.port);
    // Mode and format are stored unsigned, so a value of -1 would be written as 4294967295;
    // loadEntry casts back to int after reading.
    w.put(indexedKey((p + "_mode").c_str(), index), static_cast<std::uint32_t>(slot.outputMode));
    w.put(indexedKey((p + "_format").c_str(), index), static_cast<std::uint32_t>(slot.outputFormat));
}

void loadEntry(const NodeReader& r, const char* prefix, unsigned index, OutputSlot& slot)
{
    const std::string p(prefix);
    r.read(indexedKey((p + "_enabled").c_str(), index), slot.enabled);
    r.read(indexedKey((p + "_baud_rate").c_str(), index), slot.baudRate);
    r.read(indexedKey((p + "_port").c_str(), index), slot.port);
    // Mode and format are read through an unsigned local that matches the stored type. The slot is
    // assigned only when read reports success, so otherwise it keeps its current mode.
    auto mode = static_cast<std::uint32_t>(slot.outputMode);
    if (r.read(indexedKey((p + "_mode").c_str(), index), mode))
        slot.outputMode = static_cast<int>(mode);
    auto format = static_cast<std::uint32_t>(slot.outputFormat);
    if (r.read(indexedKey((p + "_format").c_str(), index), format))
        slot.outputFormat = static_cast<int>(format);
}

} // namespace

// With a documents folder of C:/Users/me/Documents and an application name of App, the result is
// C:/Users/me/Documents/App/Bathy Profiles, in UTF-8. The path is only composed here; the folder
// is not created.
std::string DeviceBathySettings::defaultProfileFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return (documents + "/" + QCoreApplication::applicationName() + "/Bathy Profiles").toStdString();
}

// The folder is worked out once, at construction, so the application name has to be set before the
// first settings object is made. A later change of name does not reach existing objects.
DeviceBathySettings::DeviceBathySettings() : profileFolder(defaultProfileFolder())
{
}

void DeviceBathySettings::save(ptree& entry) const
{
    NodeWriter w(addChild(entry, kNodeName));
    w.put("connection_type", connectionType);
    w.put("port", port);
    w.put("baud_rate", baudRate);
    w.put("use_auto_VOS", useAutoVos);
    w.put("use_auto_density", useAutoDensity);
    w.put("use_auto_baro", useAutoBaro);
    w.put("apply_UNESCO_Depth", applyUnescoDepth);
    w.put("local_gravity", localGravity);
    w.put("manual_VOS", manualVos);
    w.put("do_v7_calcs", doV7Calcs);
    w.put("apply_surface_time", applySurfaceTime);
    w.put("survey_update_rate", surveyUpdateRate);
    w.put("altimeter_vert_offset", altimeterVerticalOffset);
    w.put("depth_vert_offset", depthVerticalOffset);
    w.put("depth_zero_offset", depthZeroOffset);
    w.putRgbSigned("depth_colour", depthColour);
    w.putRgbSigned("altitude_colour", altitudeColour);
    w.put("time_range", timeRange);
    w.put("display_CT", displayCt);
    w.put("use_UTC", useUtc);
    w.put("flip_horizontal", flipHorizontal);
    w.put("flip_vertical", flipVertical);
    w.put("vertical_range_mm", verticalRangeMm);
    w.put("show_bathy_area", showBathyArea);
    w.put("bathy_profile_folder", profileFolder);
    for (unsigned i = 0; i < outputs.entries.size(); ++i)
        saveEntry(w, "output", i, outputs.entries[i]);
    // Inputs share the OutputRouting type with the outputs, but only slot 0 is written. The
    // "input" prefix keeps its keys apart from those of output 0 in the same node.
    saveEntry(w, "input", 0, inputs.entries[0]);
}

void DeviceBathySettings::load(const ptree& entry)
{
    guardedLoad("bathymetric sensor settings", [&] {
        const ptree* node = findChild(entry, kNodeName);
        if (!node)
            return;
        const NodeReader r(*node);
        r.read("connection_type", connectionType);
        r.read("port", port);
        r.read("baud_rate", baudRate);
        r.read("use_auto_VOS", useAutoVos);
        r.read("use_auto_density", useAutoDensity);
        r.read("use_auto_baro", useAutoBaro);
        r.read("apply_UNESCO_Depth", applyUnescoDepth);
        r.read("local_gravity", localGravity);
        r.read("manual_VOS", manualVos);
        r.read("do_v7_calcs", doV7Calcs);
        r.read("apply_surface_time", applySurfaceTime);
        r.read("survey_update_rate", surveyUpdateRate);
        r.read("altimeter_vert_offset", altimeterVerticalOffset);
        r.readUnsigned16Into("depth_vert_offset", depthVerticalOffset);
        r.readUnsigned16Into("depth_zero_offset", depthZeroOffset);
        for (unsigned i = 0; i < outputs.entries.size(); ++i)
            loadEntry(r, "output", i, outputs.entries[i]);
        loadEntry(r, "input", 0, inputs.entries[0]);
        r.readRgbSigned("depth_colour", depthColour);
        r.readRgbSigned("altitude_colour", altitudeColour);
        r.read("time_range", timeRange);
        r.read("display_CT", displayCt);
        r.read("use_UTC", useUtc);
        r.read("flip_horizontal", flipHorizontal);
        r.read("flip_vertical", flipVertical);
        r.read("vertical_range_mm", verticalRangeMm);
        r.read("show_bathy_area", showBathyArea);
        r.read("bathy_profile_folder", profileFolder);
    });
}

} // namespace devset
