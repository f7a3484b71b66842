// A user's session with the main window over the real back end and a
// simulated imaging sonar on loopback (in a private network namespace): the
// window starts, the sonar is found and shows in the carousel, the device
// manager and the view grid; its page opens from its entry in the manager, it
// is removed with the manager's button, and the window closes from its menu.
// Real mouse events throughout; a screenshot of every step is kept.
#include "gui/tests/ClientFixture.h"

#include "ShellWiring.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"

#include "console/DeviceController.h"
#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "devices/lumora/LumoraDevice.h"
#include "framework/manager/CarouselWidget.h"
#include "framework/manager/DeviceCarouselItem.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "gui/RunState.h"
#include "sonarsim/SonarSimulator.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

constexpr std::uint16_t kSonarId = 0x0321;
constexpr std::uint8_t kModelCode = 29;   // known to the program as type 41
constexpr int kSonarType = 41;

class ScriptedRun : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        console::installLumoraDevices();
        gui::registerFrameworkFamilies();
        window = std::make_unique<MainWindow>(client.get());
        // As main wires them: the close sequence stops the console thread.
        QObject::connect(window.get(), &MainWindow::closeConsole, &thread, &QThread::quit);
        QObject::connect(&thread, SIGNAL(finished()), window.get(), SLOT(consoleFinished()));
        QDir().mkpath(artefacts());
    }
    void TearDown() override
    {
        client->stop();
        if (simulator) {
            processUntil([] { return !console::DeviceController::instance().nodeTable().at(console::kStatusNode); });
            simulator->stop();
        }
        ClientFixture::TearDown();
        window.reset();
        gui::clearDeviceFamilies();
    }

    static QString artefacts() { return QStringLiteral(HALVORN_TEST_ARTEFACTS "/mainwindow"); }
    void screenshot(const char* step)
    {
        QApplication::processEvents();
        window->grab().save(artefacts() + "/scripted-run-" + step + ".png");
    }

    void startSimulatedSonar()
    {
        sonarsim::SimulatorConfig config;
        sonarsim::SimulatedSonar sonar;
        sonar.id = kSonarId;
        sonar.modelCode = kModelCode;
        config.sonars.push_back(sonar);
        config.statusInterval = 100ms;
        simulator = std::make_unique<sonarsim::SonarSimulator>(config);
        simulator->start();
    }

    int carouselTiles() const
    {
        int tiles = 0;
        for (auto* tile : window->carousel()->findChildren<gui::DeviceCarouselItem*>())
            tiles += tile->isVisibleTo(window->carousel());
        return tiles;
    }
    bool gridShows(const gui::DeviceBasePtr& device) const
    {
        // The stand-in sonar model has no renderer yet, so the sonar view shows
        // it through its control overlay.
        for (views::ViewFrame* frame : window->viewController()->frames()) {
            if (!frame->isVisible())
                continue;
            if (frame->viewWidget() && frame->viewWidget()->devices().contains(device))
                return true;
            const views::ViewWidget* controls = frame->findOverlayView("LumoraControls");
            if (controls && controls->getDevice() == device)
                return true;
        }
        return false;
    }

    // Presses the given button of the next question box, as the user would.
    void answerNextQuestion(QMessageBox::StandardButton answer)
    {
        auto* watcher = new QTimer(window.get());
        QObject::connect(watcher, &QTimer::timeout, watcher, [watcher, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            watcher->stop();
            watcher->deleteLater();
            QTest::mouseClick(box->button(answer), Qt::LeftButton);
        });
        watcher->start(20);
    }

    guitest::GuiWaitCheck guiWaits;   // first: it outlives the window and what the window uses
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<sonarsim::SonarSimulator> simulator;
};

TEST_F(ScriptedRun, AddSeeOpenRemoveAndClose)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    screenshot("1-started");

    // The sonar comes on the network: the back end finds it, the window lists it.
    startSimulatedSonar();
    gui::DeviceBasePtr sonar;
    ASSERT_TRUE(processUntil([&] {
        sonar = window->deviceController()->findDevice(kSonarType, kSonarId);
        return sonar && carouselTiles() == 1 && gridShows(sonar);
    }));
    screenshot("2-sonar-in-carousel-and-grid");

    // The devices button opens the manager with the sonar's entry.
    QToolButton* devicesButton = nullptr;
    for (auto* bar : window->findChildren<QToolBar*>())
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(window->form().actionDevices)))
            devicesButton = button;
    ASSERT_NE(devicesButton, nullptr);
    QTest::mouseClick(devicesButton, Qt::LeftButton);
    gui::DeviceManagerWidget* manager = window->deviceManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(processUntil([&] { return manager->isVisible(); }));
    auto* tree = manager->findChild<QTreeWidget*>("treeWidget_Devices");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* entry = tree->topLevelItem(0);
    EXPECT_EQ(gui::DeviceManagerWidget::deviceOfItem(entry), sonar);
    screenshot("3-manager-open");

    // Its entry opens its page (from a manager that shows no page yet).
    tree->setCurrentItem(nullptr);
    manager->onDeviceProperties(nullptr);
    ASSERT_EQ(manager->currentDevice(), nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(entry).center());
    ASSERT_TRUE(processUntil([&] { return manager->currentDevice() == sonar; }));
    screenshot("4-sonar-page");

    // Remove, confirmed in the question box.
    auto* remove = manager->findChild<QToolButton*>("toolButton_Remove");
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isEnabled());
    answerNextQuestion(QMessageBox::Yes);
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] {
        return !gridShows(sonar) && carouselTiles() == 0 && tree->topLevelItemCount() == 0;
    })) << "grid " << gridShows(sonar) << " tiles " << carouselTiles() << " entries " << tree->topLevelItemCount()
        << " listed " << window->deviceController()->deviceList().devices().size() << " same "
        << (window->deviceController()->findDevice(kSonarType, kSonarId) == sonar);
    screenshot("5-sonar-removed");

    // Projects, Exit: the close sequence stops the console thread.
    QMenuBar* bar = window->fileMenu();
    QAction* projects = nullptr;
    for (QAction* action : bar->actions())
        if (action->text() == "Projects")
            projects = action;
    ASSERT_TRUE(projects && projects->menu());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(projects).center());
    QMenu* menu = projects->menu();
    ASSERT_TRUE(processUntil([&] { return menu->isVisible(); }));
    screenshot("6-projects-menu");
    QAction* exit = menu->findChild<QAction*>("actionExit");
    ASSERT_TRUE(exit) ;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(exit).center());
    ASSERT_TRUE(processUntil([&] { return !window->isVisible(); }));
    EXPECT_TRUE(thread.wait(10000));
}

} // namespace
