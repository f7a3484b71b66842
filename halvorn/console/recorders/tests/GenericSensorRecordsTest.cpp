// The .ecd sensor records of the generic sensor device's GPS, heading and
// altimeter data, and a round trip of such data through the bus: published
// by a generic device, recorded by both recorders and replayed.
#include "RecorderTestSupport.h"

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

#include "Echowright/DecodedItems.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <limits>

#include <filesystem>

using namespace console;
using namespace console::recorder;
using namespace rectest;
using echowright::HeadingItem;
using echowright::PositionItem;
using testsupport::eventually;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kFullFix = echowright::ValidLatLon | echowright::ValidAltitude | echowright::ValidSpeed |
                              echowright::ValidCourse | echowright::ValidTime | echowright::ValidDate;

// Values a float holds exactly, so that a round trip through the records' floats keeps them.
PositionItem fixWith(uint32_t valid)
{
    PositionItem fix {};
    fix.prefix.size = sizeof fix;
    fix.prefix.decodedType = Processor::DecodedPosition;
    fix.valid = valid;
    fix.latitudeDeg = 48.1173;
    fix.longitudeDeg = -11.516666;
    fix.altitudeM = 545.4;
    fix.geoidSeparationM = 46.875;
    fix.hdop = 0.875;
    fix.speedKnots = 5.5;
    fix.courseDeg = 84.25;
    fix.utcSecondsOfDay = 45319.5;
    fix.date = 20261217;
    fix.fixQuality = 1;
    fix.satellites = 8;
    return fix;
}

HeadingItem headingWith(uint32_t valid, double trueDeg, double magneticDeg)
{
    HeadingItem heading {};
    heading.prefix.size = sizeof heading;
    heading.prefix.decodedType = Processor::DecodedHeading;
    heading.valid = valid;
    heading.headingTrueDeg = trueDeg;
    heading.headingMagneticDeg = magneticDeg;
    return heading;
}

AltimeterReading altitudeWith(uint8_t valid, double altitude)
{
    AltimeterReading reading;
    reading.valid = valid;
    reading.altitudeM = altitude;
    reading.slantAltitudeM = altitude + 0.5;
    return reading;
}

template <typename Item>
std::vector<uint8_t> bytesOf(const Item& item)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&item);
    return std::vector<uint8_t>(bytes, bytes + sizeof item);
}

template <typename Item>
Item itemOf(const std::vector<uint8_t>& bytes)
{
    Item item {};
    EXPECT_EQ(bytes.size(), sizeof item);
    std::memcpy(static_cast<void*>(&item), bytes.data(), std::min(bytes.size(), sizeof item));
    return item;
}

std::string narrow(const CMFC_CString& text) { return std::string(text.text().begin(), text.text().end()); }

struct MappingCase {
    const char* name;
    uint16_t node;
    uint8_t kind;
    std::vector<uint8_t> item;
    std::vector<uint8_t> recordKinds;   // of the records made, in order
    const char* source;
};

void PrintTo(const MappingCase& c, std::ostream* out) { *out << c.name; }

class SensorMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(SensorMapping, MakesTheRecordsOfWhatTheDataHolds)
{
    const MappingCase& c = GetParam();
    GenericSensorRecordMapping mapping;
    const auto records = mapping.toSensorRecords(c.node, c.kind, c.item.data(), uint16_t(c.item.size()));
    std::vector<uint8_t> kinds;
    for (const auto& record : records) {
        kinds.push_back(record->m_kind);
        EXPECT_EQ(narrow(record->m_source), c.source);
    }
    EXPECT_EQ(kinds, c.recordKinds);
}

std::vector<uint8_t> shortened(std::vector<uint8_t> bytes)
{
    bytes.pop_back();
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Items, SensorMapping,
    ::testing::Values(
        MappingCase { "FullFix", 40, 1, bytesOf(fixWith(kFullFix)), { 1, 10, 7 }, "From Gps Device" },
        MappingCase { "TimeOnly", 40, 1, bytesOf(fixWith(echowright::ValidTime)), { 7 }, "From Gps Device" },
        MappingCase { "CourseOnly", 40, 1, bytesOf(fixWith(echowright::ValidCourse)), { 10 }, "From Gps Device" },
        MappingCase { "EmptyFix", 40, 1, bytesOf(fixWith(0)), {}, "" },
        MappingCase { "ShortFix", 40, 1, shortened(bytesOf(fixWith(kFullFix))), {}, "" },
        MappingCase { "HeadingOnAuxiliaryPort", 120, 2, bytesOf(headingWith(echowright::ValidHeadingTrue, 10, 0)), { 2 },
                      "Lumora Auxiliary Port" },
        MappingCase { "HeadingBesideTheAuxiliaryPorts", 130, 2,
                      bytesOf(headingWith(echowright::ValidHeadingMagnetic, 0, 10)), { 2 }, "" },
        MappingCase { "HeadingWithoutHeading", 40, 2, bytesOf(headingWith(echowright::ValidDeviation, 10, 10)), {}, "" },
        MappingCase { "Altitude", 40, 9, bytesOf(altitudeWith(1, 3.5)), { 8 }, "" },
        MappingCase { "NoAltitude", 40, 9, bytesOf(altitudeWith(0, 3.5)), {}, "" },
        MappingCase { "OtherKind", 40, 6, bytesOf(altitudeWith(1, 3.5)), {}, "" }),
    [](const ::testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });

