// The .ecd sensor records of the GPS, compass and altimeter data records, and
// a round trip of such records through the bus: published
// by a generic device, recorded by both recorders and replayed.
#include "RecorderTestSupport.h"
#include "SensorListener.h"

#include "FreshController.h"
#include "ManualTime.h"
#include "TestDevice.h"

#include "console/ClientApi.h"
#include "console/DeviceController.h"
#include "console/devices/generic/GenericDevice.h"
#include "console/recorders/EcdLogger.h"
#include "console/recorders/GenericSensorRecordMapping.h"
#include "console/recorders/HalvornLogger.h"
#include "console/recorders/RecorderControl.h"

#include "vqf/SensorDataRecords.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <limits>

#include <filesystem>

using namespace console;
using namespace console::recorder;
using namespace rectest;
using VQF::CompassDataRecord;
using VQF::GpsDataRecord;
using testsupport::eventually;
namespace fs = std::filesystem;

namespace {

// The six low flag bits together. The mapping cases below also use 0x01, 0x04, 0x10 and 0x20 one
// at a time.
constexpr uint8_t kFullFix = 0x3F;

// Values a float holds exactly, so that a round trip through the records' floats keeps them.
GpsDataRecord gpsWith(uint8_t flags)
{
    GpsDataRecord gps;
    // The flags alone decide what the fix offers, since all the values below are filled in
    // whatever the flags say. gpsWith(0x20) still carries a latitude, yet the mapping has to make
    // nothing but a time record of it.
    gps.flags = flags;
    gps.latitudeDeg = 48.1173;
    gps.longitudeDeg = -11.516666;
    gps.heightM = 545.4;
    gps.easting = 691000.5;
    gps.northing = 5332000.25;
    gps.speedKnots = 5.5;
    gps.courseDeg = 84.25;
    gps.headingDeg = 86.5;
    gps.fixTime = 1797500000;
    return gps;
}

// As with the GPS fix, the values are set whether or not a flag covers them, so a value without
// its flag can show up as a wrong record.
CompassDataRecord compassWith(uint32_t flags, double heading, double roll = 0.0, double pitch = 0.0)
{
    CompassDataRecord compass;
    compass.statusFlags = flags;
    compass.heading = heading;
    compass.roll = roll;
    compass.pitch = pitch;
    return compass;
}

AltimeterReading altitudeWith(uint8_t valid, double altitude)
{
    AltimeterReading reading;
    reading.valid = valid;
    reading.altitudeM = altitude;
    // Half a metre off the altitude, so that a mix-up of the two fields shows: an altitude of 3.5
    // goes with a range of 4.0.
    reading.rangeM = altitude + 0.5;
    return reading;
}

// Copies the object's memory as it lies, padding included, so Item has to be a plain record
// without pointers to data of its own. The vector owns the copy, so a temporary may be passed.
template <typename Item>
std::vector<uint8_t> bytesOf(const Item& item)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&item);
    return std::vector<uint8_t>(bytes, bytes + sizeof item);
}

// Turns each element into one char, which is enough for the ASCII source names compared here.
std::string narrow(const CMFC_CString& text) { return std::string(text.text().begin(), text.text().end()); }

