// The vehicle's model with devices around it: which records count as coming
// from the chosen sources, what they make of the vehicle state, and what
// the vehicle keeps in a project.
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "devices/vehicle/model/DeviceVehicle.h"

#include <boost/property_tree/ptree.hpp>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using namespace gui;

namespace {

// The size comes from the array itself, so one helper serves the name slots of all the records
// whatever their length. Clearing the slot first ends a shorter name with zeros, and a longer one
// is cut.
template <std::size_t N>
void setName(char (&slot)[N], const std::string& name)
{
    std::memset(slot, 0, N);
    // A name as long as its slot fills it without a terminator.
    std::memcpy(slot, name.data(), std::min(name.size(), N));
}

// Without a name the record stands for a device that doesn't say who it is; such a record is
// matched to the default sources.
VQF::AltimeterDataRecord altimeter(double altitude, const std::string& name = "")
{
    VQF::AltimeterDataRecord r;
    r.altitudeM = altitude;
    r.valid = 1;
    setName(r.sourceName, name);
    return r;
}

// With the default flags the heading is taken. Tests of pitch and roll pass their own flags.
VQF::CompassDataRecord compass(double heading, const std::string& name = "", std::uint32_t flags = 1)
{
    VQF::CompassDataRecord r;
    r.heading = heading;
    r.statusFlags = flags;
    setName(r.sourceName, name);
    return r;
}

VQF::DepthDataRecord depth(double metres, const std::string& name = "")
{
    VQF::DepthDataRecord r;
    r.depthM = metres;
    r.valid = 1;
    setName(r.name, name);
    return r;
}

// The flags have no default, because tests give latitude and longitude as valid separately.
VQF::GpsDataRecord gps(double lat, double lng, std::uint8_t flags, const std::string& name = "")
{
    VQF::GpsDataRecord r;
    r.latitudeDeg = lat;
    r.longitudeDeg = lng;
    r.flags = flags;
    setName(r.sourceName, name);
    return r;
}

// Holds a vehicle together with the device list it sees, and collects the altitudes and vehicle
// records it sends out, so that a test can feed records in and count what comes out.
class VehicleModel : public ::testing::Test {
protected:
    VehicleModel()
    {
        // The list is read at each call, so devices that a test adds after the vehicle was built
        // are seen too.
        surroundings.listedDevices = [this] { return listed; };
        // Constant figures, so that nothing worked out from them changes between runs.
        surroundings.environment = [](double& p, double& d, double& g) {
            p = 1013.25;
            d = 1.029;
            g = 9.80421;
        };
        vehicle = std::make_shared<DeviceVehicle>(catalogue.findType(DeviceVehicle::kTypeVehicle), surroundings);
        QObject::connect(vehicle.get(), &DeviceVehicle::processSRCAltitude,
                         [this](float a) { altitudes.push_back(a); });
        QObject::connect(vehicle.get(), &DeviceVehicle::processSeabotixVlbvRecord,
                         [this](VQF::VLBVControlsRecord r) { records.push_back(r); });
    }

    // Every listed device is built as a DeviceVehicle, whatever its type, since these tests need
    // only its type, label and node. The device is returned so that a test can rename it later.
    DeviceBasePtr addListed(int type, const QString& label, rdx::UInt16 node)
    {
        auto device = std::make_shared<DeviceVehicle>(catalogue.findType(type));
        device->setLabel(label);
        listed.push_back({device, node, true});
        return device;
    }

