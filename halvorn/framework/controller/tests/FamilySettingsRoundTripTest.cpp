// One device of each family, with settings other than a new device's, saved
// as the project file keeps devices (the device tree and the binary blocks),
// then reopened by a new controller after the families were registered anew:
// the reopened project saves to the same tree and the same blocks.
#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/annotate/model/DeviceAnnotate.h"
#include "framework/base/DeviceFactory.h"
#include "devices/bathy/model/DeviceBathy.h"
#include "devices/camera/model/DeviceCamera.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/compass/model/DeviceCompass.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceListSerializer.h"
#include "devices/depth/model/DeviceDepth.h"
#include "devices/global/model/DeviceGlobal.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/scene/model/DeviceScene.h"
#include "devices/sensorhub/model/DeviceTidewell.h"
#include "devices/sonar3d/model/Device3DSonar.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "mainwindow/startup/MetaTypes.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

using namespace gui;
using boost::property_tree::ptree;

namespace {

// Table-driven round trip: each row of kFamilies names a type id and a change to apply, and the
// parameterised test runs once for each row. on() turns a change written for a concrete model
// class into one that takes a DeviceBasePtr, so rows for different classes fit one table. The test
// saves an untouched device and a changed one through save(), then loads the changed project under
// a second ProgramFamilies and saves it again. Comparisons are made on the JSON text and the block
// bytes, not on the models' getters.
template <typename Model>
std::function<void(const DeviceBasePtr&)> on(std::function<void(Model&)> change)
{
    // The change is captured by value because the returned function is kept in kFamilies long
    // after on() has returned.
    return [change](const DeviceBasePtr& device) {
        auto* model = dynamic_cast<Model*>(device.get());
        // A fatal assertion leaves only this lambda, so the caller has to check for it before
        // going on.
        ASSERT_NE(model, nullptr) << "the family made another class";
        change(*model);
    };
}

struct FamilyCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    int typeId;
    std::function<void(const DeviceBasePtr&)> change;
};

// GoogleTest prints the parameter of a failing test through this operator; without it the output
// would be a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& out, const FamilyCase& c) { return out << c.name; }

struct SavedProject {
    ptree tree;
    std::string blocks;
};

// The three saves of a test go through this one function, so a difference between them comes from
// the devices and not from the order of the serializer's calls. Preparation comes ahead of both
// writes.
SavedProject save(const std::shared_ptr<DeviceController>& controller)
{
    SavedProject project;
    DeviceListSerializer serializer(controller);
    serializer.prepareDevicesForSave();
    serializer.saveDeviceList(project.tree);
    std::ostringstream blocks;
    serializer.writeDeviceBinaryBlocks(blocks);
    project.blocks = blocks.str();
    return project;
}

// JSON output keeps the order of the children, so devices or keys that change places count as a
// difference too. write_json throws for a node that has both a value and children.
std::string textOf(const ptree& tree)
{
    std::ostringstream out;
    boost::property_tree::write_json(out, tree);
    return out.str();
}

// The program's families, registered for as long as the object lives.
class ProgramFamilies {
public:
    ProgramFamilies() { registerFrameworkFamilies(); }
    ~ProgramFamilies() { clearDeviceFamilies(); }
    // A copy would clear the families at its own end while the first object still counts on them.
    ProgramFamilies(const ProgramFamilies&) = delete;
    ProgramFamilies& operator=(const ProgramFamilies&) = delete;
};

class FamilySettingsRoundTrip : public ::testing::TestWithParam<FamilyCase> {
protected:
    static void SetUpTestSuite() { app::registerMetaTypes(); }
};

TEST_P(FamilySettingsRoundTrip, AReopenedProjectBringsTheDevicesSettingsBack)
{
    const FamilyCase& c = GetParam();
    SavedProject fresh;
    SavedProject changed;
    // A family may bring the devices it needs with it (the positioning system its chart).
    std::size_t saved = 0;
    {
        // Declared ahead of the controllers, so that they are destroyed first and the families are
        // cleared last.
        ProgramFamilies families;
        auto untouched = std::make_shared<DeviceController>();
        ASSERT_TRUE(untouched->addDevice(c.typeId, false));
        fresh = save(untouched);

        auto controller = std::make_shared<DeviceController>();
        const DeviceBasePtr device = controller->addDevice(c.typeId, false);
        ASSERT_TRUE(device);
        // Stops the test if the cast in on() failed; otherwise it would go on with an unchanged
        // device.
        ASSERT_NO_FATAL_FAILURE(c.change(device));
        changed = save(controller);
        saved = controller->deviceList().devices().size();
    }
    // Keeps the round trip from passing on nothing: if the change never reached the project, both
    // saves would agree trivially. One difference in either part is enough, so a row with several
    // settings does not prove that each is saved.
    EXPECT_TRUE(textOf(changed.tree) != textOf(fresh.tree) || changed.blocks != fresh.blocks)
        << "the changed settings are not in the project";

    // A new start: the families registered again, a new controller reading the project.
    ProgramFamilies families;
    auto reopened = std::make_shared<DeviceController>();
    DeviceListSerializer reader(reopened);
    reader.loadDeviceList(changed.tree);
    std::istringstream blocks(changed.blocks);
    reader.readDeviceBinaryBlocks(blocks);
    // Fatal, because comparing the texts of projects with different numbers of devices would only
    // bury the cause.
    ASSERT_EQ(reopened->deviceList().devices().size(), saved);
    const SavedProject again = save(reopened);
    EXPECT_EQ(textOf(again.tree), textOf(changed.tree));
    EXPECT_EQ(again.blocks, changed.blocks);
}

