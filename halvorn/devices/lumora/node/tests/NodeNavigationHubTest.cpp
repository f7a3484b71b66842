// A live acoustic navigation fix positions the imaging sonar: the back end,
// in the program's simulator navigation mode, serves the simulated hub; the
// sonar's node, attached to the hub's node as the model asks, receives the
// hub's fixes through the GUI client, and the model publishes the position of
// its chosen navigation unit, converted with the project's ellipsoid.
#include "gui/tests/NavHubFixture.h"

#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/navigation/UtmGrid.h"
#include "devices/lumora/node/DeviceLumoraNode.h"

#include "framework/base/DeviceCatalogue.h"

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

#include <atomic>
#include <chrono>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

using namespace gui;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t kHubNode = 90;
constexpr std::uint16_t kSonarNode = 12;

class LumoraNavigationHub : public guitest::NavHubFixture {
protected:
    void SetUp() override
    {
        NavHubFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        project.coordinates.onSetEllipsoid(app::CEllipsoid::Airy);
        sonar = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(14));
        node = std::make_shared<DeviceLumoraNode>(sonar, kSonarNode);
        addNode(kSonarNode, node);
        QObject::connect(sonar.get(), &DeviceLumora::processGPSRec, &receiver,
                         [this](const VQF::GpsDataRecord& record, const TP3S&) { positions.push_back(record); });
    }
    void TearDown() override
    {
        if (node)
            removeNode(node);
        NavHubFixture::TearDown();
    }

    // The node takes the hub's messages once the console thread has run the model's request.
    void attachToHub()
    {
        sonar->onSetAttachToNode(kHubNode);
        onConsole([] {});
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
    std::shared_ptr<DeviceLumora> sonar;
    std::shared_ptr<DeviceLumoraNode> node;
    QObject receiver;
    std::vector<VQF::GpsDataRecord> positions;
};

navhubsim::UnitFix fixOf(std::uint16_t unit, double latitude, double longitude, double depth)
{
    navhubsim::UnitFix fix;
    fix.unit = unit;
    fix.latitude = latitude;
    fix.longitude = longitude;
    fix.depth = depth;
    return fix;
}

} // namespace

TEST_F(LumoraNavigationHub, TheChosenUnitsLiveFixMovesTheSonar)
{
    sonar->onSetGpsSource("ZephalNav");
    sonar->onSetModemSource(3);
    attachToHub();
    hub->sendAlive();

    // Another unit's fix, and one without a geographic position, move nothing;
    // the chosen unit's, sent after them, does.
    hub->sendFix(fixOf(2, 50.0, 1.0, 5.0));
    hub->sendFix(fixOf(3, 0.0, 0.0, 9.0));
    hub->sendFix(fixOf(3, 57.1, -2.1, 18.0));
    ASSERT_TRUE(arrives([&] { return !positions.empty(); }));
    ASSERT_EQ(positions.size(), 1u);
    const VQF::GpsDataRecord& at = positions.front();
    EXPECT_DOUBLE_EQ(at.latitudeDeg, 57.1);
    EXPECT_DOUBLE_EQ(at.longitudeDeg, -2.1);
    EXPECT_DOUBLE_EQ(at.heightM, 18.0);
    const app::CLatLong where(57.1, -2.1, 18.0);
    const gui::lumora::UtmPosition airy = gui::lumora::latLongToUTM(where, app::CEllipsoid::Airy);
    const gui::lumora::UtmPosition wgs84 = gui::lumora::latLongToUTM(where, app::CEllipsoid::WGS84);
    ASSERT_GT(std::fabs(airy.northing - wgs84.northing), 1.0) << "the ellipsoids must tell apart";
    EXPECT_DOUBLE_EQ(at.easting, airy.easting) << "the project's ellipsoid converts the fix";
    EXPECT_DOUBLE_EQ(at.northing, airy.northing);
    EXPECT_EQ(node->refusedMessageCount(), 0);
}

TEST_F(LumoraNavigationHub, ASonarFollowingAnotherSourceIgnoresTheFixes)
{
    std::atomic<int> delivered {0};
    QObject::connect(node.get(), &DeviceLumoraNode::setNavDataMsg, node.get(), [&](const QByteArray&) { ++delivered; },
                     Qt::DirectConnection);
    sonar->onSetGpsSource("GPS - 1");
    sonar->onSetModemSource(3);
    attachToHub();
    hub->sendAlive();
    hub->sendFix(fixOf(3, 57.1, -2.1, 18.0));
    // The fix reached the sonar's model, which did not take it.
    ASSERT_TRUE(arrives([&] { return delivered.load() == 1; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(positions.empty());
    sonar->onSetGpsSource("ZephalNav 200");
    hub->sendFix(fixOf(3, 57.3, -2.3, 11.0));
    ASSERT_TRUE(arrives([&] { return !positions.empty(); }));
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_DOUBLE_EQ(positions.front().latitudeDeg, 57.3);
}