    DeviceCatalogue catalogue;
    VehicleSurroundings surroundings;
    std::vector<VehicleSurroundings::ListedDevice> listed;
    std::shared_ptr<DeviceVehicle> vehicle;
    std::vector<float> altitudes;
    std::vector<VQF::VLBVControlsRecord> records;
};

// One record offered to one chosen source. The name becomes part of the test's name, so it must be
// unique and hold letters and digits only.
struct MatchCase {
    const char* name;
    enum Kind { Altimeter, Compass, Depth, Gps } kind;
    const char* source;
    const char* recordName;
    bool taken;
};

class SourceMatching : public VehicleModel, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(SourceMatching, TakesOnlyTheChosenSource)
{
    const MatchCase& c = GetParam();
    switch (c.kind) {
    case MatchCase::Altimeter:
        vehicle->onSetAltitudeSource(c.source);
        vehicle->onProcessAltimeterRecord(altimeter(5.0, c.recordName));
        // The count is checked and not the value, because a first altimeter record sends an
        // altitude of 0 even when it is taken.
        EXPECT_EQ(altitudes.size(), c.taken ? 1u : 0u);
        break;
    case MatchCase::Compass:
        vehicle->onSetHeadingSource(c.source);
        vehicle->onProcessCompassRecord(compass(123.0, c.recordName));
        // A refused record leaves the heading at its starting value of 0.
        EXPECT_FLOAT_EQ(vehicle->heading(), c.taken ? 123.0f : 0.0f);
        break;
    case MatchCase::Depth:
        vehicle->onSetDepthSource(c.source);
        vehicle->onProcessDepthRecord(depth(12.0, c.recordName));
        EXPECT_FLOAT_EQ(vehicle->depth(), c.taken ? 12.0f : 0.0f);
        break;
    case MatchCase::Gps:
        vehicle->onSetGPSSource(c.source);
        vehicle->onProcessGPSRecord(gps(10.5, 20.25, VQF::GpsDataRecord::PositionValid, c.recordName));
        // Compares two truth values, so the case also fails when a record that should be refused
        // moves the vehicle. 10.5 has an exact binary form, so the plain comparison holds.
        EXPECT_EQ(vehicle->position().position().latitude() == 10.5, c.taken);
        break;
    }
}

// An empty record name matches a default source such as Altimeter, Compass or GPS, but not None.
// An altimeter name cut to 16 characters still matches the longer source name, while a GPS name
// cut the same way doesn't. For depth, being the start of the chosen name is not enough: Keller is
// not Keller 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceMatching,
    ::testing::Values(
        MatchCase{"AltimeterDefault", MatchCase::Altimeter, "Altimeter", "", true},
        MatchCase{"AltimeterOther", MatchCase::Altimeter, "Altimeter", "Altimeter B", false},
        MatchCase{"AltimeterSixteen", MatchCase::Altimeter, "Altimeter Forward Port", "Altimeter Forwar", true},
        MatchCase{"CompassDefault", MatchCase::Compass, "Compass", "", true},
        MatchCase{"CompassDefaultAhrs", MatchCase::Compass, "KA200/500 + AHRS", "", true},
        MatchCase{"CompassSixteen", MatchCase::Compass, "Compass on the frame", "Compass on the fr", true},
        MatchCase{"CompassOther", MatchCase::Compass, "Compass", "GPS", false},
        MatchCase{"DepthDefault", MatchCase::Depth, "Pressure/Depth", "", true},
        MatchCase{"DepthExact", MatchCase::Depth, "Keller", "Keller", true},
        MatchCase{"DepthLonger", MatchCase::Depth, "Keller 2", "Keller", false},
        MatchCase{"GpsDefault", MatchCase::Gps, "GPS", "", true},
        MatchCase{"GpsNamed", MatchCase::Gps, "Hemisphere", "Hemisphere", true},
        MatchCase{"GpsNotSixteen", MatchCase::Gps, "GPS receiver 1234 aft", "GPS receiver 123", false},
        MatchCase{"GpsNone", MatchCase::Gps, "None", "", false}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

TEST_F(VehicleModel, RenamingADeviceFollowsItsSuffixOrItsWholeLabel)
{
    // The altitude source holds only the part of the label after the dash, and the depth source
    // holds the whole label. Both must follow the rename, and the heading source, which names
    // neither, must stay.
    vehicle->onSetAltitudeSource("A");
    vehicle->onSetDepthSource("Altimeter - A");
    vehicle->onSetHeadingSource("Unrelated");
    const DeviceBasePtr altimeterDevice = addListed(28, QStringLiteral("Altimeter - A"), 3);
    // Comes before the rename, so that the vehicle knows the device under its old label and can
    // tell which sources meant it.
    vehicle->onDeviceAdded();
    altimeterDevice->setLabel(QStringLiteral("Altimeter - B"));
    EXPECT_EQ(vehicle->settings().altitudeSource, "B");
    // The source that held the whole label gets the new suffix alone, not the new label.
    EXPECT_EQ(vehicle->settings().depthSource, "B");
    EXPECT_EQ(vehicle->settings().headingSource, "Unrelated");
}

TEST_F(VehicleModel, CorrectedAltitudeFollowsTheAltimeterModel)
{
    auto m = std::make_shared<devset::VellmoraModel>();
    // The model is given only a file and an offset. The file itself doesn't exist and isn't
    // needed.
    m->file = "/models/Altimeter.vlm";
    m->offset = QVector3D(0, 0.5f, 0);
    vehicle->models().push_back(m);
    vehicle->onSetAltitudeSource("Altimeter");
    // The first three records send out 0 and the fourth sends 10, so a single record would not be
    // enough to check the altitude.
    for (int i = 0; i < 4; ++i)
        vehicle->onProcessAltimeterRecord(altimeter(10.0));
    EXPECT_FLOAT_EQ(vehicle->altitude(), 10.0f);
    // The correction reaches only this value; altitude() and the altitudes sent out stay at 10.
    EXPECT_NEAR(vehicle->correctedAltitude(), 9.571, 1e-5);
    EXPECT_EQ(altitudes, (std::vector<float>{0, 0, 0, 10}));
}

TEST_F(VehicleModel, TheMk2FlagChoosesTheAltimeterRecordKind)
{
    vehicle->onSetAltitudeSource("Altimeter MkII");
    VQF::AltimeterDataRecordMk2 mk2;
    // The record inside has no name, so only the flag decides whether it is taken.
    mk2.reading = altimeter(4.0);
    vehicle->onProcessAltimeterRecordMk2(mk2);
    EXPECT_TRUE(altitudes.empty());
    vehicle->setAltimeterMk2Selected(true);
    vehicle->onProcessAltimeterRecordMk2(mk2);
    // This record carries the name of the chosen source and is still refused, because the flag now
    // admits only the other kind. The one altitude counted is from the call before it.
    vehicle->onProcessAltimeterRecord(altimeter(4.0, "Altimeter MkII"));
    EXPECT_EQ(altitudes.size(), 1u);
}

TEST_F(VehicleModel, SceneHeightFollowsDepthThenAltitude)
{
    EXPECT_DOUBLE_EQ(vehicle->getScenePosition().position().altitude(), 0.0);
    vehicle->onSetAltitudeSource("Altimeter");
    // Four records, as the first three give an altitude of 0.
    for (int i = 0; i < 4; ++i)
        vehicle->onProcessAltimeterRecord(altimeter(5.0));
    EXPECT_DOUBLE_EQ(vehicle->getScenePosition().position().altitude(), -0.5);
    // The altitude of 5 is still known, but once a depth arrives the height is the depth negated:
    // 12 gives -12.
    vehicle->onSetDepthSource("Pressure/Depth");
    vehicle->onProcessDepthRecord(depth(12.0));
    const app::GeoPosition& at = vehicle->getScenePosition();
    EXPECT_DOUBLE_EQ(at.position().altitude(), -12.0);
    const app::Vec3 xyz = at.xyz();
    // A new position set to the same place works out its coordinates afresh. Equal values show
    // that the scene position's coordinates belong to its present place and not to an earlier one.
    app::GeoPosition fresh;
    fresh.setLatLong(at.position());
    EXPECT_EQ(fresh.xyz().x, xyz.x);
}

TEST_F(VehicleModel, GpsAndNavigationFixesMoveTheVehicleOnlyWhenWhole)
{
    vehicle->onSetGPSSource("GPS");
    const app::CLatLong start = vehicle->position().position();
    vehicle->onProcessGPSRecord(gps(11.0, 22.0, VQF::GpsDataRecord::LongitudeValid));
    EXPECT_EQ(vehicle->position().position().latitude(), start.latitude());
    vehicle->onProcessGPSRecord(gps(11.0, 22.0, VQF::GpsDataRecord::LatitudeValid));
    EXPECT_EQ(vehicle->position().position().latitude(), 11.0);
    // The longitude is compared after both records, so this covers the first one as well.
    EXPECT_EQ(vehicle->position().position().longitude(), start.longitude());

    vehicle->onSetGPSSource("ZephalNav");
    vehicle->onSetModemSource(3);
    // The first number is the modem the fix came from. Modem 2 is not the chosen one, and a fix at
    // exactly 0, 0 is no position, so the latitude of 11 from the GPS stays after both.
    vehicle->onProcessNavDataMsg(VehicleNavFix{2, 40.0, 5.0, 0.0});
    vehicle->onProcessNavDataMsg(VehicleNavFix{3, 0.0, 0.0, 0.0});
    EXPECT_EQ(vehicle->position().position().latitude(), 11.0);
    vehicle->onProcessNavDataMsg(VehicleNavFix{3, 40.0, 5.0, 0.0});
    EXPECT_EQ(vehicle->position().position().latitude(), 40.0);
    EXPECT_EQ(vehicle->position().position().longitude(), 5.0);
}

TEST_F(VehicleModel, CompassAttitudeTakesTheValidAnglesAndTheFlipFlags)
{
    vehicle->onSetPitchRollSource("Compass");
    // The two high bits ask for the angles to be turned round: pitch 4 becomes -4 and roll -7
    // becomes 7. The heading is not marked valid, so the record sent out has the attitude alone.
    VQF::CompassDataRecord r = compass(0.0, "", VQF::CompassDataRecord::PitchValid | VQF::CompassDataRecord::RollValid |
                                                    (1u << 23) | (1u << 24));
    r.pitch = 4.0;
    r.roll = -7.0;
    vehicle->onProcessCompassRecord(r);
    EXPECT_FLOAT_EQ(vehicle->pitch(), -4.0f);
    EXPECT_FLOAT_EQ(vehicle->roll(), 7.0f);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].presence, VQF::VLBVControlsRecord::AttitudePresent);
    // Heading turns about y, then pitch about x, then roll about z. The order counts, since
    // rotations don't commute, and pitch goes in with its sign changed: a pitch of -4 gives a turn
    // of 4.
    QMatrix4x4 expected;
    expected.rotate(0.0f, 0, 1, 0);
    expected.rotate(4.0f, 1, 0, 0);
    expected.rotate(7.0f, 0, 0, 1);
    EXPECT_TRUE(qFuzzyCompare(vehicle->rotation(), expected));
}

