// The group of heads and its slave heads.

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/LumoraModelTables.h"
#include "devices/lumora/model/DeviceLumoraGroup.h"

#include <QSignalSpy>

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace gui;

TEST(LumoraGroup, SectorPingModesTable)
{
    struct Case { int mode; uint8_t mask; bool simultaneous; };
    // Bit n - 1 of the mask stands for head n, so mask 5 is heads 1 and 3. Modes 7 to 10 repeat
    // the masks of modes 0 to 3 with the simultaneous flag set.
    const Case cases[] = {{0, 7, false}, {1, 3, false}, {2, 5, false}, {3, 6, false}, {4, 1, false}, {5, 2, false},
                          {6, 4, false}, {7, 7, true},  {8, 3, true},  {9, 5, true},  {10, 6, true}};
    for (const Case& c : cases) {
        uint8_t mask = 0;
        bool simultaneous = false;
        ASSERT_TRUE(lumoraSectorPingMode(c.mode, mask, simultaneous));
        EXPECT_EQ(mask, c.mask) << c.mode;
        EXPECT_EQ(simultaneous, c.simultaneous) << c.mode;
    }
    // 42 is no mask of the table, so finding it afterwards shows that a refused mode leaves the
    // caller's value untouched.
    uint8_t mask = 42;
    bool simultaneous = false;
    EXPECT_FALSE(lumoraSectorPingMode(11, mask, simultaneous));
    EXPECT_FALSE(lumoraSectorPingMode(-1, mask, simultaneous));
    EXPECT_EQ(mask, 42);
}

TEST(LumoraGroup, FirmwareProgressOverMembersAndNone)
{
    // The arguments are a head's own percentage, the number of heads and the index of the current
    // one. Each head's share is rounded up: 34 for the finished head and 17 for half of the second
    // make 51, where 150 / 3 would give 50. Three full shares come to 102, so the next case
    // expects the cap at 100.
    EXPECT_EQ(lumoraGroupFirmwareProgress(50, 3, 1), 51u);
    EXPECT_EQ(lumoraGroupFirmwareProgress(100, 3, 2), 100u);
    EXPECT_EQ(lumoraGroupFirmwareProgress(0, 1, 0), 0u);
    // With no members there is nothing to divide by and nothing left to do: the progress is
    // complete.
    EXPECT_EQ(lumoraGroupFirmwareProgress(30, 0, 0), 100u);
}

TEST(LumoraGroup, SlaveHeadBearingsAndModelType)
{
    DeviceLumoraSlave slave(DeviceCatalogue().findType(50));
    EXPECT_EQ(slave.getModelTypeId(), 14);
    EXPECT_TRUE(slave.supportsFeature(AcousticZoom));   // the head type's tables apply
    slave.changeGroupPosition(2);
    // The bearing's sign is turned and 120 degrees are added for each position after the first:
    // 200 + 120 = 320 for head 2, and 200 + 240 = 440, which wraps to 80, for head 3.
    EXPECT_EQ(slave.toHeadBearing(-200), 320.0);
    EXPECT_TRUE(slave.isSectorSlave());
    slave.changeGroupPosition(3);
    EXPECT_EQ(slave.toHeadBearing(-200), 80.0);
    // lumoraDefaultConfig gives 80 for type 14 and 40 for type 50; a slave head must hold 120 in
    // place of either.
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
    // The mode goes to each head as it is, so head 2 holds the full mask 5 although its own bit is
    // clear in it.
    EXPECT_EQ(head2.lumoraConfig().r165.sectorBitmask, 5);
    EXPECT_EQ(head2.lumoraConfig().r165.simultaneous, 1);
    EXPECT_TRUE(head1.reportingHead());
    EXPECT_FALSE(head2.reportingHead());
    EXPECT_EQ(head2.pingRunMode(), 2);
    // Both heads get the same frame and hold the same mode. They differ in position alone, so the
    // missing image on head 2 comes from its clear bit.
    CTgtImg frame;
    frame.setImageSize(2, 2);
    head1.onSetImage(frame);
    head2.onSetImage(frame);
    EXPECT_EQ(head1.imageCount(), 1);
    EXPECT_EQ(head2.imageCount(), 0);
}

