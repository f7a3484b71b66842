/*
 * Moves the settings of a USBL positioning device between memory and a Boost property tree. The
 * device's save writes one node under the entry it is given: the scalar values, then the output
 * slots, then the plan view's settings, which add three child nodes of their own inside that node.
 * Its load finds the same node and reads the values back, so a key has to be spelled alike on both
 * sides. The unit ids travel as one comma-separated text, built by unitIdText and parsed by
 * unitIdsFromText. A constructed object already holds defaults, which stay when the project has no
 * such node.
 */
#include "devicesettings/ZephalNavSettings.h"

#include "application/records/LoadGuard.h"
#include "application/records/SettingsNode.h"
#include "application/records/TreeText.h"

#include "logger/Log.h"

#include <limits>

namespace devset {
namespace {

// These three nodes lie side by side under the device's node. The first is also a gate: without it
// NavGUIConfig::load reads none of the three.
constexpr const char* kGuiNode = "zephal_nav_gui";
constexpr const char* kColoursNode = "unit_colours";
constexpr const char* kNamesNode = "unit_names";

// The slots share one flat node, so the index in the key is what keeps them apart. Mode, format
// and comms mode are ints in memory but stored as unsigned, which readUnsignedInto reverses.
void saveOutput(NodeWriter& w, unsigned i, const OutputSlot& slot)
{
    w.put(indexedKey("output_enabled", i), slot.enabled);
    w.put(indexedKey("output_baud_rate", i), static_cast<std::int32_t>(slot.baudRate));
    w.put(indexedKey("output_port", i), slot.port);
    w.put(indexedKey("output_mode", i), static_cast<std::uint32_t>(slot.outputMode));
    w.put(indexedKey("output_format", i), static_cast<std::uint32_t>(slot.outputFormat));
    w.put(indexedKey("output_comms_mode", i), static_cast<std::uint32_t>(slot.commsMode));
    w.put(indexedKey("output_tx_ip_address", i), slot.udpHost);
    w.put(indexedKey("output_tx_network_port", i), slot.udpPort);
}

// The temporary starts from the field and is copied back only when the read reports success, so a
// failed read leaves the field alone. A field of -1 is saved as 4294967295 and comes back as -1 on
// the usual two's complement platforms.
void readUnsignedInto(const NodeReader& r, const std::string& key, int& field)
{
    auto value = static_cast<std::uint32_t>(field);
    if (r.read(key, value))
        field = static_cast<int>(value);
}

// Uses the index and keys of saveOutput; a new slot field needs a line in both.
void loadOutput(const NodeReader& r, unsigned i, OutputSlot& slot)
{
    r.read(indexedKey("output_enabled", i), slot.enabled);
    r.read(indexedKey("output_baud_rate", i), slot.baudRate);
    r.read(indexedKey("output_port", i), slot.port);
    readUnsignedInto(r, indexedKey("output_mode", i), slot.outputMode);
    readUnsignedInto(r, indexedKey("output_format", i), slot.outputFormat);
    readUnsignedInto(r, indexedKey("output_comms_mode", i), slot.commsMode);
    r.read(indexedKey("output_tx_ip_address", i), slot.udpHost);
    r.read(indexedKey("output_tx_network_port", i), slot.udpPort);
}

} // namespace

std::string zephalNavUnitName(int unit)
{
    return unit == 0 ? std::string("R0") : "T" + text::fromSigned(unit);
}

NavGUIConfig::NavGUIConfig()
{
    static const QRgb sub[8] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF0080, 0xFF8000, 0xFFFF00, 0x55AAFF, 0xFFFFFF};
    static const QRgb trail[8] = {0xAA0000, 0x00AA00, 0x0000AA, 0xAA0080, 0xFFAA00, 0xAAFF00, 0x5555FF, 0xAAAAAA};
    // The palettes hold eight colours and repeat: unit 9 takes entry 1, the same green as unit 1.
    // The loop stops at 15 because 16 % 8 is 0, and unit 16 would otherwise look like units 0 and
    // 8.
    for (int unit = 0; unit < 16; ++unit) {
        // QColor ignores the alpha byte of a QRgb, so these values, which leave it at zero, still
        // give opaque colours.
        subColours[unit] = QColor(sub[unit % 8]);
        trailColours[unit] = QColor(trail[unit % 8]);
    }
    subColours[16] = QColor(0x20FFFF);
    trailColours[16] = QColor(0x20AAFF);
    for (int unit = 0; unit < kNavUnitCount; ++unit)
        unitNames[unit] = zephalNavUnitName(unit);
}

