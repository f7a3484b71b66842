#pragma once
// What a vehicle keeps in the project: its data link, the devices it takes its
// data from, and its 3-D view configuration with the model list.

#include "devicesettings/VellmoraModel.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace devset {

struct VehicleGuiConfig {
    enum ECameraType : std::int32_t { eCameraDefault = 0 };

    bool display3DFrame = false;
    bool display3DGrid = true;
    bool cameraFrustum = false;
    bool displayAltitude = true;
    bool display3DSonar = false;
    bool displayLumoraFov = false;
    bool displayMarkers = false;
    std::int32_t chartDevice = -1;
    std::uint32_t linkedLumoraIndex = 0;
    std::string lumoraDisplayName;
    std::array<std::int32_t, 3> lumoraPositionMm{0, 0, 0};
    std::array<std::int32_t, 3> lumoraAngles{0, 0, 0};   // roll, pitch, yaw
    std::int32_t lumoraScale = 10;
    std::uint32_t linkedAltimeterIndex = 0;
    std::string beamDisplayName;
    std::array<std::int32_t, 3> beamPositionMm{0, 0, 0};
    std::array<std::int32_t, 2> beamAngles{0, 0};   // roll, pitch
    std::int32_t beamScale = 10;                    // not stored
    std::uint32_t cameraIndex = 0;
    std::string cameraDisplayName;
    std::array<std::int32_t, 3> cameraPositionMm{0, 0, 0};
    std::array<std::int32_t, 3> cameraAngles{0, 0, 0};   // roll, pitch, yaw
    std::int32_t cameraScale = 10;
    std::int32_t altimeterVerticalOffsetMm = 0;
    std::int32_t controlsSize = 1;
    bool showDepthAsText = false;
    std::int32_t cameraType = eCameraDefault;
    bool invertMarkerCamera = false;
    std::vector<VellmoraModelPtr> models;

    // Adds "seabotix_gui_config" with the model list to the node.
    void save(boost::property_tree::ptree& node) const;
    // Reads it back; models whose file cannot be read are left out, the others
    // are appended to the list.
    void load(const boost::property_tree::ptree& node);
    // One entry per model with a file, keyed by the path of its "file" key
    // below prefix, the path of the device's entry node.
    void collectModelFiles(std::map<std::string, std::string>& files, const std::string& prefix) const;
};

// The entries of a saved model list (a "models" node) that a load reads, in
// the order it reads them: "model_<n>" with n below "model_count" and without
// leading zeros, the first child of each n.
std::vector<const boost::property_tree::ptree*> storedModelEntries(const boost::property_tree::ptree& list);

struct DeviceVehicleSettings {
    static constexpr const char* kNodeName = "device_seabotix_vlbv_settings";

    std::string port = "<None>";
    std::int32_t baudRate = 9600;
    std::string headingSource = "None";
    std::string pitchRollSource = "None";
    std::string depthSource = "None";
    std::string altitudeSource = "None";
    std::string lumoraSource = "None";
    std::string gpsSource = "None";
    std::uint32_t modemSource = 1;
    VehicleGuiConfig guiConfig;
    std::array<bool, 11> flags{true, true, true, true, true, true, true, true, true, true, true};   // not stored

    void save(boost::property_tree::ptree& entry) const;
    void load(const boost::property_tree::ptree& entry);
};

} // namespace devset
