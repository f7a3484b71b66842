// Replayed frames and records reaching their devices.
#include "TestFamilies.h"

#include "framework/controller/DeviceController.h"
#include "framework/base/DeviceIdRegistry.h"
#include "devices/bathy/model/DeviceBathy.h"
#include "devices/lumora/model/DeviceLumoraGroup.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/records/VehicleRecords.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/positioning/modem/DeviceZephalModem.h"
#include "devices/sensorhub/model/DeviceTidewell.h"
#include "gui/ClientNode.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <QSignalSpy>

#include <opencv2/core.hpp>

#include <cstring>

#include <gtest/gtest.h>

using namespace gui;
using namespace devicestest;

namespace {

// Starts a controller in replay mode for each test, which then calls the controller's entry points
// directly, with no log file, and checks the result on the devices it lists. A device is looked up
// by type and device ID together, so two devices may share an ID if their types differ. Tests that
// need live data switch the mode themselves.
class Replay : public ::testing::Test {
protected:
    void SetUp() override { controller.OnReplayModeChanged(true); }

    // Declared before the controller, so the families are registered before it is built and
    // outlive it when the fixture is torn down in reverse order.
    RegisteredFamilies families;
    DeviceController controller;

    // Sets just the fields that choose a device: the type code, the family used when the code is
    // 0, and the sonar's device ID. Tests that check geometry fill in the rest themselves.
    static CTgtImg frame(std::uint32_t code, std::uint16_t sonarId, std::uint32_t family = 0)
    {
        CTgtImg image;
        image.m_sonarTypeCode = code;
        image.m_sonarFamily = family;
        image.m_header.m_deviceId = sonarId;
        return image;
    }
};

} // namespace

TEST_F(Replay, ASlaveHeadFrameCreatesTheHeadAndItsGroupAndPlacesTheHead)
{
    // One frame has to make two devices: the head under its own ID 12 and the group under ID 11.
    // Nothing was listed beforehand, so both come from this call.
    controller.OnSetImage(120, frame(6, 12));
    const DeviceBasePtr slave = controller.findDevice(50, 12);
    ASSERT_TRUE(slave);
    EXPECT_TRUE(controller.findDevice(47, 11));
    auto* head = dynamic_cast<DeviceLumoraSlave*>(slave.get());
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getGroupPosition(), 2);
    EXPECT_EQ(head->imageCount(), 1);
    // A head made by replay can be shown but not controlled.
    EXPECT_FALSE(slave->canControl());
    // The frame came from node 120, which is bound to the new head, unlike the recorder nodes 242
    // and 243, whose frames bind nothing.
    ASSERT_TRUE(controller.getClientNode(slave));
    EXPECT_EQ(controller.getClientNode(slave)->nodeID(), 120);
}

TEST_F(Replay, UnknownCodesFollowTheSonarFamily)
{
    // With type code 0 the family alone picks the type: family 2 gives type 16, family 5 gives
    // type 11 and family 1 gives type 18. The IDs differ so that each frame makes a sonar of its
    // own.
    controller.OnSetImage(243, frame(0, 21, 2));
    controller.OnSetImage(243, frame(0, 22, 5));
    controller.OnSetImage(243, frame(0, 23, 1));   // a profiling sonar
    for (const auto& [type, id] : {std::pair<int, std::uint16_t>{16, 21}, {11, 22}, {18, 23}}) {
        const DeviceBasePtr made = controller.findDevice(type, id);
        ASSERT_TRUE(made) << type;
        EXPECT_EQ(made->typeId(), type);
        EXPECT_NE(dynamic_cast<DeviceLumora*>(made.get()), nullptr) << type;
    }
    // Frames from the recorder nodes bind no node.
    EXPECT_FALSE(controller.getClientNode(controller.findDevice(16, 21)));
}

