// The scene device: its device list, its target and how the target follows
// removals, the elevation and terrain settings' signals, and the grouping of
// vehicles' samples by place.

#include "SceneTestDevices.h"

#include "framework/controller/DeviceList.h"

#include "application/geodesy/GeoPosition.h"
#include "application/geodesy/Geodesy.h"

#include <QMatrix4x4>
#include <QSignalSpy>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <QStringList>

namespace gui {
namespace {

using scenetest::makeScene;
using scenetest::plainDevice;

// A place 20 m deep off Aberdeen, in whole earth-centred metres so that the
// distances below are exact.
const app::Vec3 kPlace{3474000.0, -127000.0, 5326000.0};

// The position lying `metres` from kPlace along the earth-centred x axis.
app::GeoPosition eastOf(double metres)
{
    app::GeoPosition p;
    // At this place the earth-centred x axis points mostly south and upward, so a step along it
    // also raises the position by about half its length.
    p.setXYZ(app::Vec3{kPlace.x + metres, kPlace.y, kPlace.z});
    return p;
}

TEST(DeviceScene, AddingADeviceTwiceKeepsOneEntry)
{
    const auto scene = makeScene();
    const DeviceBasePtr sonar = plainDevice(14, 3);
    QSignalSpy added(scene.get(), &DeviceScene::deviceAddedToScene);
    scene->addDeviceToScene(sonar);
    // The second call must leave the list alone and stay silent, or listeners would add the device
    // twice.
    scene->addDeviceToScene(sonar);
    ASSERT_EQ(scene->sceneDevices().size(), 1u);
    EXPECT_EQ(scene->sceneDevices().front(), sonar);
    EXPECT_EQ(added.count(), 1);
}

TEST(DeviceScene, RemovingTheTargetClearsItBeforeTheRemovalIsAnnounced)
{
    const auto scene = makeScene();
    const DeviceBasePtr sonar = plainDevice(14, 3);
    const DeviceBasePtr other = plainDevice(48, 1);
    scene->addDeviceToScene(other);
    scene->addDeviceToScene(sonar);
    scene->setTargetDevice(3, 14);
    QStringList order;
    // Connected after the target is set, so the log starts empty. Both handlers append to the same
    // list, which is what makes the order of the two signals visible.
    QObject::connect(scene.get(), &DeviceScene::targetDeviceUpdated, [&] {
        // Reads the settings while the signal is being delivered: they must already hold the
        // cleared target, -1 and the scene's own type 57, by then.
        order << QStringLiteral("target %1,%2").arg(scene->settings().targetId).arg(scene->settings().targetType);
    });
    QObject::connect(scene.get(), &DeviceScene::deviceRemovedFromScene, [&](DeviceBasePtr d) {
        order << QStringLiteral("removed %1").arg(d->typeId());
    });
    scene->removeDeviceFromScene(sonar);
    EXPECT_EQ(order, QStringList({"target -1,57", "removed 14"}));
    ASSERT_EQ(scene->sceneDevices().size(), 1u);
    EXPECT_EQ(scene->sceneDevices().front(), other);

    // A device that is neither listed nor the target: nothing at all.
    order.clear();
    // Same type as the removed sonar but another id, so a match on type alone would wrongly find
    // something.
    scene->removeDeviceFromScene(plainDevice(14, 9));
    EXPECT_TRUE(order.isEmpty());
}

TEST(DeviceScene, ATargetGoneFromTheDeviceListIsCleared)
{
    DeviceList list;
    const auto scene = makeScene(&list);
    const DeviceBasePtr sonar = plainDevice(14, 3);
    const DeviceBasePtr chart = plainDevice(48, 1);
    list.addDevice(sonar, false);
    list.addDevice(chart, false);
    // The sonar was never added to the scene's own devices; a target only has to be in the device
    // list to be kept.
    scene->setTargetDevice(3, 14);
    QSignalSpy target(scene.get(), &DeviceScene::targetDeviceUpdated);
    list.removeDevice(chart);   // the target is still listed
    EXPECT_EQ(target.count(), 0);
    EXPECT_EQ(scene->settings().targetId, 3);
    list.removeDevice(sonar);
    EXPECT_EQ(target.count(), 1);
    EXPECT_EQ(scene->settings().targetId, -1);
    EXPECT_EQ(scene->settings().targetType, DeviceScene::kTypeId);
}

TEST(DeviceScene, AnEqualElevationSourceChangesNothingWhileTheMorphAlwaysSignals)
{
    const auto scene = makeScene();
    QSignalSpy source(scene.get(), &DeviceScene::elevationSourceUpdated);
    QSignalSpy morph(scene.get(), &DeviceScene::morphTerrainUpdated);
    // A new scene already has eNone, so this is an equal value and no signal is due.
    scene->setElevationSource(devset::ElevationSettings::eNone);
    EXPECT_EQ(source.count(), 0);
    scene->setElevationSource(devset::ElevationSettings::eGoogle);
    EXPECT_EQ(source.count(), 1);
    EXPECT_EQ(scene->settings().elevationSource, devset::ElevationSettings::eGoogle);
    // Passes the current value back twice; both calls signal, unlike the elevation source.
    scene->setMorphTerrain(scene->settings().terrainMorph);
    scene->setMorphTerrain(scene->settings().terrainMorph);
    EXPECT_EQ(morph.count(), 2);
}

// The distance in metres between two samples, and how many records they should end up in.
struct GroupCase {
    const char* name;
    double apart;
    std::size_t records;
};

class TerrainGrouping : public ::testing::TestWithParam<GroupCase> {};

TEST_P(TerrainGrouping, SamplesCloserThanThreeMetresShareARecord)
{
    const auto scene = makeScene();
    QSignalSpy depths(scene.get(), &DeviceScene::depthUpdated);
    scene->addTerrainSample(eastOf(0.0), 10.0f, SceneTerrainGrid::Kind::Depth);
    scene->addTerrainSample(eastOf(GetParam().apart), 11.0f, SceneTerrainGrid::Kind::Depth);
    ASSERT_EQ(scene->terrainData().size(), GetParam().records);
    ASSERT_EQ(depths.count(), 2);
    // The signal carries the whole record, not just the new sample. At 2.9 m apart the second
    // signal holds both depths, 10 and 11; at 3.0 m it holds a new record with 11 alone.
    const auto last = depths.at(1).at(0).value<SceneTerrainData>();
    EXPECT_EQ(last.depths.size(), GetParam().records == 1 ? 2 : 1);
    EXPECT_TRUE(last.altitudes.isEmpty());
}

// The limit is exclusive: exactly 3.0 m apart already makes a second record.
INSTANTIATE_TEST_SUITE_P(Cases, TerrainGrouping,
                         ::testing::Values(GroupCase{"Apart2_9", 2.9, 1}, GroupCase{"Apart3_0", 3.0, 2},
                                           // Across a grid cell's edge either way.
                                           GroupCase{"Apart1_0", 1.0, 1}, GroupCase{"Apart5_9", 5.9, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceScene, ASampleNearTwoRecordsJoinsTheFirstMade)
{
    const auto scene = makeScene();
    scene->addTerrainSample(eastOf(0.0), 1.0f, SceneTerrainGrid::Kind::Altitude);
    scene->addTerrainSample(eastOf(4.0), 2.0f, SceneTerrainGrid::Kind::Altitude);
    // The first two samples are 4 m apart and so have separate records. This one lies 2 m from
    // each, and the older record takes it, giving {1, 3} and {2}.
    scene->addTerrainSample(eastOf(2.0), 3.0f, SceneTerrainGrid::Kind::Altitude);
    ASSERT_EQ(scene->terrainData().size(), 2u);
    EXPECT_EQ(scene->terrainData()[0].altitudes, QList<float>({1.0f, 3.0f}));
    EXPECT_EQ(scene->terrainData()[1].altitudes, QList<float>({2.0f}));
}

TEST(SceneTerrainGrid, KeepsItsCapOfPlacesAndOfSamples)
{
    SceneTerrainGrid grid;
    // Steps of 4 m exceed the 3 m limit, so each sample opens its own record until the cap is
    // filled.
    for (std::size_t i = 0; i < SceneTerrainGrid::kMaxRecords; ++i)
        ASSERT_NE(grid.add(eastOf(double(i) * 4.0), 1.0f, SceneTerrainGrid::Kind::Depth), nullptr) << i;
    EXPECT_TRUE(grid.capReached());
    // A new place is dropped; a known place still takes samples, keeping the newest.
    EXPECT_EQ(grid.add(eastOf(-8.0), 1.0f, SceneTerrainGrid::Kind::Depth), nullptr);
    const SceneTerrainData* first = nullptr;
    for (int i = 0; i < SceneTerrainGrid::kMaxSamplesPerList + 5; ++i)
        first = grid.add(eastOf(0.5), float(i), SceneTerrainGrid::Kind::Depth);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->depths.size(), SceneTerrainGrid::kMaxSamplesPerList);
    EXPECT_EQ(first->depths.last(), float(SceneTerrainGrid::kMaxSamplesPerList + 4));
    // The total is not trimmed with the list: the 5 samples over the cap plus the one from the
    // first loop give the cap + 6, while the list stays at the cap.
    EXPECT_EQ(first->depthTotal.count, SceneTerrainGrid::kMaxSamplesPerList + 6) << "every sample is counted, the first place's own too";
    EXPECT_EQ(grid.records().size(), SceneTerrainGrid::kMaxRecords);
}

TEST(DeviceScene, SettingsGoThroughTheProjectTree)
{
    const auto scene = makeScene();
    scene->settings().seafloorDepth = 150.0;
    scene->settings().showSkybox = false;
    // No device with this id exists in either scene; the target is saved and loaded as plain
    // numbers.
    scene->setTargetDevice(3, 14);
    boost::property_tree::ptree node;
    scene->saveSettings(node);
    const auto loaded = makeScene();
    // Connected before the load to show that loading restores the target silently. Whoever depends
    // on the target must read the settings after a load.
    QSignalSpy target(loaded.get(), &DeviceScene::targetDeviceUpdated);
    loaded->loadSettings(node);
    EXPECT_EQ(loaded->settings().seafloorDepth, 150.0);
    EXPECT_FALSE(loaded->settings().showSkybox);
    EXPECT_EQ(loaded->settings().targetId, 3);
    EXPECT_EQ(loaded->settings().targetType, 14);
    EXPECT_EQ(target.count(), 0);
}

} // namespace
} // namespace gui
