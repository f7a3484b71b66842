// The vehicle's node reading the bus messages of its own node and of the
// nodes it is attached to, and handing the records to the vehicle.
#include "framework/base/DeviceCatalogue.h"
#include "framework/generic/SensorDataMessage.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/node/DeviceVehicleNode.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceStatusMessage.h"
#include "console/devices/generic/V4DataMessage.h"
#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

using namespace gui;

namespace {

// Records sent as coming from node 5 are taken although the fixture never asks the vehicle to
// attach to that node, so the tests show what the node does with a message once it arrives, not
// how it came to listen to the sender.
constexpr rdx::UInt16 kOwnNode = 20;
constexpr rdx::UInt16 kGpsNode = 5;

// A type-9 message for a record, its header length equal to its size unless told.
template <typename Record>
std::vector<char> sensorMessage(std::uint8_t kind, const Record& record, std::uint16_t recordLength = sizeof(Record),
                                int lengthSkew = 0)
{
    // The message holds the record's address, not its contents, so the returned bytes are good
    // only while the caller's record lives. Every test keeps the record in a local variable until
    // the send is done.
    SensorDataMessage message;
    // The skew changes the length written in the header and nothing else: with a skew of 1 the
    // header claims one byte more than the vector holds.
    message.header.length = static_cast<std::uint32_t>(sizeof message + lengthSkew);
    message.recordLength = recordLength;
    message.kind = kind;
    message.record = &record;
    std::vector<char> bytes(sizeof message);
    std::memcpy(bytes.data(), &message, sizeof message);
    return bytes;
}

// Joins a vehicle to a node bound to id 20 and feeds that node raw messages. Results are read from
// the node's signals or from the vehicle itself, so a test that spies on a signal must create its
// spy before sending.
class VehicleNode : public ::testing::Test {
protected:
    VehicleNode()
    {
        vehicle = std::make_shared<DeviceVehicle>(catalogue.findType(DeviceVehicle::kTypeVehicle));
        // The node is given a callable rather than a value, so a test can switch to replay after
        // construction by changing the member it reads.
        node = std::make_unique<DeviceVehicleNode>(vehicle, kOwnNode, [this] { return live; });
        node->attach();
    }

    // The size handed to the node is the vector's own, independent of the length in the header. A
    // test can therefore make the two disagree by resizing the bytes.
    void send(rdx::UInt32 from, rdx::UInt32 type, const std::vector<char>& bytes)
    {
        node->onMessage(from, type, static_cast<rdx::UInt32>(bytes.size()), bytes.data());
    }

