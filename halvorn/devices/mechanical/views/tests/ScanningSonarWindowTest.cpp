// A user's session with a scanning sonar in the main window, over the real
// back end and the simulated head on a pseudo-terminal: the sonar is added
// from the add-device table and shows in the carousel, the manager and the
// grid with its toolbar and signal indicator; it opens its port, binds to
// its node and the head's sweep fills the view as the head turns; a sector
// chosen in the toolbar's menu reaches the head. Real mouse events where a
// user clicks; a screenshot of every step is kept. A project saved and
// loaded again brings a new sonar whose panel names the head once it has
// heard it again.
#include "gui/tests/ClientFixture.h"

#include "ShellWiring.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"

#include "console/DeviceController.h"
#include "console/devices/generic/GenericFactory.h"
#include "console/devices/mechanical/ScanningSonarFactory.h"
#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "framework/manager/CarouselWidget.h"
#include "framework/manager/DeviceCarouselItem.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableItem.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/scan/ScanGeometry.h"
#include "gui/RunState.h"
#include "opengl/sonar/SonarGLWidget.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "devices/mechanical/views/MechanicalSonarToolBar.h"
#include "devices/mechanical/views/SignalIndicator.h"
#include "devices/mechanical/panel/DeviceMechanicalSonarProps.h"

#include "ScanHeadSim.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"
#include "application/testsupport/SettingsSandbox.h"
#include "application/project/AppProjects.h"
#include "transport/SerialOpenPause.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>

namespace {

using devicestest::processUntil;

constexpr std::int32_t kLinePort = 11;
constexpr std::uint16_t kHeadNode = 2;
constexpr int kZephal = 8;

class ScanningSonarWindow : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The sonar's line is a pseudo-terminal: its opens need no pause before them.
        hal::setSerialOpenPause(std::chrono::milliseconds(0));
        console::DeviceFactories factories;
        console::installGenericSensorDevice(factories);
        console::installScanningSonarDevice(factories);
        console::DeviceController::instance().setFactories(factories);
        gui::registerFrameworkFamilies();
        window = std::make_unique<MainWindow>(client.get());
        QObject::connect(window.get(), &MainWindow::closeConsole, &thread, &QThread::quit);
        QDir().mkpath(artefacts());
    }
    void TearDown() override
    {
        client->stop();
        ClientFixture::TearDown();
        window.reset();
        gui::clearDeviceFamilies();
    }

    static QString artefacts() { return QStringLiteral(HALVORN_TEST_ARTEFACTS "/mechanical"); }
    void screenshot(const char* step)
    {
        QApplication::processEvents();
        window->grab().save(artefacts() + "/window-" + step + ".png");
    }
    int carouselTiles() const
    {
        int tiles = 0;
        for (auto* tile : window->carousel()->findChildren<gui::DeviceCarouselItem*>())
            tiles += tile->isVisibleTo(window->carousel());
        return tiles;
    }
    views::ViewFrame* frameShowing(const gui::DeviceBasePtr& device) const
    {
        for (views::ViewFrame* frame : window->viewController()->frames())
            if (frame->isVisible() && frame->viewWidget() && frame->viewWidget()->devices().contains(device))
                return frame;
        return nullptr;
    }
    gui::DeviceTableItem* tableItem(gui::DeviceManagerWidget* manager, int type) const
    {
        auto* table = manager->findChild<gui::DeviceTable*>();
        if (!table)
            return nullptr;
        for (gui::DeviceTableItem* item : table->items())
            if (item->deviceType().id() == type)
                return item;
        return nullptr;
    }
    // The share of the sonar view's pixels in the palette's colours (the background and grid are grey).
    double litShare(opengl::SonarGLWidget* view) const
    {
        const QImage image = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        image.save(artefacts() + "/window-sonar-view.png");
        int lit = 0, seen = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4) {
                const QColor c(image.pixel(x, y));
                ++seen;
                lit += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80;
            }
        return seen ? double(lit) / seen : 0.0;
    }

    guitest::GuiWaitCheck guiWaits;   // first: it outlives the window and what the window uses
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    scanheadsim::ScanHeadSim head{line.masterFd(), kHeadNode};
    std::unique_ptr<MainWindow> window;
};

