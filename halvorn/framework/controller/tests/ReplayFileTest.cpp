// Sensor records and frames recorded into an .ecd file with the recorder's
// writer and sensor mapping, read back as a replay reads them and handed to
// the controller's routing: the records reach the imaging sonar that shows
// them, and the scene camera following that sonar moves with them. The
// compass on a sonar's port is made by the controller, live or replayed.

#include "TestFamilies.h"

#include "framework/controller/DeviceController.h"
#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/model/DeviceAuxAltimeter.h"
#include "devices/compass/model/DeviceAuxCompass.h"
#include "devices/compass/model/DeviceCompass.h"
#include "devices/compass/node/DeviceCompassNode.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "opengl/tools/DistanceMarkerTool.h"
#include "views/scene/FollowCamera.h"

#include "ECDLogData/EcdInputFile.h"
#include "ECDLogData/EcdOutputFile.h"
#include "vqf/SensorDataRecords.h"
#include "RecorderTestSupport.h"
#include "console/recorders/GenericSensorRecordMapping.h"

#include <QSignalSpy>

#include <cstring>

#include <gtest/gtest.h>

using namespace gui;
using namespace devicestest;

namespace {

constexpr std::uint16_t kSensorNode = 40;
constexpr std::uint16_t kSonarId = 12;

// The device type a replayed data record of a kind comes from.
int sourceTypeOf(std::uint8_t kind) { return kind == 1 ? 34 : kind == 2 ? 33 : 28; }

std::uint16_t deviceIdOf(const CSensorInfo& record)
{
    return static_cast<std::uint16_t>(record.m_deviceNumber * 255u + record.m_port + 1u);
}

struct Recorded {
    VQF::GpsDataRecord gps;
    VQF::CompassDataRecord compass;
};

// One frame of an imaging sonar (type code 2: a type-14 head), with a GPS fix
// and a compass heading recorded before it.
void record(const std::string& file, const Recorded& data)
{
    console::GenericSensorRecordMapping mapping;
    ecd::EcdOutputFile writer(file, {}, false, 100);
    const auto write = [&](std::uint8_t kind, const void* item, std::uint16_t length) {
        for (const auto& sensor : mapping.toSensorRecords(kSensorNode, kind, item, length)) {
            sensor->m_deviceNumber = 0;
            sensor->m_port = 2;   // device id 3
            ASSERT_TRUE(writer.writeSensorRecord(*sensor));
        }
    };
    write(1, &data.gps, sizeof data.gps);
    write(2, &data.compass, sizeof data.compass);
    CTgtImg frame = rectest::makeFrame(1);
    frame.m_sonarTypeCode = 2;
    frame.m_header.m_deviceId = kSonarId;
    ASSERT_TRUE(writer.writeSonarFrame(frame));
}

// Replays the file's first frame and the sensor records before it.
int replay(const std::string& file, DeviceController& controller)
{
    ecd::EcdInputFile reader(file);
    reader.waitForIndex();
    CTgtImg frame;
    std::uint32_t durationMs = 0;
    EXPECT_TRUE(reader.getFrame(0, frame, durationMs));
    controller.OnSetImage(243, frame);
    console::GenericSensorRecordMapping mapping;
    int records = 0;
    for (auto sensor = reader.firstSensorRecord(0); sensor; sensor = reader.nextSensorRecord()) {
        std::uint8_t kind = 0;
        std::uint16_t length = 0;
        const void* data = nullptr;
        if (!mapping.toDataRecord(*sensor, kind, length, data))
            continue;
        controller.OnSetGenericData(deviceIdOf(*sensor), sourceTypeOf(kind), data);
        ++records;
    }
    return records;
}

class ReplayFile : public ::testing::Test {
protected:
    void SetUp() override { controller.OnReplayModeChanged(true); }

    RegisteredFamilies families;
    DeviceController controller;
    rectest::ScratchFolder folder;
};

} // namespace

