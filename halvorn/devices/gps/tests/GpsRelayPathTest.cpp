// A GPS beside the positioning system, end to end: the back end runs the
// navigation hub's device on the sockets the simulated hub serves; the GPS,
// once its node is up, joins the navigation unit's node through the GUI
// client, and the vessel position and heading the hub reports reach the GPS
// model, its view and its chart outline.
#include "gui/tests/NavHubFixture.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/gps/node/DeviceGpsNode.h"
#include "devices/gps/render/DeviceGpsRenderer.h"
#include "devices/gps/views/DeviceGpsWidget.h"
#include "devices/gps/views/GpsWidgetForm.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/node/DeviceZephalNavNode.h"
#include "devicesettings/GpsMarker.h"

#include "application/project/ProjectSettings.h"
#include "console/DeviceController.h"
#include "console/NodeTable.h"
#include "console/devices/generic/GenericFactory.h"
#include "console/devices/hub/HubFactory.h"
#include "console/devices/hub/Wayhold.h"
#include "console/devices/remote/DummyFactory.h"

#include "NavHubSim.h"
#include "support/Eventually.h"
#include "support/ScopedEnv.h"
#include "transport/SerialOpenPause.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <chrono>

using namespace gui;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t kHubNode = 90;
// The GPS's own node; no back-end device stands behind it here, its data come through the hub.
constexpr std::uint16_t kGpsNode = 251;
constexpr int kGpsType = 34;
constexpr int kNavigationType = 24;

class GpsRelayPath : public guitest::NavHubFixture {
protected:
    void SetUp() override
    {
        NavHubFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        nav = std::make_shared<DeviceZephalNav>(DeviceCatalogue().findType(kNavigationType));
        navNode = std::make_shared<DeviceZephalNavNode>(nav, kHubNode);
        addNode(kHubNode, navNode);

        gps = std::make_shared<DeviceGps>(DeviceCatalogue().findType(kGpsType));
        // What the program's device list and node table answer.
        gps->setDeviceListLookup([this] { return std::vector<DeviceBasePtr>{nav, gps}; });
        gps->setNodeIdLookup([this](const DeviceBasePtr& d) { return d == nav ? kHubNode : kUnboundNode; });
        gps->settings().marker->setRotateOverlayFromUsbl(true);
        view.addDevice(gps);
        outline = std::make_unique<gpsrender::DeviceGpsRenderer>(gps, nullptr, nullptr);
        gpsNode = std::make_shared<DeviceGpsNode>(gps, kGpsNode);
        addNode(kGpsNode, gpsNode);
    }
    void TearDown() override
    {
        if (gpsNode)
            removeNode(gpsNode);
        if (navNode)
            removeNode(navNode);
        NavHubFixture::TearDown();
    }
    template <typename Condition>
    bool arrives(Condition condition)
    {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    app::ProjectSettings project;
    std::shared_ptr<DeviceZephalNav> nav;
    std::shared_ptr<DeviceZephalNavNode> navNode;
    std::shared_ptr<DeviceGps> gps;
    std::shared_ptr<DeviceGpsNode> gpsNode;
    views::DeviceGpsWidget view;
    std::unique_ptr<gpsrender::DeviceGpsRenderer> outline;
};

TEST_F(GpsRelayPath, TheHubsVesselPositionAndHeadingReachTheGpsItsViewAndItsOutline)
{
    std::vector<VQF::GpsDataRecord> fixes;
    QObject::connect(gps.get(), &DeviceGps::processGpsRec, [&](VQF::GpsDataRecord r) { fixes.push_back(r); });
    hub->sendAlive();
    ASSERT_TRUE(arrives([&] { return nav->getStatus().isAlive(); }));
    // The position is sent until the GPS has joined the hub's node: the join is queued behind the node's start.
    ASSERT_TRUE(arrives([&] {
        if (fixes.empty())
            hub->sendPosition(57.2, -2.2);
        return !fixes.empty();
    }));
    EXPECT_DOUBLE_EQ(fixes.back().latitudeDeg, 57.2);
    EXPECT_DOUBLE_EQ(fixes.back().longitudeDeg, -2.2);
    EXPECT_DOUBLE_EQ(nav->lastGps().latitudeDeg, 57.2) << "the navigation unit keeps its own copy";

    const views::GpsWidgetForm& ui = view.form();
    EXPECT_EQ(ui.lineEdit_LatNS->text(), "N");
    EXPECT_EQ(ui.lineEdit_LatEW->text(), "W");
    EXPECT_TRUE(ui.lineEdit_LatPos->text().startsWith("57")) << ui.lineEdit_LatPos->text().toStdString();
    EXPECT_TRUE(ui.lineEdit_LonPos->text().startsWith("2")) << ui.lineEdit_LonPos->text().toStdString();
    ASSERT_FALSE(outline->trail().points().empty()) << "the chart trail took the relayed fix";

    // The hub's heading turns the outline of a GPS that follows the positioning system.
    hub->sendHeading(47.5, 1.0, -2.0);
    ASSERT_TRUE(arrives([&] { return outline->currentHeading() == 47.5; }));

    hub->sendPosition(57.3, -2.25);
    ASSERT_TRUE(arrives([&] { return fixes.back().latitudeDeg == 57.3; }));
    EXPECT_EQ(outline->currentPosition().latitude(), 57.3);
}

} // namespace