// With a sandbox for the project files the window saves and loads.
class ScanningSonarProject : public ScanningSonarWindow {
protected:
    apptest::SettingsSandbox sandbox;
};

} // namespace

TEST_F(ScanningSonarWindow, AddedFromTheTableItScansIntoItsViewAndTheToolbarCommandsTheHead)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    // The back end reports the serial line among its ports.
    rdx::CommPortEntry port;
    port.name = "COM" + std::to_string(kLinePort);
    port.portNumber = kLinePort;
    console::DeviceController::instance().handleLumoraStatus(0, {port});
    ASSERT_TRUE(processUntil([&] { return !window->deviceController()->comPorts().isEmpty(); }));
    screenshot("1-started");

    // Devices, the Zephal's tile in the add-device table, Add.
    QToolButton* devicesButton = nullptr;
    for (auto* bar : window->findChildren<QToolBar*>())
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(window->form().actionDevices)))
            devicesButton = button;
    ASSERT_NE(devicesButton, nullptr);
    QTest::mouseClick(devicesButton, Qt::LeftButton);
    gui::DeviceManagerWidget* manager = nullptr;
    ASSERT_TRUE(processUntil([&] { return (manager = window->deviceManager()) && manager->isVisible(); }));
    manager->onShowAddDevices();
    gui::DeviceTableItem* item = nullptr;
    ASSERT_TRUE(processUntil([&] { return (item = tableItem(manager, kZephal)) != nullptr; }));
    item->setChecked(true);
    auto* add = manager->findChild<QPushButton*>("pushButton_DeviceAdd");
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    std::shared_ptr<gui::DeviceMechanicalSonar> sonar;
    ASSERT_TRUE(processUntil([&] {
        for (const gui::DeviceBasePtr& d : window->deviceController()->deviceList().devices())
            if (auto s = std::dynamic_pointer_cast<gui::DeviceMechanicalSonar>(d))
                sonar = s;
        return sonar && carouselTiles() == 1 && frameShowing(sonar);
    }));
    auto* tree = manager->findChild<QTreeWidget*>("treeWidget_Devices");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    views::ViewFrame* frame = frameShowing(sonar);
    auto* toolbar = qobject_cast<views::MechanicalSonarToolBar*>(frame->findOverlayView("MechanicalSonarToolBar"));
    ASSERT_NE(toolbar, nullptr) << "the toolbar floats over the sonar's view";
    EXPECT_NE(frame->findOverlayView("SignalIndicator"), nullptr);
    auto* view = frame->viewWidget()->findChild<opengl::SonarGLWidget*>();
    ASSERT_NE(view, nullptr);
    screenshot("2-added");

    // Its entry in the manager opens its settings panel; the serial port is chosen there.
    EXPECT_EQ(sonar->settings().port, "<None>");
    QTreeWidgetItem* entry = tree->topLevelItem(0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(entry).center());
    devset::DeviceMechanicalSonarProps* panel = nullptr;
    ASSERT_TRUE(processUntil([&] { return (panel = manager->findChild<devset::DeviceMechanicalSonarProps*>()) != nullptr; }));
    auto* serialPort = panel->control<QComboBox>("comboBox_SerPort");
    ASSERT_NE(serialPort->findText(QString("COM%1").arg(kLinePort)), -1);
    serialPort->setFocus();
    QTest::keyClick(serialPort, Qt::Key_End);
    EXPECT_EQ(serialPort->currentText(), QString("COM%1").arg(kLinePort));
    EXPECT_EQ(sonar->settings().port, "COM" + std::to_string(kLinePort));
    screenshot("2b-panel");
    // The sonar opened its port and its node bound to the head's back-end node.
    ASSERT_TRUE(processUntil([&] {
        const gui::ClientNodePtr node = window->deviceController()->getClientNode(sonar);
        return node && node->nodeID() != gui::kUnboundNode;
    }));
    head.sendAlive();
    ASSERT_TRUE(processUntil([&] { return head.parametersReceived(); }))
        << "ports " << sonar->portList().join(',').toStdString() << " port " << sonar->settings().port << " enabled "
        << sonar->getStatus().isEnabled() << " open pending " << sonar->openPending() << " node "
        << (window->deviceController()->getClientNode(sonar) ? window->deviceController()->getClientNode(sonar)->nodeID() : -1);
    head.sendUserBlock();
    ASSERT_TRUE(processUntil([&] { return sonar->digSonUserReceived(); }));

    // The head's identity replies name it on the panel's General page: software 0x21, FPGA bytes 0x49 and 0x40.
    // The panel reads the FPGA identity when the version reply comes.
    head.sendFpgaVersion();
    ASSERT_TRUE(processUntil([&] { return sonar->fpgaVersionReceived(); }));
    head.sendVersion();
    auto* firmwareText = panel->control<QLineEdit>("lineEdit_FirmwareVersionSonar");
    ASSERT_TRUE(processUntil([&] { return firmwareText->text() == "S33 F73[40]"; }))
        << "text " << firmwareText->text().toStdString() << " version " << sonar->versionReceived() << " node "
        << int(sonar->versionNode());
    EXPECT_EQ(panel->control<QGroupBox>("groupBox_MechanicalSonar")->title(), "Duskfin Sonar V7");
    EXPECT_EQ(panel->control<QLineEdit>("lineEdit_Status")->text(), "Online");
    EXPECT_EQ(panel->control<QSpinBox>("spinBox_DeviceNode")->value(), kHeadNode);

    // The head turns: the view fills as it goes.
    const double emptyShare = litShare(view);
    head.startRotating(std::chrono::milliseconds(2));
    ASSERT_TRUE(processUntil([&] {
        view->update();
        return sonar->scan().lineCount() > 0 && sonar->scan().line(sonar->scan().lineCount() - 1)[3] != 0;
    }));
    head.stopRotating();
    ASSERT_TRUE(processUntil([&] {
        view->update();
        return litShare(view) > emptyShare + 0.05;
    })) << "lit " << litShare(view) << " of the view, " << emptyShare << " before the sweep";
    screenshot("3-scanned");

    // The toolbar's sector menu: 90 degrees right reaches the head as its limits.
    QToolButton* sector = toolbar->form().toolButton_Sector;
    QMenu* menu = sector->menu();
    ASSERT_NE(menu, nullptr);
    menu->popup(sector->mapToGlobal(QPoint(0, sector->height())));
    ASSERT_TRUE(processUntil([&] { return menu->isVisible(); }));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(toolbar->form().actionRight).center());
    const std::uint16_t left = mechsonar::stepsFromBearingCapped(45.0);
    const std::uint16_t right = mechsonar::stepsFromBearingCapped(135.0);
    ASSERT_TRUE(processUntil([&] {
        const scanheadsim::HeadParameters p = head.parameters();
        return p.leftLimit == left && p.rightLimit == right && (p.headControls & 0x2) == 0;
    })) << head.parameters().leftLimit << ".." << head.parameters().rightLimit;
    screenshot("4-sector-right");

    // The resolution combo, keyed to its first entry ("Low"), reaches the head as 64 steps a ping.
    QComboBox* resolution = toolbar->form().comboBox_Resolution;
    resolution->setFocus();
    QTest::keyClick(resolution, Qt::Key_Home);
    EXPECT_EQ(resolution->currentText(), "Low");
    ASSERT_TRUE(processUntil([&] { return head.parameters().stepSize == 64; })) << int(head.parameters().stepSize);

    // In the panel's Setup page a head option changed and applied: the head receives its user block with it
    // (the channel fields only display outside engineering mode).
    devset::DeviceMechanicalSonarProps::Asks yes;
    yes.confirmation = [](QWidget*, const QString&, const QString&) { return true; };
    devset::DeviceMechanicalSonarProps::setAsks(yes);
    auto* tabs = panel->control<QTabWidget>("tabWidget");
    tabs->setCurrentWidget(panel->control<QWidget>("tabSetup"));
    QApplication::processEvents();
    auto* halfDuplex = panel->control<QCheckBox>("checkBox_HalfDuplex");
    ASSERT_TRUE(halfDuplex->isEnabled());
    ASSERT_FALSE(halfDuplex->isChecked());
    // On its box: the cell is wider than the box and its text.
    QTest::mouseClick(halfDuplex, Qt::LeftButton, {}, QPoint(8, halfDuplex->height() / 2));
    ASSERT_TRUE(halfDuplex->isChecked());
    auto* apply = panel->control<QPushButton>("pushButton_ApplyChanges");
    ASSERT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    devset::DeviceMechanicalSonarProps::setAsks({});
    ASSERT_TRUE(processUntil([&] {
        for (const scanheadsim::Command& c : head.received())
            if (c.type == 4 && c.payload.size() == 238 && c.payload[133] == 1)
                return true;
        return false;
    })) << "the user block with half duplex at byte 133";
    screenshot("5-applied");
}

