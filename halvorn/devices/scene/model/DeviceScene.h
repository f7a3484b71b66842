#pragma once
// The "3D Scene" device: a GUI-side device without a node that holds what
// the scene view draws (its settings), which devices are placed in the scene,
// which one the camera follows, and the altitude and depth samples vehicles
// report while they move, grouped by place. One per project. GUI thread only.

#include "framework/base/DeviceBase.h"
#include "devices/scene/model/SceneTerrainGrid.h"

#include "devicesettings/SceneSettings.h"

#include "application/geodesy/ChartTypes.h"

#include <vector>

namespace gui {

class DeviceList;

class DeviceScene : public DeviceBase {
    Q_OBJECT
public:
    static constexpr int kTypeId = 57;
    enum ECameraTypeID : int { eFreeCamera = 0, eFollowCamera = 2 };

    // devices: the program's device list, whose removals clear a target that
    // is gone; may be null.
    explicit DeviceScene(const DeviceType& type, DeviceList* devices = nullptr);
    ~DeviceScene() override;

    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;

    devset::DeviceSceneSettings& settings() { return m_settings; }
    const devset::DeviceSceneSettings& settings() const { return m_settings; }
    const std::vector<DeviceBasePtr>& sceneDevices() const { return m_sceneDevices; }
    const std::vector<SceneTerrainData>& terrainData() const { return m_terrain.records(); }
    DeviceList* deviceList() const { return m_deviceList; }

    void addDeviceToScene(const DeviceBasePtr& device);
    void removeDeviceFromScene(const DeviceBasePtr& device);
    void setTargetDevice(int id, int type);
    void setElevationSource(devset::ElevationSettings::EElevationSource source);
    void setMorphTerrain(devset::DeviceSceneSettings::EMorphTerrain morph);
    // A vehicle's sample at its scene position (height = minus its depth).
    void addTerrainSample(const app::GeoPosition& position, float sample, SceneTerrainGrid::Kind kind);

signals:
    void elevationSourceUpdated(devset::ElevationSettings::EElevationSource source);
    void resetElevationData();
    void deviceAddedToScene(gui::DeviceBasePtr devicePtr);
    void deviceRemovedFromScene(gui::DeviceBasePtr devicePtr);
    void targetDeviceUpdated();
    void focusedCameraUpdated(int cameraType);
    void cameraLocationUpdated(app::CLatLong location, double heading);
    void resetCamera();
    void altitudeUpdated(gui::SceneTerrainData terrainData);
    void depthUpdated(gui::SceneTerrainData terrainData);
    void morphTerrainUpdated(devset::DeviceSceneSettings::EMorphTerrain morphTerrain);

public slots:
    void onDeviceRemoved(gui::DeviceBasePtr devicePtr);
    void onProcessVehicleAltitude(float altitude);
    void onProcessVehicleDepth(float depth);
    void onProcessVehicleGps(app::CLatLong location);

private:
    bool isTarget(const DeviceBasePtr& device) const;
    void onVehicleSample(float sample, SceneTerrainGrid::Kind kind);

    DeviceList* m_deviceList = nullptr;
    devset::DeviceSceneSettings m_settings;
    std::vector<DeviceBasePtr> m_sceneDevices;
    SceneTerrainGrid m_terrain;
    bool m_capLogged = false;
};

} // namespace gui