TEST_F(ReplayFile, RecordedPositionAndHeadingReachTheSonarAndItsFollowCamera)
{
    Recorded data;
    data.gps.flags = 0x3F;
    data.gps.latitudeDeg = 57.25;
    data.gps.longitudeDeg = -5.5;
    data.gps.headingDeg = 12.5;
    data.compass.statusFlags = VQF::CompassDataRecord::HeadingValid;
    data.compass.heading = 271.5;
    const std::string file = folder.path("replay.ecd");
    record(file, data);

    // The first frame makes the sonar; a camera follows it from then on.
    ecd::EcdInputFile reader(file);
    reader.waitForIndex();
    CTgtImg frame;
    std::uint32_t durationMs = 0;
    ASSERT_TRUE(reader.getFrame(0, frame, durationMs));
    controller.OnSetImage(243, frame);
    const DeviceBasePtr sonar = controller.findDevice(14, kSonarId);
    ASSERT_TRUE(sonar);
    const auto camera = std::dynamic_pointer_cast<views::FollowCamera>(createFollowCamera(sonar, nullptr));
    ASSERT_TRUE(camera);
    auto* head = dynamic_cast<DeviceLumora*>(sonar.get());
    ASSERT_NE(head, nullptr);
    // The user chose the compass as the heading; the GPS source stays "Default".
    head->onSetHeadingSource("Compass");
    QSignalSpy positions(head, &DeviceLumora::processGPSRec);
    QSignalSpy headings(head, &DeviceLumora::processCompassRec);

    EXPECT_GE(replay(file, controller), 2);

    // The recorded GPS and compass made their devices, which took the records...
    auto* gps = dynamic_cast<TestSensor*>(controller.findDevice(34, 3).get());
    auto* compass = dynamic_cast<TestSensor*>(controller.findDevice(33, 3).get());
    ASSERT_NE(gps, nullptr);
    ASSERT_NE(compass, nullptr);
    EXPECT_GE(gps->records, 1);
    EXPECT_EQ(compass->records, 1);
    // ...and handed them on to the sonar, which republished them.
    EXPECT_GE(positions.count(), 1);
    EXPECT_EQ(headings.count(), 1);
    EXPECT_DOUBLE_EQ(camera->targetLocation().latitude(), 57.25);
    EXPECT_DOUBLE_EQ(camera->targetLocation().longitude(), -5.5);
    EXPECT_FLOAT_EQ(camera->targetHeading(), 271.5f);
    EXPECT_EQ(head->imageCount(), 2);
}

TEST_F(ReplayFile, ACompassRecordOfTheSonarItselfIsItsOwnHeading)
{
    controller.OnSetImage(243, [] {
        CTgtImg frame;
        frame.m_sonarTypeCode = 2;
        frame.m_header.m_deviceId = kSonarId;
        return frame;
    }());
    auto* head = dynamic_cast<DeviceLumora*>(controller.findDevice(14, kSonarId).get());
    ASSERT_NE(head, nullptr);
    head->onSetHeadingSource("Compass");
    std::vector<double> headings;
    QObject::connect(head, &DeviceLumora::processCompassRec,
                     [&headings](VQF::CompassDataRecord record) { headings.push_back(record.heading); });
    VQF::CompassDataRecord own;
    own.statusFlags = VQF::CompassDataRecord::HeadingValid;
    own.heading = 90.0;
    controller.OnSetGenericData(kSonarId, 14, &own);
    EXPECT_EQ(headings, std::vector<double>{90.0});
    // A compass record of another source than the sonar's heading source is not republished.
    std::strncpy(own.sourceName, "Gyro 2", sizeof own.sourceName);
    controller.OnSetGenericData(kSonarId, 14, &own);
    EXPECT_EQ(headings.size(), 1u);
    // Until that source is the one chosen.
    head->onSetHeadingSource("Gyro 2");
    controller.OnSetGenericData(kSonarId, 14, &own);
    EXPECT_EQ(headings.size(), 2u);
}

TEST_F(ReplayFile, EveryListedHeadGetsTheRecordsOnlyWhileReplaying)
{
    for (const auto& [code, id] : {std::pair<std::uint32_t, std::uint16_t>{3, 20}, {2, 21}}) {
        CTgtImg frame;
        frame.m_sonarTypeCode = code;   // a type-15 and a type-14 head
        frame.m_header.m_deviceId = id;
        controller.OnSetImage(243, frame);
    }
    const DeviceBasePtr first = controller.findDevice(15, 20);
    const DeviceBasePtr second = controller.findDevice(14, 21);
    auto* a = dynamic_cast<DeviceLumora*>(first.get());
    auto* b = dynamic_cast<DeviceLumora*>(second.get());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->onSetHeadingSource("Compass");
    QSignalSpy aPositions(a, &DeviceLumora::processGPSRec);
    QSignalSpy aHeadings(a, &DeviceLumora::processCompassRec);
    QSignalSpy bPositions(b, &DeviceLumora::processGPSRec);
    VQF::GpsDataRecord fix;
    fix.flags = 0x03;
    controller.OnSetGenericData(4, 34, &fix);
    EXPECT_EQ(aPositions.count(), 1);
    EXPECT_EQ(bPositions.count(), 1);
    // An altimeter's record is no position or heading for a sonar.
    VQF::AltimeterDataRecord altitude;
    controller.OnSetGenericData(5, 28, &altitude);
    EXPECT_EQ(aPositions.count() + aHeadings.count(), 1);
    // While live, replayed records go nowhere.
    controller.OnEnableLiveData(true);
    controller.OnSetGenericData(4, 34, &fix);
    EXPECT_EQ(aPositions.count(), 1);
}

