// The unit table of a positioning system bound through the GUI client and the
// real back end to the simulated hub on its local sockets: a diver's distress
// the hub reports stays in the table, the warning and the model when the hub
// then falls silent, and a click on the unit's status button still reaches
// the hub, whose answer the table shows.
#include "gui/tests/NavHubFixture.h"

#include "devices/positioning/views/ZephalNavUnitTable.h"

#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/node/DeviceZephalNavNode.h"

#include "framework/base/DeviceCatalogue.h"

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
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t kHubNode = 90;

class UnitTableAgainstHub : public guitest::NavHubFixture {
protected:
    void SetUp() override
    {
        NavHubFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        model = std::make_shared<gui::DeviceZephalNav>(gui::DeviceCatalogue().findType(24));
        node = std::make_shared<gui::DeviceZephalNavNode>(model, kHubNode);
        addNode(kHubNode, node);
        model->onUnitCheckBoxToggled(2, true);
        table = std::make_unique<views::ZephalNavUnitTable>();
        table->addDevice(model);
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    }
    void TearDown() override
    {
        table.reset();
        if (node)
            removeNode(node);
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

    std::shared_ptr<gui::DeviceZephalNav> model;
    std::shared_ptr<gui::DeviceZephalNavNode> node;
    std::unique_ptr<views::ZephalNavUnitTable> table;
};

TEST_F(UnitTableAgainstHub, ADistressOutlastsTheSilentHubAndIsAcknowledgedFromTheTable)
{
    using T = views::ZephalNavUnitTable;
    QSignalSpy timedOut(model.get(), &gui::DeviceZephalNav::informNavTMO);
    hub->sendAlive();
    ASSERT_TRUE(arrives([&] { return model->getStatus().isAlive(); }));
    hub->sendDiverStatus(2, 4);
    ASSERT_TRUE(arrives([&] { return table->unitStatus(2) == T::DistressSignalled; }));

    // No further alive report: the model's time-out after five seconds.
    ASSERT_TRUE(arrives([&] { return !timedOut.isEmpty(); }));
    EXPECT_FALSE(model->getStatus().isAlive());
    EXPECT_EQ(table->unitStatus(2), T::DistressPingLost);
    EXPECT_TRUE(model->diverAlarms().has(2));
    ASSERT_NE(model->distressWarning(), nullptr);
    EXPECT_TRUE(model->distressWarning()->isVisible());
    table->onStatusTimer();
    QPushButton* button = table->statusButton(2);
    EXPECT_TRUE(button->toolTip().startsWith("Distress Signalled, Ping Lost at ")) << button->toolTip().toStdString();

    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    navhubsim::Command ack;
    ASSERT_TRUE(arrives([&] { return hub->waitForCommand(navhubsim::CommandDiverAlarmAck, 0ms, &ack); }));
    EXPECT_EQ(ack.payload, navhubsim::Bytes{2});
    // The unit has the acknowledgement: the hub says so and the table shows it.
    ASSERT_TRUE(arrives([&] { return table->unitStatus(2) == T::DistressAcknowledged; }));
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    EXPECT_TRUE(table->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/unit_table_distress_acknowledged.png")));
}

} // namespace
