// The acoustic modem from the user's side: added from the add-device table,
// its panel in the device manager; the port chosen and Find Device clicked
// make the real back end open the simulated modem's pseudo-terminal, restart
// the modem and move to its configuration rate; the panel comes online with
// the modem's versions and block, an edit applied with a click reaches the
// modem as its block with exactly that byte changed, after which the modem,
// back in its operating mode, is shown offline. Screenshots of every tab kept.
// With the waits of Find Device on a manual clock, the window handles clicks
// between the steps, and removing the modem midway stops the search.
#include "gui/tests/ClientFixture.h"

#include "ShellWiring.h"

#include "devices/positioning/panel/modem/DeviceZephalModemProps.h"

#include "devices/positioning/modem/DeviceZephalModem.h"

#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceControllerNode.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableButton.h"
#include "framework/manager/DeviceTableItem.h"

#include "framework/base/tests/ManualTimers.h"

#include "application/project/ProjectSettings.h"

#include "console/DeviceController.h"
#include "console/devices/generic/GenericFactory.h"

#include "ModemSim.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"
#include "transport/SerialOpenPause.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using devicestest::processUntil;
using namespace std::chrono_literals;

constexpr int kModemType = 22;
constexpr std::int32_t kLinePort = 14;

QString artefact(const QString& name)
{
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    return QStringLiteral(HALVORN_TEST_ARTEFACTS "/") + name;
}

class ModemInWindow : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The modem's line is a pseudo-terminal: its opens need no pause before them.
        hal::setSerialOpenPause(std::chrono::milliseconds(0));
        console::DeviceFactories factories;
        console::installGenericSensorDevice(factories);
        auto& backEnd = console::DeviceController::instance();
        backEnd.setFactories(factories);
        backEnd.setState(console::runstate::Standard);

        gui::registerFrameworkFamilies();
        controller = std::make_unique<gui::DeviceController>();
        devicestest::wireShell(*controller, *client);
        devicestest::handNodeToClient(*client, gui::kUnboundNode,
                                      std::make_shared<gui::DeviceControllerNode>(controller.get()));
        // The back end reports its serial ports to the program.
        rdx::CommPortEntry port;
        port.name = "COM" + std::to_string(kLinePort);
        port.portNumber = kLinePort;
        // (Published on a change only: the list is reported afresh until the program has it.)
        ASSERT_TRUE(processUntil([&] {
            backEnd.handleLumoraStatus(0, {});
            backEnd.handleLumoraStatus(0, {port});
            return controller->comPorts().contains(QString::fromStdString(port.name));
        }));
        manager = std::make_unique<gui::DeviceManagerWidget>(controller.get());
        manager->resize(820, 760);
        manager->show();
        manager->selectFirstDevice();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.get()));
        project.display.disableChangeConfirmations = true;
    }
    void TearDown() override
    {
        manager.reset();
        console::DeviceController::instance().setState(console::runstate::Stop);
        client->stop();
        ClientFixture::TearDown();
        controller.reset();
        gui::clearDeviceFamilies();
    }

    void addFromTable(int type)
    {
        auto* table = manager->findChild<gui::DeviceTable*>(QStringLiteral("deviceTable"));
        ASSERT_NE(table, nullptr);
        gui::DeviceTableItem* item = nullptr;
        for (gui::DeviceTableItem* i : table->items())
            if (i->deviceType().id() == type)
                item = i;
        ASSERT_NE(item, nullptr) << "the table offers the modem";
        QTest::mouseDClick(item->button(), Qt::LeftButton);
    }
    template <typename W>
    W* child(const char* name) const
    {
        W* w = panel ? panel->findChild<W*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Adds the modem, picks its port and the search rate from the Find Device menu.
    void addAtTheSearchRate()
    {
        addFromTable(kModemType);
        ASSERT_TRUE(processUntil([&] {
            model = std::dynamic_pointer_cast<gui::DeviceZephalModem>(controller->findDevice(kModemType, 85));
            panel = manager->findChild<gui::DeviceZephalModemProps*>();
            return model && panel && panel->isVisible();
        })) << "listed under its ID with its panel shown";
        EXPECT_EQ(child<QLineEdit>("lineEdit_Status")->text(), "Offline");

        // The port list reaches the panel; the user picks the modem's port.
        const QString port = QStringLiteral("COM%1").arg(kLinePort);
        ASSERT_TRUE(processUntil([&] { return child<QComboBox>("comboBox_Port")->findText(port) >= 0; }));
        choose(child<QComboBox>("comboBox_Port"), port);
        ASSERT_TRUE(processUntil([&] { return modem.lineBaud() == 57600; })) << "opened at the configuration rate";
        // The search rate from the button's menu; the back end retunes the line on its next pass.
        panel->findActions()[1]->trigger();
        ASSERT_TRUE(processUntil([&] { return modem.lineBaud() == 9600; }));
    }
    void clickTab(int index)
    {
        QTabBar* bar = panel->tabWidget()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Chooses an entry of a combo box as the user does: opens its list and clicks the entry.
    static void choose(QComboBox* box, const QString& text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        box->hidePopup();
    }

    app::ProjectSettings project;
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    navhubsim::ModemSim modem{line.masterFd()};
    std::unique_ptr<gui::DeviceController> controller;
    std::unique_ptr<gui::DeviceManagerWidget> manager;
    std::shared_ptr<gui::DeviceZephalModem> model;
    gui::DeviceZephalModemProps* panel = nullptr;
};

TEST_F(ModemInWindow, FoundWithAClickAndConfiguredFromItsPanel)
{
    ASSERT_NO_FATAL_FAILURE(addAtTheSearchRate());
    QTest::mouseClick(child<QToolButton>("toolButton_FindDevice"), Qt::LeftButton, {}, QPoint(4, 4));
    navhubsim::ModemCommand reboot;
    ASSERT_TRUE(processUntil([&] { return modem.waitForCommand(20, 0ms, &reboot); }));
    EXPECT_EQ(reboot.baud, 9600) << "searched at the operating rate";
    ASSERT_TRUE(processUntil([&] { return modem.lineBaud() == 57600; })) << "then the configuration rate";

    ASSERT_TRUE(processUntil([&] { return child<QLineEdit>("lineEdit_FirmwareVersionModem")->text() == "S2 F3[A]"; }));
    EXPECT_EQ(child<QLineEdit>("lineEdit_Status")->text(), "Online");
    EXPECT_EQ(child<QLineEdit>("lineEdit_DeviceNode")->text(), "85");
    auto* tabs = panel->tabWidget();
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();   // grab() paints the tab itself
        EXPECT_TRUE(manager->grab().save(artefact(QStringLiteral("modem_panel_%1.png").arg(tabs->tabText(i)))));
    }

    // An edit, applied with a click, reaches the modem as its block with only that byte changed.
    tabs->setCurrentIndex(1);
    const navhubsim::Bytes before = modem.userConfig();
    choose(child<QComboBox>("comboBox_IDCode"), "9");
    auto* apply = child<QPushButton>("pushButton_ApplyChanges");
    ASSERT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    navhubsim::ModemCommand block;
    ASSERT_TRUE(processUntil([&] { return modem.waitForCommand(4, 0ms, &block); }));
    ASSERT_EQ(block.payload.size(), 76u);
    for (std::size_t i = 0; i < 76; ++i)
        EXPECT_EQ(block.payload[i], i == 56 ? 9 : before[i]) << "byte " << i;
    EXPECT_FALSE(modem.inConfigurationMode()) << "the modem went back to its operating mode";

    // The modem is silent now: its status times out and the panel shows it offline.
    ASSERT_TRUE(processUntil([&] { return child<QLineEdit>("lineEdit_Status")->text() == "Offline"; }, 30s));
    EXPECT_TRUE(child<QToolButton>("toolButton_FindDevice")->isEnabled()) << "to be searched for again";
}