TEST_F(Replay, AStatusRecordReachesItsSonarsModelWhenItHoldsEveryFieldRead)
{
    controller.OnSetImage(243, frame(2, 21));   // a type-14 head
    auto* head = dynamic_cast<DeviceLumora*>(controller.findDevice(14, 21).get());
    ASSERT_NE(head, nullptr);
    // The frame that made the sonar does not mark it alive, so the check at the end of the test
    // can only be met by a status record.
    ASSERT_FALSE(head->getStatus().isAlive());
    QByteArray record(232, '\0');
    record[5] = 30;   // the type-14 code
    const std::uint16_t id = 21;
    // The sonar's ID takes bytes 6 and 7 in the machine's own byte order; copying it avoids an
    // unaligned write into the byte array.
    std::memcpy(record.data() + 6, &id, sizeof id);
    // The count is a running total over the cases, not one per record: 214 bytes end at byte 213
    // and cut the fault flags in half, so the total stays 0; 215 bytes raise it to 1 and the full
    // 232 to 2. A new case must continue the total.
    struct Case {
        int size;
        int counted;
    };
    // The record is read up to its fault flags (bytes 213-214).
    for (const Case c : {Case{0, 0}, Case{214, 0}, Case{215, 1}, Case{232, 2}}) {
        controller.onSetLumoraStatus(record.left(c.size));
        EXPECT_EQ(head->statusCount(), c.counted) << c.size << " bytes";
    }
    EXPECT_TRUE(head->getStatus().isAlive());
    // Another sonar's record reaches no model of this one.
    const std::uint16_t other = 22;
    // The type code stays the same and only the ID changes, so it is the ID that keeps this record
    // from the listed sonar.
    std::memcpy(record.data() + 6, &other, sizeof other);
    controller.onSetLumoraStatus(record);
    EXPECT_EQ(head->statusCount(), 2);
}

TEST_F(Replay, FramesAndRecordsAreIgnoredWhileLive)
{
    // Undoes the fixture's replay mode, since the frame and the record below would otherwise each
    // make a device.
    controller.OnReplayModeChanged(false);
    controller.OnSetImage(100, frame(1, 5));
    const int record = 0;
    controller.OnSetGenericData(3, 33, &record);
    // An empty list shows more than a dropped record: while live, neither call even makes the
    // device it names.
    EXPECT_TRUE(controller.deviceList().devices().empty());
    controller.OnSetASCIIString(3, 33, "$HEHDT,1.0,T");   // text lines also reach devices while live
    const DeviceBasePtr compass = controller.findDevice(33, 3);
    ASSERT_TRUE(compass);
    EXPECT_TRUE(compass->getStatus().isReceiving());
}

TEST_F(Replay, GenericRecordsReachTheirDeviceExceptForTheAhrsAltimeterId)
{
    // The record is passed as an untyped pointer, and a plain int is enough because the test
    // sensor is only asked how many records it took.
    const int record = 0;
    controller.OnSetGenericData(3, 33, &record);
    controller.OnSetGenericData(3, 33, &record);
    // A null record is not counted, so three calls leave a total of 2.
    controller.OnSetGenericData(3, 33, nullptr);
    const auto* compass = dynamic_cast<TestSensor*>(controller.findDevice(33, 3).get());
    ASSERT_NE(compass, nullptr);
    EXPECT_EQ(compass->records, 2);
    // ID 45 still gets its device listed, as the lookup below relies on, but the record is not
    // handed to it.
    controller.OnSetGenericData(45, 33, &record);
    EXPECT_EQ(dynamic_cast<TestSensor*>(controller.findDevice(33, 45).get())->records, 0);
}

TEST_F(Replay, ASerialSensorsReplyGoesAsTextToTheModelOnTheRepliesNodeOnly)
{
    // Two listed sensors with the same device ID: a compass on node 60 and a GPS on node 61.
    const DeviceBasePtr compass = controller.addDevice(33, false);
    const DeviceBasePtr gps = controller.addDevice(34, false);
    ASSERT_TRUE(compass && gps);
    compass->setDeviceID(7);
    gps->setDeviceID(7);
    // The shared ID 7 cannot tell the two sensors apart, so the node each is bound to has to
    // decide who gets a reply.
    controller.bindNode(compass, 60);
    controller.bindNode(gps, 61);
    QStringList compassText;
    QStringList gpsText;
    // This cast is not checked at run time: the models registered for types 33 and 34 must derive
    // from DeviceGeneric.
    QObject::connect(static_cast<DeviceGeneric*>(compass.get()), &DeviceGeneric::processAsciiString,
                     [&](QString t) { compassText.append(t); });
    QObject::connect(static_cast<DeviceGeneric*>(gps.get()), &DeviceGeneric::processAsciiString,
                     [&](QString t) { gpsText.append(t); });

    const std::string text = "$GPHDT,12.5,T";
    // The reply carries raw bytes, and the sensor on node 61 publishes them as one string,
    // unchanged.
    controller.OnSetRawV4Reply(7, RawV4Reply{61, std::vector<std::uint8_t>(text.begin(), text.end())});
    EXPECT_TRUE(compassText.isEmpty());
    EXPECT_EQ(gpsText, QStringList{"$GPHDT,12.5,T"});
    // A reply from a node no sensor of that ID is on, or for another ID, reaches nobody.
    controller.OnSetRawV4Reply(7, RawV4Reply{62, {'x'}});
    controller.OnSetRawV4Reply(8, RawV4Reply{60, {'x'}});
    EXPECT_TRUE(compassText.isEmpty());
    EXPECT_EQ(gpsText.size(), 1);
    // Live data takes no replayed replies.
    controller.OnReplayModeChanged(false);
    // ID 7 on node 60 would match the compass during replay, so only the change of mode can keep
    // this reply from it.
    controller.OnSetRawV4Reply(7, RawV4Reply{60, {'x'}});
    EXPECT_TRUE(compassText.isEmpty());
}

