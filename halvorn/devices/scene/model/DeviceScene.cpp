/*
 * Keeps the scene's state and announces changes to it by signals. Vehicles placed in the scene
 * feed their depth and altitude signals through onVehicleSample into addTerrainSample, which
 * stores them in the terrain grid and passes the stored record on. The camera's target is held in
 * the settings as an id and a type, not as a pointer, so it is matched against devices by value
 * and cleared when its device goes.
 */
#include "devices/scene/model/DeviceScene.h"

#include "framework/controller/DeviceList.h"
#include "devices/vehicle/model/DeviceVehicle.h"

#include <logger/Log.h>

#include <algorithm>

namespace gui {

DeviceScene::DeviceScene(const DeviceType& type, DeviceList* devices) : DeviceBase(type), m_deviceList(devices)
{
    if (m_deviceList) {
        connect(m_deviceList, &DeviceList::DeviceRemoved, this, &DeviceScene::onDeviceRemoved);
        // Disabling a device runs the same check as removing it.
        connect(m_deviceList, &DeviceList::DisableDevice, this, &DeviceScene::onDeviceRemoved);
    }
}

DeviceScene::~DeviceScene() = default;

void DeviceScene::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceBase::saveSettings(node);
    m_settings.save(node);
}

void DeviceScene::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceBase::loadSettings(node);
    m_settings.load(node);
}

bool DeviceScene::isTarget(const DeviceBasePtr& device) const
{
    return device && static_cast<std::int64_t>(device->getDeviceID()) == m_settings.targetId &&
           device->typeId() == m_settings.targetType;
}

void DeviceScene::addDeviceToScene(const DeviceBasePtr& device)
{
    // A null or already placed device is ignored, so deviceAddedToScene goes out once per
    // placement.
    if (!device || std::find(m_sceneDevices.begin(), m_sceneDevices.end(), device) != m_sceneDevices.end())
        return;
    m_sceneDevices.push_back(device);
    emit deviceAddedToScene(device);
    const int type = device->typeId();
    if (type != 2 && type != 49 && type != 52)
        return;
    if (auto* vehicle = dynamic_cast<DeviceVehicle*>(device.get())) {
        // UniqueConnection matters for a device that is removed and placed again: a second
        // connection would deliver each sample twice.
        connect(vehicle, &DeviceVehicle::processSRCGps, this, &DeviceScene::onProcessVehicleGps, Qt::UniqueConnection);
        connect(vehicle, &DeviceVehicle::processSRCDepth, this, &DeviceScene::onProcessVehicleDepth,
                Qt::UniqueConnection);
        connect(vehicle, &DeviceVehicle::processSRCAltitude, this, &DeviceScene::onProcessVehicleAltitude,
                Qt::UniqueConnection);
    }
}

void DeviceScene::removeDeviceFromScene(const DeviceBasePtr& device)
{
    if (!device)
        return;
    // The target is cleared before the membership check, so a target that was not placed in the
    // scene is dropped too.
    if (isTarget(device)) {
        m_settings.targetId = -1;
        m_settings.targetType = kTypeId;
        emit targetDeviceUpdated();
    }
    const auto it = std::find(m_sceneDevices.begin(), m_sceneDevices.end(), device);
    if (it == m_sceneDevices.end())
        return;
    m_sceneDevices.erase(it);
    emit deviceRemovedFromScene(device);
}

void DeviceScene::setTargetDevice(int id, int type)
{
    m_settings.targetId = id;
    m_settings.targetType = type;
    emit targetDeviceUpdated();
}

void DeviceScene::setElevationSource(devset::ElevationSettings::EElevationSource source)
{
    if (source == m_settings.elevationSource)
        return;
    m_settings.elevationSource = source;
    emit elevationSourceUpdated(source);
}

// Unlike setElevationSource, this emits even when the value is unchanged.
void DeviceScene::setMorphTerrain(devset::DeviceSceneSettings::EMorphTerrain morph)
{
    m_settings.terrainMorph = morph;
    emit morphTerrainUpdated(morph);
}

// The argument is not used. The target stays if the list still holds a device with its id and
// type; otherwise, or without a list, it is cleared.
void DeviceScene::onDeviceRemoved(DeviceBasePtr)
{
    if (m_deviceList) {
        for (const DeviceBasePtr& listed : m_deviceList->devices())
            if (isTarget(listed))
                return;
    }
    m_settings.targetId = -1;
    m_settings.targetType = kTypeId;
    emit targetDeviceUpdated();
}

void DeviceScene::addTerrainSample(const app::GeoPosition& position, float sample, SceneTerrainGrid::Kind kind)
{
    const SceneTerrainData* record = m_terrain.add(position, sample, kind);
    if (!record) {
        // The warning is logged once per scene, as a full grid would otherwise repeat it for every
        // sample at a new place.
        if (m_terrain.capReached() && !m_capLogged) {
            SYS_LOG(warning) << "3D scene: " << SceneTerrainGrid::kMaxRecords
                             << " terrain places are held; samples at new places are dropped";
            m_capLogged = true;
        }
        return;
    }
    // The signal carries a copy, so a slot that adds another sample cannot change the data being
    // delivered.
    const SceneTerrainData copy = *record;
    if (kind == SceneTerrainGrid::Kind::Altitude)
        emit altitudeUpdated(copy);
    else
        emit depthUpdated(copy);
}

void DeviceScene::onVehicleSample(float sample, SceneTerrainGrid::Kind kind)
{
    // sender() is set only while a slot runs for a signal, so calling these slots directly stores
    // nothing.
    auto* vehicle = qobject_cast<DeviceVehicle*>(sender());
    if (!vehicle)
        return;
    const app::CLatLong& scene = vehicle->getScenePosition().position();
    // Both kinds of sample are placed at the vehicle's own height: a depth of 12.5 gives -12.5.
    // The position is read when the sample arrives.
    const app::GeoPosition place(app::CLatLong(scene.latitude(), scene.longitude(), -double(vehicle->depth())));
    addTerrainSample(place, sample, kind);
}

void DeviceScene::onProcessVehicleAltitude(float altitude) { onVehicleSample(altitude, SceneTerrainGrid::Kind::Altitude); }

void DeviceScene::onProcessVehicleDepth(float depth) { onVehicleSample(depth, SceneTerrainGrid::Kind::Depth); }

void DeviceScene::onProcessVehicleGps(app::CLatLong) {}

} // namespace gui