TEST(SensorMappingReplay, StoredTimesOutsideTheDatesAFixHoldsAreRefused)
{
    struct Case {
        double seconds;
        bool read;
        uint32_t date;
    };
    const Case cases[] = {
        {0.5, true, 0},                                      // a time of day without a date
        {253402214400.0 + 86399.0, true, 99991231},          // 9999-12-31 23:59:59
        {253402300800.0, false, 0},                          // 10000-01-01
        {1e18, false, 0},                                    // past what a day count holds in 64 bits
        {1e300, false, 0},
        {-1.0, false, 0},
        {std::numeric_limits<double>::infinity(), false, 0},
        {std::numeric_limits<double>::quiet_NaN(), false, 0},
    };
    for (const Case& c : cases) {
        GenericSensorRecordMapping mapping;
        uint8_t kind = 0;
        uint16_t length = 0;
        const void* data = nullptr;
        CSensorTime time;
        time.m_utc.setSeconds(c.seconds);
        ASSERT_EQ(mapping.toDataRecord(time, kind, length, data), c.read) << c.seconds;
        if (!c.read)
            continue;
        const auto fix = itemOf<PositionItem>(std::vector<uint8_t>((const uint8_t*)data, (const uint8_t*)data + length));
        EXPECT_EQ(fix.date, c.date) << c.seconds;
    }
}

TEST(SensorMappingReplay, ReadsRecordsWrittenWithoutTheFlagsItsOwnCarry)
{
    GenericSensorRecordMapping mapping;
    uint8_t kind = 0;
    uint16_t length = 0;
    const void* data = nullptr;

    CSensorTime time;
    time.m_utc.setSeconds(1765929600.0 + 3600.25);   // 2025-12-17 01:00:00.25
    ASSERT_TRUE(mapping.toDataRecord(time, kind, length, data));
    EXPECT_EQ(kind, 1);
    auto fix = itemOf<PositionItem>(std::vector<uint8_t>((const uint8_t*)data, (const uint8_t*)data + length));
    EXPECT_EQ(fix.valid, echowright::ValidTime | echowright::ValidDate);
    EXPECT_EQ(fix.date, 20251217u);
    EXPECT_EQ(fix.utcSecondsOfDay, 3600.25);

    CSensorSpeedCourse motion;
    motion.m_speed = 2.5f;
    motion.m_course = 181.0f;
    ASSERT_TRUE(mapping.toDataRecord(motion, kind, length, data));
    fix = itemOf<PositionItem>(std::vector<uint8_t>((const uint8_t*)data, (const uint8_t*)data + length));
    EXPECT_EQ(fix.valid, echowright::ValidSpeed | echowright::ValidCourse);
    EXPECT_EQ(fix.speedKnots, 2.5);
    EXPECT_EQ(fix.courseDeg, 181.0);
    EXPECT_EQ(fix.date, 20251217u) << "the fix kept across records lost its date";

    CSensorGyro gpsHeading;
    gpsHeading.m_source = CMFC_CString("From Gps Device");
    gpsHeading.m_heading = 33.5f;
    ASSERT_TRUE(mapping.toDataRecord(gpsHeading, kind, length, data));
    EXPECT_EQ(kind, 2);
    const auto heading = itemOf<HeadingItem>(std::vector<uint8_t>((const uint8_t*)data, (const uint8_t*)data + length));
    EXPECT_EQ(heading.valid, echowright::ValidHeadingTrue);
    EXPECT_EQ(heading.headingTrueDeg, 33.5);

    CSensorMRU attitude;
    EXPECT_FALSE(mapping.toDataRecord(attitude, kind, length, data));
    CSensorSOS soundSpeed;
    EXPECT_FALSE(mapping.toDataRecord(soundSpeed, kind, length, data));
}