// A project can name any sector up to 65535: one past the mask's bits is a
// head outside every active sector, which shows nothing.
TEST(LumoraGroup, ASectorNumberPastTheMaskFromAProjectIsNoActiveHead)
{
    // Sector 33 would be bit 32 of the mask. A 32-bit shift that far is undefined in C++, and on
    // some processors it comes round to bit 0, which is head 1's. Mode 7 has all three heads
    // active, so such a wrap would show an image and fail the test.
    for (const int sector : {9, 33, 40, 65535}) {
        SCOPED_TRACE(sector);
        // The two values are put over a head's own saved settings, so the rest of the project is
        // what a real one holds.
        DeviceLumoraSlave saved(DeviceCatalogue().findType(50));
        boost::property_tree::ptree project;
        saved.saveSettings(project);
        project.put("device_lumora_slave_settings.sector_number", sector);
        project.put("device_lumora_slave_settings.sector_pingmode", 7);
        DeviceLumoraSlave head(DeviceCatalogue().findType(50));
        head.loadSettings(project);
        CTgtImg frame;
        frame.setImageSize(2, 2);
        head.onSetImage(frame);
        EXPECT_EQ(head.imageCount(), 0) << "an inactive head shows nothing";
    }
}

TEST(LumoraGroup, GroupStatusFollowsItsMembersAndIsFalseWithNone)
{
    auto group = std::make_shared<DeviceLumoraGroup>(DeviceCatalogue().findType(47));
    EXPECT_FALSE(group->getStatus().isAlive());
    auto a = std::make_shared<DeviceLumoraSlave>(DeviceCatalogue().findType(50));
    auto b = std::make_shared<DeviceLumoraSlave>(DeviceCatalogue().findType(50));
    group->addGroupMember(a);
    group->addGroupMember(b);
    // Adding the same head twice must not list it twice; a duplicate would also take part twice in
    // whatever the group works out over its members.
    group->addGroupMember(a);
    EXPECT_EQ(group->members().members().size(), 2u);
    a->getStatus().onSetAlive(true);
    // One living head of two is not enough: the group is alive when all its members are.
    EXPECT_FALSE(group->getStatus().isAlive());
    b->getStatus().onSetAlive(true);
    EXPECT_TRUE(group->getStatus().isAlive());
    // The group's settings go on to its heads.
    group->changeDrawGrid(false);
    EXPECT_FALSE(a->gridDrawn());
    group->removeGroupMember(a);
    group->removeGroupMember(b);
    // "All members are alive" holds trivially for an empty list, so the empty group needs this
    // rule of its own.
    EXPECT_FALSE(group->getStatus().isAlive());
    EXPECT_EQ(group->lumoraConfig().frequency.crossoverRange, 120.0);
}

TEST(LumoraGroup, StatusRecordPlacesTheHeadInItsGroup)
{
    DeviceLumoraSlave head(DeviceCatalogue().findType(50));
    head.setDeviceID(42);
    // Connected before the first record, because taking position 1 is what makes the head announce
    // itself as the primary.
    QSignalSpy primary(&head, &DeviceLumoraSlave::connectPrimaryDevice);
    VQF::LumoraStatusRecord status;
    status.sonarId = 42;
    status.typeWord = 28 << 8;
    status.statusWord = 1 << 1;   // head 1
    head.onSetLumoraStatus(status);
    EXPECT_EQ(head.getGroupPosition(), 1);
    EXPECT_EQ(primary.size(), 1);
    EXPECT_EQ(head.lumoraConfig().auxPower, 1u);
    EXPECT_TRUE(head.reportingHead());

    status.statusWord = 3 << 1;   // now head 3
    head.onSetLumoraStatus(status);
    EXPECT_EQ(head.getGroupPosition(), 3);
    EXPECT_EQ(head.pingRunMode(), 2);
    EXPECT_FALSE(head.reportingHead());
    // Once it is no longer head 1, the head must not be left on the sonar's own speed-of-sound
    // sensor.
    EXPECT_NE(head.sosMode(), SosSonarSensor);
    // Still one: the move to position 3 announces no primary.
    EXPECT_EQ(primary.size(), 1);

    // Another sonar's record does not move it.
    status.sonarId = 43;
    status.statusWord = 1 << 1;
    head.onSetLumoraStatus(status);
    EXPECT_EQ(head.getGroupPosition(), 3);
}

