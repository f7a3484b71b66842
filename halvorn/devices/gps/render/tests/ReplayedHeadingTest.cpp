// A replay's positioning-system heading turns the GPS outline on the chart:
// the log-set recorder's replayed record message goes through the recorder's
// client node and the logger controller's replay dispatch, joined to the GPS
// renderers as the program joins them.
#include "devices/gps/render/DeviceGpsRenderer.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/gps/model/DeviceGps.h"
#include "devicesettings/GpsMarker.h"
#include "logger/HalvornLoggerNode.h"
#include "logger/LoggerController.h"
#include "logger/replay/ReplayedHeadingsLink.h"

#include "application/settings/AppSettings.h"
#include "console/ConsoleMessages.h"
#include "mainwindow/startup/MetaTypes.h"

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int kGpsType = 34;
// The positioning system's compass, as its recordings name it.
constexpr std::uint16_t kNavigationNode = 232;
constexpr std::uint16_t kNavigationCompass = 90;
constexpr std::uint8_t kCompassKind = 2;

class ReplayedHeading : public ::testing::Test {
protected:
    ReplayedHeading()
    {
        app::registerMetaTypes();
        logSet->attach();
        gui::connectReplayedHeadings(*controller);
        follower->settings().marker->setRotateOverlayFromUsbl(true);
    }
    // The message the log-set recorder hands its client node for one replayed record.
    void replay(std::uint16_t node, std::uint16_t device, double heading, std::size_t bytes = sizeof(VQF::CompassDataRecord))
    {
        VQF::CompassDataRecord record;
        record.heading = heading;
        record.statusFlags = VQF::CompassDataRecord::HeadingValid;
        VQF::GLogV4ReplyMessage message;
        message.header.nodeId = node;
        message.header.deviceId = device;
        message.header.time = 1.8e9;
        message.data.payloadKind = kCompassKind;
        message.data.payloadLength = static_cast<std::uint16_t>(bytes);
        message.data.payload.resize(bytes);
        std::memcpy(message.data.payload.data(), &record, std::min(bytes, sizeof record));
        logSet->onMessage(console::kLogSetRecorderNode, console::MsgV4Reply, sizeof message,
                          reinterpret_cast<const char*>(&message));
    }

    std::shared_ptr<app::AppSettings> settings = std::make_shared<app::AppSettings>(std::string("/tmp"));
    std::shared_ptr<LoggerController> controller =
        std::make_shared<LoggerController>(nullptr, [this] { return settings; });
    std::shared_ptr<gui::HalvornLoggerNode> logSet = std::make_shared<gui::HalvornLoggerNode>(controller);
    std::shared_ptr<gui::DeviceGps> follower =
        std::make_shared<gui::DeviceGps>(gui::DeviceCatalogue().findType(kGpsType));
    std::shared_ptr<gui::DeviceGps> own = std::make_shared<gui::DeviceGps>(gui::DeviceCatalogue().findType(kGpsType));
    gpsrender::DeviceGpsRenderer followerOutline{follower, nullptr, nullptr};
    gpsrender::DeviceGpsRenderer ownOutline{own, nullptr, nullptr};
};

TEST_F(ReplayedHeading, TheReplayedPositioningCompassTurnsTheOutlinesThatFollowIt)
{
    replay(kNavigationNode, kNavigationCompass, 212.5);
    EXPECT_EQ(followerOutline.currentHeading(), 212.5);
    EXPECT_EQ(ownOutline.currentHeading(), 0.0) << "a GPS on its own headings is not turned";

    replay(kNavigationNode, kNavigationCompass, 33.0);
    EXPECT_EQ(followerOutline.currentHeading(), 33.0);
}

TEST_F(ReplayedHeading, OtherCompassesAndShortRecordsDoNotTurnIt)
{
    replay(kNavigationNode, kNavigationCompass, 100.0);
    // A sonar's compass from the same recording.
    replay(246, 4, 270.0);
    EXPECT_EQ(followerOutline.currentHeading(), 100.0);
    replay(kNavigationNode, kNavigationCompass, 150.0, sizeof(VQF::CompassDataRecord) - 1);
    EXPECT_EQ(followerOutline.currentHeading(), 100.0) << "a record cut short is dropped";
}

} // namespace
