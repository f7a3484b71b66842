// A GPS receiver's NMEA line, from the pseudo-terminal peer through the
// generic sensor device and its processing library onto the bus, into both
// recorders' files, and back from those files through their replay.

#include "GenericBench.h"
#include "NmeaTestLines.h"
#include "RecorderTestSupport.h"
#include "SensorListener.h"
#include "TestDevice.h"

#include "console/recorders/EcdLogger.h"
#include "console/recorders/GenericSensorRecordMapping.h"
#include "console/recorders/HalvornLogger.h"
#include "console/recorders/RecorderControl.h"

#include "console/ClientApi.h"

#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"

#include <cstring>
#include <filesystem>

using namespace console;
using namespace console::recorder;
using namespace rectest;
using echowrighttest::bytesOf;
using echowrighttest::sentence;
using testsupport::eventually;
using VQF::CompassDataRecord;
using VQF::GpsDataRecord;
namespace fs = std::filesystem;

namespace {

constexpr int32_t kGenericType = 25;   // custom device kind 0: NMEA
constexpr uint32_t kReceiverId = 3;

// The device, both recorders and the test's own sonar share one bus here. What the device
// publishes reaches `live` directly, while `fromEcd` and `fromLogSet` hear what each recorder
// replays, so a test can set the replayed records against the live ones.
class NmeaLineRecording : public generictest::GenericBench {
protected:
    void SetUp() override
    {
        GenericBench::SetUp();
        DeviceController& controller = DeviceController::instance();
        installGenericSensorRecordMapping(controller);
        ecd = std::dynamic_pointer_cast<EcdLogger>(controller.nodeTable().at(kEcdRecorderNode));
        // Either cast gives null if the node holds another type, and the assertion below stops the
        // setup before anything uses the pointer. GoogleTest then skips the test body but still
        // runs TearDown().
        logSet = std::dynamic_pointer_cast<HalvornLogger>(controller.nodeTable().at(kLogSetRecorderNode));
        ASSERT_TRUE(ecd && logSet);
        ASSERT_TRUE(addDevice(kGenericType, 0, 0, kReceiverId, "COM7"));
        // `sonar` keeps the TestDevice type because publishFrame() calls publish() on it; the node
        // table is given the DevicePtr made from it.
        sonar = std::make_shared<consoletest::TestDevice>(5, 14);
        DevicePtr added = sonar;
        ASSERT_TRUE(CommonDevice::addToNodeTable(added));
        liveClient = std::make_unique<consoletest::BusClient>(deviceNode, live.callback());
        ecdClient = std::make_unique<consoletest::BusClient>(kEcdRecorderNode, fromEcd.callback());
        // The log set node gets two clients, one listener for sensor records and one for the
        // recorder's own messages. The tests send their log set commands through `logSetClient`,
        // the one registered first.
        logSetClient = std::make_unique<consoletest::BusClient>(kLogSetRecorderNode, fromLogSet.callback());
        reportClient = std::make_unique<consoletest::BusClient>(kLogSetRecorderNode, logSetReports.callback());
        for (auto* client : { liveClient.get(), ecdClient.get(), logSetClient.get(), reportClient.get() })
            ASSERT_EQ(client->status(), 0u);
    }
    // The clients go before the bench is taken down. After a setup that stopped early some of them
    // are still null, and reset() does nothing on those.
    void TearDown() override
    {
        liveClient.reset();
        ecdClient.reset();
        logSetClient.reset();
        reportClient.reset();
        GenericBench::TearDown();
    }

    // The sonar's only job is to supply frames, since an .ecd file needs them to carry sensor
    // records. The length passed is that of the whole message, not of the header alone.
    void publishFrame(uint32_t seed)
    {
        TargetImageMessage message;
        message.frame = makeFrame(seed, 20, 16);
        sonar->publish(message.header, MsgTargetImage, sizeof message);
    }
    // Each try moves the bench's clock on by 250 ms and lets the recorder work once, so four tries
    // make one second of replay time. The result is false if `done` never holds before
    // eventually() gives up.
    template <typename Recorder, typename Done>
    bool pump(Recorder& recorder, Done done)
    {
        return eventually([&] {
            time.advance(std::chrono::milliseconds(250));
            recorder.process();
            return done();
        });
    }