namespace {

// The program's own families only: the GPS receiver's and the compass's are the real models.
class ReplayFamilies {
public:
    ReplayFamilies() { registerFrameworkFamilies(); }
    ~ReplayFamilies() { clearDeviceFamilies(); }
    ReplayFamilies(const ReplayFamilies&) = delete;
    ReplayFamilies& operator=(const ReplayFamilies&) = delete;
};

class ReplayFileToTheSensors : public ::testing::Test {
protected:
    void SetUp() override { controller.OnReplayModeChanged(true); }

    // One altimeter reading (device id 5), then a frame of the sonar.
    static bool writeAltitudeFile(const std::string& file, double metres)
    {
        console::GenericSensorRecordMapping mapping;
        ecd::EcdOutputFile writer(file, {}, false, 100);
        VQF::AltimeterDataRecord reading;
        reading.altitudeM = metres;
        reading.valid = 1;
        for (const auto& sensor : mapping.toSensorRecords(kSensorNode, console::kAltimeterReadingKind, &reading,
                                                          sizeof reading)) {
            sensor->m_deviceNumber = 0;
            sensor->m_port = 4;   // device id 5
            if (!writer.writeSensorRecord(*sensor))
                return false;
        }
        CTgtImg frame = rectest::makeFrame(1);
        frame.m_sonarTypeCode = 2;
        frame.m_header.m_deviceId = kSonarId;
        return writer.writeSonarFrame(frame);
    }

    ReplayFamilies families;
    DeviceController controller;
    rectest::ScratchFolder folder;
};

} // namespace

TEST_F(ReplayFileToTheSensors, RecordedFixesAndHeadingsMakeTheirModelsWhichShowThemAndHandThemToTheSonar)
{
    Recorded data;
    data.gps.flags = VQF::GpsDataRecord::PositionValid;
    data.gps.latitudeDeg = 57.25;
    data.gps.longitudeDeg = -5.5;
    data.compass.statusFlags = VQF::CompassDataRecord::HeadingValid;
    data.compass.heading = 271.5;
    const std::string file = folder.path("sensors.ecd");
    record(file, data);

    // The sonar of the file is listed before its records come.
    controller.OnSetImage(243, [] {
        CTgtImg frame;
        frame.m_sonarTypeCode = 2;
        frame.m_header.m_deviceId = kSonarId;
        return frame;
    }());
    auto* head = dynamic_cast<DeviceLumora*>(controller.findDevice(14, kSonarId).get());
    ASSERT_NE(head, nullptr);
    head->onSetHeadingSource("Compass");
    QSignalSpy sonarPositions(head, &DeviceLumora::processGPSRec);
    QSignalSpy sonarHeadings(head, &DeviceLumora::processCompassRec);

    replay(file, controller);

    auto* gps = dynamic_cast<DeviceGps*>(controller.findDevice(34, 3).get());
    ASSERT_NE(gps, nullptr) << "the replay made the program's GPS model";
    EXPECT_TRUE(gps->isPassive());
    EXPECT_TRUE(gps->getStatus().isReceiving());
    std::vector<VQF::GpsDataRecord> shown;
    QObject::connect(gps, &DeviceGps::processGpsRec, [&shown](VQF::GpsDataRecord record) { shown.push_back(record); });
    auto* compass = dynamic_cast<DeviceCompass*>(controller.findDevice(33, 3).get());
    ASSERT_NE(compass, nullptr) << "the replay made the program's compass model";
    std::vector<double> headings;
    QObject::connect(compass, &DeviceCompass::processCompassRec,
                     [&headings](VQF::CompassDataRecord record) { headings.push_back(record.heading); });
    replay(file, controller);
    ASSERT_EQ(shown.size(), 1u);
    const VQF::GpsDataRecord fix = shown.front();
    EXPECT_EQ(fix.flags, VQF::GpsDataRecord::PositionValid);
    EXPECT_EQ(fix.latitudeDeg, 57.25);
    EXPECT_EQ(fix.longitudeDeg, -5.5);
    EXPECT_EQ(headings, std::vector<double>{271.5});
    EXPECT_EQ(sonarPositions.count(), 2) << "one fix from each replay";
    EXPECT_EQ(sonarHeadings.count(), 2);
}

