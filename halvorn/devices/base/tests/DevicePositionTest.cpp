// A device's mounting position: its transform, its property-tree node with
// and without a geographic coordinate, and its entry in the settings store.
#include "devices/base/DevicePosition.h"

#include <boost/property_tree/ptree.hpp>

#include <QSettings>

#include <gtest/gtest.h>

namespace {

using gui::DevicePosition;

TEST(DevicePosition, TheTransformTurnsByTheHeadingAndThenMovesByTheOffset)
{
    DevicePosition position;
    position.OnSetHeading(90.0);
    position.OnSetPosition(QVector3D(1, 2, 0));
    // With x to the right and y up, a positive heading turns clockwise: 90 degrees takes (0, 1, 0)
    // to (1, 0, 0), and the offset (1, 2, 0) then gives (2, 2, 0). Moving first would give (1, 3,
    // 0) and, once turned, (3, -1, 0).
    const QVector3D mapped = position.getTransform().map(QVector3D(0, 1, 0));
    EXPECT_NEAR(mapped.x(), 2.0f, 1e-6f);
    EXPECT_NEAR(mapped.y(), 2.0f, 1e-6f);
    EXPECT_NEAR(mapped.z(), 0.0f, 1e-6f);
}

TEST(DevicePosition, ThePositionNodeCarriesTheCoordinateOnlyOnceOneIsSet)
{
    DevicePosition position;
    position.OnSetPosition(QVector3D(1.5f, -2.0f, 3.25f));
    position.OnSetHeading(12.5);
    position.OnSetRoll(-3.0);
    position.OnSetMountingMode(DevicePosition::MountingInverted);
    position.OnSetMode(1);
    boost::property_tree::ptree node;
    position.save(node);
    EXPECT_FALSE(node.get_child_optional("position.geo_coordinate")) << "no coordinate yet";
    // MountingInverted is written as the number 1.
    EXPECT_EQ(node.get<int>("position.mounting_mode"), 1);

    DevicePosition loaded;
    // Set before loading, so the check below can tell a coordinate that was kept from one that was
    // reset.
    loaded.OnSetCoordinate(50.0, -4.0, 2.0);
    loaded.load(node);
    EXPECT_EQ(loaded.position(), QVector3D(1.5f, -2.0f, 3.25f));
    EXPECT_EQ(loaded.heading(), 12.5);
    EXPECT_EQ(loaded.roll(), -3.0);
    EXPECT_EQ(loaded.mountingMode(), DevicePosition::MountingInverted);
    EXPECT_EQ(loaded.mode(), 1);
    EXPECT_EQ(loaded.coordinate().latitude, 50.0) << "a node without a coordinate keeps the one held";

    position.OnSetCoordinate(57.15, -2.09, 12.0);
    // Emptied so that the checks below see only what the second save writes.
    node.clear();
    position.save(node);
    ASSERT_TRUE(node.get_child_optional("position.geo_coordinate"));
    EXPECT_EQ(node.get<double>("position.geo_coordinate.latitude"), 57.15);
    // A missing roll reads as 0.
    node.get_child("position").erase("roll");
    DevicePosition again;
    // Starts away from 0, so the 0.0 expected after loading shows that a missing roll overwrites
    // the old value, whereas a missing coordinate keeps it.
    again.OnSetRoll(7.0);
    again.load(node);
    EXPECT_TRUE(again.coordinate().valid);
    EXPECT_EQ(again.coordinate().longitude, -2.09);
    EXPECT_EQ(again.roll(), 0.0);

    // An owner node without "position" changes nothing.
    again.load(boost::property_tree::ptree());
    // 12.5 came from the load before, so a heading reset by the empty tree would show here.
    EXPECT_EQ(again.heading(), 12.5);
}

TEST(DevicePosition, TheSettingsStoreKeepsOneEntryPerDeviceName)
{
    DevicePosition position;
    position.OnSetPosition(QVector3D(4, 5, 6));
    position.OnSetMode(2);
    position.saveSettings(QStringLiteral("Lumora R100 - 1"));
    QSettings store;
    // The slash opens two nested groups, the same two that saveSettings enters one after the
    // other. The device name has no separator of its own, so it is stored unchanged.
    store.beginGroup(QStringLiteral("device_positions/Lumora R100 - 1"));
    EXPECT_EQ(store.value(QStringLiteral("mode")).toInt(), 2);
    EXPECT_FALSE(store.contains(QStringLiteral("geo_latitude"))) << "no coordinate, none written";
    store.endGroup();

    // The zero altitude is an ordinary value: saving looks at the coordinate's valid flag, not at
    // its numbers.
    position.OnSetCoordinate(10.0, 20.0, 0.0);
    // The same name leads to the same entry, so this save overwrites the first and adds the
    // coordinate to it.
    position.saveSettings(QStringLiteral("Lumora R100 - 1"));
    DevicePosition loaded;
    // Reads through a QSettings object of its own, which sees the values at once because both
    // objects are in the same process.
    loaded.loadSettings(QStringLiteral("Lumora R100 - 1"));
    EXPECT_EQ(loaded.position(), QVector3D(4, 5, 6));
    EXPECT_EQ(loaded.mode(), 2);
    EXPECT_TRUE(loaded.coordinate().valid);
    EXPECT_EQ(loaded.coordinate().longitude, 20.0);
}

} // namespace