namespace {

// A group of three heads as the device controller binds them, each head
// placed by its own status record.
struct ThreeHeads {
    ThreeHeads()
    {
        // The heads get the ids 100 to 102 in member order but no position yet. That comes with
        // placeHeads, so a test can connect its spies or preset a mounting first.
        for (int i = 0; i < 3; ++i) {
            auto head = std::make_shared<DeviceLumoraSlave>(DeviceCatalogue().findType(50));
            head->setDeviceID(std::uint32_t(100 + i));
            group->addGroupMember(head);
            heads.push_back(head);
        }
    }
    // The head number sits above bit 0 of the status word: head 3 gives 3 << 1 = 6. The id must
    // fit in 16 bits.
    static VQF::LumoraStatusRecord record(std::uint32_t id, int head, std::uint16_t alarms = 0)
    {
        VQF::LumoraStatusRecord status;
        status.sonarId = std::uint16_t(id);
        status.typeWord = 28 << 8;
        status.statusWord = std::uint16_t(head << 1);
        status.alarmFlags = alarms;
        return status;
    }
    void placeHeads()
    {
        for (int i = 0; i < 3; ++i)
            heads[std::size_t(i)]->onSetLumoraStatus(record(std::uint32_t(100 + i), i + 1));
    }
    // Heads are counted from 1 here and from 0 in the vector, so head(1) is heads[0] with id 100;
    // n must be 1 to 3.
    DeviceLumoraSlave& head(int n) { return *heads[std::size_t(n - 1)]; }

    // Member initialisers run before the constructor's body, so the group is there when the heads
    // are added. The vector holds its own references, which keeps a head alive after the group
    // lets it go.
    std::shared_ptr<DeviceLumoraGroup> group = std::make_shared<DeviceLumoraGroup>(DeviceCatalogue().findType(47));
    std::vector<std::shared_ptr<DeviceLumoraSlave>> heads;
};

} // namespace

TEST(LumoraGroup, TheGroupsMountingPlacesEachHeadRoundItsCentre)
{
    // The last case: the heads already hold the group's mounting, as their
    // reopened project leaves them.
    const struct {
        // With the group's heading at 10, mounting 0 steps the heads by +120 degrees: 10, 130,
        // 250. Mounting 1 steps them the other way: 10, then -110 which is 250, then -230 which is
        // 130.
        int mounting;
        double heading[3];
        bool headsMounted;
    } cases[] = {{0, {10.0, 130.0, 250.0}, false}, {1, {10.0, 250.0, 130.0}, false}, {1, {10.0, 250.0, 130.0}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mounting << (c.headsMounted ? " mounted" : ""));
        ThreeHeads g;
        if (c.headsMounted) {
            // The group's position object stays silent until the end of this block, so its
            // mounting is set without a signal and the heads are given theirs one by one.
            const QSignalBlocker quiet(&g.group->devicePosition());
            g.group->devicePosition().OnSetMountingMode(c.mounting);
            for (int n = 1; n <= 3; ++n)
                g.head(n).devicePosition().OnSetMountingMode(c.mounting);
        }
        g.placeHeads();
        DevicePosition& position = g.group->devicePosition();
        position.OnSetPosition(QVector3D(2.0f, 3.0f, -1.0f));
        position.OnSetMountingMode(c.mounting);
        position.OnSetHeading(10.0);
        // Called outright once position, mounting and heading are all set, so the heads are placed
        // from the final values whatever the setters announced on the way.
        g.group->onDevicePositionChanged();
        for (int n = 1; n <= 3; ++n) {
            const DevicePosition& own = g.head(n).devicePosition();
            EXPECT_DOUBLE_EQ(own.heading(), c.heading[n - 1]) << n;
            // Headings run clockwise from the y axis, hence the sine for x and the cosine for y.
            // Head 2 at 130 degrees lies at about x = 2.1174, y = 2.9015 round the centre (2, 3).
            const double radians = c.heading[n - 1] * M_PI / 180.0;
            EXPECT_NEAR(own.position().x(), 2.0 + std::sin(radians) * 0.15327, 1e-5) << n;
            EXPECT_NEAR(own.position().y(), 3.0 + std::cos(radians) * 0.15327, 1e-5) << n;
            EXPECT_FLOAT_EQ(own.position().z(), -1.0f);
            EXPECT_EQ(own.mountingMode(), c.mounting);
            // A bearing of the head's picture turns by the same rule.
            EXPECT_DOUBLE_EQ(g.head(n).toHeadBearing(-200.0), std::fmod(200.0 + c.heading[n - 1] - 10.0, 360.0)) << n;
        }
    }
}