    // Declared first and so destroyed last: the vehicle is built from a type found here, and the
    // node, declared after both, goes before them.
    DeviceCatalogue catalogue;
    std::shared_ptr<DeviceVehicle> vehicle;
    std::unique_ptr<DeviceVehicleNode> node;
    bool live = true;
};

TEST_F(VehicleNode, AnAttachedCompassTurnsTheVehicle)
{
    // The heading source is chosen before the record is sent, since a reading is applied on
    // arrival. 271.5 has an exact float form, so narrowing from double loses nothing.
    vehicle->onSetHeadingSource("Compass");
    VQF::CompassDataRecord compass;
    compass.heading = 271.5;
    compass.statusFlags = VQF::CompassDataRecord::HeadingValid;
    send(kGpsNode, 9, sensorMessage(2, compass));
    EXPECT_FLOAT_EQ(vehicle->heading(), 271.5f);
}

// Each of three messages breaks one length and leaves the others right: the header one too high,
// the record one too low, the buffer one byte short. The intact message at the end proves that the
// zero count came from the lengths and not from an unhandled kind.
TEST_F(VehicleNode, ShortOrMismatchedMessagesAreDropped)
{
    QSignalSpy gps(node.get(), &DeviceVehicleNode::processGPSRecord);
    VQF::GpsDataRecord record;
    send(kGpsNode, 9, sensorMessage(1, record, sizeof record, 1));            // header length differs
    send(kGpsNode, 9, sensorMessage(1, record, sizeof record - 1));           // record cut short
    std::vector<char> cut = sensorMessage(1, record);
    cut.resize(cut.size() - 1);
    send(kGpsNode, 9, cut);                                                   // message cut short
    EXPECT_EQ(gps.count(), 0);
    send(kGpsNode, 9, sensorMessage(1, record));
    EXPECT_EQ(gps.count(), 1);
}

TEST_F(VehicleNode, InReplayOnlyTheVehiclesOwnRecordsPass)
{
    // Set before any message goes out, as the node was built while this was still true.
    live = false;
    QSignalSpy own(node.get(), &DeviceVehicleNode::processSeabotixVlbvRecord);
    QSignalSpy compass(node.get(), &DeviceVehicleNode::processCompassRecord);
    QSignalSpy status(node.get(), &DeviceVehicleNode::processLumoraStatus);
    VQF::CompassDataRecord c;
    send(kGpsNode, 9, sensorMessage(2, c));
    // 300 bytes is more than the 259 that the sonar status test gets accepted, so this message is
    // dropped for being a replay from another node and not for its size.
    send(kGpsNode, 0, std::vector<char>(300, 0));
    VQF::VLBVControlsRecord v;
    v.presence = 1;
    send(kOwnNode, 9, sensorMessage(6, v));
    send(kGpsNode, 9, sensorMessage(6, v));   // another node's vehicle record is not ours
    EXPECT_EQ(compass.count(), 0);
    EXPECT_EQ(status.count(), 0);
    EXPECT_EQ(own.count(), 1);
}

// The status is read at fixed byte offsets, and the node id in the result is the sender's, 12,
// rather than anything in the body.
TEST_F(VehicleNode, SonarStatusGivesThePressureReadingAndSensorFlags)
{
    QSignalSpy spy(node.get(), &DeviceVehicleNode::processLumoraStatus);
    // A buffer of exactly this many bytes ends just before the flags byte, whose index equals the
    // size, so it is the longest message that must still be refused.
    std::vector<char> message(vehicle::kStatusSensorFlagsAt, 0);
    send(12, 0, message);
    EXPECT_EQ(spy.count(), 0);
    message.resize(259, 0);
    const double reading = 32768.0;
    // Copied bytewise because a char buffer promises no alignment for a double at this offset.
    std::memcpy(message.data() + vehicle::kStatusPressureAt, &reading, sizeof reading);
    message[vehicle::kStatusSensorFlagsAt] = 0x02;
    send(12, 0, message);
    ASSERT_EQ(spy.count(), 1);
    const auto status = spy.at(0).at(0).value<VehicleSonarStatus>();
    EXPECT_EQ(status.nodeId, 12);
    EXPECT_DOUBLE_EQ(status.pressureReading, 32768.0);
    EXPECT_EQ(status.sensorFlags, 0x02);
}

TEST_F(VehicleNode, APingGivesOnlyItsFieldOfViewFields)
{
    QSignalSpy spy(node.get(), &DeviceVehicleNode::processLumoraParams);
    VQF::GLogTargetImage image;
    image.mainImage.pingScale = 1500.0f;
    image.mainImage.pingWord2 = 30000;
    image.mainImage.lastRangeLine = 800;
    const float aperture = 130.0f;
    // The word carries the float's bit pattern, so the bytes are copied in; the reader has to take
    // them out the same way to get 130.0 back.
    std::memcpy(&image.mainImage.pingWord3, &aperture, sizeof aperture);
    // Three bearings with different ends, so that the first and last fields of the result cannot
    // be swapped unnoticed.
    image.mainImage.bearings = {1.0, 0.0, -1.0};
    image.mainImage.sonarModel = 8;
    image.mainImage.pingFlags = 0x0100;
    // The object is passed by its own address, with the size as the only thing varied: one byte
    // less than the whole image gives no signal.
    node->onMessage(13, 32, sizeof image - 1, reinterpret_cast<const char*>(&image));
    EXPECT_EQ(spy.count(), 0);
    node->onMessage(13, 32, sizeof image, reinterpret_cast<const char*>(&image));
    ASSERT_EQ(spy.count(), 1);
    const auto fields = spy.at(0).at(0).value<VehicleSonarFields>();
    EXPECT_EQ(fields.nodeId, 13);
    EXPECT_EQ(fields.rangeLines, 800u);
    EXPECT_DOUBLE_EQ(fields.aperture, 130.0);
    EXPECT_DOUBLE_EQ(fields.firstBearing, 1.0);
    EXPECT_DOUBLE_EQ(fields.lastBearing, -1.0);
    EXPECT_EQ(fields.sonarTypeCode, 8u);
    EXPECT_EQ(fields.modeWord, 0x0100);
    // An image object is never read from a type-1 message.
    node->onMessage(13, 1, sizeof image, reinterpret_cast<const char*>(&image));
    EXPECT_EQ(spy.count(), 1);
}

// One block layout serves both replies: the kind selects the reading, 4 for a navigation fix and
// 13 for a bathymetric one, and the block points at data that must outlive the call.
TEST_F(VehicleNode, RepliesCarryNavigationFixesAndBathymetricReadings)
{
    QSignalSpy nav(node.get(), &DeviceVehicleNode::processNavDataMsg);
    QSignalSpy bathy(node.get(), &DeviceVehicleNode::processBathyRecord);
    std::vector<std::uint8_t> fix(vehicle::kNavFixBytes, 0);
    const std::uint16_t unit = 3;
    const double lat = 50.5;
    // The unit and latitude sit at odd offsets, 85 and 175, hence the copies instead of writes
    // through a typed pointer. The fix is later expected to name unit 3, from these bytes, and not
    // the sending node 90.
    std::memcpy(fix.data() + 85, &unit, sizeof unit);
    std::memcpy(fix.data() + 175, &lat, sizeof lat);
    console::V4DataMessage block;
    block.dataKind = 4;
    block.data = fix.data();
    // The buffer is complete but the block declares one byte less, so the refusal must come from
    // the declared length.
    block.dataLength = static_cast<std::uint16_t>(fix.size() - 1);
    node->onMessage(90, 10, sizeof block, reinterpret_cast<const char*>(&block));
    EXPECT_EQ(nav.count(), 0);
    block.dataLength = static_cast<std::uint16_t>(fix.size());
    node->onMessage(90, 10, sizeof block, reinterpret_cast<const char*>(&block));
    ASSERT_EQ(nav.count(), 1);
    EXPECT_EQ(nav.at(0).at(0).value<VehicleNavFix>().unitId, 3);
    EXPECT_DOUBLE_EQ(nav.at(0).at(0).value<VehicleNavFix>().latitude, 50.5);

    VQF::DuskfinBathyRec reading;
    block.dataKind = 13;
    block.data = reinterpret_cast<const std::uint8_t*>(&reading);
    block.dataLength = sizeof reading;
    node->onMessage(40, 10, sizeof block, reinterpret_cast<const char*>(&block));
    EXPECT_EQ(bathy.count(), 1);
}

TEST_F(VehicleNode, AMessageLongerThanABlockIsNoBlock)
{
    // Another record of these types opens with a header too; the bytes where
    // a block's address would be are no address.
    vehicle->onSetHeadingSource("Compass");
    QSignalSpy bathy(node.get(), &DeviceVehicleNode::processBathyRecord);
    VQF::CompassDataRecord compass;
    compass.heading = 10.0;
    compass.statusFlags = VQF::CompassDataRecord::HeadingValid;
    VQF::DuskfinBathyRec reading;
    // Rewrites the header length to match the padded size. Without that the message would be
    // dropped for a header mismatch, and the test would say nothing about messages that are
    // consistent but too long. It relies on the header lying at the start of the bytes.
    const auto longer = [](std::vector<char> bytes, std::size_t trailing) {
        bytes.resize(bytes.size() + trailing, 0);
        const auto length = static_cast<std::uint32_t>(bytes.size());
        std::memcpy(bytes.data() + offsetof(console::CommonInterfaceHeader, length), &length, sizeof length);
        return bytes;
    };
    // The exact size comes last on purpose. Heading and count carry over between passes, so after
    // a pass with 0 trailing bytes the heading would be 10.0 and the checks for 0.0 would fail.
    for (std::size_t trailing : {8u, 1u, 0u}) {
        send(kGpsNode, 9, longer(sensorMessage(2, compass), trailing));
        console::V4DataMessage block;
        block.dataKind = 13;
        block.data = reinterpret_cast<const std::uint8_t*>(&reading);
        block.dataLength = sizeof reading;
        std::vector<char> reply(sizeof block);
        std::memcpy(reply.data(), &block, sizeof block);
        send(40, 10, longer(reply, trailing));
        EXPECT_FLOAT_EQ(vehicle->heading(), trailing == 0 ? 10.0f : 0.0f) << trailing << " bytes more";
        EXPECT_EQ(bathy.count(), trailing == 0 ? 1 : 0) << trailing << " bytes more";
    }
}

// Good readings first set 12, 5 and 90, values other than the starting ones, so that a later reset
// to zero would show up as well as a wrongly taken value.
TEST_F(VehicleNode, ReadingsNoFloatCanHoldLeaveTheVehicleAsItWas)
{
    vehicle->onSetHeadingSource("Compass");
    vehicle->onSetDepthSource("Pressure/Depth");
    vehicle->onSetAltitudeSource("Altimeter");
    VQF::AltimeterDataRecord altitude;
    altitude.valid = 1;
    altitude.altitudeM = 12.0;
    for (int i = 0; i < 4; ++i)   // from 0 the fourth reading in a row is taken
        send(kGpsNode, 9, sensorMessage(9, altitude));
    VQF::DepthDataRecord depth;
    depth.valid = 1;
    depth.depthM = 5.0;
    send(kGpsNode, 9, sensorMessage(10, depth));
    VQF::CompassDataRecord compass;
    compass.heading = 90.0;
    compass.statusFlags = VQF::CompassDataRecord::HeadingValid;
    send(kGpsNode, 9, sensorMessage(2, compass));
    ASSERT_FLOAT_EQ(vehicle->altitude(), 12.0f);
    ASSERT_FLOAT_EQ(vehicle->depth(), 5.0f);
    ASSERT_FLOAT_EQ(vehicle->heading(), 90.0f);

    // The largest finite float is about 3.4e38, so 3.5e38 lies just outside the range while 1e300
    // lies far outside. All are finite doubles, which a check for infinity before narrowing would
    // let through.
    for (double huge : {1e300, -1e300, 3.5e38}) {
        altitude.altitudeM = std::fabs(huge);   // a negative one is an altitude of 0
        for (int i = 0; i < 5; ++i)   // more than the spike filter's rejections before it gives in
            send(kGpsNode, 9, sensorMessage(9, altitude));
        depth.depthM = huge;
        send(kGpsNode, 9, sensorMessage(10, depth));
        compass.heading = huge;
        send(kGpsNode, 9, sensorMessage(2, compass));
        EXPECT_FLOAT_EQ(vehicle->altitude(), 12.0f) << huge;
        EXPECT_FLOAT_EQ(vehicle->correctedAltitude(), 12.0f) << huge;
        EXPECT_FLOAT_EQ(vehicle->depth(), 5.0f) << huge;
        EXPECT_FLOAT_EQ(vehicle->heading(), 90.0f) << huge;
    }
}

// The unbound node is never attached to the vehicle's signals here; its requests are made by
// direct calls. Sources 5, 7 and 5 again are remembered without a signal, then given out as 5 and
// 7, in the order first asked for.
TEST_F(VehicleNode, AttachesOnlyOnceBound)
{
    QSignalSpy spy(node.get(), &ClientNode::addClientToNode);
    DeviceVehicleNode unbound(vehicle, 255);
    QSignalSpy unboundSpy(&unbound, &ClientNode::addClientToNode);
    unbound.onAttachToNode(5);
    unbound.onAttachToNode(7);
    unbound.onAttachToNode(5);
    EXPECT_EQ(unboundSpy.count(), 0);
    vehicle->onSetAttachToNode(5);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<rdx::UInt16>(), 5);