void NavGUIConfig::save(ptree& settingsNode) const
{
    NodeWriter w(addChild(settingsNode, kGuiNode));
    w.put("num_trail_points", numTrailPoints);
    w.put("trail_points_on", trailPointsOn);
    w.put("trail_links_on", trailLinksOn);
    w.putRgbaUnsigned("ship_trail_colour", shipTrailColour);
    w.put("num_ship_points", numShipPoints);
    w.put("ship_points_on", shipPointsOn);
    w.put("ship_links_on", shipLinksOn);
    w.put("vessel_overlay_on", vesselOverlayOn);
    w.putRgbaUnsigned("vessel_overlay_colour", vesselOverlayColour);
    w.put("vessel_overlay_fill", vesselOverlayFill);
    w.put("is_north_up", northUp);
    // The vessel's dimensions get a node of their own inside the display node, while w goes on
    // writing to the display node itself.
    NodeWriter vessel(w.addChild("vessel_params"));
    vessel.put("vessel_length", vesselLength);
    vessel.put("vessel_beam", vesselBeam);
    vessel.put("bow_angle", bowAngle);
    w.put("world_display_on", worldDisplayOn);
    w.put("grid_lines_display_on", gridLinesOn);
    w.put("num_grid_lines_on", numGridLines);
    w.putRgbaUnsigned("grid_lines_colour", gridLinesColour);
    w.put("grid_scale_on", gridScaleOn);
    w.putRgbaUnsigned("grid_scale_colour", gridScaleColour);
    w.put("platform_overlay_on", platformOverlayOn);
    w.putRgbaUnsigned("platform_overlay_colour", platformOverlayColour);
    w.put("auto_adjust_range", autoAdjustRange);
    w.put("unit_table_large", unitTableLarge);
    w.put("unit_table_locations", unitTableLocations);
    w.put("unit_table_ranges", unitTableRanges);
    w.put("unit_table_bearings", unitTableBearings);
    w.put("unit_table_depths", unitTableDepths);
    w.put("focused_unit", focusedUnit);

    ptree& colours = addChild(settingsNode, kColoursNode);
    // Ends at unit 15. Unit 16 gets no node, so a newly built object that is loaded keeps the
    // constructor's colours for it.
    for (int unit = 0; unit < kNavStoredColourUnits; ++unit) {
        NodeWriter c(addChild(colours, text::fromSigned(unit)));
        c.putRgbSigned("sub_colour", subColours[unit]);
        c.putRgbSigned("trail_colour", trailColours[unit]);
    }
    ptree& names = addChild(settingsNode, kNamesNode);
    for (int unit = 0; unit < kNavUnitCount; ++unit) {
        const std::string key = text::fromSigned(unit);
        // The unit number names both the child and the value inside it: the name of unit 5 lies at
        // unit_names, 5, 5. The load looks for the same doubled path.
        NodeWriter(addChild(names, key)).put(key, unitNames[unit]);
    }
}