TEST_F(Replay, AV4StatusReachesTheFirstScanningSonarOrModemOfItsFamily)
{
    DeviceFamily mechanical;
    mechanical.makeDevice = [](const DeviceType& r) { return std::make_shared<DeviceMechanicalSonar>(r); };
    // Must come before the devices are added, because the family's function makes the model at
    // that point.
    registerDeviceFamily({TypeCalderwyn, TypeZephal, TypeSnson, TypeSuperBrightgill, TypeSuperDuskfin}, mechanical);
    DeviceFamily modem;
    modem.makeDevice = [](const DeviceType& r) { return std::make_shared<DeviceZephalModem>(r); };
    registerDeviceFamily({TypeZephalModem}, modem);

    // Type 9 is not in the catalogue, so no device of it is ever listed.
    for (const int type : {int(TypeCalderwyn), int(TypeZephal), int(TypeSuperBrightgill), int(TypeSuperDuskfin),
                           int(TypeZephalModem)}) {
        SCOPED_TRACE(type);
        // Empties the list so that no device of the previous type is left and the one added next
        // is the first of its family.
        controller.OnRemoveAllDevices();
        const auto base = static_cast<std::uint16_t>(DeviceIdRegistry::baseID(type));
        const DeviceBasePtr first = controller.addDevice(static_cast<EDeviceTypeID>(type), false);
        const DeviceBasePtr second = controller.addDevice(static_cast<EDeviceTypeID>(type), false);
        ASSERT_TRUE(first && second);
        first->setDeviceID(base);
        second->setDeviceID(base + 1);
        // Guards the test itself: the status must meet one of the real models registered above,
        // not a test model.
        ASSERT_TRUE(dynamic_cast<DeviceMechanicalSonar*>(first.get()) || dynamic_cast<DeviceZephalModem*>(first.get()));

        sensorhub::AliveStatus status;
        status.packet = QByteArray(24, '\0');
        // The status is addressed by type only and names no device ID, so the controller has to
        // choose; it takes the first device, at the family's base ID, and leaves the one at base +
        // 1 alone.
        controller.onSetV4Status(status, type);
        EXPECT_TRUE(first->getStatus().isAlive());
        EXPECT_FALSE(second->getStatus().isAlive());
    }
}