// ---- the round trip through the bus ---------------------------------------

struct SeenSensor {
    int32_t type = 0;
    uint8_t kind = 0;
    std::vector<uint8_t> bytes;
    uint16_t deviceId = 0;
    double time = 0.0;
};

// Sensor data (type 9) and replayed device records (type 10), copied during delivery; replayed frames counted.
class SensorListener {
public:
    ClientCallback callback()
    {
        return [this](int32_t, int32_t type, int32_t length, const uint8_t* data) { take(type, length, data); };
    }
    std::vector<SeenSensor> seen() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }
    size_t frames() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }

private:
    void take(int32_t type, int32_t length, const uint8_t* data)
    {
        if (!data)
            return;
        SeenSensor s;
        s.type = type;
        if (type == MsgV4Data && length >= int32_t(sizeof(SensorDataMessage))) {
            const SensorDataMessage m = readSensorMessage(data);
            CommonInterfaceHeader header;
            copyHeader(header, m.header);
            s.kind = m.kind;
            if (m.record)
                s.bytes.assign(static_cast<const uint8_t*>(m.record), static_cast<const uint8_t*>(m.record) + m.payloadLength);
            s.deviceId = header.deviceId;
            s.time = header.time;
        } else if (type == MsgV4Reply && length == int32_t(sizeof(VQF::GLogV4ReplyMessage))) {
            const auto* m = reinterpret_cast<const VQF::GLogV4ReplyMessage*>(data);
            s.kind = m->data.payloadKind;
            s.bytes = m->data.payload;
            CommonInterfaceHeader header;
            copyHeader(header, reinterpret_cast<const CommonInterfaceHeader&>(m->header));
            s.deviceId = header.deviceId;
            s.time = header.time;
        } else {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_frames += type == MsgReplayedEcdFrame;
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.push_back(std::move(s));
    }

    mutable std::mutex m_mutex;
    std::vector<SeenSensor> m_seen;
    size_t m_frames = 0;
};

class SensorRecording : public consoletest::FreshController {
protected:
    static constexpr uint32_t kGpsId = 40;
    static constexpr int32_t kGpsType = 7;

    void SetUp() override
    {
        FreshController::SetUp();
        DeviceController& controller = DeviceController::instance();
        installGenericSensorRecordMapping(controller);
        ecd = std::dynamic_pointer_cast<EcdLogger>(controller.nodeTable().at(kEcdRecorderNode));
        logSet = std::dynamic_pointer_cast<HalvornLogger>(controller.nodeTable().at(kLogSetRecorderNode));
        ASSERT_TRUE(ecd && logSet);
        gps = std::make_shared<GenericDevice>(kGpsId, kGpsType);
        DevicePtr added = gps;
        ASSERT_TRUE(CommonDevice::addToNodeTable(added));
        gpsNode = controller.nodeTable().indexOf(gps.get());
        // Data of the sonar heads' ids would be published as another unit's.
        ASSERT_FALSE(gpsNode >= 2 && gpsNode <= 9);
        sonar = std::make_shared<consoletest::TestDevice>(5, 14);
        added = sonar;
        ASSERT_TRUE(CommonDevice::addToNodeTable(added));
        ASSERT_EQ(registerClient(gpsNode, live.callback(), &liveClient), 0u);
        ASSERT_EQ(registerClient(kEcdRecorderNode, fromEcd.callback(), &ecdClient), 0u);
        ASSERT_EQ(registerClient(kLogSetRecorderNode, fromLogSet.callback(), &logSetClient), 0u);
        ASSERT_EQ(registerClient(kLogSetRecorderNode, logSetReports.callback(), &reportClient), 0u);
    }
    void TearDown() override
    {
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
        sonar->publish(message.header, MsgTargetImage, sizeof message);
    }
    // What the generic device's processor hands it, published as it publishes live data.
    template <typename Item>
    void decoded(uint32_t decodedType, const Item& item)
    {
        gps->onMessage(0, decodedType, sizeof item, reinterpret_cast<const uint8_t*>(&item));
    }
    template <typename Recorder, typename Done>
    bool pump(Recorder& recorder, Done done)
    {
        return eventually([&] {
            time.advance(std::chrono::milliseconds(250));
            recorder.process();
            return done();
        });
    }