TEST(LumoraGroup, HeadOnesOutOfWaterShutdownStopsTheOtherHeadsReceiving)
{
    ThreeHeads g;
    g.placeHeads();
    // Set before the spies are connected, so that the announcements counted below come from the
    // shutdown alone. It also gives head 2 an override to return to when the alarm clears.
    g.head(2).changeOutOfWaterOverride(true);
    QSignalSpy head2(&g.head(2), &DeviceLumora::outOfWaterOverrideEnabled);
    QSignalSpy head1(&g.head(1), &DeviceLumora::outOfWaterOverrideEnabled);
    QSignalSpy transmit(g.group.get(), &DeviceLumora::transmitOverrideEnabled);

    g.head(1).onSetLumoraStatus(ThreeHeads::record(100, 1, 0x2));   // head 1 out of water
    EXPECT_TRUE(g.group->masterOutOfWaterShutdown());
    ASSERT_EQ(head2.size(), 1);
    EXPECT_FALSE(head2.last().at(0).toBool());
    EXPECT_TRUE(head1.isEmpty()) << "head 1 is not a sector head";
    // The group may announce this more than once, so the test asks for some announcement and
    // checks the last value.
    ASSERT_FALSE(transmit.isEmpty());
    EXPECT_FALSE(transmit.last().at(0).toBool());

    g.head(1).onSetLumoraStatus(ThreeHeads::record(100, 1, 0x2));
    EXPECT_EQ(head2.size(), 1) << "announced on a change only";
    g.head(1).onSetLumoraStatus(ThreeHeads::record(100, 1, 0));
    ASSERT_EQ(head2.size(), 2);
    EXPECT_TRUE(head2.last().at(0).toBool()) << "back to the head's own override";
    EXPECT_TRUE(transmit.last().at(0).toBool());

    // Only head 1's record counts.
    g.head(2).onSetLumoraStatus(ThreeHeads::record(101, 2, 0x2));
    EXPECT_FALSE(g.group->masterOutOfWaterShutdown());
    EXPECT_EQ(g.group->lastStatus().sonarId, 101) << "every head's record is the group's latest";
}

TEST(LumoraGroup, HeadOneLeadsTheGroupsSettingsAndAlerts)
{
    ThreeHeads g;
    // Connected before the heads are placed, so reloads caused by the placement may be counted
    // too; that is why the check below asks for at least two and not for an exact number.
    QSignalSpy reloads(g.group.get(), &DeviceLumora::reloadSettings);
    g.placeHeads();   // head 1 announces itself as the primary

    g.head(1).changeChirpMode(1);
    EXPECT_EQ(g.group->chirpMode(), 1);
    g.head(1).changeDrawGrid(false);
    EXPECT_FALSE(g.group->gridDrawn());
    EXPECT_GE(reloads.size(), 2);
    g.head(2).changeDrawLabels(false);
    EXPECT_TRUE(g.group->labelsDrawn()) << "another head leads nothing";

    // Alerts must follow head 1 both ways: one that was added but never removed would stay on the
    // group after the head has cleared it.
    g.head(1).getStatus().alerts().onAddAlert(5);
    EXPECT_TRUE(g.group->getStatus().alerts().hasAlert(5));
    g.head(1).getStatus().alerts().onRemoveAlert(5);
    EXPECT_FALSE(g.group->getStatus().alerts().hasAlert(5));
}