// A new row needs an id that registerFrameworkFamilies covers, the class made for that id, and
// values unlike a new device's.
const FamilyCase kFamilies[] = {
    {"Gps", 34, on<DeviceGps>([](DeviceGps& d) {
         d.onSetEllipsoid(3);
         d.onSetIsOSGB(true);
     })},
    {"Compass", 33, on<DeviceCompass>([](DeviceCompass& d) {
         d.onSetBaudRate(38400);
         d.onSetAttitudeMessageType(2);
     })},
    {"Altimeter", DeviceAltimeter::kTypeId, on<DeviceAltimeter>([](DeviceAltimeter& d) {
         d.onSetBaudRate(19200);
         d.onSetInterrogateRate(5);
     })},
    {"AltimeterMk2", DeviceAltimeter::kMk2TypeId, on<DeviceAltimeter>([](DeviceAltimeter& d) {
         d.onSetBaudRate(57600);
         d.onSetConnectionPort("COM6");
     })},
    {"AltimeterWithAttitude", DeviceKestrelAHRS::kTypeId, on<DeviceKestrelAHRS>([](DeviceKestrelAHRS& d) {
         d.onSetSerialPort("COM7");
         d.onSetSoSMode(1);
     })},
    {"Depth", DeviceDepth::kTypeId, on<DeviceDepth>([](DeviceDepth& d) {
         d.onSetBaudRate(19200);
         d.onSetVerifyCheckSum(true);
     })},
    {"Bathymetric", DeviceBathy::kTypeId, on<DeviceBathy>([](DeviceBathy& d) {
         d.onSetSerialPort("COM9");
         d.onSetUseAutoVOS(false);
         d.onSetUseAutoDensity(false);
     })},
    {"Camera", DeviceCamera::kTypeId, on<DeviceCamera>([](DeviceCamera& d) {
         d.onSetColourEnable(false);
         d.onSetLowLightCompensation(true);
     })},
    {"ScanningSonar", 7, on<DeviceMechanicalSonar>([](DeviceMechanicalSonar& d) {
         d.onSetResolution(1);
         d.onSetStartBearing(45.0);
         d.onSetEndBearing(135.0);
         // The source is a name only; the test adds no compass, so the setting must survive
         // without its device.
         d.onSetHeadingSource("Compass");
     })},
    {"ImagingSonar", 14, on<DeviceLumora>([](DeviceLumora& d) {
         d.onSetHeadingSource("Compass");
         d.onSetGpsOffsetX(1.5);
     })},
    {"Profiler", DeviceSubBottomProfiler::kTypeId, on<DeviceSubBottomProfiler>([](DeviceSubBottomProfiler& d) {
         d.onSetResolution(2);
         d.onSetFixedLatitude(57.25);
     })},
    {"Vehicle", 52, on<DeviceVehicle>([](DeviceVehicle& d) {
         d.onSetHeadingSource("Compass");
         d.onSetDepthSource("Depth");
         d.onSetBaudRate(38400);
     })},
    {"Positioning", DeviceZephalNav::kTypeId, on<DeviceZephalNav>([](DeviceZephalNav& d) {
         d.onSetIsFixedPlatform(true);
         // 57.125 and -2.0625 are sums of powers of two, so they are exact in binary and rounding
         // cannot blur the comparison.
         d.onSetFixedLatitude(57.125);
         d.onSetFixedLongitude(-2.0625);
         d.onSetHeadingSource("Compass");
         d.onSetPingRate(2.5f);
     })},
    {"SensorHub", TypeTidewell, on<DeviceTidewell>([](DeviceTidewell& d) {
         d.setLabel("Tidewell - Stern");
         // The enabled flag sits in the status object, not in the model's own settings.
         d.getStatus().onSetEnabled(false);
     })},
    {"Scene", DeviceScene::kTypeId, on<DeviceScene>([](DeviceScene& d) {
         // 52 is the type id of the Vehicle row, yet the test adds no vehicle itself.
         d.setTargetDevice(3, 52);
         d.setElevationSource(devset::ElevationSettings::eOpenTopoData);
         d.setMorphTerrain(devset::DeviceSceneSettings::eLocalisedUpdates);
     })},
    {"Sonar3D", Device3DSonar::kTypeId, on<Device3DSonar>([](Device3DSonar& d) {
         // Written straight into the settings object, with no setter in between.
         d.settings().voxelSize = 0.5f;
         d.settings().cameraType = devset::Device3DSonarSettings::eFreeCamera;
         d.onSetProperty(static_cast<EPropertyType>(Device3DSonar::kPropertyPalette), QString("Sepia"));
     })},
    {"Chart", DeviceChart::kTypeId, on<DeviceChart>([](DeviceChart& d) {
         d.onSetGridLinesOn(true);
         d.onSetNumGridLines(7);
         // Three unequal channels, so a swap of two on saving or loading would show.
         d.onSetGridLinesColour(QColor(10, 200, 30));
     })},
    {"Annotation", TypeAnnotate, on<DeviceAnnotate>([](DeviceAnnotate& d) {
         d.setConnectionPort("COM11");
         d.setBaudRateAndEmit(4800);
     })},
    {"Global", TypeGlobal, on<DeviceGlobal>([](DeviceGlobal& d) {
         d.setConnectionPort("COM12");
         d.setBaudRateAndEmit(115200);
     })},
};

INSTANTIATE_TEST_SUITE_P(Families, FamilySettingsRoundTrip, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<FamilyCase>& info) { return std::string(info.param.name); });

} // namespace
