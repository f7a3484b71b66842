// A device's mounting position: its transform, its property-tree node with
// and without a geographic coordinate, and its entry in the settings store
// (written on the disk worker, never on the GUI thread).
#include "framework/base/DevicePosition.h"

#include "application/testsupport/SettingsSandbox.h"
#include "application/threading/DiskWork.h"

#include <boost/property_tree/ptree.hpp>

#include <QLockFile>
#include <QSettings>
#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>

namespace {

using gui::DevicePosition;

TEST(DevicePosition, TheTransformTurnsByTheHeadingAndThenMovesByTheOffset)
{
    DevicePosition position;
    position.OnSetHeading(90.0);
    position.OnSetPosition(QVector3D(1, 2, 0));
    // A heading of 90 degrees turns clockwise: (0, 1, 0) becomes (1, 0, 0), and the offset (1, 2,
    // 0) then gives (2, 2, 0). With the offset applied first, the point would be (1, 3, 0) and
    // turn to (3, -1, 0), so the result tells the two orders apart.
    const QVector3D mapped = position.getTransform().map(QVector3D(0, 1, 0));
    EXPECT_NEAR(mapped.x(), 2.0f, 1e-6f);
    EXPECT_NEAR(mapped.y(), 2.0f, 1e-6f);
    EXPECT_NEAR(mapped.z(), 0.0f, 1e-6f);
}

// Owners re-apply the mounting on each announcement: every slot announces
// each time it runs, the same value again included.
TEST(DevicePosition, EverySlotAnnouncesEachTimeItRunsAlsoWithTheValueItHolds)
{
    // Each row names a slot for the failure message and calls it with a fixed value. The last row
    // sets a heading of 0 on a new object, where even the first call changes nothing but must
    // still announce.
    const struct {
        const char* slot;
        std::function<void(DevicePosition&)> set;
    } cases[] = {
        {"OnSetMode", [](DevicePosition& p) { p.OnSetMode(2); }},
        {"OnSetMountingMode", [](DevicePosition& p) { p.OnSetMountingMode(DevicePosition::MountingInverted); }},
        {"OnSetCoordinate", [](DevicePosition& p) { p.OnSetCoordinate(57.1, -2.1, 4.0); }},
        {"OnSetPosition", [](DevicePosition& p) { p.OnSetPosition(QVector3D(1, 2, 3)); }},
        {"OnSetHeading", [](DevicePosition& p) { p.OnSetHeading(45.0); }},
        {"OnSetRoll", [](DevicePosition& p) { p.OnSetRoll(-5.0); }},
        {"OnSetHeading with the initial value", [](DevicePosition& p) { p.OnSetHeading(0.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        // A new position for each row keeps the signals of one slot out of the next one's count.
        DevicePosition position;
        QSignalSpy changes(&position, &DevicePosition::DevicePositionChanged);
        c.set(position);
        EXPECT_EQ(changes.count(), 1);
        c.set(position);
        EXPECT_EQ(changes.count(), 2) << "the same value again";
    }
}

// A coordinate off the earth is refused: the one held stays, and nothing is
// announced since nothing was stored.
TEST(DevicePosition, ACoordinateOutsideTheEarthsRangesIsRefused)
{
    // The rows step just past each limit, then try NaN and an infinite altitude. NaN deserves its
    // own rows because each ordered comparison with it is false: a check written as "above 90 or
    // below -90" would let it through.
    const struct {
        double latitude, longitude, altitude;
    } refused[] = {{90.5, 0.0, 0.0}, {-91.0, 0.0, 0.0}, {0.0, 180.5, 0.0}, {0.0, -181.0, 0.0},
                   {std::nan(""), 0.0, 0.0}, {0.0, std::nan(""), 0.0}, {0.0, 0.0, HUGE_VAL}};
    for (const auto& c : refused) {
        SCOPED_TRACE(testing::Message() << c.latitude << " " << c.longitude << " " << c.altitude);
        DevicePosition position;
        // A valid coordinate is stored first, so that a refusal which cleared it would be noticed.
        // The spy is created afterwards and does not count this change.
        position.OnSetCoordinate(10.0, 20.0, 1.0);
        QSignalSpy changes(&position, &DevicePosition::DevicePositionChanged);
        position.OnSetCoordinate(c.latitude, c.longitude, c.altitude);
        EXPECT_EQ(changes.count(), 0);
        EXPECT_TRUE(position.coordinate().valid);
        EXPECT_EQ(position.coordinate().latitude, 10.0);
        EXPECT_EQ(position.coordinate().longitude, 20.0);
    }
    DevicePosition edge;
    // Both values lie exactly on their limit, so the range check has to include its ends.
    edge.OnSetCoordinate(-90.0, 180.0, 0.0);
    EXPECT_EQ(edge.coordinate().latitude, -90.0) << "the poles and the date line are on the earth";
}

// The owner applies a loaded position itself: neither load announces it.
TEST(DevicePosition, NeitherLoadAnnouncesTheChange)
{
    apptest::SettingsSandbox sandbox;
    DevicePosition saved;
    saved.OnSetPosition(QVector3D(7, 8, 9));
    saved.OnSetHeading(30.0);
    saved.OnSetCoordinate(50.0, 1.0, 0.0);
    saved.OnSetMountingMode(DevicePosition::MountingInverted);
    boost::property_tree::ptree node;
    // The same values go out by both routes, the project node and the settings store, because each
    // has its own load to check below.
    saved.save(node);
    saved.saveSettings(QStringLiteral("Scanner 9"));

    DevicePosition fromProject;
    QSignalSpy projectChanges(&fromProject, &DevicePosition::DevicePositionChanged);
    fromProject.load(node);
    EXPECT_EQ(projectChanges.count(), 0);
    EXPECT_EQ(fromProject.position(), QVector3D(7, 8, 9));
    EXPECT_EQ(fromProject.heading(), 30.0);
    EXPECT_EQ(fromProject.coordinate().latitude, 50.0);

    DevicePosition fromStore;
    // The spy is attached before the load; a signal sent during it would otherwise be missed.
    QSignalSpy storeChanges(&fromStore, &DevicePosition::DevicePositionChanged);
    fromStore.loadSettings(QStringLiteral("Scanner 9"));
    EXPECT_EQ(storeChanges.count(), 0);
    EXPECT_EQ(fromStore.position(), QVector3D(7, 8, 9));
    EXPECT_EQ(fromStore.mountingMode(), DevicePosition::MountingInverted);
    EXPECT_TRUE(fromStore.coordinate().valid);

    // A coordinate off the earth in the project is refused as the slot refuses it.
    node.put("position.geo_coordinate.latitude", 123.0);
    // Only the coordinate is dropped: latitude 123 leaves the 10 set here in place, while the
    // heading of 30 from the same node is applied.
    DevicePosition kept;
    kept.OnSetCoordinate(10.0, 20.0, 0.0);
    kept.load(node);
    EXPECT_EQ(kept.coordinate().latitude, 10.0);
    EXPECT_EQ(kept.heading(), 30.0) << "the rest of the node is taken";
}

TEST(DevicePosition, ThePositionNodeCarriesTheCoordinateOnlyOnceOneIsSet)
{
    DevicePosition position;
    // These fractions are exact in binary, so the comparisons after the trip through text can ask
    // for equality rather than nearness.
    position.OnSetPosition(QVector3D(1.5f, -2.0f, 3.25f));
    position.OnSetHeading(12.5);
    position.OnSetRoll(-3.0);
    position.OnSetMountingMode(DevicePosition::MountingInverted);
    position.OnSetMode(1);
    boost::property_tree::ptree node;
    position.save(node);
    EXPECT_FALSE(node.get_child_optional("position.geo_coordinate")) << "no coordinate yet";
    // The mode is stored as a number, with MountingInverted as 1. Renumbering the enumeration
    // would change the meaning of saved projects.
    EXPECT_EQ(node.get<int>("position.mounting_mode"), 1);

    DevicePosition loaded;
    // The coordinate is set before the load to show that its absence from the node means "keep",
    // not "clear".
    loaded.OnSetCoordinate(50.0, -4.0, 2.0);
    loaded.load(node);
    EXPECT_EQ(loaded.position(), QVector3D(1.5f, -2.0f, 3.25f));
    EXPECT_EQ(loaded.heading(), 12.5);
    EXPECT_EQ(loaded.roll(), -3.0);
    EXPECT_EQ(loaded.mountingMode(), DevicePosition::MountingInverted);
    EXPECT_EQ(loaded.mode(), 1);
    EXPECT_EQ(loaded.coordinate().latitude, 50.0) << "a node without a coordinate keeps the one held";

    position.OnSetCoordinate(57.15, -2.09, 12.0);
    // The node is emptied so that what it holds next comes from the second save alone.
    node.clear();
    position.save(node);
    ASSERT_TRUE(node.get_child_optional("position.geo_coordinate"));
    EXPECT_EQ(node.get<double>("position.geo_coordinate.latitude"), 57.15);
    // A missing roll reads as 0.
    node.get_child("position").erase("roll");
    DevicePosition again;
    // The roll starts at 7, so the 0 expected below can come only from the load. A missing roll is
    // thus reset, unlike a missing coordinate, which is kept.
    again.OnSetRoll(7.0);
    again.load(node);
    EXPECT_TRUE(again.coordinate().valid);
    EXPECT_EQ(again.coordinate().longitude, -2.09);
    EXPECT_EQ(again.roll(), 0.0);

    // An owner node without "position" changes nothing.
    again.load(boost::property_tree::ptree());
    // The heading is still the one from the previous load, so an absent "position" child does not
    // reset fields the way a missing roll inside it does.
    EXPECT_EQ(again.heading(), 12.5);
}

TEST(DevicePosition, TheSettingsStoreKeepsOneEntryPerDeviceName)
{
    apptest::SettingsSandbox sandbox;
    DevicePosition position;
    position.OnSetPosition(QVector3D(4, 5, 6));
    position.OnSetMode(2);
    position.saveSettings(QStringLiteral("Lumora R100 - 1"));
    // This load runs before the disk worker is waited for, so loadSettings may not rely on the
    // file alone: the values may still be queued.
    gui::DevicePosition onItsWay;
    onItsWay.loadSettings(QStringLiteral("Lumora R100 - 1"));
    EXPECT_EQ(onItsWay.mode(), 2) << "a read sees the values on their way to the store";
    // The plain QSettings below reads the store itself and knows nothing of queued writes, so they
    // have to be finished first.
    app::diskwork::finish();
    QSettings store;
    store.beginGroup(QStringLiteral("device_positions/Lumora R100 - 1"));
    EXPECT_EQ(store.value(QStringLiteral("mode")).toInt(), 2);
    EXPECT_FALSE(store.contains(QStringLiteral("geo_latitude"))) << "no coordinate, none written";
    store.endGroup();

    position.OnSetCoordinate(10.0, 20.0, 0.0);
    // The second save goes to the same name and adds the coordinate to that entry; the position
    // and mode from before must still read back with it.
    position.saveSettings(QStringLiteral("Lumora R100 - 1"));
    DevicePosition loaded;
    loaded.loadSettings(QStringLiteral("Lumora R100 - 1"));
    EXPECT_EQ(loaded.position(), QVector3D(4, 5, 6));
    EXPECT_EQ(loaded.mode(), 2);
    EXPECT_TRUE(loaded.coordinate().valid);
    EXPECT_EQ(loaded.coordinate().longitude, 20.0);
}

// A save while another holds the store's lock file (another instance writing
// it) returns at once: the disk worker waits for the lock, not the GUI
// thread, and writes the values once the lock is let go.
TEST(DevicePosition, ASaveWhileTheStoresLockIsHeldDoesNotWait)
{
    using namespace std::chrono_literals;
    apptest::SettingsSandbox sandbox;
    {
        // The inner block ends this object before the lock is taken, since QSettings writes its
        // pending changes when destroyed and needs the lock for that.
        QSettings first;   // the store's file exists, as after any start
        first.setValue(QStringLiteral("input/invert_mouse"), true);
    }
    // QSettings guards its file with a lock file named after it plus ".lock", so holding that one
    // stands in for another program writing the store.
    const QString lockFile = QSettings().fileName() + ".lock";
    // The two promises carry signals in opposite directions: `locked` tells the test that the lock
    // attempt is over, and `saved` tells the holder that saveSettings has returned.
    std::promise<void> locked, saved;
    std::atomic<bool> released {false};
    // Holds the lock until the save has returned, or for 30 s at most.
    auto elsewhere = std::async(std::launch::async, [&, returned = saved.get_future()] {
        QLockFile held(lockFile);
        const bool taken = held.lock();
        // Signalled even if the lock was not obtained, or the test would wait for it forever. That
        // failure is reported through the returned value instead.
        locked.set_value();
        // The time limit turns a blocked save into a failed test instead of a deadlock: after 30 s
        // the holder lets go, and the save can return.
        const bool answered = returned.wait_for(30s) == std::future_status::ready;
        // Set before the unlock. A save that was waiting for the lock can return only after it,
        // and so finds the flag already true.
        released = true;
        held.unlock();
        return taken && answered;
    });
    locked.get_future().wait();

    DevicePosition position;
    position.OnSetHeading(33.0);
    position.saveSettings(QStringLiteral("Scanner 7"));
    // Read before `saved` is signalled, because from then on the holder may release the lock at
    // any moment and set the flag for a save that did not wait.
    const bool returnedWhileHeld = !released;
    saved.set_value();
    EXPECT_TRUE(returnedWhileHeld) << "the save waited for the store's lock";
    // Waits for the holder to end, so the lock is free before the queued write is waited for. The
    // result is true only if the lock was taken and the save answered in time.
    EXPECT_TRUE(elsewhere.get());

    app::diskwork::finish();
    QSettings store;
    EXPECT_EQ(store.value(QStringLiteral("device_positions/Scanner 7/heading")).toDouble(), 33.0);
    EXPECT_TRUE(store.value(QStringLiteral("input/invert_mouse")).toBool()) << "what was on the disk stays";
}

} // namespace