// One data record and the sensor records expected of it. The item is kept as bytes, so GPS,
// compass and altimeter records, and a truncated one, fit the same table.
struct MappingCase {
    const char* name;
    uint16_t node;
    uint8_t kind;
    std::vector<uint8_t> item;
    std::vector<uint8_t> recordKinds;   // of the records made, in order
    // Compared with each record made, so it is not looked at where recordKinds is empty.
    const char* source;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of a dump of the struct.
void PrintTo(const MappingCase& c, std::ostream* out) { *out << c.name; }

class SensorMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(SensorMapping, MakesTheRecordsOfWhatTheDataHolds)
{
    const MappingCase& c = GetParam();
    // A new mapping per case, because a mapping keeps its GPS record from one conversion to the
    // next.
    GenericSensorRecordMapping mapping;
    const auto records = mapping.toSensorRecords(c.node, c.kind, c.item.data(), uint16_t(c.item.size()));
    std::vector<uint8_t> kinds;
    for (const auto& record : records) {
        kinds.push_back(record->m_kind);
        EXPECT_EQ(narrow(record->m_source), c.source);
    }
    // Comparing the whole list catches a missing, an extra and a misplaced record alike.
    EXPECT_EQ(kinds, c.recordKinds);
}

// Takes its own copy and drops the last byte, which makes a record one byte too short for its
// type. The vector must not be empty.
std::vector<uint8_t> shortened(std::vector<uint8_t> bytes)
{
    bytes.pop_back();
    return bytes;
}

// A full fix gives four records in the fixed order 1, 2, 10, 7, and a latitude without its
// longitude gives none. Nodes 110 and 120 carry the auxiliary port's name while node 130 has an
// empty source. Compass flags 0x7 give a heading and an attitude, and 0x8 alone is enough for an
// attitude. OtherKind passes a valid altimeter reading under kind 6, to show that the kind and not
// the content selects the conversion. GoogleTest builds the test names from the case names, so
// these must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Records, SensorMapping,
    ::testing::Values(
        MappingCase { "FullFix", 40, 1, bytesOf(gpsWith(kFullFix)), { 1, 2, 10, 7 }, "From Gps Device" },
        MappingCase { "TimeOnly", 40, 1, bytesOf(gpsWith(0x20)), { 7 }, "From Gps Device" },
        MappingCase { "CourseOnly", 40, 1, bytesOf(gpsWith(0x04)), { 10 }, "From Gps Device" },
        MappingCase { "HeadingOnly", 40, 1, bytesOf(gpsWith(0x10)), { 2 }, "From Gps Device" },
        MappingCase { "LatitudeWithoutLongitude", 40, 1, bytesOf(gpsWith(0x01)), {}, "" },
        MappingCase { "EmptyFix", 40, 1, bytesOf(gpsWith(0)), {}, "" },
        MappingCase { "ShortFix", 40, 1, shortened(bytesOf(gpsWith(kFullFix))), {}, "" },
        MappingCase { "HeadingOnAuxiliaryPort", 120, 2, bytesOf(compassWith(0x1, 10)), { 2 }, "Lumora Auxiliary Port" },
        MappingCase { "HeadingAndAttitudeBesideTheAuxiliaryPorts", 130, 2, bytesOf(compassWith(0x7, 10, 1, 2)), { 2, 3 },
                      "" },
        MappingCase { "AttitudeOnly", 110, 2, bytesOf(compassWith(0x8, 10)), { 3 }, "Lumora Auxiliary Port" },
        MappingCase { "CompassWithoutValues", 40, 2, bytesOf(compassWith(0x10, 10)), {}, "" },
        MappingCase { "Altitude", 40, 9, bytesOf(altitudeWith(1, 3.5)), { 8 }, "" },
        MappingCase { "NoAltitude", 40, 9, bytesOf(altitudeWith(0, 3.5)), {}, "" },
        MappingCase { "OtherKind", 40, 6, bytesOf(altitudeWith(1, 3.5)), {}, "" }),
    [](const ::testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });

// Copies the bytes before reading them as a Record, so the value checked stays as it was when a
// later toDataRecord call changes what the data pointer leads to.
template <typename Record>
Record recordAt(const void* data, uint16_t length)
{
    return itemOf<Record>(std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length));
}