    // Once the back end places it, what it was asked for before is listened
    // to, each source once (a project loaded afresh names them early).
    unbound.setNodeID(30);
    ASSERT_EQ(unboundSpy.count(), 2);
    EXPECT_EQ(unboundSpy.at(0).at(0).value<rdx::UInt16>(), 5);
    EXPECT_EQ(unboundSpy.at(1).at(0).value<rdx::UInt16>(), 7);
    // Moving an already bound node to another id must not repeat the requests, so the count stays
    // at 2.
    unbound.setNodeID(31);
    EXPECT_EQ(unboundSpy.count(), 2);
}

TEST_F(VehicleNode, TheConfigurationGoesOutAsProperty3)
{
    // The spy is in place before the vehicle is made alive, so the single signal expected covers
    // both calls that follow.
    QSignalSpy spy(node.get(), &ClientNode::setProperty);
    vehicle->getStatus().onSetAlive(true);
    vehicle->onSetDepthSource("Depth - K");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(1).value<rdx::UInt32>(), 3u);
    EXPECT_EQ(spy.at(0).at(2).value<rdx::UInt32>(), sizeof(Processor::VLBVConfig));
}

// The cases run in order on one vehicle, and each expected value depends on the state left by the
// one before. A message that must be ignored carries the state opposite to the current one, for
// example 0 while alive, since otherwise obeying it would look the same as ignoring it.
TEST_F(VehicleNode, OnlyTheStatusOfItsOwnBackEndDeviceChangesWhetherTheVehicleIsAlive)
{
    // The message holds the device id in 16 bits, so the vehicle's id is narrowed the same way
    // before being compared or offset by one.
    const auto ownId = static_cast<std::uint16_t>(vehicle->getDeviceID());
    const struct {
        std::int32_t deviceType;
        std::uint16_t deviceId;
        std::uint32_t state;
        bool aliveAfter;
    } cases[] = {
        {DeviceVehicleNode::kStatusCode, ownId, 1, true},
        {DeviceVehicleNode::kStatusCode - 1, ownId, 0, true},   // another kind of device
        {DeviceVehicleNode::kStatusCode, static_cast<std::uint16_t>(ownId + 1), 0, true},   // another vehicle
        {DeviceVehicleNode::kStatusCode, ownId, 0, false},
        {DeviceVehicleNode::kStatusCode + 1, ownId, 1, false},
        {DeviceVehicleNode::kStatusCode, ownId, 1, true},
    };
    // The vehicle must start out not alive, or the first case would pass without its message
    // having done anything.
    ASSERT_FALSE(vehicle->getStatus().isAlive());
    for (const auto& c : cases) {
        console::DeviceStatusMessage status;
        status.header.length = sizeof status;
        status.header.deviceId = c.deviceId;
        status.header.nodeId = kOwnNode;
        status.deviceType = c.deviceType;
        status.state = c.state;
        std::vector<char> bytes(sizeof status);
        std::memcpy(bytes.data(), &status, sizeof status);
        send(kOwnNode, console::MsgDeviceStatus, bytes);
        EXPECT_EQ(vehicle->getStatus().isAlive(), c.aliveAfter)
            << "type " << c.deviceType << " device " << c.deviceId << " state " << c.state;
    }
}

} // namespace
