// A data output of the positioning system routed to a device path typed into
// its port cell: with the panel, the model and its node over the GUI client
// and the real back end (in the program's simulator navigation mode, with
// the simulated hub on its local sockets), the back end opens the typed
// pseudo-terminal, which no COM name maps to, at the rate chosen in the row.
#include "gui/tests/NavHubFixture.h"

#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/node/DeviceZephalNavNode.h"
#include "devices/positioning/panel/nav/DeviceZephalNavProps.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"

#include "console/DeviceController.h"
#include "console/NodeTable.h"
#include "console/devices/generic/GenericFactory.h"
#include "console/devices/hub/HubFactory.h"
#include "console/devices/hub/Wayhold.h"
#include "console/devices/remote/DummyFactory.h"

#include "NavHubSim.h"
#include "application/testsupport/TypeInto.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "transport/SerialOpenPause.h"
#include "support/ScopedEnv.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace gui;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t kHubNode = 90;

// The output speed the terminal's line is set to, as its own side sees it.
unsigned lineSpeed(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    termios2 tio {};
    const int result = ::ioctl(fd, TCGETS2, &tio);
    ::close(fd);
    return result == 0 ? tio.c_ospeed : 0;
}

class NavOutputPath : public guitest::NavHubFixture {
protected:
    void SetUp() override
    {
        NavHubFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        model = std::make_shared<DeviceZephalNav>(DeviceCatalogue().findType(24));
        model->getStatus().onSetEnabled(true);
        node = std::make_shared<DeviceZephalNavNode>(model, kHubNode);
        addNode(kHubNode, node);
        hub->sendAlive();
        ASSERT_TRUE(arrives([&] { return model->getStatus().isAlive(); }));
    }
    void TearDown() override
    {
        panel.reset();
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

    std::shared_ptr<DeviceZephalNav> model;
    std::shared_ptr<DeviceZephalNavNode> node;
    std::unique_ptr<DeviceZephalNavProps> panel;
};

TEST_F(NavOutputPath, AnOutputRoutedToATypedPathOpensThatTerminalAtTheRowsRate)
{
    testsupport::PseudoTerminal output;
    const QString path = QString::fromStdString(output.slavePath());
    ASSERT_NE(lineSpeed(output.slavePath()), 19200u);
    model->onPortsUpdated({QStringLiteral("COM1"), QStringLiteral("COM2")});
    panel = std::make_unique<DeviceZephalNavProps>(model);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    panel->tabWidget()->setCurrentWidget(panel->findChild<QWidget*>(QStringLiteral("tabIO")));

    QComboBox* port = panel->outputCombo(0, 0);
    ASSERT_TRUE(port->isEditable()) << "the port cell takes a typed path";
    ASSERT_TRUE(apptest::typePortPath(port, path));
    EXPECT_EQ(model->outputs().entries[0].port, output.slavePath());
    EXPECT_EQ(model->outputs().entries[0].commsMode, 3) << "a serial route";

    // The row's rate chosen with the keys, then the route switched on.
    QComboBox* baud = panel->outputCombo(0, 1);
    ASSERT_TRUE(apptest::focusForKeys(baud));
    for (int step = 0; step < baud->count() && baud->currentText() != QLatin1String("19200"); ++step)
        QTest::keyClick(baud, Qt::Key_Down);
    ASSERT_EQ(baud->currentText(), "19200");
    QComboBox* enable = panel->outputCombo(0, 4);
    ASSERT_EQ(enable->currentText(), "Off");
    ASSERT_TRUE(apptest::focusForKeys(enable));
    QTest::keyClick(enable, Qt::Key_Down);
    ASSERT_EQ(enable->currentText(), "On");
    EXPECT_TRUE(model->outputs().entries[0].enabled);
    EXPECT_EQ(model->outputs().entries[0].baudRate, 19200);

    ASSERT_TRUE(arrives([&] { return lineSpeed(output.slavePath()) == 19200u; })) << lineSpeed(output.slavePath());

    // A refreshed port list keeps the typed path in the cell and the route.
    model->onPortsUpdated({QStringLiteral("COM1")});
    panel->onPortsUpdated(model->ports());
    EXPECT_EQ(port->currentText(), path);
    EXPECT_GE(port->findText(QStringLiteral("UDP")), 0);
    EXPECT_EQ(model->outputs().entries[0].port, output.slavePath());
}

} // namespace