TEST_F(Replay, AV4StatusReachesTheFirstHubOfItsFamilyLiveOrReplayed)
{
    struct Case {
        int type;
        bool live;
    } cases[] = {{TypeTidewell, false}, {TypeTidewell, true}, {TypeVcx5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        controller.OnRemoveAllDevices();
        // The mode is set anew for each case, as the one before may have left the controller live.
        controller.OnReplayModeChanged(!c.live);
        const auto base = static_cast<std::uint16_t>(DeviceIdRegistry::baseID(c.type));
        const DeviceBasePtr first = controller.addDevice(static_cast<EDeviceTypeID>(c.type), false);
        const DeviceBasePtr second = controller.addDevice(static_cast<EDeviceTypeID>(c.type), false);
        ASSERT_TRUE(first && second);
        first->setDeviceID(base);
        second->setDeviceID(base + 1);
        // Both hub types are served by the same model class, so this check holds for TypeVcx5 as
        // well as TypeTidewell.
        ASSERT_NE(dynamic_cast<DeviceTidewell*>(first.get()), nullptr);

        controller.onSetV4Status(sensorhub::AliveStatus{}, c.type);
        EXPECT_TRUE(first->getStatus().isAlive());
        EXPECT_FALSE(second->getStatus().isAlive());
    }
    // A status for a family without a listed device, or of a family whose
    // model is not a hub, reaches nobody.
    controller.OnRemoveAllDevices();
    const DeviceBasePtr hub = controller.addDevice(TypeTidewell, false);
    ASSERT_TRUE(hub);
    // The hub sits at its family's base ID, where a status of its own type would reach it, so only
    // the type of the two statuses below keeps them away.
    hub->setDeviceID(static_cast<std::uint16_t>(DeviceIdRegistry::baseID(TypeTidewell)));
    controller.onSetV4Status(sensorhub::AliveStatus{}, TypeVcx5);
    controller.onSetV4Status(sensorhub::AliveStatus{}, 34);
    EXPECT_FALSE(hub->getStatus().isAlive());
}

TEST_F(Replay, ABathymetricReadingReachesItsSensorWhichPassesItOnWithoutAReboot)
{
    VQF::DuskfinBathyRec reading;
    reading.depthM = 42.5;
    reading.depthValid = 1;
    // The first reading makes the sensor. The spies can only be attached afterwards, so they count
    // from the second reading on.
    controller.OnSetBathyData(41, reading);
    auto* bathy = dynamic_cast<DeviceBathy*>(controller.findDevice(DeviceBathy::kTypeId, 41).get());
    ASSERT_NE(bathy, nullptr);
    QSignalSpy passed(bathy, &DeviceBathy::processBathyDataRec);
    QSignalSpy reboots(bathy, &DeviceBathy::rebootBathy);
    // A different depth proves that the stored reading is the second one and not the one that made
    // the sensor.
    reading.depthM = 43.0;
    controller.OnSetBathyData(41, reading);
    EXPECT_TRUE(bathy->isPassive());
    EXPECT_EQ(passed.count(), 1);
    EXPECT_EQ(reboots.count(), 0) << "a replayed sensor is never asked to reboot";
    EXPECT_EQ(bathy->lastReading().depthM, 43.0);

    controller.OnReplayModeChanged(false);
    controller.OnSetBathyData(41, reading);
    EXPECT_EQ(passed.count(), 1) << "nothing is routed while live";
}

TEST_F(Replay, AVehiclesRecordGivesTheImagingSonarsTakingItTheirHeading)
{
    // With both flags set, findDevice makes the sonar if it is not listed yet; the plain
    // two-argument lookups in these tests expect nothing for a missing device.
    auto* head = dynamic_cast<DeviceLumora*>(controller.findDevice(14, 3, true, true).get());
    ASSERT_NE(head, nullptr);
    head->onSetHeadingSource("SeaBotix vLBV");
    std::vector<double> headings;
    // The vehicle's heading arrives at the sonar as an ordinary compass record, so it is collected
    // from the same signal as a compass's.
    QObject::connect(head, &DeviceLumora::processCompassRec,
                     [&headings](VQF::CompassDataRecord record) { headings.push_back(record.heading); });
    VQF::VLBVControlsRecord record;
    record.heading = 123.5;
    record.presence = VQF::VLBVControlsRecord::HeadingPresent;
    controller.OnSetGenericData(1, 49, &record);
    EXPECT_EQ(headings, std::vector<double>{123.5});
}

// A replayed frame of the sonar a vehicle carries places the sonar's field
// of view on the vehicle; a vehicle that carries another sonar hears nothing.
TEST_F(Replay, ASonarFrameGivesTheVehicleCarryingTheSonarItsFieldOfView)
{
    const DeviceBasePtr sonar = controller.findDevice(14, 21, true, true);
    ASSERT_TRUE(sonar);
    auto carrier = std::dynamic_pointer_cast<DeviceVehicle>(controller.addDevice(49, false));
    auto other = std::dynamic_pointer_cast<DeviceVehicle>(controller.addDevice(49, false));
    ASSERT_TRUE(carrier && other);
    // The vehicle knows its sonar by label, not by ID, so the name is built from the sonar's own
    // label; a fixed text would stop matching if the labelling changed.
    carrier->onSetLumoraSource(sonar->labelSuffix(sonar->displayName(false)).toStdString());
    other->onSetLumoraSource("Some other sonar");
    QSignalSpy placed(carrier.get(), &DeviceVehicle::setLumoraParams);
    QSignalSpy elsewhere(other.get(), &DeviceVehicle::setLumoraParams);

    CTgtImg image = frame(2, 21);
    image.m_header.m_speedOfSound = 1500.0f;
    image.m_header.m_sampleRate = 40000;
    // The range comes from the sample count over the two-way path: 800 samples x 1500 m/s / (2 x
    // 40000 Hz) = 15 m.
    image.m_lastRange = 800;   // 15 m
    image.m_beamCount = 3;
    image.m_header.setBearingCount(3);
    // Bearings are stored in radians, hence the division by degrees per radian; the vehicle is
    // given the first and last of them in degrees, +60 and -60.
    image.m_header.m_bearings = {60.0 / 57.29577951308232, 0.0, -60.0 / 57.29577951308232};
    controller.OnSetImage(120, image);

    ASSERT_EQ(placed.count(), 1);
    EXPECT_DOUBLE_EQ(placed[0][0].toDouble(), 15.0);
    EXPECT_NEAR(placed[0][1].toDouble(), 60.0, 1e-9);
    EXPECT_NEAR(placed[0][2].toDouble(), -60.0, 1e-9);
    EXPECT_DOUBLE_EQ(placed[0][3].toDouble(), 20.0);
    EXPECT_EQ(elsewhere.count(), 0);
}

// A log set's frames come from the recorder's node (242), which binds no
// device; its recorded configuration brings the sonar with a node that was
// never bound. The vehicle carrying that sonar still takes its field of view.
TEST_F(Replay, ALogSetsSonarFrameGivesTheVehicleCarryingTheRecordedSonarItsFieldOfView)
{
    // As the recorded configuration brings its devices: made in replay mode, given an unbound node.
    const DeviceBasePtr sonar = controller.addDevice(14, true);
    ASSERT_TRUE(sonar);
    sonar->setDeviceID(21);
    // The sonar has a node, but its number is not the one the frame comes from, so the frame can
    // find the sonar only by type and ID.
    controller.bindNode(sonar, 255);
    auto carrier = std::dynamic_pointer_cast<DeviceVehicle>(controller.addDevice(49, true));
    ASSERT_TRUE(carrier);
    carrier->onSetLumoraSource(sonar->labelSuffix(sonar->displayName(false)).toStdString());
    QSignalSpy placed(carrier.get(), &DeviceVehicle::setLumoraParams);

    CTgtImg image = frame(2, 21);
    image.m_header.m_speedOfSound = 1500.0f;
    image.m_header.m_sampleRate = 30000;
    // 400 samples x 1500 m/s / (2 x 30000 Hz) = 10 m.
    image.m_lastRange = 400;   // 10 m
    controller.OnSetImage(242, image);

    ASSERT_EQ(placed.count(), 1);
    EXPECT_DOUBLE_EQ(placed[0][0].toDouble(), 10.0);
    ASSERT_TRUE(controller.getClientNode(sonar));
    EXPECT_EQ(controller.getClientNode(sonar)->nodeID(), 255) << "the recorder's node binds nothing";
}

// The altimeter with AHRS marks its altimeter records with 'A' or 'B' at byte
// 40: such a record reaches the vehicles as an altimeter reading, and no
// sonar takes it for a compass record.
TEST_F(Replay, AnAhrsAltimetersAltimeterRecordReachesTheVehiclesOnly)
{
    auto vehicle = std::dynamic_pointer_cast<DeviceVehicle>(controller.addDevice(49, false));
    ASSERT_TRUE(vehicle);
    vehicle->onSetAltitudeSource("Altimeter");
    // Listed so that a record wrongly taken for a compass record would have a sonar to show up on.
    auto* head = dynamic_cast<DeviceLumora*>(controller.findDevice(14, 3, true, true).get());
    ASSERT_NE(head, nullptr);
    int compassRecords = 0;
    QObject::connect(head, &DeviceLumora::processCompassRec, [&compassRecords](VQF::CompassDataRecord) { ++compassRecords; });

    VQF::AltimeterDataRecord reading;
    reading.altitudeM = 2.5;
    reading.valid = 1;
    for (const char channel : {'A', 'B'}) {
        reading.channel = channel;
        for (int i = 0; i < 4; ++i)   // past the vehicle's spike filter, which starts from no altitude
            controller.OnSetGenericData(45, 43, &reading);
        EXPECT_FLOAT_EQ(vehicle->altitude(), static_cast<float>(reading.altitudeM)) << channel;
        // Without the step from 2.5 to 3.5 the altitude left by channel A would satisfy the check
        // for channel B even if B's records were dropped.
        reading.altitudeM += 1.0;
    }
    EXPECT_EQ(compassRecords, 0);
}

// Cameras are numbered up to 10: a replayed frame of a higher id is the first camera's.
TEST_F(Replay, AVideoFrameOfAnIdAboveTenGoesToTheFirstCamera)
{
    const cv::Mat picture(4, 4, CV_8UC3, cv::Scalar(1, 2, 3));
    controller.OnSetVideoFrame(12, picture);
    // The frame is not dropped: it makes camera 1, and no camera 12 appears beside it.
    EXPECT_TRUE(controller.findDevice(36, 1));
    EXPECT_FALSE(controller.findDevice(36, 12));
    // An ID within the range keeps its own camera, although camera 1 is already listed.
    controller.OnSetVideoFrame(4, picture);
    EXPECT_TRUE(controller.findDevice(36, 4));
}