// The compass on a sonar's port (type 39): its recorded headings make the
// program's aux compass model, which shows them and hands them to the sonar;
// replayed raw samples reach that model's history.
TEST_F(ReplayFileToTheSensors, AnAuxCompassesRecordsMakeItsModelAndItsRawSamplesReachIt)
{
    Recorded data;
    data.compass.statusFlags = VQF::CompassDataRecord::HeadingValid;
    data.compass.heading = 12.75;
    const std::string file = folder.path("aux.ecd");
    record(file, data);
    controller.OnSetImage(243, [] {
        CTgtImg frame;
        frame.m_sonarTypeCode = 3;   // a type-15 head, whose AHRS hangs on its port
        frame.m_header.m_deviceId = kSonarId;
        return frame;
    }());
    auto* head = dynamic_cast<DeviceLumora*>(controller.findDevice(15, kSonarId).get());
    ASSERT_NE(head, nullptr);
    head->onSetHeadingSource("Compass");
    QSignalSpy sonarHeadings(head, &DeviceLumora::processCompassRec);

    // The file's compass records, replayed as the port compass's.
    ecd::EcdInputFile reader(file);
    reader.waitForIndex();
    console::GenericSensorRecordMapping mapping;
    for (auto sensor = reader.firstSensorRecord(0); sensor; sensor = reader.nextSensorRecord()) {
        std::uint8_t kind = 0;
        std::uint16_t length = 0;
        const void* record = nullptr;
        if (mapping.toDataRecord(*sensor, kind, length, record) && kind == 2)
            controller.OnSetGenericData(deviceIdOf(*sensor), 39, record);
    }
    auto* aux = dynamic_cast<DeviceAuxCompass*>(controller.findDevice(39, 3).get());
    ASSERT_NE(aux, nullptr) << "the replay made the program's aux compass model";
    EXPECT_TRUE(aux->isPassive());
    EXPECT_EQ(aux->currentRecord().heading, 12.75);
    EXPECT_EQ(sonarHeadings.count(), 1);

    VQF::AHRSRawDataRecord raw;
    raw.grvZ = -9.8f;
    raw.magY = 17.0f;
    controller.OnSetAhrsRawData(3, raw);
    ASSERT_EQ(aux->rawHistory().entries().size(), 1u);
    EXPECT_EQ(aux->rawHistory().entries().front().record.magY, 17.0f);
    EXPECT_TRUE(aux->ahrsActive());

    // Another ID finds no compass and makes none; live, replayed samples go nowhere.
    controller.OnSetAhrsRawData(4, raw);
    EXPECT_FALSE(controller.findDevice(39, 4));
    controller.OnEnableLiveData(true);
    controller.OnSetAhrsRawData(3, raw);
    EXPECT_EQ(aux->rawHistory().entries().size(), 1u);
}

// Live: the imaging sonar's second port node coming up makes the program's aux
// compass on that port, linked to the sonar, with the compass node behind it.
TEST_F(ReplayFileToTheSensors, ASonarsPortNodeMakesTheAuxCompassModelAndItsNode)
{
    controller.OnReplayModeChanged(false);
    controller.OnEnableLiveData(true);
    const DeviceBasePtr sonar = controller.addDevice(15, false);
    ASSERT_TRUE(sonar);
    sonar->setDeviceID(kSonarId);
    controller.OnConnectAuxNode(111, kSonarId);
    DeviceBasePtr found;
    for (const DeviceBasePtr& d : controller.deviceList().devices())
        if (d->typeId() == 39)
            found = d;
    auto* aux = dynamic_cast<DeviceAuxCompass*>(found.get());
    ASSERT_NE(aux, nullptr);
    EXPECT_EQ(aux->lockParent(), sonar);
    EXPECT_EQ(aux->portIndex(), 1u);
    controller.OnConnectNode(111, EDeviceTypeID(39), ushort(aux->getDeviceID()), 0, 0);
    const ClientNodePtr node = controller.getClientNode(found);
    ASSERT_TRUE(node);
    EXPECT_TRUE(std::dynamic_pointer_cast<DeviceCompassNode>(node));
    EXPECT_FALSE(aux->integratedAhrs());
    node->attach();   // as the client does once it links the node
    EXPECT_TRUE(aux->integratedAhrs()) << "connected on a type-15 sonar, the sensor is the sonar's own AHRS";
}