TEST_F(ModemInWindow, TheWindowAnswersClicksBetweenFindDevicesStepsAndRemovingTheModemMidwayStopsTheSearch)
{
    ASSERT_NO_FATAL_FAILURE(addAtTheSearchRate());
    devicestest::ManualTimers timers;
    panel->setStepTimerFactory(timers.factory());
    model->setStepTimerFactory(timers.factory());
    int configurationRateAsked = 0;
    QObject scope;
    QObject::connect(model.get(), &gui::DeviceZephalModem::setBaudRate, &scope,
                     [&](int rate) { configurationRateAsked += rate == 57600; });

    QTest::mouseClick(child<QToolButton>("toolButton_FindDevice"), Qt::LeftButton, {}, QPoint(4, 4));
    // During the panel's wait the window takes a click; the modem has not been asked to restart.
    clickTab(2);
    EXPECT_EQ(panel->tabWidget()->currentIndex(), 2);
    EXPECT_TRUE(panel->findPending());
    EXPECT_FALSE(modem.waitForCommand(20, 0ms));

    timers.advance(200);
    navhubsim::ModemCommand reboot;
    ASSERT_TRUE(processUntil([&] { return modem.waitForCommand(20, 0ms, &reboot); }));
    EXPECT_EQ(reboot.baud, 9600) << "searched at the operating rate";
    // During the model's wait the window takes a click too, and the line keeps its rate.
    clickTab(0);
    EXPECT_EQ(panel->tabWidget()->currentIndex(), 0);
    EXPECT_TRUE(model->stepsPending());
    EXPECT_EQ(configurationRateAsked, 0);

    // Removed before the wait ends: the rate change is dropped, the panel goes.
    QPointer<gui::DeviceZephalModemProps> shown = panel;
    manager->setConfirm([](const QString&, const QString&) { return true; });
    auto* remove = manager->findChild<QToolButton*>(QStringLiteral("toolButton_Remove"));
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return !controller->findDevice(kModemType, 85); })) << "the modem is gone";
    EXPECT_FALSE(model->stepsPending());
    panel = nullptr;
    ASSERT_TRUE(processUntil([&] { return shown.isNull() || !shown->isVisible(); })) << "its panel closed";
    model.reset();   // the last owner: the model goes while the clock still runs
    timers.advance(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(configurationRateAsked, 0);
    EXPECT_EQ(modem.lineBaud(), 9600);
}

} // namespace
