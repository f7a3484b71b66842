/*
 * Saves and restores a vehicle's links, data sources and 3-D view, the view nested inside the
 * vehicle's node and the model list nested inside the view. Scalars are read over the current
 * members, while models are rebuilt: the node holds a model's file path and placement, and its
 * triangles are read again from that file. storedModelEntries picks which list children count,
 * loadModel turns each into a model or drops it. collectModelFiles spells out the same nesting as
 * a dotted path, so the node names and their order must agree between it and save.
 */
#include "devicesettings/VehicleSettings.h"

#include "application/records/LoadGuard.h"
#include "application/records/SettingsNode.h"
#include "application/records/TreeText.h"

#include <map>

namespace devset {
namespace {

// Save, load and collectModelFiles all build on these names; changing one makes existing nodes
// unreadable under the new name.
constexpr const char* kGuiNode = "seabotix_gui_config";
constexpr const char* kModelsNode = "models";
constexpr const char* kModelPrefix = "model_";

// The index of a child named "model_" and a decimal number without leading zeros.
bool modelIndex(const std::string& key, std::uint32_t& index)
{
    // The prefix is six characters, so "model_12" has its digits from position 6.
    const std::size_t prefix = std::char_traits<char>::length(kModelPrefix);
    // At most ten digits are let through, enough for 4294967295 and few enough that the 64-bit sum
    // below cannot overflow.
    if (key.compare(0, prefix, kModelPrefix) != 0 || key.size() == prefix || key.size() > prefix + 10)
        return false;
    // "model_0" passes but "model_07" does not, so an index has a single spelling.
    if (key[prefix] == '0' && key.size() != prefix + 1)
        return false;
    std::uint64_t value = 0;
    for (std::size_t i = prefix; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9')
            return false;
        value = value * 10 + unsigned(key[i] - '0');
    }
    // Ten digits can still exceed 32 bits: 4294967296 is refused here instead of wrapping to 0.
    if (value > 0xFFFFFFFFull)
        return false;
    index = static_cast<std::uint32_t>(value);
    return true;
}

// Stores the reference to the model file and how the model is placed and drawn. The index and
// vertex arrays are not written, so the file must still be there at the next load.
void saveModel(NodeWriter& w, const VellmoraModel& model)
{
    w.put("file", model.file);
    w.put("name", model.name);
    w.put("visible", model.visible);
    w.put("parent", model.parent);
    // Colour parts are stored as fractions from 0 to 1, the form loadModel hands to setRgbF.
    w.put("colr", double(model.colour.redF()));
    w.put("colg", double(model.colour.greenF()));
    w.put("colb", double(model.colour.blueF()));
    w.put("cola", double(model.colour.alphaF()));
    w.put("offsx", model.offset.x());
    w.put("offsy", model.offset.y());
    w.put("offsz", model.offset.z());
    w.put("rotx", model.rotation.x());
    w.put("roty", model.rotation.y());
    w.put("rotz", model.rotation.z());
    w.put("scale", model.scale);
}

VellmoraModelPtr loadModel(const NodeReader& r)
{
    // Starts from a fresh model, so a missing visible or parent key leaves the constructor's true
    // or -1.
    auto model = std::make_shared<VellmoraModel>();
    std::string file;
    r.read("file", file);
    // A missing file key leaves the path empty, which loadFile refuses, so such an entry gives no
    // model.
    if (!model->loadFile(file))
        return nullptr;
    // Must come after loadFile, which sets the name from the file: "hull.v2.bin" gives "hull", and
    // a stored name then replaces it.
    r.read("name", model->name);
    r.read("visible", model->visible);
    r.read("parent", model->parent);
    // A missing part counts as 1, so an entry without colour keys is opaque white.
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    r.read("colr", colour[0]);
    r.read("colg", colour[1]);
    r.read("colb", colour[2]);
    r.read("cola", colour[3]);
    // Stored parts may lie outside the range: 1.5 becomes 1 and -0.2 becomes 0.
    model->colour.setRgbF(unitInterval(colour[0]), unitInterval(colour[1]), unitInterval(colour[2]),
                          unitInterval(colour[3]));
    // Defaults in the order of the keys below: no offset, no rotation, scale 1. The indices used
    // afterwards depend on both arrays keeping this order.
    float values[7] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    const char* keys[7] = {"offsx", "offsy", "offsz", "rotx", "roty", "rotz", "scale"};
    for (int i = 0; i < 7; ++i)
        r.read(keys[i], values[i]);
    model->offset = QVector3D(values[0], values[1], values[2]);
    model->rotation = QVector3D(values[3], values[4], values[5]);
    model->scale = values[6];
    return model;
}

// Writes count values, not necessarily three: the beam angles pass 2. Both arrays must hold at
// least count elements.
void putTriple(NodeWriter& w, const char* const keys[], const std::int32_t* values, int count)
{
    for (int i = 0; i < count; ++i)
        w.put(keys[i], values[i]);
}

// Reads each component in place, so one missing key leaves that component alone and still lets the
// others load.
void readTriple(const NodeReader& r, const char* const keys[], std::int32_t* values, int count)
{
    for (int i = 0; i < count; ++i)
        r.read(keys[i], values[i]);
}

// The position of a key in its table is the index of its value in the matching array, so
// reordering a table would swap axes. The beam has no yaw key, in line with its two-element array.
const char* const kLumoraPosition[] = {"lumora_FOV_Position_Xmm", "lumora_FOV_Position_Ymm", "lumora_FOV_Position_Zmm"};
const char* const kLumoraAngles[] = {"lumora_FOV_roll_angle", "lumora_FOV_pitch_angle", "lumora_FOV_yaw_angle"};
const char* const kBeamPosition[] = {"beam_position_Xmm", "beam_position_Ymm", "beam_position_Zmm"};
const char* const kBeamAngles[] = {"beam_roll_angle", "beam_pitch_angle"};
const char* const kCameraPosition[] = {"camera_position_Xmm", "camera_position_Ymm", "camera_position_Zmm"};
const char* const kCameraAngles[] = {"camera_roll_angle", "camera_pitch_angle", "camera_yaw_angle"};

} // namespace

void VehicleGuiConfig::save(ptree& node) const
{
    NodeWriter w(addChild(node, kGuiNode));
    w.put("display3DFrame", display3DFrame);
    w.put("display3DGrid", display3DGrid);
    w.put("display3DSonar", display3DSonar);
    w.put("display_Camera_Frustrum", cameraFrustum);
    w.put("displayAltitude", displayAltitude);
    w.put("displayLumoraFOV", displayLumoraFov);
    w.put("displayMarkers", displayMarkers);
    w.put("chart_device", chartDevice);
    w.put("index_of_FOV_linked_Lumora", linkedLumoraIndex);
    w.put("lumora_FOV_display_name", lumoraDisplayName);
    putTriple(w, kLumoraPosition, lumoraPositionMm.data(), 3);
    putTriple(w, kLumoraAngles, lumoraAngles.data(), 3);
    w.put("lumora_FOV_Scale", lumoraScale);
    w.put("index_of_Beam_linked_Altimeter", linkedAltimeterIndex);
    w.put("beam_display_name", beamDisplayName);
    putTriple(w, kBeamPosition, beamPositionMm.data(), 3);
    putTriple(w, kBeamAngles, beamAngles.data(), 2);
    w.put("index_of_camera", cameraIndex);
    w.put("camera_display_name", cameraDisplayName);
    putTriple(w, kCameraPosition, cameraPositionMm.data(), 3);
    putTriple(w, kCameraAngles, cameraAngles.data(), 3);
    w.put("camera_scale", cameraScale);
    w.put("altimeter_vertical_offset_mm", altimeterVerticalOffsetMm);
    w.put("controls_Size", controlsSize);
    w.put("show_Depth_As_Text", showDepthAsText);
    w.put("camera_type", cameraType);
    w.put("invert_marker_cam", invertMarkerCamera);

    NodeWriter list(w.addChild(kModelsNode));
    // Load ignores any index not below this count, so it must cover all children written below.
    list.put("model_count", static_cast<std::uint32_t>(models.size()));
    for (std::size_t i = 0; i < models.size(); ++i) {
        NodeWriter modelNode(list.addChild(indexedKey(kModelPrefix, unsigned(i))));
        // Every pointer in the list must be non-null here; load keeps to this by appending only
        // models that were read.
        saveModel(modelNode, *models[i]);
    }
}

void VehicleGuiConfig::load(const ptree& node)
{
    const ptree* gui = findChild(node, kGuiNode);
    if (!gui)
        return;
    const NodeReader r(*gui);
    r.read("display3DFrame", display3DFrame);
    r.read("display3DGrid", display3DGrid);
    r.read("display3DSonar", display3DSonar);
    r.read("display_Camera_Frustrum", cameraFrustum);
    r.read("displayAltitude", displayAltitude);
    r.read("displayLumoraFOV", displayLumoraFov);
    r.read("displayMarkers", displayMarkers);
    r.read("chart_device", chartDevice);
    r.read("index_of_FOV_linked_Lumora", linkedLumoraIndex);
    r.read("lumora_FOV_display_name", lumoraDisplayName);
    readTriple(r, kLumoraPosition, lumoraPositionMm.data(), 3);
    readTriple(r, kLumoraAngles, lumoraAngles.data(), 3);
    r.read("lumora_FOV_Scale", lumoraScale);
    r.read("index_of_Beam_linked_Altimeter", linkedAltimeterIndex);
    r.read("beam_display_name", beamDisplayName);
    readTriple(r, kBeamPosition, beamPositionMm.data(), 3);
    readTriple(r, kBeamAngles, beamAngles.data(), 2);
    r.read("index_of_camera", cameraIndex);
    r.read("camera_display_name", cameraDisplayName);
    readTriple(r, kCameraPosition, cameraPositionMm.data(), 3);
    readTriple(r, kCameraAngles, cameraAngles.data(), 3);
    r.read("camera_scale", cameraScale);
    r.read("altimeter_vertical_offset_mm", altimeterVerticalOffsetMm);
    r.read("controls_Size", controlsSize);
    r.read("show_Depth_As_Text", showDepthAsText);
    r.read("camera_type", cameraType);
    r.read("invert_marker_cam", invertMarkerCamera);

    // Without a model list the options read above still stand and the models stay untouched.
    const ptree* list = r.child(kModelsNode);
    if (!list)
        return;
    // A failed model is skipped and the later ones move up: if model_1 of three cannot be read,
    // model_2 ends at position 1.
    for (const ptree* entry : storedModelEntries(*list))
        if (VellmoraModelPtr model = loadModel(NodeReader(*entry)))
            models.push_back(std::move(model));
}

// The returned pointers refer into the given list, so they are usable only while its children stay
// in place.
std::vector<const ptree*> storedModelEntries(const ptree& list)
{
    std::uint32_t count = 0;
    // With no model_count the count stays 0 and no entry is returned, whatever children exist.
    NodeReader(list).read("model_count", count);
    // Walk the children rather than every index below the count: a count far
    // beyond the children present costs nothing. The first child of an index wins.
    std::map<std::uint32_t, const ptree*> byIndex;
    for (const auto& child : list) {
        std::uint32_t index = 0;
        // emplace leaves an index already present alone. With a count of 2, the children model_1,
        // model_0, model_1, model_5 give model_0 and the first model_1.
        if (modelIndex(child.first, index) && index < count)
            byIndex.emplace(index, &child.second);
    }
    std::vector<const ptree*> entries;
    entries.reserve(byIndex.size());
    // The map runs in numeric order, so model_2 comes before model_10 wherever they stand in the
    // node.
    for (const auto& entry : byIndex)
        entries.push_back(entry.second);
    return entries;
}

void VehicleGuiConfig::collectModelFiles(std::map<std::string, std::string>& files, const std::string& prefix) const
{
    for (std::size_t i = 0; i < models.size(); ++i) {
        if (models[i]->file.empty())
            continue;
        // The number is the position in the list, as in save, and models without a file do not
        // shift it: if the second of three has none, the keys carry 0 and 2.
        const std::string key = prefix + "." + DeviceVehicleSettings::kNodeName + "." + kGuiNode + "." + kModelsNode + "."
            + indexedKey(kModelPrefix, unsigned(i)) + ".file";
        files[key] = models[i]->file;
    }
}

void DeviceVehicleSettings::save(ptree& entry) const
{
    NodeWriter w(addChild(entry, kNodeName));
    w.put("port", port);
    w.put("baud_rate", baudRate);
    w.put("heading_source", headingSource);
    w.put("pitchroll_source", pitchRollSource);
    w.put("depth_source", depthSource);
    w.put("altitude_source", altitudeSource);
    w.put("lumora_source", lumoraSource);
    w.put("gps_source", gpsSource);
    w.put("modem_source", modemSource);
    // Nests the view inside the vehicle's own node, where load looks for it.
    guiConfig.save(w.node());
}

void DeviceVehicleSettings::load(const ptree& entry)
{
    guardedLoad("vehicle settings", [&] {
        const ptree* node = findChild(entry, kNodeName);
        if (!node)
            return;
        const NodeReader r(*node);
        r.read("port", port);
        r.read("baud_rate", baudRate);
        r.read("heading_source", headingSource);
        r.read("pitchroll_source", pitchRollSource);
        r.read("depth_source", depthSource);
        r.read("altitude_source", altitudeSource);
        r.read("lumora_source", lumoraSource);
        r.read("gps_source", gpsSource);
        // Read as a signed number and cast back, so a stored -1 becomes 4294967295. The member
        // changes only when the read succeeds.
        auto modem = static_cast<std::int32_t>(modemSource);
        if (r.read("modem_source", modem))
            modemSource = static_cast<std::uint32_t>(modem);
        guiConfig.load(*node);
    });
}

} // namespace devset