TEST(SensorMappingReplay, StoredTimesThatNoFixTimeHoldsAreRefused)
{
    // A stored time, and whether the mapping is expected to turn it into a GPS record.
    struct Case {
        double seconds;
        bool read;
    };
    // Converting a double outside the range of int64_t is undefined in C++, and so is converting
    // infinity or NaN, so the mapping has to refuse these before it converts. 1e18 would still
    // fit, as the range ends near 9.2e18, but it is expected to be refused too.
    const Case cases[] = {
        {0.5, true},
        {253402214400.0 + 86399.0, true},   // 9999-12-31 23:59:59
        {1e18, false},                      // past what a 64-bit count of seconds holds with room
        {1e300, false},
        {std::numeric_limits<double>::infinity(), false},
        {std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const Case& c : cases) {
        GenericSensorRecordMapping mapping;
        uint8_t kind = 0;
        uint16_t length = 0;
        const void* data = nullptr;
        CSensorTime time;
        time.m_utc.setSeconds(c.seconds);
        // ASSERT rather than EXPECT: after an unexpected refusal data would still be null, and the
        // lines below would read through it.
        ASSERT_EQ(mapping.toDataRecord(time, kind, length, data), c.read) << c.seconds;
        if (c.read) {
            // The fraction is cut off, so 0.5 is expected as 0. The cast here stays inside the
            // branch because the refused values have no int64_t to be cast to.
            EXPECT_EQ(recordAt<GpsDataRecord>(data, length).fixTime, static_cast<int64_t>(c.seconds)) << c.seconds;
        }
    }
}

TEST(SensorMappingReplay, EachSensorRecordBecomesItsDataRecord)
{
    // One mapping serves the whole test on purpose: the order of the conversions matters, since
    // the GPS record carries values over from one to the next.
    GenericSensorRecordMapping mapping;
    uint8_t kind = 0;
    uint16_t length = 0;
    const void* data = nullptr;

    CSensorTime time;
    time.m_utc.setSeconds(1765933200.0);
    ASSERT_TRUE(mapping.toDataRecord(time, kind, length, data));
    EXPECT_EQ(kind, 1);
    auto gps = recordAt<GpsDataRecord>(data, length);
    // The flags name just what this sensor record brought, not what the kept GPS record has
    // gathered so far.
    EXPECT_EQ(gps.flags, GpsDataRecord::TimeValid);
    EXPECT_EQ(gps.fixTime, 1765933200);

    CSensorSpeedCourse motion;
    // Halves and quarters, here and below, are exact in a float, so the doubles read back can be
    // compared with EXPECT_EQ.
    motion.m_speed = 2.5f;
    motion.m_course = 181.0f;
    ASSERT_TRUE(mapping.toDataRecord(motion, kind, length, data));
    gps = recordAt<GpsDataRecord>(data, length);
    // The time flag of the conversion before is gone while the time itself stays, as the check of
    // fixTime below shows.
    EXPECT_EQ(gps.flags, GpsDataRecord::SpeedValid | GpsDataRecord::CourseValid);
    EXPECT_EQ(gps.speedKnots, 2.5);
    EXPECT_EQ(gps.courseDeg, 181.0);
    EXPECT_EQ(gps.fixTime, 1765933200) << "the GPS record kept across records lost its time";

    CSensorGyro gpsHeading;
    // The source decides where a heading goes: with this name it becomes part of a GPS record,
    // kind 1, and without a source, as in the next block, a compass record, kind 2.
    gpsHeading.m_source = CMFC_CString("From Gps Device");
    gpsHeading.m_heading = 33.5f;
    ASSERT_TRUE(mapping.toDataRecord(gpsHeading, kind, length, data));
    EXPECT_EQ(kind, 1);
    gps = recordAt<GpsDataRecord>(data, length);
    EXPECT_EQ(gps.flags, GpsDataRecord::HeadingValid);
    EXPECT_EQ(gps.headingDeg, 33.5);

    CSensorGyro compassHeading;
    compassHeading.m_heading = 271.5f;
    ASSERT_TRUE(mapping.toDataRecord(compassHeading, kind, length, data));
    EXPECT_EQ(kind, 2);
    // The size in bytes of the compass record as it is handed out, pinned here so that a change of
    // its layout is noticed.
    EXPECT_EQ(length, 112);
    auto compass = recordAt<CompassDataRecord>(data, length);
    EXPECT_EQ(compass.statusFlags, CompassDataRecord::HeadingValid);
    EXPECT_EQ(compass.heading, 271.5);

    CSensorMRU attitude;
    // The first value comes back as roll and the second as pitch.
    attitude.m_value1 = 1.5f;
    attitude.m_value2 = -2.25f;
    attitude.m_value3 = 0.5f;
    ASSERT_TRUE(mapping.toDataRecord(attitude, kind, length, data));
    EXPECT_EQ(kind, 2);
    compass = recordAt<CompassDataRecord>(data, length);
    // 14 is 0x2 + 0x4 + 0x8. Bit 0x1, which stands for a heading in the mapping cases above, is
    // clear, so the 271.5 converted before must not linger either.
    EXPECT_EQ(compass.statusFlags, 14u);
    EXPECT_EQ(compass.heading, 0.0) << "an attitude record is a new compass record";
    EXPECT_EQ(compass.roll, 1.5);
    EXPECT_EQ(compass.pitch, -2.25);
    EXPECT_EQ(std::vector<double>(std::begin(compass.attitudeQuaternion), std::end(compass.attitudeQuaternion)),
              std::vector<double>(4, 0.0))
        << "the third value has no place in the record";

    CSensorAlt altitude;
    altitude.m_altitude = 7.25f;
    ASSERT_TRUE(mapping.toDataRecord(altitude, kind, length, data));
    EXPECT_EQ(kind, 9);
    const auto reading = recordAt<AltimeterReading>(data, length);
    EXPECT_EQ(reading.valid, 1);
    EXPECT_EQ(reading.altitudeM, 7.25);

    // A stored time no 64-bit count of seconds holds is not replayed.
    CSensorTime hostile;
    // By now kind, length and data hold the altitude's results, so the return value is what tells
    // that nothing was converted.
    hostile.m_utc.setSeconds(1.0e300);
    EXPECT_FALSE(mapping.toDataRecord(hostile, kind, length, data));
    // A sensor record type with no data record to become is refused in the same way.
    CSensorSOS soundSpeed;
    EXPECT_FALSE(mapping.toDataRecord(soundSpeed, kind, length, data));
}

// ---- the round trip through the bus ---------------------------------------

class SensorRecording : public consoletest::FreshController {
protected:
    // The device's own id, which listeners report as deviceId. It is not the node: that is the
    // slot in the node table, looked up in SetUp as gpsNode.
    static constexpr uint32_t kGpsId = 40;
    static constexpr int32_t kGpsType = 7;

    // The base class goes first, as it provides the controller used below. A failed ASSERT here
    // skips the test's body, but TearDown still runs.
    void SetUp() override
    {
        FreshController::SetUp();
        DeviceController& controller = DeviceController::instance();
        // Has to come before any recording or replay, since the recorders need the mapping to turn
        // data records into sensor records and back.
        installGenericSensorRecordMapping(controller);
        // The recorders are the controller's own, found at their fixed nodes. The casts give null
        // if a node is empty or holds another type, which the ASSERT below catches.
        ecd = std::dynamic_pointer_cast<EcdLogger>(controller.nodeTable().at(kEcdRecorderNode));
        logSet = std::dynamic_pointer_cast<HalvornLogger>(controller.nodeTable().at(kLogSetRecorderNode));
        ASSERT_TRUE(ecd && logSet);
        gps = std::make_shared<GenericDevice>(kGpsId, kGpsType);
        DevicePtr added = gps;
        ASSERT_TRUE(CommonDevice::addToNodeTable(added));
        gpsNode = controller.nodeTable().indexOf(gps.get());
        // Data of the sonar heads' ids would be published as another unit's.
        ASSERT_FALSE(gpsNode >= 2 && gpsNode <= 9);
        // A second device, so that frames come from another node than the sensor data and do not
        // reach the live listener.
        sonar = std::make_shared<consoletest::TestDevice>(5, 14);
        added = sonar;
        ASSERT_TRUE(CommonDevice::addToNodeTable(added));
        // The live listener sees what the GPS device publishes, as the reference for both replays.
        // The log-set recorder's node gets two clients, one for the replayed data and one for the
        // recorder's reports.
        ASSERT_EQ(registerClient(gpsNode, live.callback(), &liveClient), 0u);
        ASSERT_EQ(registerClient(kEcdRecorderNode, fromEcd.callback(), &ecdClient), 0u);
        ASSERT_EQ(registerClient(kLogSetRecorderNode, fromLogSet.callback(), &logSetClient), 0u);
        ASSERT_EQ(registerClient(kLogSetRecorderNode, logSetReports.callback(), &reportClient), 0u);
    }
    void TearDown() override
    {
        // Clients are still null if SetUp stopped early, so those are passed over. The rest must
        // be unregistered before the base class tears down and before the listeners behind their
        // callbacks are destroyed.
        for (auto [client, node] : { std::pair { liveClient, gpsNode }, std::pair { ecdClient, kEcdRecorderNode },
                                     std::pair { logSetClient, kLogSetRecorderNode },
                                     std::pair { reportClient, kLogSetRecorderNode } })
            if (client)
                unregisterClient(client, node);
        FreshController::TearDown();
    }

    void publishFrame(uint32_t seed)
    {
        TargetImageMessage message;
        message.frame = makeFrame(seed, 20, 16);
        // The header is passed with the size of the whole message, so a receiver can reach the
        // frame behind it. The message lives on this stack for the length of the call.
        sonar->publish(message.header, MsgTargetImage, sizeof message);
    }
    // What the generic device's processor hands it, published as it publishes live data.
    template <typename Item>
    void decoded(uint32_t decodedType, const Item& item)
    {
        // The type number is the one the mapping knows as the kind: 1 for a GPS fix, 2 for a
        // compass record, 9 for an altimeter reading.
        gps->onMessage(0, decodedType, sizeof item, reinterpret_cast<const uint8_t*>(&item));
    }
    // Each try moves the test's clock on by 250 ms, lets the recorder make one pass and then asks
    // done(), so four tries are one second of the recorder's time. Returns false if done() never
    // came true.
    template <typename Recorder, typename Done>
    bool pump(Recorder& recorder, Done done)
    {
        return eventually([&] {
            time.advance(std::chrono::milliseconds(250));
            recorder.process();
            return done();
        });
    }

    // The clock that pump() advances.
    consoletest::ManualTime time;
    std::shared_ptr<EcdLogger> ecd;
    std::shared_ptr<HalvornLogger> logSet;
    std::shared_ptr<GenericDevice> gps;
    std::shared_ptr<consoletest::TestDevice> sonar;
    uint16_t gpsNode = kNoNode;
    // Null until SetUp has registered them, which TearDown relies on.
    IClient* liveClient = nullptr;
    IClient* ecdClient = nullptr;
    IClient* logSetClient = nullptr;
    IClient* reportClient = nullptr;
    SensorListener live, fromEcd, fromLogSet;
    RecorderListener logSetReports;
};

TEST_F(SensorRecording, GpsHeadingAndAltimeterDataComeBackFromBothRecorders)
{
    ScratchFolder folder;
    fs::create_directories(folder.path("ecd"));
    fs::create_directories(folder.path("set"));
    ASSERT_EQ(recorders::recordEcd(ecdClient, folder.path("ecd")), 0u);
    // The request is carried out by the recorder's next pass, so writing() can be checked no
    // earlier than this.
    ecd->process();
    ASSERT_TRUE(ecd->writing());
    ASSERT_EQ(recorders::recordLogSet(logSetClient, folder.path("set"), {}), 0u);
    logSet->process();
    ASSERT_TRUE(logSet->writing());

    // .ecd files keep sensor records for the frame that follows them.
    publishFrame(1);
    const GpsDataRecord fix = gpsWith(kFullFix);
    const CompassDataRecord heading = compassWith(CompassDataRecord::HeadingValid, 271.5);
    // The heading of 99.0 has no flag, so it must not come back as a valid heading: the replayed
    // record is expected with flags 14, without bit 0x1.
    const CompassDataRecord attitude = compassWith(CompassDataRecord::PitchValid | CompassDataRecord::RollValid, 99.0,
                                                   1.5, -2.25);
    decoded(1, fix);
    decoded(2, heading);
    decoded(2, attitude);
    decoded(9, altitudeWith(1, 12.75));
    // A reading without a valid altitude makes no sensor record, so the .ecd file has nothing of
    // it, while the log set has to keep it. This is where the two replays differ.
    decoded(9, altitudeWith(0, 99.0));
    publishFrame(2);
    const auto published = live.seen();
    // Fix, heading, attitude and two altimeter readings. The frames are the sonar's and are not
    // counted here.
    ASSERT_EQ(published.size(), 5u);

    ASSERT_EQ(recorders::stopEcd(ecdClient), 0u);
    // The pass that ends the recording, needed before the file is looked for and replayed.
    ecd->process();
    ASSERT_FALSE(ecd->writing());
    ASSERT_EQ(recorders::stopLogSet(logSetClient), 0u);
    logSet->process();
    ASSERT_EQ(logSetReports.count(MsgFilesFinished), 1u);

    // The .ecd recorder replays each record on its own; a GPS fix's parts arrive one by one, each with those before.
    std::vector<std::string> ecdFiles;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path("ecd")))
        if (entry.path().extension() == ".ecd")
            ecdFiles.push_back(entry.path().string());
    ASSERT_EQ(ecdFiles.size(), 1u);
    ASSERT_EQ(recorders::replayFile(ecdClient, ecdFiles.front()), 0u);
    // The sensor records are stored ahead of the second frame, so once that frame has arrived they
    // have all been delivered.
    ASSERT_TRUE(pump(*ecd, [&] { return fromEcd.frames() == 2; }));
    const auto fromFile = fromEcd.seen();
    // Four parts of the fix, then heading, attitude and one altitude: 4 + 1 + 1 + 1.
    ASSERT_EQ(fromFile.size(), 7u);
    const std::vector<uint8_t> kinds { 1, 1, 1, 1, 2, 2, 9 };
    // For each replayed record, the published item it stems from. The four GPS parts all point at
    // item 0 and so must carry the time of that one fix.
    const std::vector<size_t> liveIndex { 0, 0, 0, 0, 1, 2, 3 };
    uint8_t fixParts = 0;
    for (size_t i = 0; i < fromFile.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fromFile[i].type, int32_t(MsgV4Data));
        EXPECT_EQ(fromFile[i].kind, kinds[i]);
        EXPECT_EQ(fromFile[i].deviceId, kGpsId);
        EXPECT_EQ(fromFile[i].time, published[liveIndex[i]].time);
        if (kinds[i] == 1)
            fixParts |= itemOf<GpsDataRecord>(fromFile[i].bytes).flags;
    }
    // Each part flags its own values, so the fix is complete when the flags of the four parts add
    // up to 0x3F.
    EXPECT_EQ(fixParts, fix.flags);
    // The last of the four GPS parts: the mapping's record has by then gathered the values of the
    // three before it.
    const auto whole = itemOf<GpsDataRecord>(fromFile[3].bytes);
    EXPECT_EQ(whole.latitudeDeg, fix.latitudeDeg);
    EXPECT_EQ(whole.longitudeDeg, fix.longitudeDeg);
    EXPECT_EQ(whole.heightM, fix.heightM);
    EXPECT_EQ(whole.headingDeg, fix.headingDeg);
    EXPECT_EQ(whole.speedKnots, fix.speedKnots);
    EXPECT_EQ(whole.courseDeg, fix.courseDeg);
    EXPECT_EQ(whole.fixTime, fix.fixTime);
    const auto first = itemOf<CompassDataRecord>(fromFile[4].bytes);
    EXPECT_EQ(first.statusFlags, CompassDataRecord::HeadingValid);
    EXPECT_EQ(first.heading, heading.heading);
    const auto second = itemOf<CompassDataRecord>(fromFile[5].bytes);
    // Published with pitch and roll flags alone, but a stored attitude does not keep which flags
    // it had, so replay sets its fixed 14.
    EXPECT_EQ(second.statusFlags, 14u);
    EXPECT_EQ(second.roll, attitude.roll);
    EXPECT_EQ(second.pitch, attitude.pitch);
    const auto altitude = itemOf<AltimeterReading>(fromFile[6].bytes);
    EXPECT_EQ(altitude.valid, 1);
    EXPECT_EQ(altitude.altitudeM, 12.75);

    // The log set keeps every data record as it was published.
    const std::string description = logSetReports.ofType(MsgFilesFinished).front().text;
    // A log set is replayed by the description file named in the report, not by its data file.
    ASSERT_EQ(recorders::replayFile(logSetClient, description), 0u);
    // Waits for exactly as many records as were published, so a surplus arriving in the same pass
    // fails here as well.
    ASSERT_TRUE(pump(*logSet, [&] { return fromLogSet.seen().size() == published.size(); }));
    const auto fromSet = fromLogSet.seen();
    for (size_t i = 0; i < published.size(); ++i) {
        SCOPED_TRACE(i);
        // The log set replays them as MsgV4Reply, where the .ecd replay above uses MsgV4Data. The
        // bytes must match in full, the invalid altitude's included.
        EXPECT_EQ(fromSet[i].type, int32_t(MsgV4Reply));
        EXPECT_EQ(fromSet[i].kind, published[i].kind);
        EXPECT_EQ(fromSet[i].bytes, published[i].bytes);
        EXPECT_EQ(fromSet[i].deviceId, published[i].deviceId);
        EXPECT_EQ(fromSet[i].time, published[i].time);
    }
}

} // namespace