TEST(LumoraGroup, TheReportingHeadsRateTimeAndSpeedOfSoundAreTheGroups)
{
    ThreeHeads g;
    g.placeHeads();
    QSignalSpy fps(g.group.get(), &DeviceLumora::framesPerSecondChanged);
    QSignalSpy time(g.group.get(), &DeviceLumora::imageTimeChanged);
    QSignalSpy fixed(g.group.get(), &DeviceLumora::sosFixedChanged);
    // The signals are emitted by hand, so the test covers the group's relaying and not how a head
    // measures its rate. A count of exactly one also catches a head connected twice.
    emit g.head(1).framesPerSecondChanged(7.5);
    emit g.head(1).imageTimeChanged(12.25);
    ASSERT_EQ(fps.size(), 1);
    EXPECT_DOUBLE_EQ(fps.last().at(0).toDouble(), 7.5);
    ASSERT_EQ(time.size(), 1);
    EXPECT_DOUBLE_EQ(time.last().at(0).toDouble(), 12.25);

    g.group->setSosMode(SosSonarSensor);
    // Changing the mode may itself announce a speed, so the spy is emptied first; what it holds
    // afterwards comes from the head's report.
    fixed.clear();
    emit g.head(1).sosChanged(1487.5f);
    EXPECT_FLOAT_EQ(g.group->sosInUse(), 1487.5f);
    ASSERT_FALSE(fixed.isEmpty());
    g.group->setSosMode(0);
    // Read after the mode change, which may alter the speed in use, so that only the head's report
    // lies between the two readings.
    const float before = g.group->sosInUse();
    emit g.head(1).sosChanged(1432.0f);
    EXPECT_FLOAT_EQ(g.group->sosInUse(), before) << "a fixed speed stays the user's";
}

TEST(LumoraGroup, GainCurvesAndRebootReachEveryHead)
{
    ThreeHeads g;
    g.placeHeads();
    for (int n = 1; n <= 3; ++n)
        g.head(n).getStatus().onSetAlive(true);
    // For type 14 the named sets start at 6, so index 8 is the third of them, "high_cw" in
    // lumoraGainSetName.
    constexpr int kCurve = 8;   // the 435/720 kHz heads' high-frequency CW curve
    console::LumoraGainConfig curve {};
    curve.start = 12.5;
    g.group->onSetGainConfig(kCurve, curve);
    for (int n = 1; n <= 3; ++n)
        EXPECT_DOUBLE_EQ(g.head(n).gainConfig().sets[kCurve].start, 12.5) << n;

    // The last head is watched, since a reboot that stopped at an earlier head would not reach it.
    QSignalSpy head3(&g.head(3), &DeviceLumora::rebootSonar);
    g.group->onRebootSonar();
    EXPECT_EQ(head3.size(), 1);
}

