// The Name box of each device's panel in the window's device manager, with
// real mouse and key events over the real back end: a device whose label has
// no name after its type's dash (the type name itself, or a project's label
// such as "Simulated GPS") shows the name its device tree entry shows, in
// grey in its empty Name box, and a name typed there becomes the entry's; the
// imaging sonar's box holds the name after the dash. The depth sensor, read
// from its simulator on a pseudo-terminal, says on its Display tab that it
// has nothing to set there. Going from panel to panel (the imaging sonar's,
// the widest, among them), whatever their widths,
// leaves the manager's Add and Remove buttons where they were from the first
// one on. Screenshots of every panel are kept.
#include "WindowSession.h"

#include "DeviceManagerSteps.h"

#include "framework/controller/tests/ShellWiring.h"

#include "devices/depth/model/DeviceDepth.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "framework/controller/DeviceController.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "gui/RunState.h"

#include "application/testsupport/TypeInto.h"
#include "support/PseudoTerminal.h"

#include "DepthSim.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <string>
#include <vector>

namespace endtoend {
namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

class PanelsInTheWindow : public WindowSession {
protected:
    void SetUp() override
    {
        WindowSession::SetUp();
        window->resize(1600, 1000);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        client->setRunMode(gui::runstate::Standard);
        QToolButton* devices = toolButtonOf(window.get(), "actionDevices");
        ASSERT_NE(devices, nullptr);
        QTest::mouseClick(devices, Qt::LeftButton);
        ASSERT_TRUE(processUntil([&] { return window->deviceManager() && window->deviceManager()->isVisible(); }));
    }

    // The shown panel's Name box; null when none shows.
    QLineEdit* shownNameBox() const
    {
        for (QLineEdit* box : window->deviceManager()->findChildren<QLineEdit*>(QStringLiteral("lineEdit_Name")))
            if (box->isVisible())
                return box;
        return nullptr;
    }
    // The text of the device's entry in the manager's device tree.
    QString entryText(const gui::DeviceBasePtr& device) const
    {
        auto* tree = window->deviceManager()->findChild<QTreeWidget*>(QStringLiteral("treeWidget_Devices"));
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (gui::DeviceManagerWidget::deviceOfItem(*it) == device)
                return (*it)->text(0);
        return QString();
    }
    // The device's panel shown again by a click on its entry, after a click on another one.
    ::testing::AssertionResult showAgain(const gui::DeviceBasePtr& device, const gui::DeviceBasePtr& other)
    {
        ::testing::AssertionResult away = showPanelOf(*window, other);
        if (!away)
            return away;
        return showPanelOf(*window, device);
    }
};

TEST_F(PanelsInTheWindow, AnEmptyNameBoxShowsTheNameTheDeviceTreeShowsAndANameTypedThereBecomesIt)
{
    struct Case {
        int type;
        const char* tab;       // the tab the Name box is on
        const char* label;     // a label of a project's form, without the type's dash
        const char* prefix;    // what a typed name follows in the label
    } cases[] = {{34, "General", "Simulated GPS", "GPS - "},
                 {58, "General", "Simulated depth sensor", "Pressure/Depth - "},
                 {61, "General", "Simulated altimeter", "Altimeter MKII - "},
                 {48, "Chart", "Survey chart", "Chart - "}};
    gui::DeviceBasePtr first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gui::DeviceBasePtr device;
        ASSERT_TRUE(addFromTable(*window, c.type, device, {}));
        if (!first)
            first = device;
        ASSERT_TRUE(showTab(*window, QString::fromLatin1(c.tab)));
        QLineEdit* name = nullptr;
        ASSERT_TRUE(processUntil([&] { return (name = shownNameBox()) != nullptr; })) << "the panel has a Name box";
        // Added from the table the device is listed by its type's name, and has no name of its own.
        EXPECT_TRUE(name->text().isEmpty()) << name->text().toStdString();
        EXPECT_EQ(name->placeholderText(), entryText(device));
        EXPECT_FALSE(entryText(device).isEmpty());

        // A label of the project's form, shown when the panel is opened again.
        device->setLabel(QString::fromLatin1(c.label));
        ASSERT_TRUE(showAgain(device, first == device ? deviceOfType(*window, 34) : first));
        ASSERT_TRUE(showTab(*window, QString::fromLatin1(c.tab)));
        ASSERT_TRUE(processUntil([&] { return (name = shownNameBox()) != nullptr; }));
        EXPECT_EQ(entryText(device), QString::fromLatin1(c.label));
        EXPECT_TRUE(name->text().isEmpty());
        EXPECT_EQ(name->placeholderText(), QString::fromLatin1(c.label)) << "the box shows the listed name";
        EXPECT_TRUE(name->toolTip().contains(QString::fromLatin1(c.label))) << name->toolTip().toStdString();
        screenshot(QStringLiteral("name-box-%1").arg(c.type));

        // A name typed into the box is the one the tree then shows (a name of its own: some panels
        // refuse one another device's label already ends in).
        const QString typed = QStringLiteral("Ship%1").arg(c.type);
        ASSERT_TRUE(apptest::typeInto(name, typed));
        ASSERT_TRUE(apptest::pressKey(name, Qt::Key_Return));
        EXPECT_EQ(entryText(device), QString::fromLatin1(c.prefix) + typed);
        EXPECT_EQ(name->text(), typed);
        EXPECT_EQ(name->placeholderText(), entryText(device)) << "the hint follows the label";
    }
}

