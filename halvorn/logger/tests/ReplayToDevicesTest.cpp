// The window's replay wiring: replayed records dispatched by the logger
// controller reach the real device models through the device controller,
// as connectReplayToDevices joins them in the program.

#include "logger/LoggerController.h"
#include "logger/RecordingControl.h"

#include "mainwindow/startup/MetaTypes.h"
#include "application/settings/AppSettings.h"
#include "devices/base/DeviceFactory.h"
#include "devices/compass/model/DeviceAuxCompass.h"
#include "devices/controller/DeviceController.h"
#include "mainwindow/startup/FrameworkFamilies.h"

#include <gtest/gtest.h>

#include <memory>

using namespace gui;

namespace {

class ReplayToDevices : public ::testing::Test {
protected:
    ReplayToDevices()
    {
        app::registerMetaTypes();
        registerFrameworkFamilies();
        logger = std::make_shared<LoggerController>(nullptr, [this] { return settings; });
        connectReplayToDevices(*logger, devices, [] { return false; });
    }
    ~ReplayToDevices() override { clearDeviceFamilies(); }

    std::shared_ptr<app::AppSettings> settings = std::make_shared<app::AppSettings>(std::string("/tmp"));
    DeviceController devices;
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
    auto* compass = dynamic_cast<DeviceAuxCompass*>(devices.findDevice(39, 200).get());
    ASSERT_NE(compass, nullptr) << "the replayed record made the port compass's model";
    EXPECT_EQ(compass->currentRecord().heading, 12.75);

    VQF::AHRSRawDataRecord raw {};
    raw.magY = 17.0f;
    logger->onReplayAHRSRawData(200, raw);
    ASSERT_EQ(compass->rawHistory().entries().size(), 1u);
    EXPECT_EQ(compass->rawHistory().entries().front().record.magY, 17.0f);
}

} // namespace
