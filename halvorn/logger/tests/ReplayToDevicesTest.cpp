// The window's replay wiring: replayed records dispatched by the logger
// controller reach the real device models through the device controller,
// as connectReplayToDevices joins them in the program.

#include "logger/LoggerController.h"
#include "logger/RecordingControl.h"

#include "mainwindow/startup/MetaTypes.h"
#include "application/settings/AppSettings.h"
#include "devices/altimeter/model/DeviceAltimeter.h"
#include "framework/base/DeviceFactory.h"
#include "devices/compass/model/DeviceAuxCompass.h"
#include "framework/controller/DeviceController.h"
#include "devices/depth/model/DeviceDepth.h"
#include "devices/depth/node/DeviceDepthNode.h"
#include "devices/depth/views/DeviceDepthWidget.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "mainwindow/startup/FrameworkFamilies.h"

#include <gtest/gtest.h>

#include <memory>

using namespace gui;

namespace {

// Joins a logger controller to a real device controller. No device is added beforehand in most
// tests, so the models they look up are made by the replayed records themselves.
class ReplayToDevices : public ::testing::Test {
protected:
    ReplayToDevices()
    {
        app::registerMetaTypes();
        // The families must be known before the first record arrives, since the device controller
        // makes its models through them.
        registerFrameworkFamilies();
        logger = std::make_shared<LoggerController>(nullptr, [this] { return settings; });
        connectReplayToDevices(*logger, devices, [] { return false; });
    }
    // The families are registered through free functions and not held by the fixture, so they are
    // cleared here to give each test a fresh start.
    ~ReplayToDevices() override { clearDeviceFamilies(); }