void NavGUIConfig::load(const ptree& settingsNode)
{
    // Checked before anything is read, so a project without the display node keeps the current
    // colours and names too, even if their nodes exist.
    const ptree* guiNode = findChild(settingsNode, kGuiNode);
    if (!guiNode)
        return;
    if (const ptree* colours = findChild(settingsNode, kColoursNode)) {
        for (int unit = 0; unit < kNavStoredColourUnits; ++unit) {
            // A unit without a node keeps both its colours, and the units after it are still read.
            if (const ptree* node = findChild(*colours, text::fromSigned(unit))) {
                NodeReader(*node).readRgbSigned("sub_colour", subColours[unit]);
                NodeReader(*node).readRgbSigned("trail_colour", trailColours[unit]);
            }
        }
    }
    if (const ptree* names = findChild(settingsNode, kNamesNode)) {
        for (int unit = 0; unit < kNavUnitCount; ++unit) {
            const std::string key = text::fromSigned(unit);
            // A unit without its child keeps its name; the others still load.
            if (const ptree* node = findChild(*names, key))
                NodeReader(*node).read(key, unitNames[unit]);
        }
    }
    const NodeReader r(*guiNode);
    r.read("num_trail_points", numTrailPoints);
    r.read("trail_points_on", trailPointsOn);
    r.read("trail_links_on", trailLinksOn);
    r.readRgbaUnsigned("ship_trail_colour", shipTrailColour);
    r.read("num_ship_points", numShipPoints);
    r.read("ship_points_on", shipPointsOn);
    r.read("ship_links_on", shipLinksOn);
    r.read("vessel_overlay_on", vesselOverlayOn);
    r.readRgbaUnsigned("vessel_overlay_colour", vesselOverlayColour);
    r.read("vessel_overlay_fill", vesselOverlayFill);
    r.read("is_north_up", northUp);
    // The vessel node is optional on its own; without it the length, beam and bow angle stay as
    // they are and the remaining display keys are still read.
    if (const ptree* vessel = r.child("vessel_params")) {
        const NodeReader v(*vessel);
        v.read("vessel_length", vesselLength);
        v.read("vessel_beam", vesselBeam);
        v.read("bow_angle", bowAngle);
    }
    r.read("world_display_on", worldDisplayOn);
    r.read("grid_lines_display_on", gridLinesOn);
    r.read("num_grid_lines_on", numGridLines);
    r.readRgbaUnsigned("grid_lines_colour", gridLinesColour);
    r.read("grid_scale_on", gridScaleOn);
    r.readRgbaUnsigned("grid_scale_colour", gridScaleColour);
    r.read("platform_overlay_on", platformOverlayOn);
    r.readRgbaUnsigned("platform_overlay_colour", platformOverlayColour);
    r.read("auto_adjust_range", autoAdjustRange);
    r.read("unit_table_large", unitTableLarge);
    r.read("unit_table_locations", unitTableLocations);
    r.read("unit_table_ranges", unitTableRanges);
    r.read("unit_table_bearings", unitTableBearings);
    r.read("unit_table_depths", unitTableDepths);
    r.read("focused_unit", focusedUnit);
}

