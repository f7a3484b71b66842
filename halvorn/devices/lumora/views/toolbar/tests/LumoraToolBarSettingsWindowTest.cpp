// The sonar toolbar's Settings button as a user of the minified surface mode
// meets it, in a private network namespace: the simulated sonar on loopback,
// the real back end, the main window with the sonar's view and its toolbar.
// The window runs in the surface mode; the back end runs in the standard run
// state, so that the sonar it reaches is the simulated network sonar (in the
// surface run state it would reach its sonar over the diver display's link).
// A real click on the toolbar's Settings button opens the window's settings
// page with the sonar's Sonar and Diagnostics pages as tabs; the page's
// Reset Sonar button reboots the simulated sonar; a second click closes the
// page and the sonar pages go with it. Screenshots are kept. The same window
// saves its project and opens it again, and the sonar comes back with its
// settings.

// The back end's headers first: they use names that Qt's keywords would take.
#include "gui/tests/ClientFixture.h"

#include "framework/controller/tests/ShellWiring.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/settings/AppSettingsWidget.h"

#include "console/DeviceController.h"
#include "console/devices/lumora/LumoraDevice.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "framework/controller/DeviceController.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/panel/DeviceLumoraProps.h"
#include "devices/lumora/views/toolbar/LumoraToolBar.h"
#include "devices/lumora/views/toolbar/LumoraToolBarRegistration.h"
#include "gui/RunState.h"
#include "sonarsim/SonarSimulator.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

constexpr std::uint16_t kSonarId = 0x0323;
constexpr std::uint8_t kModelCode = 29;   // known to the program as type 41
constexpr int kSonarType = 41;

class ToolBarSettingsInWindow : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        console::installLumoraDevices();
        gui::registerFrameworkFamilies();
        gui::registerLumoraToolBar();
        window = std::make_unique<MainWindow>(client.get());
        QObject::connect(window.get(), &MainWindow::closeConsole, &thread, &QThread::quit);
        QDir().mkpath(artefacts());

        sonarsim::SimulatorConfig config;
        sonarsim::SimulatedSonar sonar;
        sonar.id = kSonarId;
        sonar.modelCode = kModelCode;
        config.sonars.push_back(sonar);
        config.statusInterval = 100ms;
        simulator = std::make_unique<sonarsim::SonarSimulator>(config);
    }
    void TearDown() override
    {
        client->stop();
        processUntil([] { return !console::DeviceController::instance().nodeTable().at(console::kStatusNode); });
        simulator->stop();
        ClientFixture::TearDown();
        window.reset();
        gui::clearDeviceFamilies();
    }

    static QString artefacts() { return QStringLiteral(HALVORN_TEST_ARTEFACTS "/lumora"); }
    void screenshot(const char* name)
    {
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(artefacts() + "/" + name + ".png")) << name;
    }
    // The Settings button of the toolbar over the sonar's view, once it shows.
    QToolButton* toolbarSettingsButton() const
    {
        for (auto* toolbar : window->findChildren<gui::LumoraToolBar*>())
            if (auto* button = toolbar->findChild<QToolButton*>(QStringLiteral("toolButton_Settings")))
                if (button->isVisible())
                    return button;
        return nullptr;
    }
    static QTabWidget* tabsHolding(QWidget* page, const QString& title)
    {
        for (auto* tabs : page->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i) == title)
                    return tabs;
        return nullptr;
    }
    static int openSonarPanels()
    {
        int panels = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            panels += qobject_cast<gui::DeviceLumoraProps*>(w) != nullptr;
        return panels;
    }

    guitest::GuiWaitCheck guiWaits;   // first: it outlives the window and what the window uses
    devicestest::ScopedRunMode surface {app::RunMode::surface, true};
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<sonarsim::SonarSimulator> simulator;
};