    std::shared_ptr<app::AppSettings> settings = std::make_shared<app::AppSettings>(std::string("/tmp"));
    DeviceController devices;
    // Declared last and so released first: the logger is gone before the devices that its signals
    // reach.
    std::shared_ptr<LoggerController> logger;
};

TEST_F(ReplayToDevices, AReplayedPortCompassAndItsRawAttitudeSamplesReachItsModel)
{
    logger->onReplayFiles({"/r/data_1.dat"});   // replay mode on, through the wiring
    VQF::CompassDataRecord heading {};
    heading.heading = 12.75;
    heading.statusFlags = VQF::CompassDataRecord::HeadingValid;
    // A port compass's record with no devices listed goes to the port compass id.
    logger->onReplayCompassData(110, 3, heading);
    // findDevice takes the type first and then the id, the reverse of Target. The record of node
    // 110, device 3 was sent to {200, 39}, so the model is type 39 with id 200, not 3.
    auto* compass = dynamic_cast<DeviceAuxCompass*>(devices.findDevice(39, 200).get());
    ASSERT_NE(compass, nullptr) << "the replayed record made the port compass's model";
    EXPECT_EQ(compass->currentRecord().heading, 12.75);

    VQF::AHRSRawDataRecord raw {};
    raw.magY = 17.0f;
    // Raw samples carry no node, only the device id, so they must use the 200 under which the
    // heading made the model.
    logger->onReplayAHRSRawData(200, raw);
    ASSERT_EQ(compass->rawHistory().entries().size(), 1u);
    EXPECT_EQ(compass->rawHistory().entries().front().record.magY, 17.0f);
}

TEST_F(ReplayToDevices, AReplayedSecondGenerationReadingReachesTheSecondGenerationModelOnly)
{
    logger->onReplayFiles({"/r/data_1.dat"});
    VQF::AltimeterDataRecordMk2 reading;
    reading.reading.valid = 1;
    reading.reading.altitudeM = 8.5;
    // The length decides how much of the scan is handed on: 3 gives {0, 0, 200}, with index 2 as
    // the last sample inside it.
    reading.scanLength = 3;
    reading.scan[2] = 200;
    logger->onReplayAltitudeMk2Data(5, 4, reading);
    auto* mk2 = dynamic_cast<DeviceAltimeter*>(devices.findDevice(DeviceAltimeter::kMk2TypeId, 4).get());
    ASSERT_NE(mk2, nullptr) << "the replayed record made the type-61 model";
    EXPECT_EQ(mk2->lastRecord().altitudeM, 8.5);
    EXPECT_EQ(mk2->scanData(), (std::vector<std::uint8_t>{0, 0, 200}));
    // Both generations can use id 4; only the type id keeps them apart, so the lookup under the
    // other type must find nothing.
    EXPECT_FALSE(devices.findDevice(DeviceAltimeter::kTypeId, 4)) << "no first-generation model took it";
}

TEST_F(ReplayToDevices, AReplayedDepthReadingReachesAPressureDepthModelMadeByItsFamily)
{
    logger->onReplayFiles({"/r/data_1.dat"});
    VQF::DepthDataRecord reading;
    reading.tag = VQF::DepthRecordTag;
    reading.valid = 1;
    reading.depthM = 3.5;
    logger->onReplayDepthData(7, 6, reading);
    // The cast keeps shared ownership, because the same pointer is passed on to createClientNode
    // below.
    auto depth = std::dynamic_pointer_cast<DeviceDepth>(devices.findDevice(DeviceDepth::kTypeId, 6));
    ASSERT_NE(depth, nullptr) << "the replayed record made the depth model";
    EXPECT_TRUE(depth->getStatus().isValid());
    std::vector<double> shown;
    // Connected after the first reading, which made the model, so `shown` receives only the second
    // one, 12.3. The slot runs inside the call, with no event loop needed.
    QObject::connect(depth.get(), &DeviceDepth::processDepthRec,
                     [&](VQF::DepthDataRecord record) { shown.push_back(record.depthM); });
    reading.depthM = 12.3;
    logger->onReplayDepthData(7, 6, reading);
    EXPECT_EQ(shown, (std::vector<double>{12.3}));

    // The family gives the model its node, which opens the port with the depth processing.
    std::unique_ptr<ClientNode> node(createClientNode(depth, 255));
    auto* depthNode = dynamic_cast<DeviceDepthNode*>(node.get());
    ASSERT_NE(depthNode, nullptr);
    EXPECT_EQ(depthNode->connectionKind(), 7);
    EXPECT_EQ(depthNode->dataRecordKind(), 10);
    EXPECT_EQ(depthNode->statusCode(), 16);
    // A saved layout's read-out is made by its name.
    std::unique_ptr<QWidget> view(createViewWidget(QStringLiteral("depth_widget"), nullptr));
    EXPECT_NE(dynamic_cast<DeviceDepthWidget*>(view.get()), nullptr);
}

// A replayed vehicle record goes to the listed type-52 vehicle, or to a type-49 one when none is listed.
TEST_F(ReplayToDevices, AReplayedVehicleRecordReachesTheVehicleOfTheListedType)
{
    logger->onReplayFiles({"/r/data_1.dat"});
    VQF::VLBVControlsRecord record;
    record.presence = VQF::VLBVControlsRecord::HeadingPresent;
    // 0 stands for no listed vehicle. In that pass the record itself must bring a type-49 vehicle
    // into being.
    for (const int listedType : {0, DeviceVehicle::kTypeVehicle}) {
        SCOPED_TRACE(listedType);
        // Without this the type-49 vehicle of the first pass would still be there in the second
        // and break the count of one.
        devices.OnClearDevices();
        if (listedType) {
            const DeviceBasePtr listed = devices.addDevice(listedType, false);
            ASSERT_TRUE(listed);
            // The id must equal the device id of the record, 7, for the listed vehicle to be its
            // target.
            listed->setDeviceID(7);
        }
        // The heading differs in each pass, 40 and then 40 plus the type id, so a value left from
        // the earlier pass cannot satisfy the check.
        record.heading = 40.0 + listedType;
        logger->onReplayVehicleData(0, 7, record);
        const int expected = listedType ? listedType : 49;
        DeviceBasePtr found;
        for (const DeviceBasePtr& d : devices.deviceList().devices())
            if (d->typeId() == expected)
                found = d;
        auto* vehicle = dynamic_cast<DeviceVehicle*>(found.get());
        ASSERT_NE(vehicle, nullptr) << "no vehicle of type " << expected << " took the record";
        EXPECT_EQ(vehicle->currentRecord().heading, record.heading);
        EXPECT_EQ(devices.deviceList().devices().size(), 1u) << "the record made no second vehicle";
    }
}

} // namespace