namespace {

// A record whose body follows its leading fields, with the byte count at `countAt` (16 or 32 bits).
std::vector<uint8_t> withBody(size_t leading, size_t countAt, bool wideCount, uint32_t statedBody, size_t carriedBody,
                              size_t trailing)
{
    // statedBody is what the count says and carriedBody what is really there, and the two may
    // differ to make a record that claims too much. The count field has to lie within the bytes.
    std::vector<uint8_t> bytes(leading + carriedBody + trailing);
    // Steps of 13 repeat after 256 bytes at the earliest, so in these short records a shifted or
    // dropped byte shows. Byte 39 is 508 mod 256 = 252 and byte 43 is 560 mod 256 = 48.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + 1);
    // Written after the pattern, which would otherwise overwrite the count.
    if (wideCount) {
        std::memcpy(bytes.data() + countAt, &statedBody, 4);
    } else {
        const uint16_t count = static_cast<uint16_t>(statedBody);
        std::memcpy(bytes.data() + countAt, &count, 2);
    }
    return bytes;
}

TEST_F(SensorRecording, RecordsWithABodyAreKeptWithTheirBodyInALogSet)
{
    ScratchFolder folder;
    fs::create_directories(folder.path("set"));
    ASSERT_EQ(recorders::recordLogSet(logSetClient, folder.path("set"), {}), 0u);
    logSet->process();
    ASSERT_TRUE(logSet->writing());

    // A scan-data reply (byte 5 is 2) as a head sends it: a 43-byte head whose
    // bytes 39..42 refer to the data, then 5 samples (their count at 37) and
    // 3 bytes that follow them. Stored: the first 39 bytes, then those 8.
    std::vector<uint8_t> reply = withBody(43, 37, false, 5, 5, 3);
    // Set after the fill, as the pattern leaves 66 in byte 5.
    reply[5] = 2;
    // Another reply (byte 5 is 1) is kept whole.
    std::vector<uint8_t> plainReply = withBody(43, 37, false, 5, 5, 3);
    plainReply[5] = 1;
    // A scan that counts more samples than it carries is not recorded.
    std::vector<uint8_t> lyingReply = withBody(43, 37, false, 200, 5, 0);
    // 48 bytes in all, while the count at 37 claims 200 samples.
    lyingReply[5] = 2;
    gps->onMessage(0, 3, uint32_t(reply.size()), reply.data());
    gps->onMessage(0, 3, uint32_t(plainReply.size()), plainReply.data());
    gps->onMessage(0, 3, uint32_t(lyingReply.size()), lyingReply.data());
    // A sensor record of kind 18: 96 leading bytes, then a body of 7 bytes.
    const std::vector<uint8_t> longRecord = withBody(96, 80, true, 7, 7, 0);
    SensorDataMessage message;
    // 96 + 7 = 103 bytes, with the body's length of 7 as a 32-bit count at byte 80.
    message.payloadLength = uint16_t(longRecord.size());
    message.kind = 18;
    // The message merely points at the bytes, so longRecord has to outlive the publish call.
    message.record = longRecord.data();
    sonar->publish(message.header, MsgV4Data, sizeof message);

    ASSERT_EQ(recorders::stopLogSet(logSetClient), 0u);
    logSet->process();
    ASSERT_EQ(logSetReports.count(MsgFilesFinished), 1u);
    const std::string description = logSetReports.ofType(MsgFilesFinished).front().text;
    ASSERT_EQ(recorders::replayFile(logSetClient, description), 0u);
    // Three of the four records are expected. Had the miscounted scan been recorded, it would
    // stand third, ahead of the kind 18 record, and the checks below would fail.
    ASSERT_TRUE(pump(*logSet, [&] { return fromLogSet.seen().size() >= 3; }));
    const auto fromSet = fromLogSet.seen();
    ASSERT_EQ(fromSet.size(), 3u);
    EXPECT_EQ(fromSet[0].kind, 3);
    // Leaves out bytes 39 to 42, so the 51 bytes sent come back as 39 + 8 = 47.
    std::vector<uint8_t> storedScan(reply.begin(), reply.begin() + 39);
    storedScan.insert(storedScan.end(), reply.begin() + 43, reply.end());
    EXPECT_EQ(fromSet[0].bytes, storedScan);
    EXPECT_EQ(fromSet[1].kind, 3);
    EXPECT_EQ(fromSet[1].bytes, plainReply);
    EXPECT_EQ(fromSet[2].kind, 18);
    EXPECT_EQ(fromSet[2].bytes, longRecord);
}

} // namespace
