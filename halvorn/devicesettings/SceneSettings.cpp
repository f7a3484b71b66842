#include "devicesettings/SceneSettings.h"

#include "application/records/SettingsNode.h"

#include "logger/Log.h"

#include <algorithm>
#include <cmath>

namespace devset {

namespace {

// An enumeration is stored as its number; any number that converts is taken.
template <typename Enum>
void readEnum(const NodeReader& r, const char* key, Enum& field)
{
    std::int32_t value = field;
    if (r.read(key, value))
        field = static_cast<Enum>(value);
}

// The stored depth reaches the seafloor shaders as it is: a depth that is not
// a number keeps the field, one outside the panel's range is brought to its
// nearer end. One warning for the load that corrects it.
void readSeafloorDepth(const NodeReader& r, double& field)
{
    double value = field;
    if (!r.read("seafloor_depth", value))
        return;
    if (!std::isfinite(value)) {
        SYS_LOG(warning) << "The scene's seafloor depth is not a number; kept at " << field << " m";
        return;
    }
    const double kept =
        std::clamp(value, DeviceSceneSettings::kMinSeafloorDepth, DeviceSceneSettings::kMaxSeafloorDepth);
    if (kept != value)
        SYS_LOG(warning) << "The scene's seafloor depth of " << value << " m is outside "
                         << DeviceSceneSettings::kMinSeafloorDepth << " to " << DeviceSceneSettings::kMaxSeafloorDepth
                         << " m; " << kept << " m is used";
    field = kept;
}

} // namespace

void Device3DSonarSettings::save(ptree& parent) const
{
    NodeWriter w(addChild(parent, kNodeName));
    w.put("survey_mode", surveyMode);
    w.put("camera_type", static_cast<std::int32_t>(cameraType));
    w.put("point_display_type", pointDisplayType);
    w.put("voxel_size", voxelSize);
    w.put("point_sprite_size", pointSpriteSize);
    w.put("point_sprite_transparencies", pointSpriteTransparencies);
    w.put("enable_shadows", enableShadows);
}

void Device3DSonarSettings::load(const ptree& parent)
{
    const ptree* node = findChild(parent, kNodeName);
    if (!node)
        return;
    const NodeReader r(*node);
    r.read("survey_mode", surveyMode);
    readEnum(r, "camera_type", cameraType);
    r.read("point_display_type", pointDisplayType);
    r.read("voxel_size", voxelSize);
    r.read("point_sprite_size", pointSpriteSize);
    r.read("point_sprite_transparencies", pointSpriteTransparencies);
    r.read("enable_shadows", enableShadows);
}

void DeviceSceneSettings::save(ptree& parent) const
{
    NodeWriter w(addChild(parent, kNodeName));
    w.put("show_water", showWater);
    w.put("show_skybox", showSkybox);
    w.put("show_seafloor", showSeafloor);
    w.put("target_id", targetId);
    w.put("target_type", targetType);
    w.put("seafloor_depth", seafloorDepth);
    w.put("terrain_morph", static_cast<std::int32_t>(terrainMorph));
    w.put("elevation_source", static_cast<std::int32_t>(elevationSource));
}

void DeviceSceneSettings::load(const ptree& parent)
{
    const ptree* node = findChild(parent, kNodeName);
    if (!node)
        return;
    const NodeReader r(*node);
    r.read("show_water", showWater);
    r.read("show_skybox", showSkybox);
    r.read("show_seafloor", showSeafloor);
    r.read("target_id", targetId);
    r.read("target_type", targetType);
    readSeafloorDepth(r, seafloorDepth);
    readEnum(r, "terrain_morph", terrainMorph);
    readEnum(r, "elevation_source", elevationSource);
}

} // namespace devset
