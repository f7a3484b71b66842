// The navigation hub's replayed records through the device controller's
// replay routing: fixes, heading, GPS, diver status, raw attitude and the
// hub's status reach the positioning system (made when missing, passive, as
// every replayed device is), a fix also reaches the imaging sonars that take
// it, and nothing moves while the data is live.
#include "framework/controller/DeviceController.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/records/NavRecords.h"
#include "devices/positioning/warning/DiverDistressWarning.h"
#include "devices/vehicle/model/DeviceVehicle.h"

#include "framework/base/DeviceFactory.h"

#include "vqf/SensorDataRecords.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace gui;

// The tests look the positioning system up by this type and ID together. The ID is also the one a
// raw attitude sample must carry to be taken as the hub's.
constexpr int kNavType = 24;
constexpr std::uint16_t kNavId = 90;

// Gives a good reply from node 90, the same number as kNavId, so the device made from it turns up
// in nav(). The offsets and depth are the same in every fix; only the unit and the latitude and
// longitude vary, and those are what the tests compare.
positioning::ZeRavQXNavDataMsg fix(std::uint16_t unit, double lat, double lon)
{
    positioning::ZeRavQXNavDataMsg m;
    m.setSourceNode(90);
    m.setReplyOk(true);
    m.setTrackedUnit(unit);
    m.setOffsets(3.0, 4.0, 5.0);
    m.setRelative(3.0, 4.0, 5.0);
    m.setPosition(lat, lon, 15.0);
    return m;
}

// Each test gets its own controller, already switched to replay and holding no devices, so a
// device found later was made by the records the test sent or by the test itself.
class PositioningReplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The families come first: the controller makes its devices by type number and needs them
        // registered by then.
        registerFrameworkFamilies();
        controller = std::make_unique<DeviceController>();
        controller->OnReplayModeChanged(true);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the controller goes while the families are still registered.
        controller.reset();
        clearDeviceFamilies();
    }
    // A fix as the replay hands it on: its whole record.
    void replayFix(const positioning::ZeRavQXNavDataMsg& m) { controller->OnSetNavDataMsg(m.bytes.data(), m.bytes.size()); }
    // Only looks, and makes nothing: without the two flags the other tests pass, findDevice leaves
    // a missing device missing. The result is also empty if the device found is of another class,
    // so a test asserts it before use.
    std::shared_ptr<DeviceZephalNav> nav() const
    {
        return std::dynamic_pointer_cast<DeviceZephalNav>(controller->findDevice(kNavType, kNavId));
    }

    std::unique_ptr<DeviceController> controller;
};

TEST_F(PositioningReplay, AFixMakesThePassivePositioningSystemAndReachesItsViews)
{
    replayFix(fix(1, 57.1, -2.1));
    const std::shared_ptr<DeviceZephalNav> made = nav();
    ASSERT_TRUE(made) << "made under the hub's ID";
    EXPECT_FALSE(made->canControl()) << "a replayed device is passive";
    // The spy is set after the first fix has made the device, so the count of 1 below is the
    // second fix alone.
    QSignalSpy fixes(made.get(), &DeviceZephalNav::processNavDataMsg);
    replayFix(fix(2, 57.2, -2.2));
    ASSERT_EQ(fixes.count(), 1);
    EXPECT_TRUE(made->getStatus().isReceiving());
    EXPECT_EQ(controller->deviceList().devices().size(), 1u) << "the same device, not another";
}

TEST_F(PositioningReplay, HeadingDiverStatusAndRawAttitudeMakeItGpsOnlyReachesIt)
{
    VQF::GpsDataRecord gps;
    gps.latitudeDeg = 57.1;
    gps.longitudeDeg = -2.1;
    // Both low bits are set; the plan view takes a position only from a record that has both.
    gps.flags = 0x3;
    controller->OnSetZephalNavGpsData(gps);
    EXPECT_FALSE(nav()) << "a GPS record makes no positioning system";

    VQF::CompassDataRecord heading;
    heading.heading = 30.0;
    heading.statusFlags = VQF::CompassDataRecord::HeadingValid;
    controller->OnSetZephalNavCompassData(heading);
    const std::shared_ptr<DeviceZephalNav> made = nav();
    ASSERT_TRUE(made);

    QSignalSpy gpsSeen(made.get(), &DeviceZephalNav::processNavGPSRec);
    // The same record that made nothing above now arrives, because the heading has made the device
    // in between.
    controller->OnSetZephalNavGpsData(gps);
    EXPECT_EQ(gpsSeen.count(), 1);

    VQF::AHRSRawDataRecord raw;
    raw.magX = 1.0;
    controller->OnSetAhrsRawData(kNavId, raw);
    EXPECT_EQ(made->ahrsHistory().samples().size(), 1u);
    controller->OnSetAhrsRawData(3, raw);
    EXPECT_EQ(made->ahrsHistory().samples().size(), 1u) << "another ID's sample is not the hub's";

    // A replayed alarm is raised as a live one is, and only the unit's own report clears it.
    controller->OnSetDiverStatusRec(7, positioning::USBLDiverStatusRec::of(3, positioning::USBLDiverStatusRec::DistressSignalled));
    // The alarm is filed under the unit in the record, 3, not under the 7 passed beside it.
    EXPECT_TRUE(made->diverAlarms().has(3));
    ASSERT_TRUE(made->distressWarning());
    EXPECT_TRUE(made->distressWarning()->isVisible());
    // The other way round: 3 is passed beside the record, but the record is unit 4's, so unit 3's
    // alarm stays.
    controller->OnSetDiverStatusRec(3, positioning::USBLDiverStatusRec::of(4, positioning::USBLDiverStatusRec::DistressCleared));
    EXPECT_TRUE(made->diverAlarms().has(3));
    controller->OnSetDiverStatusRec(3, positioning::USBLDiverStatusRec::of(3, positioning::USBLDiverStatusRec::DistressCleared));
    EXPECT_TRUE(made->diverAlarms().empty());
}