TEST_F(VehicleModel, OwnRecordsKeepOnlyWhatTheDataPortIsChosenFor)
{
    VQF::VLBVControlsRecord port;
    port.heading = 90.0;
    port.pitch = 1.0;
    port.depth = 30.0;
    // The incoming record claims several values at once. Only the heading source is the data port,
    // so pitch and depth are taken out of what is passed on and leave the vehicle's own state at
    // 0.
    port.presence = 0x07;
    vehicle->onSetHeadingSource("Data Port");
    vehicle->onProcessSeabotixVlbvRecord(port);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].presence, VQF::VLBVControlsRecord::HeadingPresent);
    EXPECT_FLOAT_EQ(vehicle->heading(), 90.0f);
    EXPECT_FLOAT_EQ(vehicle->pitch(), 0.0f);
    EXPECT_FLOAT_EQ(vehicle->depth(), 0.0f);

    // Handed in by the controller in replay: the presence is completed from the chosen sources.
    port.presence = 0;
    // With depth now also from the data port, a presence of 0 is filled in as heading and depth.
    // The pitch of 1 is still in the record but is not marked, as no source was chosen for it.
    vehicle->onSetDepthSource("Data Port");
    vehicle->processGenericData(&port);
    EXPECT_EQ(records.back().presence, VQF::VLBVControlsRecord::HeadingPresent | VQF::VLBVControlsRecord::DepthPresent);
    EXPECT_FLOAT_EQ(vehicle->depth(), 30.0f);

    // A disabled vehicle sends nothing on, so the count stays at the two records from before.
    vehicle->getStatus().onSetEnabled(false);
    vehicle->onProcessSeabotixVlbvRecord(port);
    EXPECT_EQ(records.size(), 2u);
}