bool unitIdsFromText(const std::string& text, std::set<std::uint16_t>& ids)
{
    // Ids are gathered here and handed over only after the last field has parsed. Inserting
    // straight into ids would leave a half-read list behind when a later field fails.
    std::set<std::uint16_t> read;
    if (!text.empty()) {
        std::size_t start = 0;
        while (true) {
            // For "1,5,12" the first pass finds the comma at 1 and takes "1", the second starts at
            // 2 and takes "5", the third finds no comma, takes the rest, "12", and ends the loop.
            const std::size_t comma = text.find(',', start);
            const std::string field = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            std::int64_t value = 0;
            if (!text::toSigned(field, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), value))
                return false;
            // The cast keeps the low 16 bits, so 65537 becomes 1 and -1 becomes 65535. The set
            // drops duplicates: "1,65537" gives the single id 1.
            read.insert(static_cast<std::uint16_t>(value));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    ids = std::move(read);
    return true;
}

DeviceZephalNavSettings::DeviceZephalNavSettings()
{
    setDefaults();
}

// Touches only part of the record. Ping rate, position filter, the outputs, the display
// configuration and the sound and magnetometer options keep their values, so calling this on a
// used object does not make it equal to a new one.
void DeviceZephalNavSettings::setDefaults()
{
    vos = 1475.0f;
    range = 200.0f;
    numeric = NavNumericBlock();
    unitIds = {1};
    attitudeEnabled = true;
    usblEnabled = true;
    headingSource = "Internal";
    attitudeSource = "Internal";
    gpsSource = "Default";
    sosSource = "Environmental";
    sosMode = 3;
    fixedVos = 1475.0;
    isFixed = false;
    fixedPosition = app::CLatLong(0.0, 0.0, 0.0);
    transducerXOffset = transducerYOffset = transducerZOffset = 0.0f;
    transducerROffset = 0.0;
}

// The set iterates in ascending order, so equal sets give equal texts. An empty set gives an empty
// text, which unitIdsFromText reads back as no ids.
std::string DeviceZephalNavSettings::unitIdText() const
{
    std::string joined;
    for (std::uint16_t id : unitIds) {
        if (!joined.empty())
            joined += ',';
        joined += text::fromUnsigned(id);
    }
    return joined;
}

// The numeric block, ports, word, flag, word2 and the altitude of the fixed position are not
// written, so they do not survive a save and load into a new object.
void DeviceZephalNavSettings::save(ptree& entry) const
{
    NodeWriter w(addChild(entry, kNodeName));
    w.put("attitude_enabled", attitudeEnabled);
    w.put("usbl_enabled", usblEnabled);
    w.put("heading_source", headingSource);
    w.put("attitude_source", attitudeSource);
    w.put("gps_source", gpsSource);
    w.put("sos_source", sosSource);
    w.put("qx100_id_set", unitIdText());
    w.put("is_fixed", isFixed);
    w.put("fixed_latitude", fixedPosition.latitude());
    w.put("fixed_longitude", fixedPosition.longitude());
    w.put("transducer_x_offset", transducerXOffset);
    w.put("transducer_y_offset", transducerYOffset);
    w.put("transducer_z_offset", transducerZOffset);
    w.put("transducer_r_offset", transducerROffset);
    w.put("position_filter_on", positionFilterOn);
    // Despite the key's wording this stores the sosMode number, 3 by default, and not a yes or no.
    w.put("use_fixed_velocity_of_sound", sosMode);
    w.put("fixed_velocity_of_sound", fixedVos);
    w.put("range", range);
    w.put("vos", vos);
    w.put("ping_rate", pingRate);
    w.put("remv4_force_rel", outputForceRelative);
    w.put("remv4_ship_rel", outputShipRelative);
    w.put("remv4_north_up", outputNorthUp);
    w.put("play_ping_sounds", playPingSounds);
    w.put("mag_filter_period", magFilterPeriod);
    // A slot is known only by its place in the array. Reordering the entries would give one output
    // the stored settings of another.
    for (unsigned i = 0; i < outputs.entries.size(); ++i)
        saveOutput(w, i, outputs.entries[i]);
    gui.save(w.node());
}

void DeviceZephalNavSettings::load(const ptree& entry)
{
    guardedLoad("acoustic positioning settings", [&] {
        const ptree* node = findChild(entry, kNodeName);
        // The return leaves the lambda, and with it the whole load, before any field has changed.
        if (!node)
            return;
        const NodeReader r(*node);
        r.read("attitude_enabled", attitudeEnabled);
        r.read("usbl_enabled", usblEnabled);
        r.read("heading_source", headingSource);
        r.read("attitude_source", attitudeSource);
        r.read("gps_source", gpsSource);
        r.read("sos_source", sosSource);
        // A node without the key selects no unit.
        if (const std::string* ids = r.text("qx100_id_set")) {
            // A malformed list costs only the ids: they stay as they were, a warning is logged and
            // the settings below are still read.
            if (!unitIdsFromText(*ids, unitIds))
                SYS_LOG(warning) << "Positioning unit ids \"" << *ids << "\" are not a list of numbers; the ids stay as they were";
        } else {
            unitIds.clear();
        }
        r.read("is_fixed", isFixed);
        // The position is rebuilt from local copies that start at the current coordinates, so a
        // project with only one of the two keys changes only that coordinate.
        double latitude = fixedPosition.latitude();
        double longitude = fixedPosition.longitude();
        r.read("fixed_latitude", latitude);
        r.read("fixed_longitude", longitude);
        // Altitude has no key in the project, so the current one is carried over.
        fixedPosition = app::CLatLong(latitude, longitude, fixedPosition.altitude());
        r.readDoubleIntoFloat("transducer_x_offset", transducerXOffset);
        r.readDoubleIntoFloat("transducer_y_offset", transducerYOffset);
        r.readDoubleIntoFloat("transducer_z_offset", transducerZOffset);
        r.read("transducer_r_offset", transducerROffset);
        r.read("position_filter_on", positionFilterOn);
        r.read("use_fixed_velocity_of_sound", sosMode);
        r.read("fixed_velocity_of_sound", fixedVos);
        r.read("range", range);
        r.read("vos", vos);
        r.read("ping_rate", pingRate);
        r.read("remv4_force_rel", outputForceRelative);
        r.read("remv4_ship_rel", outputShipRelative);
        r.read("remv4_north_up", outputNorthUp);
        r.read("play_ping_sounds", playPingSounds);
        r.read("mag_filter_period", magFilterPeriod);
        for (unsigned i = 0; i < outputs.entries.size(); ++i)
            loadOutput(r, i, outputs.entries[i]);
        // Passes the device's own node, matching the w.node() given to gui.save; the display nodes
        // lie inside it, not beside it.
        gui.load(*node);
    });
}

} // namespace devset