    std::shared_ptr<EcdLogger> ecd;
    std::shared_ptr<HalvornLogger> logSet;
    std::shared_ptr<consoletest::TestDevice> sonar;
    // The callbacks write into these listeners, so they are declared before the clients and are
    // destroyed after them.
    SensorListener live, fromEcd, fromLogSet;
    RecorderListener logSetReports;
    std::unique_ptr<consoletest::BusClient> liveClient, ecdClient, logSetClient, reportClient;
};

TEST_F(NmeaLineRecording, FixesAndHeadingsFromTheLineComeBackFromBothRecordersFieldByField)
{
    ScratchFolder folder;
    fs::create_directories(folder.path("ecd"));
    fs::create_directories(folder.path("set"));
    // A status of 0 covers the request only. The recorder is found writing after its process() has
    // run, so that call must come before any data is sent.
    ASSERT_EQ(recorders::recordEcd(ecdClient->get(), folder.path("ecd")), 0u);
    ecd->process();
    ASSERT_TRUE(ecd->writing());
    ASSERT_EQ(recorders::recordLogSet(logSetClient->get(), folder.path("set"), {}), 0u);
    logSet->process();
    ASSERT_TRUE(logSet->writing());

    // .ecd files keep sensor records for the frame that follows them.
    publishFrame(1);
    // The GGA has a time of day but no date, while the RMC brings both. The order therefore
    // matters: at the GGA no date is known yet, and its record is expected with a position and no
    // valid time.
    line.writeToSlave(bytesOf(sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
                              sentence("GPRMC,123520,A,4807.040,N,01131.002,E,022.5,084.25,230394,003.1,W") +
                              sentence("HEHDT,271.5,T")));
    // The recorders have the data before any client does.
    ASSERT_TRUE(eventually([&] { return live.seen().size() == 3; })) << live.seen().size();
    // This frame must come after the three records have been seen. It is the frame they are stored
    // with, and without it the .ecd file would have none to keep them for.
    publishFrame(2);
    const auto published = live.seen();
    // Kind 1 is read as a GpsDataRecord below and kind 2 as a CompassDataRecord, so the kinds are
    // checked before the bytes are interpreted.
    ASSERT_EQ(published[0].kind, 1);
    ASSERT_EQ(published[1].kind, 1);
    ASSERT_EQ(published[2].kind, 2);
    const auto gga = itemOf<GpsDataRecord>(published[0].bytes);
    const auto rmc = itemOf<GpsDataRecord>(published[1].bytes);
    const auto hdt = itemOf<CompassDataRecord>(published[2].bytes);
    ASSERT_EQ(gga.flags, GpsDataRecord::PositionValid);
    ASSERT_EQ(rmc.flags, GpsDataRecord::PositionValid | GpsDataRecord::SpeedValid | GpsDataRecord::CourseValid |
                             GpsDataRecord::TimeValid);
    ASSERT_EQ(hdt.statusFlags, CompassDataRecord::HeadingValid);

    // Both recordings are ended, again by a request followed by process(), before any file is
    // opened for replay.
    ASSERT_EQ(recorders::stopEcd(ecdClient->get()), 0u);
    ecd->process();
    ASSERT_FALSE(ecd->writing());
    ASSERT_EQ(recorders::stopLogSet(logSetClient->get()), 0u);
    logSet->process();
    ASSERT_EQ(logSetReports.count(MsgFilesFinished), 1u);

    // The .ecd replay: the GGA's position; the RMC's position, speed and
    // course, and time, each part with those before; the heading.
    std::vector<std::string> ecdFiles;
    // The search is recursive and goes by extension, so the test doesn't depend on the name or
    // subfolder the recorder picks.
    for (const auto& entry : fs::recursive_directory_iterator(folder.path("ecd")))
        if (entry.path().extension() == ".ecd")
            ecdFiles.push_back(entry.path().string());
    ASSERT_EQ(ecdFiles.size(), 1u);
    ASSERT_EQ(recorders::replayFile(ecdClient->get(), ecdFiles.front()), 0u);
    // Records are replayed ahead of the frame they were stored with, so by the second frame all
    // five sensor records should be in.
    ASSERT_TRUE(pump(*ecd, [&] { return fromEcd.frames() == 2; }));
    const auto fromFile = fromEcd.seen();
    ASSERT_EQ(fromFile.size(), 5u);
    const std::vector<uint8_t> kinds { 1, 1, 1, 1, 2 };
    // The three published records become five in the file because the RMC is split in three.
    // Replayed records 1, 2 and 3 all belong to published record 1 and must carry its time.
    const std::vector<size_t> liveIndex { 0, 1, 1, 1, 2 };
    for (size_t i = 0; i < fromFile.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fromFile[i].kind, kinds[i]);
        EXPECT_EQ(fromFile[i].deviceId, kReceiverId);
        EXPECT_EQ(fromFile[i].time, published[liveIndex[i]].time);
    }
    const auto ggaBack = itemOf<GpsDataRecord>(fromFile[0].bytes);
    EXPECT_EQ(ggaBack.flags, GpsDataRecord::PositionValid);
    EXPECT_EQ(ggaBack.latitudeDeg, gga.latitudeDeg);
    EXPECT_EQ(ggaBack.longitudeDeg, gga.longitudeDeg);
    EXPECT_EQ(ggaBack.heightM, gga.heightM);
    // Each of the three RMC parts flags only what it newly brings: position here, then speed and
    // course, then time. The values of earlier parts stay filled in without their flags, which is
    // why the last one is also checked for latitude and speed.
    const auto position = itemOf<GpsDataRecord>(fromFile[1].bytes);
    EXPECT_EQ(position.flags, GpsDataRecord::PositionValid);
    EXPECT_EQ(position.latitudeDeg, rmc.latitudeDeg);
    EXPECT_EQ(position.longitudeDeg, rmc.longitudeDeg);
    const auto motion = itemOf<GpsDataRecord>(fromFile[2].bytes);
    EXPECT_EQ(motion.flags, GpsDataRecord::SpeedValid | GpsDataRecord::CourseValid);
    EXPECT_EQ(motion.speedKnots, rmc.speedKnots);
    EXPECT_EQ(motion.courseDeg, rmc.courseDeg);
    const auto whole = itemOf<GpsDataRecord>(fromFile[3].bytes);
    EXPECT_EQ(whole.flags, GpsDataRecord::TimeValid);
    EXPECT_EQ(whole.fixTime, rmc.fixTime);
    // 23 March 1994 is day 8847 after 1 January 1970, so 8847 * 86400 + 45320 seconds for 12:35:20
    // gives 764426120.
    EXPECT_EQ(whole.fixTime, 764426120) << "1994-03-23 12:35:20 UTC";
    EXPECT_EQ(whole.latitudeDeg, rmc.latitudeDeg);
    EXPECT_EQ(whole.speedKnots, rmc.speedKnots);
    const auto heading = itemOf<CompassDataRecord>(fromFile[4].bytes);
    EXPECT_EQ(heading.statusFlags, CompassDataRecord::HeadingValid);
    EXPECT_EQ(heading.heading, hdt.heading);
    // 271.5 has an exact binary form, so it can be compared without a tolerance.
    EXPECT_EQ(heading.heading, 271.5);