TEST_F(VehicleModel, ASonarsPressureSensorGivesDepthThroughTheVehicleRecord)
{
    const DeviceBasePtr sonar = addListed(56, QStringLiteral("ZephalLumora - S1"), 12);
    // The source names the sonar by the end of its label, and the listed device gives the node,
    // 12, that the status is matched against.
    vehicle->onSetDepthSource("S1");
    // Without the sensor flag the pressure reading is ignored, although the node is right and the
    // reading is the same as in the next status.
    VehicleSonarStatus status{12, 32768.0, 0x00};
    vehicle->onProcessLumoraStatus(status);
    EXPECT_FALSE(vehicle->integratedDepthSeen());
    status.sensorFlags = 0x02;
    vehicle->onProcessLumoraStatus(status);
    EXPECT_TRUE(vehicle->integratedDepthSeen());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NEAR(records[0].depth, 138.64, 0.01);
    // 65535, the largest 16-bit value, is not taken as a pressure, so no second record goes out.
    status.pressureReading = 65535.0;
    vehicle->onProcessLumoraStatus(status);
    EXPECT_EQ(records.size(), 1u);
}

TEST_F(VehicleModel, TheFieldOfViewComesFromTheChosenSonarOnly)
{
    addListed(56, QStringLiteral("ZephalLumora - S1"), 12);
    addListed(56, QStringLiteral("ZephalLumora - S2"), 13);
    vehicle->onSetLumoraSource("S2");
    QSignalSpy spy(vehicle.get(), &DeviceVehicle::setLumoraParams);
    VehicleSonarFields fields;
    fields.speedOfSound = 1500.0;
    fields.sampleRate = 30000.0;
    fields.rangeLines = 400;
    fields.aperture = 120.0;
    fields.nodeId = 12;
    vehicle->onProcessLumoraParams(fields);
    EXPECT_EQ(spy.count(), 0);
    fields.nodeId = 13;
    vehicle->onProcessLumoraParams(fields);
    ASSERT_EQ(spy.count(), 1);
    // The range is lines times speed of sound over twice the sample rate: 400 * 1500 / (2 * 30000)
    // = 10. The angle below is minus half the aperture of 120, so the field lies evenly about the
    // centre.
    EXPECT_DOUBLE_EQ(spy.at(0).at(0).toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(spy.at(0).at(1).toDouble(), -60.0);
    // This node belongs to no listed device and is accepted all the same.
    fields.nodeId = 242;   // the log-set recorder's replay
    vehicle->onProcessLumoraParams(fields);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(VehicleModel, ABathymetricSensorGivesDepthAndUncorrectedAltitude)
{
    addListed(32, QStringLiteral("Bathy - D1"), 40);
    vehicle->onSetDepthSource("D1");
    vehicle->onSetAltitudeSource("D1");
    VQF::DuskfinBathyRec r;
    // The listed sensor is node 40. A record from 41 must change nothing, even with both values
    // marked valid.
    r.nodeId = 41;
    r.depthM = 7.0;
    r.altitudeM = 3.0;
    r.depthValid = 1;
    r.altitudeValid = 1;
    vehicle->onProcessBathyRecord(r);
    EXPECT_FLOAT_EQ(vehicle->depth(), 0.0f);
    r.nodeId = 40;
    vehicle->onProcessBathyRecord(r);
    EXPECT_FLOAT_EQ(vehicle->depth(), 7.0f);
    EXPECT_EQ(altitudes.size(), 1u);
}

TEST_F(VehicleModel, SettingsKeepTheStateButNeverRestoreTheAngles)
{
    vehicle->onSetHeadingSource("Compass");
    vehicle->onProcessCompassRecord(compass(45.0));
    vehicle->onSetDepthSource("Pressure/Depth");
    vehicle->onProcessDepthRecord(depth(3.5));
    vehicle->setAltimeterMk2Selected(true);
    boost::property_tree::ptree tree;
    vehicle->saveSettings(tree);
    // The heading is written to the project, so the 0 after loading shows that it is left out on
    // the way in and not on the way out. The depth of 3.5 does come back.
    EXPECT_EQ(tree.get<float>("vehicle_state.yrot"), 45.0f);
    EXPECT_EQ(tree.get<std::string>("device_seabotix_vlbv_settings.heading_source"), "Compass");

    auto restored = std::make_shared<DeviceVehicle>(catalogue.findType(DeviceVehicle::kTypeVehicle), surroundings);
    restored->loadSettings(tree);
    EXPECT_FLOAT_EQ(restored->depth(), 3.5f);
    EXPECT_FLOAT_EQ(restored->heading(), 0.0f);
    EXPECT_TRUE(restored->altimeterMk2Selected());
    EXPECT_EQ(restored->settings().depthSource, "Pressure/Depth");

    // Without a vehicle state the constructed state stays.
    auto fresh = std::make_shared<DeviceVehicle>(catalogue.findType(DeviceVehicle::kTypeVehicle), surroundings);
    // The starting position is read from the new vehicle and not written as a number, so the test
    // holds whatever that position is.
    const app::CLatLong start = fresh->position().position();
    boost::property_tree::ptree empty;
    fresh->loadSettings(empty);
    EXPECT_EQ(fresh->position().position().latitude(), start.latitude());
}

TEST_F(VehicleModel, TheBinaryBlockIsAnEmptyModelBlock)
{
    std::ostringstream out;
    vehicle->saveBinary(out);
    // The length is given because the text holds zero bytes; without it the string would end at
    // the first of them and hold one byte only.
    EXPECT_EQ(out.str(), std::string("\x04\x00\x00\x00", 4));
    std::istringstream in(out.str());
    QSignalSpy spy(vehicle.get(), &DeviceVehicle::modelListUpdated);
    vehicle->loadBinary(in);
    // A block without models changes nothing, so no update of the list is announced.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(vehicle->models().empty());
}

TEST_F(VehicleModel, TheConfigurationGoesOutWhileAliveOnly)
{
    QSignalSpy spy(vehicle.get(), &DeviceVehicle::configureSeabotixVLBV);
    // The source is changed all the same, but nothing goes out until the vehicle is alive.
    vehicle->onSetGPSSource("GPS");
    EXPECT_EQ(spy.count(), 0);
    vehicle->getStatus().onSetAlive(true);
    // The name is longer than its place in the configuration. It is cut to kNameBytes - 1
    // characters, which leaves room for the terminator that strlen relies on.
    vehicle->onSetGPSSource(std::string(200, 'x'));
    ASSERT_EQ(spy.count(), 1);
    const auto config = spy.at(0).at(0).value<Processor::VLBVConfig>();
    EXPECT_EQ(std::strlen(config.gpsSource), Processor::VLBVConfig::kNameBytes - 1);
    // No modem was chosen in this test, so 1 is the value a vehicle starts with.
    EXPECT_EQ(config.modemSource, 1);
    EXPECT_TRUE(config.flags[10]);
}

TEST_F(VehicleModel, AttachesToEveryCandidateSourceWithANode)
{
    addListed(34, QStringLiteral("GPS - G"), 5);
    // 255 stands for no node, so the compass is passed over although its type can be a source. The
    // camera has a node but is no candidate.
    addListed(33, QStringLiteral("Compass - C"), 255);
    addListed(36, QStringLiteral("Camera"), 6);
    addListed(28, QStringLiteral("Altimeter - A"), 7);
    QSignalSpy spy(vehicle.get(), &DeviceVehicle::attachToNode);
    vehicle->onNodeAdded();
    // Only the GPS and the altimeter are left, and they are attached in the order of the list.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).value<rdx::UInt16>(), 5);
    EXPECT_EQ(spy.at(1).at(0).value<rdx::UInt16>(), 7);
    vehicle->onGenericNodeAdded(255);
    // A node given directly is attached without being in the list; 255 is passed over here too, so
    // one signal is added.
    vehicle->onGenericNodeAdded(9);
    EXPECT_EQ(spy.count(), 3);
}

} // namespace
