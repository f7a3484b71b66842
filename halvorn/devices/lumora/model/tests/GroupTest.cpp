// The group of heads and its slave heads.

#include "devices/base/DeviceCatalogue.h"
#include "devices/base/LumoraModelTables.h"
#include "devices/lumora/model/DeviceLumoraGroup.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace gui;

TEST(LumoraGroup, SectorPingModesTable)
{
    struct Case { int mode; uint8_t mask; bool simultaneous; };
    const Case cases[] = {{0, 7, false}, {1, 3, false}, {2, 5, false}, {3, 6, false}, {4, 1, false}, {5, 2, false},
                          {6, 4, false}, {7, 7, true},  {8, 3, true},  {9, 5, true},  {10, 6, true}};
    for (const Case& c : cases) {
        uint8_t mask = 0;
        bool simultaneous = false;
        ASSERT_TRUE(lumoraSectorPingMode(c.mode, mask, simultaneous));
        EXPECT_EQ(mask, c.mask) << c.mode;
        EXPECT_EQ(simultaneous, c.simultaneous) << c.mode;
    }
    uint8_t mask = 42;
    bool simultaneous = false;
    EXPECT_FALSE(lumoraSectorPingMode(11, mask, simultaneous));
    EXPECT_FALSE(lumoraSectorPingMode(-1, mask, simultaneous));
    EXPECT_EQ(mask, 42);
}

TEST(LumoraGroup, FirmwareProgressOverMembersAndNone)
{
    EXPECT_EQ(lumoraGroupFirmwareProgress(50, 3, 1), 51u);
    EXPECT_EQ(lumoraGroupFirmwareProgress(100, 3, 2), 100u);
    EXPECT_EQ(lumoraGroupFirmwareProgress(0, 1, 0), 0u);
    EXPECT_EQ(lumoraGroupFirmwareProgress(30, 0, 0), 100u);
}

TEST(LumoraGroup, SlaveHeadBearingsAndModelType)
{
    DeviceLumoraSlave slave(DeviceCatalogue().findType(50));
    EXPECT_EQ(slave.getModelTypeId(), 14);
    EXPECT_TRUE(slave.supportsFeature(AcousticZoom));   // the head type's tables apply
    slave.changeGroupPosition(2);
    EXPECT_EQ(slave.toHeadBearing(-200), 320.0);
    EXPECT_TRUE(slave.isSectorSlave());
    slave.changeGroupPosition(3);
    EXPECT_EQ(slave.toHeadBearing(-200), 80.0);
    EXPECT_EQ(slave.lumoraConfig().frequency.crossoverRange, 120.0);
}

TEST(LumoraGroup, SectorModeNineDropsHeadTwoAndMakesHeadOneReport)
{
    DeviceLumoraSlave head1(DeviceCatalogue().findType(50));
    DeviceLumoraSlave head2(DeviceCatalogue().findType(50));
    head1.changeGroupPosition(1);
    head2.changeGroupPosition(2);
    for (DeviceLumoraSlave* h : {&head1, &head2})
        h->onSetProperty(lumorakeys::SectorPingMode, 9);
    EXPECT_EQ(head2.lumoraConfig().r165.sectorBitmask, 5);
    EXPECT_EQ(head2.lumoraConfig().r165.simultaneous, 1);
    EXPECT_TRUE(head1.reportingHead());
    EXPECT_FALSE(head2.reportingHead());
    EXPECT_EQ(head2.pingRunMode(), 2);
    CTgtImg frame;
    frame.setImageSize(2, 2);
    head1.onSetImage(frame);
    head2.onSetImage(frame);
    EXPECT_EQ(head1.imageCount(), 1);
    EXPECT_EQ(head2.imageCount(), 0);
}

TEST(LumoraGroup, GroupStatusFollowsItsMembersAndIsFalseWithNone)
{
    auto group = std::make_shared<DeviceLumoraGroup>(DeviceCatalogue().findType(47));
    EXPECT_FALSE(group->getStatus().isAlive());
    auto a = std::make_shared<DeviceLumoraSlave>(DeviceCatalogue().findType(50));
    auto b = std::make_shared<DeviceLumoraSlave>(DeviceCatalogue().findType(50));
    group->addGroupMember(a);
    group->addGroupMember(b);
    group->addGroupMember(a);
    EXPECT_EQ(group->members().members().size(), 2u);
    a->getStatus().onSetAlive(true);
    EXPECT_FALSE(group->getStatus().isAlive());
    b->getStatus().onSetAlive(true);
    EXPECT_TRUE(group->getStatus().isAlive());
    // The group's settings go on to its heads.
    group->changeDrawGrid(false);
    EXPECT_FALSE(a->gridDrawn());
    group->removeGroupMember(a);
    group->removeGroupMember(b);
    EXPECT_FALSE(group->getStatus().isAlive());
    EXPECT_EQ(group->lumoraConfig().frequency.crossoverRange, 120.0);
}