TEST_F(ScanningSonarProject, AReloadedProjectNamesTheHeadAgainOnItsPanel)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    rdx::CommPortEntry port;
    port.name = "COM" + std::to_string(kLinePort);
    port.portNumber = kLinePort;
    console::DeviceController::instance().handleLumoraStatus(0, {port});
    ASSERT_TRUE(processUntil([&] { return !window->deviceController()->comPorts().isEmpty(); }));
    QToolButton* devicesButton = nullptr;
    for (auto* bar : window->findChildren<QToolBar*>())
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(window->form().actionDevices)))
            devicesButton = button;
    ASSERT_NE(devicesButton, nullptr);
    QTest::mouseClick(devicesButton, Qt::LeftButton);
    gui::DeviceManagerWidget* manager = nullptr;
    ASSERT_TRUE(processUntil([&] { return (manager = window->deviceManager()) && manager->isVisible(); }));
    manager->onShowAddDevices();
    gui::DeviceTableItem* item = nullptr;
    ASSERT_TRUE(processUntil([&] { return (item = tableItem(manager, kZephal)) != nullptr; }));
    item->setChecked(true);
    QTest::mouseClick(manager->findChild<QPushButton*>("pushButton_DeviceAdd"), Qt::LeftButton);
    const auto findSonar = [&] {
        std::shared_ptr<gui::DeviceMechanicalSonar> found;
        for (const gui::DeviceBasePtr& d : window->deviceController()->deviceList().devices())
            if (auto s = std::dynamic_pointer_cast<gui::DeviceMechanicalSonar>(d))
                found = s;
        return found;
    };
    std::shared_ptr<gui::DeviceMechanicalSonar> sonar;
    ASSERT_TRUE(processUntil([&] { return (sonar = findSonar()) && frameShowing(sonar); }));
    auto* tree = manager->findChild<QTreeWidget*>("treeWidget_Devices");
    ASSERT_NE(tree, nullptr);
    const auto openPanel = [&] {
        devset::DeviceMechanicalSonarProps* found = nullptr;
        QTreeWidgetItem* entry = tree->topLevelItem(0);
        if (!entry)
            return found;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(entry).center());
        // The shown one: the panel of a device gone is hidden and deleted later.
        processUntil([&] {
            for (auto* p : manager->findChildren<devset::DeviceMechanicalSonarProps*>())
                if (p->isVisible())
                    found = p;
            return found != nullptr;
        });
        return found;
    };
    devset::DeviceMechanicalSonarProps* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    auto* serialPort = panel->control<QComboBox>("comboBox_SerPort");
    serialPort->setFocus();
    QTest::keyClick(serialPort, Qt::Key_End);
    ASSERT_EQ(sonar->settings().port, "COM" + std::to_string(kLinePort));
    ASSERT_TRUE(processUntil([&] {
        const gui::ClientNodePtr node = window->deviceController()->getClientNode(sonar);
        return node && node->nodeID() != gui::kUnboundNode;
    }));
    head.sendAlive();
    ASSERT_TRUE(processUntil([&] { return head.parametersReceived(); }));
    head.sendUserBlock();
    ASSERT_TRUE(processUntil([&] { return sonar->digSonUserReceived(); }));
    head.sendFpgaVersion();
    ASSERT_TRUE(processUntil([&] { return sonar->fpgaVersionReceived(); }));
    head.sendVersion();
    ASSERT_TRUE(processUntil(
        [&] { return panel->control<QLineEdit>("lineEdit_FirmwareVersionSonar")->text() == "S33 F73[40]"; }));
    screenshot("reload-1-named");

    // The project saved and loaded again: a new sonar from it, on its own panel.
    window->projects().saveToDefaultProject();
    const std::shared_ptr<gui::DeviceMechanicalSonar> before = sonar;
    window->projects().loadProject(window->projects().defaultFile());
    ASSERT_TRUE(processUntil([&] { return (sonar = findSonar()) && sonar != before && frameShowing(sonar); }));
    // Its properties opened as its carousel tile opens them.
    window->onDeviceProperties(sonar);
    ASSERT_TRUE(processUntil([&] { return (manager = window->deviceManager()) && manager->isVisible(); }));
    panel = nullptr;
    ASSERT_TRUE(processUntil([&] {
        for (auto* p : manager->findChildren<devset::DeviceMechanicalSonarProps*>())
            if (p->isVisible())
                panel = p;
        return panel != nullptr;
    })) << manager->findChildren<devset::DeviceMechanicalSonarProps*>().size() << " panels";
    ASSERT_TRUE(processUntil([&] {
        const gui::ClientNodePtr node = window->deviceController()->getClientNode(sonar);
        return node && node->nodeID() != gui::kUnboundNode;
    }));
    EXPECT_FALSE(sonar->versionReceived()) << "the loaded sonar starts without the head's replies";
    auto* firmware = panel->control<QLineEdit>("lineEdit_FirmwareVersionSonar");
    auto* group = panel->control<QGroupBox>("groupBox_MechanicalSonar");
    EXPECT_EQ(firmware->text(), "");
    // The head answers again, its FPGA identity after its version this time.
    head.sendAlive();
    head.sendUserBlock();
    ASSERT_TRUE(processUntil([&] { return sonar->digSonUserReceived(); }));
    head.sendVersion();
    ASSERT_TRUE(processUntil([&] { return sonar->versionReceived(); }));
    head.sendFpgaVersion();
    ASSERT_TRUE(processUntil([&] { return sonar->fpgaVersionReceived(); }));
    QApplication::processEvents();
    EXPECT_EQ(firmware->text(), "") << "the FPGA reply alone names nothing";
    // A property the sonar announces (here Draw Grid, clicked on the Display
    // page) names the head with all it has heard.
    auto* tabs = panel->control<QTabWidget>("tabWidget");
    tabs->setCurrentWidget(panel->control<QWidget>("tabDisplay"));
    auto* grid = panel->control<QCheckBox>("checkBox_DrawGrid");
    ASSERT_TRUE(processUntil([&] { return grid->isVisible(); }));
    const bool gridBefore = sonar->drawGrid();
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(8, grid->height() / 2));
    ASSERT_NE(sonar->drawGrid(), gridBefore);
    ASSERT_TRUE(processUntil([&] { return firmware->text() == "S33 F73[40]"; })) << firmware->text().toStdString();
    EXPECT_EQ(group->title(), "Duskfin Sonar V7");
    EXPECT_EQ(panel->control<QSpinBox>("spinBox_DeviceNode")->value(), kHeadNode);
    screenshot("reload-2-named-again");
}