TEST_F(PanelsInTheWindow, TheImagingSonarsNameBoxHoldsTheNameAfterItsTypesDash)
{
    startSimulatedSonar();
    std::shared_ptr<gui::DeviceLumora> sonar;
    ASSERT_TRUE(processUntil([&] {
        sonar = std::dynamic_pointer_cast<gui::DeviceLumora>(window->deviceController()->findDevice(kSonarType, kSonarId));
        return sonar != nullptr;
    }, 60s)) << "the simulated sonar is listed";
    gui::DeviceBasePtr gps;
    ASSERT_TRUE(addFromTable(*window, 34, gps, {}));
    const QString prefix = sonar->labelPrefix(sonar->displayName(false));
    sonar->setLabel(prefix + QStringLiteral(" - Simulated sonar"));
    ASSERT_TRUE(showAgain(sonar, gps));
    ASSERT_TRUE(showTab(*window, QStringLiteral("General")));
    QLineEdit* name = nullptr;
    ASSERT_TRUE(processUntil([&] { return (name = shownNameBox()) != nullptr; }));
    EXPECT_EQ(name->text(), "Simulated sonar") << "the name part of " << entryText(sonar).toStdString();
    screenshot(QStringLiteral("name-box-imaging-sonar"));
}

TEST_F(PanelsInTheWindow, TheDepthSensorsDisplayTabSaysItHasNothingToSet)
{
    testsupport::PseudoTerminal line;
    depthsim::DepthSim sensor{line.masterFd()};
    gui::DeviceBasePtr depth;
    ASSERT_TRUE(addFromTable(*window, gui::DeviceDepth::kTypeId, depth, {}));
    ASSERT_TRUE(typePort(*window, "comboBox_ConnPort", line.slavePath()));
    auto* model = dynamic_cast<gui::DeviceDepth*>(depth.get());
    ASSERT_NE(model, nullptr);
    int readings = 0;
    QObject::connect(model, &gui::DeviceDepth::processDepthRec, window.get(), [&](VQF::DepthDataRecord) { ++readings; });
    sensor.play(depthsim::Form::Dbs, 12.3, 100ms);
    ASSERT_TRUE(processUntil([&] { return readings > 0; }, 60s)) << "the sensor is read";
    sensor.silence();

    ASSERT_TRUE(showTab(*window, QStringLiteral("Display")));
    QGroupBox* group = nullptr;
    for (QGroupBox* candidate : window->deviceManager()->findChildren<QGroupBox*>(QStringLiteral("groupBox_Display")))
        if (candidate->isVisible())
            group = candidate;
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "Display");
    QLabel* note = group->findChild<QLabel*>();
    ASSERT_NE(note, nullptr) << "the group is not left empty";
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral("no display settings"))) << note->text().toStdString();
    screenshot(QStringLiteral("depth-display-tab"));
}

TEST_F(PanelsInTheWindow, AddAndRemoveStayWhereTheyAreFromPanelToPanel)
{
    gui::DeviceManagerWidget* manager = window->deviceManager();
    QToolButton* add = manager->findChild<QToolButton*>(QStringLiteral("toolButton_AddDevice"));
    QToolButton* remove = manager->findChild<QToolButton*>(QStringLiteral("toolButton_Remove"));
    ASSERT_TRUE(add && remove);
    // Every pending layout pass done, so that what is measured is what the user sees.
    const auto settle = [&] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            window->layout()->activate();
        }
    };
    struct Seen {
        QString step;
        QPoint add, remove;
        int width;
    };
    std::vector<Seen> seen;
    const auto look = [&](const QString& step) {
        settle();
        seen.push_back({step, add->mapToGlobal(add->rect().center()), remove->mapToGlobal(remove->rect().center()),
                        manager->width()});
        screenshot(QStringLiteral("manager-buttons-%1-%2").arg(seen.size()).arg(step));
    };
    // GPS, depth sensor, chart and altimeter: pages of different widths, each shown as it is added.
    std::vector<gui::DeviceBasePtr> devices;
    for (const auto& [type, name] : {std::pair<int, const char*>{34, "gps"}, {58, "depth"}, {48, "chart"}, {61, "altimeter"}}) {
        gui::DeviceBasePtr device;
        ASSERT_TRUE(addFromTable(*window, type, device, {})) << name;
        devices.push_back(device);
        look(QStringLiteral("added-%1").arg(QString::fromLatin1(name)));
    }
    // The imaging sonar, whose panel is the widest of all, from its simulator.
    startSimulatedSonar();
    gui::DeviceBasePtr sonar;
    ASSERT_TRUE(processUntil([&] { return (sonar = window->deviceController()->findDevice(kSonarType, kSonarId)) != nullptr; },
                             60s)) << "the simulated sonar is listed";
    devices.push_back(sonar);
    // Then from panel to panel by clicks in the device tree, narrow to wide and back.
    for (const std::size_t i : {0u, 4u, 2u, 1u, 3u, 4u, 2u, 0u}) {
        ASSERT_TRUE(showPanelOf(*window, devices[i]));
        look(QStringLiteral("shown-%1").arg(i));
    }
    for (const Seen& s : seen) {
        EXPECT_EQ(s.add, seen.front().add) << "Add moved at " << s.step.toStdString() << " (manager "
                                           << seen.front().width << " to " << s.width << " px wide)";
        EXPECT_EQ(s.remove, seen.front().remove) << "Remove moved at " << s.step.toStdString();
    }
    // Where Remove was seen first, the pointer still finds Remove.
    EXPECT_EQ(QApplication::widgetAt(seen.front().remove), remove);
}

} // namespace
} // namespace endtoend
