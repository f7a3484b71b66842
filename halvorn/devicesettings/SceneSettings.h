#pragma once
// The display options of the 3-D sonar point-cloud device and of the 3-D
// scene device: plain records kept in a device's settings node under
// "3d_sonar_settings" and "scene_settings". Each save adds its own node; a
// load reads the first, and a key that is missing or does not convert keeps
// its field.

#include <QMetaType>

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>

namespace devset {

struct Device3DSonarSettings {
    static constexpr const char* kNodeName = "3d_sonar_settings";
    enum ECameraType : std::int32_t { eEyeCamera = 0, eFollowCamera = 1, eFreeCamera = 2 };

    bool surveyMode = false;                // keep the point data; else points show only as they arrive
    ECameraType cameraType = eEyeCamera;
    std::int32_t pointDisplayType = 1;      // 0 raw points, 1 aggregated, 2 point sprites
    float voxelSize = 0.125f;
    float pointSpriteSize = 0.1f;
    bool pointSpriteTransparencies = false;
    bool enableShadows = false;

    void save(boost::property_tree::ptree& parent) const;
    void load(const boost::property_tree::ptree& parent);
};

struct ElevationSettings {
    enum EElevationSource : std::int32_t { eNone = 0, eOpenTopoData = 1, eGoogle = 2 };
};

struct DeviceSceneSettings {
    static constexpr const char* kNodeName = "scene_settings";
    enum EMorphTerrain : std::int32_t { eDefaultDepth = 0, eMaxDepthRegistered = 1, eLocalisedUpdates = 2 };
    // The panel's range of the default depth; a load brings a stored depth into it.
    static constexpr double kMinSeafloorDepth = 1.0;
    static constexpr double kMaxSeafloorDepth = 300.0;

    bool showWater = true;
    bool showSkybox = true;
    bool showSeafloor = true;
    std::int32_t targetId = -1;     // the device the camera follows; -1 for a free camera
    std::int32_t targetType = 0;    // that device's type id
    double seafloorDepth = 50.0;    // metres; a load keeps it within kMin/kMaxSeafloorDepth
    EMorphTerrain terrainMorph = eMaxDepthRegistered;
    ElevationSettings::EElevationSource elevationSource = ElevationSettings::eNone;

    void save(boost::property_tree::ptree& parent) const;
    void load(const boost::property_tree::ptree& parent);
};

} // namespace devset

Q_DECLARE_METATYPE(devset::Device3DSonarSettings)
Q_DECLARE_METATYPE(devset::DeviceSceneSettings)