TEST_F(PositioningReplay, TheHubsStatusReachesItLiveOrReplayed)
{
    // The fix is there to make the device. The status then carries the ID, while the type travels
    // beside it.
    replayFix(fix(1, 57.1, -2.1));
    const std::shared_ptr<DeviceZephalNav> made = nav();
    ASSERT_TRUE(made);
    sensorhub::AliveStatus status;
    status.deviceId = kNavId;
    status.nodeId = kNavId;
    status.kind = 1;
    status.packet = QByteArray(20, '\0');
    controller->onSetV4Status(status, kNavType);
    EXPECT_TRUE(made->getStatus().isAlive());
}

TEST_F(PositioningReplay, AFixReachesTheImagingSonarsThatFollowTheUnit)
{
    // With both flags set the call yields a sonar although the controller held none. The links
    // used below belong to the device, so the shared pointer is kept for the whole test.
    const DeviceBasePtr sonar = controller->findDevice(14, 21, true, true);
    auto* head = dynamic_cast<DeviceLumora*>(sonar.get());
    ASSERT_NE(head, nullptr);
    // The sonar takes its position from the hub and follows unit 2, so unit 1's fix has to pass it
    // by and unit 2's has to arrive.
    head->links().navigation->onSetGpsSource("ZephalNav");
    head->links().navigation->onSetModemSource(2);
    std::vector<VQF::GpsDataRecord> positions;
    QObject::connect(head, &DeviceLumora::processGPSRec,
                     [&](VQF::GpsDataRecord record, TP3S) { positions.push_back(record); });
    replayFix(fix(1, 57.1, -2.1));
    EXPECT_TRUE(positions.empty()) << "another unit";
    replayFix(fix(2, 57.2, -2.2));
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_NEAR(positions[0].latitudeDeg, 57.2, 1e-9);
    EXPECT_NEAR(positions[0].longitudeDeg, -2.2, 1e-9);
}

TEST_F(PositioningReplay, NothingMovesWhileTheDataIsLive)
{
    // The fixture has turned replay on, so it is turned off before the first record. One record of
    // each kind that makes the device in replay follows, and none may leave a device behind.
    controller->OnReplayModeChanged(false);
    replayFix(fix(1, 57.1, -2.1));
    VQF::CompassDataRecord heading;
    controller->OnSetZephalNavCompassData(heading);
    controller->OnSetDiverStatusRec(0, positioning::USBLDiverStatusRec::of(1, positioning::USBLDiverStatusRec::DistressSignalled));
    controller->OnSetAhrsRawData(kNavId, VQF::AHRSRawDataRecord());
    EXPECT_FALSE(nav());
    EXPECT_TRUE(controller->deviceList().devices().empty());
}

TEST_F(PositioningReplay, AFixOfTheChosenUnitPositionsAScanningSonar)
{
    // Only the raw pointer is kept: the controller's list holds the device while the test uses it.
    auto* sonar = dynamic_cast<DeviceMechanicalSonar*>(controller->findDevice(7, 5, true, true).get());
    ASSERT_NE(sonar, nullptr);
    sonar->onSetGpsSource("ZephalNav");
    sonar->onSetModemSource(2);
    QSignalSpy positions(sonar, &DeviceMechanicalSonar::processGPSRec);
    replayFix(fix(1, 57.1, -2.1));
    EXPECT_EQ(positions.count(), 0) << "another unit's fix";
    replayFix(fix(2, 57.3, -2.4));
    ASSERT_EQ(positions.count(), 1);
    EXPECT_DOUBLE_EQ(sonar->lastPosition().latitude(), 57.3);
    EXPECT_DOUBLE_EQ(sonar->lastPosition().longitude(), -2.4);
}

TEST_F(PositioningReplay, AFixOfTheChosenUnitPositionsBothKindsOfVehicle)
{
    for (const int type : {DeviceVehicle::kTypeVlbv, DeviceVehicle::kTypeVehicle}) {
        auto* vehicle = dynamic_cast<DeviceVehicle*>(controller->findDevice(type, 1, true, true).get());
        ASSERT_NE(vehicle, nullptr) << type;
        vehicle->onSetGPSSource("ZephalNav");
        // Unit 3 this time, so the fix of unit 1 is again the one to be ignored.
        vehicle->onSetModemSource(3);
        QSignalSpy positions(vehicle, &DeviceVehicle::processSRCGps);
        replayFix(fix(1, 57.1, -2.1));
        EXPECT_EQ(positions.count(), 0) << type << ": another unit's fix";
        replayFix(fix(3, 57.35, -2.45));
        ASSERT_EQ(positions.count(), 1) << type;
        EXPECT_DOUBLE_EQ(vehicle->position().position().latitude(), 57.35) << type;
        EXPECT_DOUBLE_EQ(vehicle->position().position().longitude(), -2.45) << type;
        // Empties the controller so that the second vehicle type starts as the first did, with no
        // positioning system and no other vehicle listening.
        controller->OnRemoveAllDevices();
    }
}

} // namespace