    // The log set keeps the records as they were published.
    const std::string description = logSetReports.ofType(MsgFilesFinished).front().text;
    ASSERT_EQ(recorders::replayFile(logSetClient->get(), description), 0u);
    // The pump ends at three records or more, and the exact size check after it fails on a
    // surplus.
    ASSERT_TRUE(pump(*logSet, [&] { return fromLogSet.seen().size() >= published.size(); }));
    const auto fromSet = fromLogSet.seen();
    ASSERT_EQ(fromSet.size(), published.size());
    for (size_t i = 0; i < published.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fromSet[i].kind, published[i].kind);
        // Whole records are compared byte for byte here, with no splitting as in the .ecd file, so
        // index i means the same record on both sides.
        EXPECT_EQ(fromSet[i].bytes, published[i].bytes);
        EXPECT_EQ(fromSet[i].time, published[i].time);
    }
    const auto rmcBack = itemOf<GpsDataRecord>(fromSet[1].bytes);
    EXPECT_EQ(rmcBack.fixTime, rmc.fixTime);
    EXPECT_EQ(itemOf<CompassDataRecord>(fromSet[2].bytes).heading, 271.5);
}

TEST_F(NmeaLineRecording, TheReceiversConfigurationChoosesItsSentencesAndTheSatellitesComeBackFromTheLogSet)
{
    // The GUI's configuration block: position from GGA only, a name for the records.
    Processor::GpsConfig config;
    // The block is sent as raw bytes, so clearing it first gives padding and the unused end of
    // `name` a known value.
    std::memset(&config, 0, sizeof config);
    config.posMsg = Processor::GpsPosGga;
    config.cogSogMsg = Processor::GpsCogSogAuto;
    config.hdgMsg = Processor::GpsHdgAuto;
    config.satMsg = Processor::GpsSatAuto;
    config.timeMsg = Processor::GpsTimeAuto;
    config.ellipsoid = Processor::EllipsoidWgs84;
    // The sentence bodies below carry no checksum of their own; with checking on, they get through
    // only because sentence() completes them.
    config.verifyChecksum = true;
    std::strcpy(config.name, "Ship");
    // The first client on the device node has its control.
    ASSERT_EQ(setProperty(clients.front()->get(), deviceNode, 3, sizeof config, &config), 0u);

    ScratchFolder folder;
    fs::create_directories(folder.path("set"));
    ASSERT_EQ(recorders::recordLogSet(logSetClient->get(), folder.path("set"), {}), 0u);
    logSet->process();
    ASSERT_TRUE(logSet->writing());

    // The order builds up state: the GSA gives a 3D fix and an HDOP of 1.3, the RMC gives the
    // date, and the GGA comes last so that its record can show what was kept from both.
    line.writeToSlave(bytesOf(sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") +
                              sentence("GPRMC,123520,A,4807.040,N,01131.002,E,022.5,084.25,230394,003.1,W") +
                              sentence("GPGGA,123521,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")));
    ASSERT_TRUE(eventually([&] { return live.seen().size() == 3; })) << live.seen().size();
    const auto published = live.seen();
    for (const auto& record : published)
        ASSERT_EQ(record.kind, 1);
    const auto gsa = itemOf<GpsDataRecord>(published[0].bytes);
    const auto rmc = itemOf<GpsDataRecord>(published[1].bytes);
    const auto gga = itemOf<GpsDataRecord>(published[2].bytes);
    // A GSA has no position, speed, course or time, yet it still yields a record, with no flag
    // set.
    EXPECT_EQ(gsa.flags, 0u);
    EXPECT_EQ(rmc.flags, GpsDataRecord::SpeedValid | GpsDataRecord::CourseValid | GpsDataRecord::TimeValid)
        << "no position from the RMC";
    // Unlike in the test above, the GGA's time is valid, because the RMC before it supplied the
    // date.
    EXPECT_EQ(gga.flags, GpsDataRecord::PositionValid | GpsDataRecord::TimeValid);
    // The fix type is carried over from the GSA. The HDOP is the GGA's own 0.9, which has replaced
    // 1.3, and the satellite count is its 08, not the five satellites the GSA lists.
    EXPECT_EQ(gga.fixType, GpsDataRecord::Fix3D);
    EXPECT_EQ(gga.satellitesUsed, 8);
    EXPECT_EQ(gga.hdop, 0.9);
    EXPECT_STREQ(gga.sourceName, "Ship");

    ASSERT_EQ(recorders::stopLogSet(logSetClient->get()), 0u);
    logSet->process();
    ASSERT_EQ(logSetReports.count(MsgFilesFinished), 1u);
    const std::string description = logSetReports.ofType(MsgFilesFinished).front().text;
    ASSERT_EQ(recorders::replayFile(logSetClient->get(), description), 0u);
    ASSERT_TRUE(pump(*logSet, [&] { return fromLogSet.seen().size() >= published.size(); }));
    const auto fromSet = fromLogSet.seen();
    ASSERT_EQ(fromSet.size(), published.size());
    for (size_t i = 0; i < published.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fromSet[i].deviceId, kReceiverId);
        EXPECT_EQ(fromSet[i].bytes, published[i].bytes);
    }
    // Index 2 is the GGA, the record that gathers values from several sentences and the configured
    // name.
    const auto back = itemOf<GpsDataRecord>(fromSet[2].bytes);
    EXPECT_EQ(back.hdop, 0.9);
    EXPECT_EQ(back.fixType, GpsDataRecord::Fix3D);
    EXPECT_STREQ(back.sourceName, "Ship");
}

} // namespace
