// The GPS model on its own: the project latitude it feeds, the configuration
// block it sends once the receiver answers, and what it keeps in a project.
#include "devices/base/DeviceCatalogue.h"
#include "devices/base/DeviceStatus.h"
#include "devices/gps/model/DeviceGps.h"

#include "application/project/ProjectSettings.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <vector>

using namespace gui;
using Gps = VQF::GpsDataRecord;

namespace {

constexpr int kGpsType = 34;

Gps fixAt(double latitude, std::uint8_t flags)
{
    Gps fix;
    fix.latitudeDeg = latitude;
    fix.flags = flags;
    return fix;
}

class DeviceGpsModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        QObject::connect(&gps, &DeviceGps::configureGps,
                         [this](Processor::GpsConfig config) { sent.push_back(config); });
    }

    // A recorded fix, as the replay hands it over.
    void feed(const Gps& fix) { gps.processGenericData(&fix); }

    app::ProjectSettings project;
    DeviceGps gps{DeviceCatalogue().findType(kGpsType)};
    std::vector<Processor::GpsConfig> sent;
};

TEST_F(DeviceGpsModel, ThePositionOfItsFixesIsTheProjectLatitudeWhenItIsTheSource)
{
    app::EnvironmentSettings& environment = project.environment;
    environment.latitude = 1.0;
    environment.latitudeGpsSource = "Ship";
    gps.onSetGPSName("Ship");
    EXPECT_EQ(environment.latitudeGpsSource, "Ship");

    feed(fixAt(57.25, Gps::PositionValid));
    EXPECT_EQ(environment.latitude, 57.25);
    // A fix without a position leaves the latitude alone.
    feed(fixAt(0.0, Gps::TimeValid));
    feed(fixAt(0.0, Gps::LatitudeValid));
    EXPECT_EQ(environment.latitude, 57.25);

    // Renamed, it stays the source.
    gps.onSetGPSName("Bow");
    EXPECT_EQ(environment.latitudeGpsSource, "Bow");
    feed(fixAt(-12.5, Gps::PositionValid));
    EXPECT_EQ(environment.latitude, -12.5);

    // Another source: no change; the source "GPS" takes every GPS.
    environment.latitudeGpsSource = "Stern";
    feed(fixAt(3.0, Gps::PositionValid));
    EXPECT_EQ(environment.latitude, -12.5);
    environment.latitudeGpsSource = "GPS";
    feed(fixAt(3.0, Gps::PositionValid));
    EXPECT_EQ(environment.latitude, 3.0);
}

TEST_F(DeviceGpsModel, ChangesWhileTheReceiverIsSilentGoOutWhenItAnswers)
{
    gps.onSetNMEAPosMessage(Processor::GpsPosGga);
    gps.onSetNMEATimeMessage(Processor::GpsTimeZda);
    EXPECT_TRUE(sent.empty());

    gps.getStatus().onSetAlive(true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].posMsg, Processor::GpsPosGga);
    EXPECT_EQ(sent[0].timeMsg, Processor::GpsTimeZda);
    EXPECT_EQ(sent[0].cogSogMsg, Processor::GpsCogSogAuto);

    // While it answers, each change goes at once, with the name in the block.
    gps.onSetGPSName("Ship");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_STREQ(sent[1].name, "Ship");

    // Silent again: the change waits, and goes once.
    gps.getStatus().onSetAlive(false);
    gps.onSetVerifyCheckSum(true);
    EXPECT_EQ(sent.size(), 2u);
    gps.getStatus().onSetAlive(true);
    gps.getStatus().onSetAlive(false);
    gps.getStatus().onSetAlive(true);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(sent[2].verifyChecksum);
}

TEST_F(DeviceGpsModel, ItsSettingsComeBackFromTheProjectWithItsLabel)
{
    gps.onSetNMEAHdgMessage(Processor::GpsHdgHdt);
    gps.onSetNMEASatMessage(Processor::GpsSatNone);
    gps.onSetGPSName("Ship");
    boost::property_tree::ptree node;
    gps.saveSettings(node);

    DeviceGps loaded(DeviceCatalogue().findType(kGpsType));
    loaded.loadSettings(node);
    EXPECT_EQ(loaded.label(), "GPS - Ship");
    const Processor::GpsConfig config = loaded.configuration();
    EXPECT_EQ(config.hdgMsg, Processor::GpsHdgHdt);
    EXPECT_EQ(config.satMsg, Processor::GpsSatNone);
    EXPECT_EQ(config.posMsg, Processor::GpsPosAuto);
    EXPECT_STREQ(config.name, "Ship");
}

} // namespace