TEST_F(ToolBarSettingsInWindow, TheToolbarsSettingsButtonOpensTheSettingsPageWithTheSonarsPagesAndItsResetReachesTheSonar)
{
    window->resize(1200, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    simulator->start();

    gui::DeviceBasePtr sonar;
    QToolButton* settings = nullptr;
    ASSERT_TRUE(processUntil([&] {
        sonar = window->deviceController()->findDevice(kSonarType, kSonarId);
        settings = toolbarSettingsButton();
        return sonar && sonar->getStatus().isAlive() && settings;
    })) << "sonar " << (sonar != nullptr) << " toolbar button " << (settings != nullptr);
    screenshot("toolbar-settings-1-sonar-view");

    // The button opens the window's own page in the central area's overlay.
    QTest::mouseClick(settings, Qt::LeftButton, {}, settings->rect().center());
    settingspage::AppSettingsWidget* page = window->settingsPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(settings->isChecked());
    EXPECT_TRUE(window->centralWidget()->isAncestorOf(page));
    ASSERT_TRUE(processUntil([&] { return page->isVisible(); }));
    QTabWidget* tabs = tabsHolding(page, QStringLiteral("Sonar"));
    ASSERT_NE(tabs, nullptr) << "no Sonar tab on the settings page";
    const int sonarTab = tabs->count() - 2;
    EXPECT_EQ(tabs->tabText(sonarTab), QLatin1String("Sonar"));
    EXPECT_EQ(tabs->tabText(sonarTab + 1), QLatin1String("Diagnostics"));
    EXPECT_EQ(page->width(), 440 + page->layout()->contentsMargins().left() + page->layout()->contentsMargins().right())
        << "the page takes the sonar pages' width";
    EXPECT_EQ(openSonarPanels(), 1);

    // The Sonar tab, clicked: the sonar's own Sonar page shows in the window.
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(sonarTab).center());
    ASSERT_EQ(tabs->currentIndex(), sonarTab);
    EXPECT_EQ(tabs->currentWidget()->objectName(), QLatin1String("tabSonar"));
    ASSERT_TRUE(processUntil([&] { return tabs->currentWidget()->isVisible(); }));
    screenshot("toolbar-settings-2-sonar-tab");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(sonarTab + 1).center());
    EXPECT_EQ(tabs->currentWidget()->objectName(), QLatin1String("tabDiagnostics"));
    screenshot("toolbar-settings-3-diagnostics-tab");

    // The page's Reset Sonar reboots the sonar: the reboot reaches the simulated sonar.
    auto* reset = page->findChild<QPushButton*>(QStringLiteral("pushButton_ResetSonar"));
    ASSERT_NE(reset, nullptr);
    ASSERT_TRUE(processUntil([&] { return reset->isVisible(); }));
    const auto reboots = sonarsim::ofTypeAndId(sonarsim::type::Reboot, kSonarId);
    ASSERT_TRUE(simulator->received(reboots).empty());
    QTest::mouseClick(reset, Qt::LeftButton, {}, reset->rect().center());
    EXPECT_TRUE(simulator->waitForMessage(reboots, 30s).has_value()) << "no reboot reached the sonar";

    // A second click closes the page; the sonar pages go with it and the button is released.
    QSignalSpy gone(page, &QObject::destroyed);
    QTest::mouseClick(settings, Qt::LeftButton, {}, settings->rect().center());
    ASSERT_TRUE(gone.count() == 1 || gone.wait(30000));
    EXPECT_FALSE(settings->isChecked());
    EXPECT_EQ(window->settingsPage(), nullptr);
    EXPECT_EQ(openSonarPanels(), 0);

    // Closed from the page itself, the button is released too.
    QTest::mouseClick(settings, Qt::LeftButton, {}, settings->rect().center());
    page = window->settingsPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(settings->isChecked());
    auto* box = page->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(box, nullptr);
    QPushButton* close = box->button(QDialogButtonBox::Close);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(processUntil([&] { return close->isVisible(); }));
    QSignalSpy closed(page, &QObject::destroyed);
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    ASSERT_TRUE(closed.count() == 1 || closed.wait(30000));
    EXPECT_FALSE(settings->isChecked());
    EXPECT_EQ(openSonarPanels(), 0);
}

// The sonar's own settings in a project the window saves and opens again:
// the devices are made anew from the project, and the sonar the simulator
// keeps reporting comes back with every value of its settings record.
TEST_F(ToolBarSettingsInWindow, TheSonarsSettingsComeBackWhenTheWindowOpensItsProjectAgain)
{
    window->resize(1200, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    simulator->start();
    gui::DeviceBasePtr before;
    ASSERT_TRUE(processUntil([&] {
        before = window->deviceController()->findDevice(kSonarType, kSonarId);
        return before && before->getStatus().isAlive();
    }));
    auto* sonar = dynamic_cast<gui::DeviceLumora*>(before.get());
    ASSERT_NE(sonar, nullptr);
    // Nothing here sends anywhere: the outputs stay off.
    console::RemV4OutputRequest routing = sonar->remV4Config();
    console::routingEntry(routing, 2).imageCompression = 3;
    routing.slotIndex = 2;
    sonar->onSetRemV4Output(routing);
    sonar->onSetPKRVTRFrequency(4);
    sonar->onSetViewUDP(true);
    sonar->setAutoTxPulseLength(false);
    sonar->setTxPulseLengthIndex(3);
    sonar->onSetLumoraName(QStringLiteral("Bow head"));
    sonar->changeSimultaneousPing(true);
    sonar->onSetProperty(104, 1);
    sonar->changeAuxPortRoute(0, QStringLiteral("/dev/ttyS9"));
    sonar->onSetShowDepthTextOnly(true);
    sonar->onSetDistanceMarkerEnabled(true);
    sonar->setRegistrationErrorLimit(0.25f);

    boost::property_tree::ptree project;
    project.put_child("project", boost::property_tree::ptree());
    ASSERT_TRUE(window->saveSettings(project));
    before.reset();
    ASSERT_TRUE(window->loadSettings(project));
    gui::DeviceBasePtr after;
    ASSERT_TRUE(processUntil([&] {
        after = window->deviceController()->findDevice(kSonarType, kSonarId);
        return after && after->getStatus().isAlive();
    }));
    auto* reopened = dynamic_cast<gui::DeviceLumora*>(after.get());
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(reopened, sonar) << "the project's devices are made anew";
    console::RemV4OutputRequest back = reopened->remV4Config();
    EXPECT_EQ(console::routingEntry(back, 2).imageCompression, 3u);
    EXPECT_EQ(back.slotIndex, 2u);
    EXPECT_EQ(reopened->pkrvtrRate(), 4u);
    EXPECT_TRUE(reopened->viewUdp());
    EXPECT_FALSE(reopened->autoTxPulseLength());
    EXPECT_EQ(reopened->txPulseLengthIndex(), 3);
    EXPECT_EQ(reopened->lumoraName(), "Bow head");
    EXPECT_TRUE(reopened->simultaneousPing());
    EXPECT_EQ(reopened->verticalBeamMode(), 1);
    EXPECT_EQ(reopened->auxConfig(0).name(), "/dev/ttyS9");
    EXPECT_TRUE(reopened->depthAsTextOnly());
    EXPECT_TRUE(reopened->distanceMarkerEnabled());
    EXPECT_EQ(reopened->registrationErrorLimit(), 0.25f);
}

} // namespace