    consoletest::ManualTime time;
    std::shared_ptr<EcdLogger> ecd;
    std::shared_ptr<HalvornLogger> logSet;
    std::shared_ptr<GenericDevice> gps;
    std::shared_ptr<consoletest::TestDevice> sonar;
    uint16_t gpsNode = kNoNode;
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
    ecd->process();
    ASSERT_TRUE(ecd->writing());
    ASSERT_EQ(recorders::recordLogSet(logSetClient, folder.path("set"), {}), 0u);
    logSet->process();
    ASSERT_TRUE(logSet->writing());

    // .ecd files keep sensor records beside the frames: one frame before the data, one after.
    publishFrame(1);
    const PositionItem fix = fixWith(kFullFix);
    const HeadingItem trueHeading = headingWith(echowright::ValidHeadingTrue, 271.5, 0.0);
    const HeadingItem magneticHeading = headingWith(echowright::ValidHeadingMagnetic, 0.0, 12.25);
    decoded(Processor::DecodedPosition, fix);
    decoded(Processor::DecodedHeading, trueHeading);
    decoded(Processor::DecodedHeading, magneticHeading);
    decoded(9, altitudeWith(1, 12.75));
    decoded(9, altitudeWith(0, 99.0));
    publishFrame(2);
    const auto published = live.seen();
    ASSERT_EQ(published.size(), 5u);

    ASSERT_EQ(recorders::stopEcd(ecdClient), 0u);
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
    ASSERT_TRUE(pump(*ecd, [&] { return fromEcd.frames() == 2; }));
    const auto fromFile = fromEcd.seen();
    ASSERT_EQ(fromFile.size(), 6u);
    const std::vector<uint8_t> kinds { 1, 1, 1, 2, 2, 9 };
    const std::vector<size_t> liveIndex { 0, 0, 0, 1, 2, 3 };
    uint32_t fixParts = 0;
    for (size_t i = 0; i < fromFile.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fromFile[i].type, int32_t(MsgV4Data));
        EXPECT_EQ(fromFile[i].kind, kinds[i]);
        EXPECT_EQ(fromFile[i].deviceId, kGpsId);
        EXPECT_EQ(fromFile[i].time, published[liveIndex[i]].time);
        if (kinds[i] == 1)
            fixParts |= itemOf<PositionItem>(fromFile[i].bytes).valid;
    }
    EXPECT_EQ(fixParts, fix.valid);
    const auto whole = itemOf<PositionItem>(fromFile[2].bytes);
    EXPECT_EQ(whole.latitudeDeg, fix.latitudeDeg);
    EXPECT_EQ(whole.longitudeDeg, fix.longitudeDeg);
    EXPECT_EQ(whole.altitudeM, fix.altitudeM);
    EXPECT_EQ(whole.hdop, fix.hdop);
    EXPECT_EQ(whole.geoidSeparationM, fix.geoidSeparationM);
    EXPECT_EQ(whole.speedKnots, fix.speedKnots);
    EXPECT_EQ(whole.courseDeg, fix.courseDeg);
    EXPECT_EQ(whole.utcSecondsOfDay, fix.utcSecondsOfDay);
    EXPECT_EQ(whole.date, fix.date);
    EXPECT_EQ(whole.fixQuality, fix.fixQuality);
    EXPECT_EQ(whole.satellites, fix.satellites);
    const auto first = itemOf<HeadingItem>(fromFile[3].bytes);
    EXPECT_EQ(first.valid, trueHeading.valid);
    EXPECT_EQ(first.headingTrueDeg, trueHeading.headingTrueDeg);
    const auto second = itemOf<HeadingItem>(fromFile[4].bytes);
    EXPECT_EQ(second.valid, magneticHeading.valid);
    EXPECT_EQ(second.headingMagneticDeg, magneticHeading.headingMagneticDeg);
    const auto altitude = itemOf<AltimeterReading>(fromFile[5].bytes);
    EXPECT_EQ(altitude.valid, 1);
    EXPECT_EQ(altitude.altitudeM, 12.75);

    // The log set keeps every data record as it was published.
    const std::string description = logSetReports.ofType(MsgFilesFinished).front().text;
    ASSERT_EQ(recorders::replayFile(logSetClient, description), 0u);
    ASSERT_TRUE(pump(*logSet, [&] { return fromLogSet.seen().size() == published.size(); }));
    const auto fromSet = fromLogSet.seen();
    for (size_t i = 0; i < published.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fromSet[i].type, int32_t(MsgV4Reply));
        EXPECT_EQ(fromSet[i].kind, published[i].kind);
        EXPECT_EQ(fromSet[i].bytes, published[i].bytes);
        EXPECT_EQ(fromSet[i].deviceId, published[i].deviceId);
        EXPECT_EQ(fromSet[i].time, published[i].time);
    }
}

} // namespace