// The heads report through their own firmware objects; the group turns that into one progress.
TEST(LumoraGroup, AnUpdateRunsHeadByHeadWithOneProgress)
{
    ThreeHeads g;
    // A static_cast checks nothing at run time: the group's firmware object has to be of this type
    // for the member calls below.
    auto& firmware = static_cast<DeviceLumoraFirmwareGroup&>(g.group->deviceFirmware());
    QSignalSpy progress(&firmware, &DeviceFirmware::firmwareStatus);
    // All heads start on one version, so the group can show head 1's text as its own; one
    // differing head is then enough to replace it with the inconsistent text.
    for (int n = 1; n <= 3; ++n)
        g.head(n).deviceFirmware().setVersion(2, FirmwareVersion(0x0201));
    EXPECT_EQ(firmware.currentVersionText(), g.head(1).deviceFirmware().currentVersionText());
    g.head(3).deviceFirmware().setVersion(2, FirmwareVersion(0x0202));
    EXPECT_EQ(firmware.currentVersionText(), DeviceLumoraFirmwareGroup::kInconsistentVersions);

    firmware.updateStep(0);
    EXPECT_EQ(firmware.memberIndex(), 0u);
    // The report comes from head 2 while the index is still 0, so it counts towards the first
    // head's share: progress goes by the current index, not by the sender.
    emit g.head(2).deviceFirmware().firmwareStatus("Programming", 50, 1);
    ASSERT_EQ(progress.size(), 1);
    EXPECT_EQ(progress.last().at(1).toUInt(), 17u) << "ceil(50 / 3) for the first head";
    // A finished head fills its share, ceil(100 / 3) = 34, and moves the index on. Its end state 2
    // is passed on as 1 while other heads wait.
    emit g.head(1).deviceFirmware().firmwareStatus("Done", 100, 2);
    EXPECT_EQ(progress.last().at(1).toUInt(), 34u);
    EXPECT_EQ(progress.last().at(2).toInt(), 1) << "more heads to go: still in progress";
    EXPECT_EQ(firmware.memberIndex(), 1u) << "head 2 is next";
    // The finished share and half of the next: 34 + 17 = 51.
    emit g.head(2).deviceFirmware().firmwareStatus("Programming", 50, 1);
    EXPECT_EQ(progress.last().at(1).toUInt(), 51u);
    emit g.head(2).deviceFirmware().firmwareStatus("Done", 100, 2);
    emit g.head(3).deviceFirmware().firmwareStatus("Done", 100, 2);
    EXPECT_EQ(progress.last().at(1).toUInt(), 100u);
    EXPECT_EQ(progress.last().at(2).toInt(), 2) << "the last head's end is the group's";
}

TEST(LumoraGroup, ARemovedHeadNoLongerReportsToTheGroup)
{
    ThreeHeads g;
    g.placeHeads();
    QSignalSpy fps(g.group.get(), &DeviceLumora::framesPerSecondChanged);
    QSignalSpy progress(&g.group->deviceFirmware(), &DeviceFirmware::firmwareStatus);
    // The fixture's vector still owns the head, so it can go on emitting after it has left the
    // group.
    g.group->removeGroupMember(g.heads[0]);
    emit g.head(1).framesPerSecondChanged(3.0);
    emit g.head(1).deviceFirmware().firmwareStatus("Done", 100, 2);
    // The same record sets the shutdown while head 1 is a member, so a status connection left
    // behind would show here.
    g.head(1).onSetLumoraStatus(ThreeHeads::record(100, 1, 0x2));
    EXPECT_TRUE(fps.isEmpty());
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_FALSE(g.group->masterOutOfWaterShutdown());
}

// The group shares its first head's device id but has no ports: the sensors of
// the ports reported under that id belong to that head; a sonar keeps its own.
TEST(LumoraGroup, ThePortsReportedUnderTheGroupsIdAreItsFirstHeads)
{
    ThreeHeads g;
    const DeviceBasePtr group = g.group;
    // The heads are not placed in this test: the ports' owner is found by device id and needs no
    // head positions.
    g.group->setDeviceID(100);
    EXPECT_EQ(g.group->auxPortOwner(group), g.heads[0]);
    g.group->setDeviceID(103);
    EXPECT_EQ(g.group->auxPortOwner(group), group) << "no member has the id yet: the group keeps them";
    // The match goes by id and not by place in the member list: 101 belongs to the second head.
    g.group->setDeviceID(101);
    EXPECT_EQ(g.group->auxPortOwner(group), g.heads[1]);
    // With that head gone no member has id 101, so the group falls back to the pointer it was
    // given.
    g.group->removeGroupMember(g.heads[1]);
    EXPECT_EQ(g.group->auxPortOwner(group), group);
    const DeviceBasePtr head = g.heads[2];
    EXPECT_EQ(g.head(3).auxPortOwner(head), head);
}
