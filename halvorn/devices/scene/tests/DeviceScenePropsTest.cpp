// The scene's panel on its own: the lists it offers, the target it picks,
// the terrain controls and the tab it reopens on.

#include "SceneTestDevices.h"

#include "devices/scene/panel/DeviceSceneProps.h"

#include "framework/controller/DeviceList.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace gui {
namespace {

// These tests drive the scene's panel through its real widgets, found by object name, and check
// the effect in the scene's settings and signals. The fixture lists a chart, a compass, a sonar
// and the scene itself in one device list, which the scene also holds. Changes made in a widget
// must reach the settings, and changes to the scene or the device list must reach the widgets
// without the panel being rebuilt.
class ScenePanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.addDevice(chart, false);
        list.addDevice(compass, false);
        list.addDevice(sonar, false);
        list.addDevice(scene, false);
    }
    template <class T>
    T* child(QWidget& panel, const char* name)
    {
        return panel.findChild<T*>(QLatin1String(name));
    }
    QStringList texts(QListWidget* w)
    {
        QStringList t;
        for (int i = 0; i < w->count(); ++i)
            t << w->item(i)->text();
        return t;
    }

    // Declared before the scene because members are built in order: the scene's initialiser takes
    // this list's address, and the list is destroyed after it.
    DeviceList list;
    DeviceBasePtr chart = scenetest::plainDevice(48, 1);
    DeviceBasePtr compass = scenetest::plainDevice(33, 1);
    DeviceBasePtr sonar = scenetest::plainDevice(14, 3);
    std::shared_ptr<DeviceScene> scene = scenetest::makeScene(&list);
};

TEST_F(ScenePanel, OffersWhatTheSceneCanShowAndFollowsItsList)
{
    DeviceSceneProps panel(scene);
    auto* available = child<QListWidget>(panel, "listWidget_AvailableDevices");
    auto* inScene = child<QListWidget>(panel, "listWidget_SceneDevices");
    EXPECT_EQ(available->count(), 2);   // the chart and the sonar, not the compass or the scene
    EXPECT_EQ(inScene->count(), 0);
    scene->addDeviceToScene(sonar);
    EXPECT_EQ(available->count(), 1);
    ASSERT_EQ(inScene->count(), 1);
    auto* target = child<QComboBox>(panel, "comboBox_TargetDevice");
    ASSERT_EQ(target->count(), 2);
    EXPECT_EQ(target->itemText(0), "None (Free Camera)");
    // Entry 0 means no target, so the sonar is entry 1. Picking it writes both halves of the
    // target, id 3 and type 14, since an id alone does not tell device types apart.
    target->setCurrentIndex(1);
    EXPECT_EQ(scene->settings().targetId, 3);
    EXPECT_EQ(scene->settings().targetType, 14);
    target->setCurrentIndex(0);
    EXPECT_EQ(scene->settings().targetId, -1);
    EXPECT_EQ(scene->settings().targetType, DeviceScene::kTypeId);
    // A selection survives the refresh when the list changes.
    available->setCurrentRow(0);
    const QString selected = available->currentItem()->text();
    // The compass was never on offer, so its removal leaves the chart as the only entry. The text
    // was copied beforehand, as the refresh may replace the item itself.
    list.removeDevice(compass);
    ASSERT_NE(available->currentItem(), nullptr);
    EXPECT_EQ(available->currentItem()->text(), selected);
    EXPECT_TRUE(child<QPushButton>(panel, "pushButton_AddDevice")->isEnabled());
}

TEST_F(ScenePanel, TerrainControlsShowAndSetTheSettings)
{
    scene->settings().seafloorDepth = 150.0;
    bool asked = false;
    // The third argument stands in for the confirmation dialog, so the test can answer without a
    // modal window.
    DeviceSceneProps panel(scene, nullptr, [&](QWidget*, const QString& title, const QString& text) {
        asked = title == "Reset elevations" && text == "Are you sure?";
        return false;
    });
    auto* depth = child<QDoubleSpinBox>(panel, "doubleSpinBox_SeafloorDepth");
    EXPECT_EQ(depth->value(), 150.0);
    auto* source = child<QComboBox>(panel, "comboBox_elevationSource");
    ASSERT_EQ(source->count(), 3);
    EXPECT_EQ(source->itemText(1), "Open Topo Data");
    QSignalSpy sourceSpy(scene.get(), &DeviceScene::elevationSourceUpdated);
    source->setCurrentIndex(2);
    EXPECT_EQ(scene->settings().elevationSource, devset::ElevationSettings::eGoogle);
    EXPECT_EQ(sourceSpy.count(), 1);
    child<QComboBox>(panel, "comboBox_SeafloorUpdates")->setCurrentIndex(2);
    EXPECT_EQ(scene->settings().terrainMorph, devset::DeviceSceneSettings::eLocalisedUpdates);
    QSignalSpy reset(scene.get(), &DeviceScene::resetElevationData);
    QTest::mouseClick(child<QPushButton>(panel, "pushButton_resetElevations"), Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_EQ(reset.count(), 0);   // answered No
}

TEST_F(ScenePanel, ReopensOnTheTabLastShown)
{
    {
        DeviceSceneProps first(scene);
        EXPECT_EQ(first.tabs()->currentIndex(), 0);
        first.tabs()->setCurrentIndex(1);
    }
    DeviceSceneProps second(scene);
    EXPECT_EQ(second.tabs()->currentIndex(), 1);
    // Puts the remembered tab back to the first, which this test expects to find when it starts.
    second.tabs()->setCurrentIndex(0);
}

} // namespace
} // namespace gui