// A recorded altimeter reading makes the program's altimeter model, which
// takes it and gives its altitude to the controller for the sonars.
TEST_F(ReplayFileToTheSensors, ARecordedAltitudeMakesTheAltimeterModelAndReachesTheController)
{
    const std::string file = folder.path("altitude.ecd");
    ASSERT_TRUE(writeAltitudeFile(file, 6.5));
    std::vector<double> broadcast;
    QObject::connect(&controller, &DeviceController::broadcastAltimeterValue,
                     [&broadcast](double metres) { broadcast.push_back(metres); });

    EXPECT_EQ(replay(file, controller), 1);

    auto* altimeter = dynamic_cast<DeviceAltimeter*>(controller.findDevice(28, 5).get());
    ASSERT_NE(altimeter, nullptr) << "the replay made the program's altimeter model";
    EXPECT_TRUE(altimeter->isPassive());
    EXPECT_EQ(altimeter->lastRecord().altitudeM, 6.5);
    EXPECT_EQ(broadcast, std::vector<double>{6.5});
}

// The altimeter's reading goes through the controller to every imaging
// sonar: one whose distance marker follows the sensor moves it to the altitude.
TEST_F(ReplayFileToTheSensors, ARecordedAltitudeMovesTheSonarsDistanceMarker)
{
    const std::string file = folder.path("marker.ecd");
    ASSERT_TRUE(writeAltitudeFile(file, 7.25));
    controller.OnSetImage(243, [] {
        CTgtImg frame;
        frame.m_sonarTypeCode = 2;
        frame.m_header.m_deviceId = kSonarId;
        return frame;
    }());
    auto* head = dynamic_cast<DeviceLumora*>(controller.findDevice(14, kSonarId).get());
    ASSERT_NE(head, nullptr);
    devset::DistanceMarkerSettings settings;
    settings.sensorEnabled = true;
    settings.markerPosition = {0.5, 1.0, 0.0};
    head->onSetDistanceMarkerSettings(settings);
    head->onSetDistanceMarkerEnabled(true);
    auto tool = QSharedPointer<DistanceMarkerTool>::create();
    head->setDistanceMarkerTool(tool);

    replay(file, controller);

    EXPECT_DOUBLE_EQ(tool->settings().markerPosition.y, 7.25);
    EXPECT_DOUBLE_EQ(head->distanceMarkerSettings().markerPosition.y, 7.25);
    EXPECT_DOUBLE_EQ(tool->settings().markerPosition.x, 0.5);
}

// A sonar's port set to an altimeter gets the program's aux altimeter, linked to it.
TEST_F(ReplayFileToTheSensors, AnAltimeterOnASonarsPortIsTheAuxAltimeterModel)
{
    const DeviceBasePtr sonar = controller.addDevice(15, false);
    ASSERT_TRUE(sonar);
    controller.addAuxDevice(sonar, 40, 0);
    DeviceBasePtr found;
    for (const DeviceBasePtr& d : controller.deviceList().devices())
        if (d->typeId() == 40)
            found = d;
    auto* aux = dynamic_cast<DeviceAuxAltimeter*>(found.get());
    ASSERT_NE(aux, nullptr);
    EXPECT_EQ(aux->lockParent(), sonar);
    EXPECT_EQ(aux->portIndex(), 0u);
    EXPECT_TRUE(aux->isAttachedThroughHub());
}

TEST_F(ReplayFile, RecordedPositionAndHeadingReachAScanningSonar)
{
    Recorded data;
    data.gps.flags = 0x3F;
    data.gps.latitudeDeg = 56.75;
    data.gps.longitudeDeg = -4.25;
    data.compass.statusFlags = VQF::CompassDataRecord::HeadingValid;
    data.compass.heading = 123.5;
    const std::string file = folder.path("scanning.ecd");
    record(file, data);

    // A scanning sonar of the survey, taking its position from the GPS and its heading from the compass.
    auto* sonar = dynamic_cast<DeviceMechanicalSonar*>(controller.findDevice(7, 5, true, true).get());
    ASSERT_NE(sonar, nullptr);
    sonar->onSetGpsSource("GPS");
    sonar->onSetHeadingSource("Compass");
    QSignalSpy positions(sonar, &DeviceMechanicalSonar::processGPSRec);
    QSignalSpy headings(sonar, &DeviceMechanicalSonar::processCompassRec);

    EXPECT_GE(replay(file, controller), 2);

    EXPECT_GE(positions.count(), 1);
    EXPECT_GE(headings.count(), 1);
    EXPECT_DOUBLE_EQ(sonar->lastPosition().latitude(), 56.75);
    EXPECT_DOUBLE_EQ(sonar->lastPosition().longitude(), -4.25);
    EXPECT_DOUBLE_EQ(sonar->lastHeading(), 123.5);
}
