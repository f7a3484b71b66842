// The 3-D sonar's view in the whole window: added from the device manager's
// table in developer mode, its view in the grid tells the window's status
// line where its camera is while the pointer is over it, and clears it when
// the pointer leaves.

#include "WindowSession.h"

#include "devices/sonar3d/model/Device3DSonar.h"
#include "devices/sonar3d/panel/Device3DSonarProps.h"
#include "devices/sonar3d/render/Device3DSonarRenderer.h"
#include "devices/sonar3d/views/Device3DSonarWidget.h"
#include "devices/sonar3d/views/SeabedTestFeed.h"
#include "application/geodesy/Geodesy.h"
#include "application/geodesy/GeoPosition.h"

#include "framework/controller/tests/ShellWiring.h"

#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableItem.h"

#include "application/cmdline/CommandLine.h"
#include "application/cmdline/DeveloperGate.h"
#include "application/cmdline/RunModes.h"
#include "application/project/ProjectSettings.h"
#include "application/shell/MainWindowAccess.h"
#include "application/testsupport/ComboClicks.h"
#include "application/testsupport/TypeInto.h"
#include "devices/sonar3d/render/camera/BaseCamera.h"

#include "mainwindow/widget/QMLStatusWidget.h"
#include "opengl/widget/GLWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTreeWidget>
#include <QRect>
#include <QRegularExpression>
#include <QImage>
#include <QCursor>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace endtoend {
namespace {

using devicestest::processUntil;


class Sonar3DStatusLine : public WindowSession {
protected:
    void SetUp() override
    {
        WindowSession::SetUp();
        // The 3-D sonar is offered in developer mode.
        enterDeveloperMode();
    }
    void TearDown() override
    {
        WindowSession::TearDown();
        leaveDeveloperMode();
    }

    sonar3d::Device3DSonarWidget* threeDView() const
    {
        for (auto* view : window->findChildren<sonar3d::Device3DSonarWidget*>())
            if (view->isVisible() && view->glWidget())
                return view;
        return nullptr;
    }
    void click(QWidget* widget)
    {
        ASSERT_TRUE(widget && widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // Opens the device manager, adds a 3-D sonar from its table as a user
    // does, and returns the view the grid shows for it.
    sonar3d::Device3DSonarWidget* addFromTheTable(gui::DeviceManagerWidget*& manager)
    {
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        click(toolButtonOf(window.get(), "actionDevices"));
        if (!processUntil([&] { return (manager = window->deviceManager()) && manager->isVisible(); }))
            return nullptr;
        click(manager->findChild<QToolButton*>(QStringLiteral("toolButton_AddDevice")));
        gui::DeviceTableItem* entry = nullptr;
        if (!processUntil([&] {
                for (gui::DeviceTableItem* item : manager->findChild<gui::DeviceTable*>()->items())
                    if (item->deviceType().id() == gui::Device3DSonar::kTypeId && item->isVisible())
                        entry = item;
                return entry != nullptr;
            }))
            return nullptr;
        click(entry->findChild<QToolButton*>(QStringLiteral("toolButton")));
        if (!entry->isChecked())
            return nullptr;
        click(manager->findChild<QPushButton*>(QStringLiteral("pushButton_DeviceAdd")));
        sonar3d::Device3DSonarWidget* view = nullptr;
        processUntil([&] { return (view = threeDView()) != nullptr; });
        return view;
    }
};

TEST_F(Sonar3DStatusLine, ThePointerOverTheViewShowsWhereItsCameraIs)
{
    ASSERT_TRUE(app::getDeveloperMode());
    gui::DeviceManagerWidget* manager = nullptr;
    sonar3d::Device3DSonarWidget* view = addFromTheTable(manager);
    ASSERT_TRUE(view) << "the grid shows the 3-D sonar's view";
    EXPECT_FALSE(view->testFeed()) << "no synthetic points unless the environment asks for them";

    auto* status = window->findChild<mainwindow::QMLStatusWidget*>();
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(status->isVisible());
    const auto cameraText = [&] { return status->statusText().contains(QStringLiteral("Camera @ ")); };
    EXPECT_FALSE(cameraText()) << status->statusText().toStdString();

    // The device manager is closed, as the user would, so it covers nothing;
    // the pointer itself moves, so the X server reports the crossing.
    manager->close();
    ASSERT_TRUE(processUntil([&] { return !manager->isVisible(); }));
    QCursor::setPos(view->glWidget()->mapToGlobal(view->glWidget()->rect().center()));
    ASSERT_TRUE(processUntil(cameraText)) << "status line: " << status->statusText().toStdString() << "; under the pointer "
                                          << (QApplication::widgetAt(QCursor::pos())
                                                  ? QApplication::widgetAt(QCursor::pos())->objectName().toStdString()
                                                  : std::string("none"));
    screenshot("sonar3d-status-line");

    // In grid coordinates, the free camera over southern Norway is placed in
    // zone 32, west of its meridian at 9 E.
    const std::shared_ptr<app::ProjectSettings> project = app::getProjectSettings();
    ASSERT_TRUE(project);
    const auto coordinates = project->coordinates.coordType;
    project->coordinates.coordType = app::coordUtm;
    sonar3d::Device3DSonarRenderer* renderer = view->renderer();
    renderer->onCameraTypeUpdated(devset::Device3DSonarSettings::eFreeCamera);
    renderer->currentCamera()->setPosition(app::CLatLong(60.0, 4.5, 0.0));
    const QRegularExpression easting(QStringLiteral("Camera @ ([0-9.]+)E"));
    const bool inZone32 = processUntil([&] {
        const QRegularExpressionMatch m = easting.match(status->statusText());
        return m.hasMatch() && m.captured(1).toDouble() < 450000.0;
    });
    project->coordinates.coordType = coordinates;
    EXPECT_TRUE(inZone32) << status->statusText().toStdString();

    QCursor::setPos(status->mapToGlobal(status->rect().center()));
    EXPECT_TRUE(processUntil([&] { return !cameraText(); })) << status->statusText().toStdString();
}

// The demo's run: with HALVORN_SONAR3D_TEST_POINTS in the environment, the
// view of a 3-D sonar added from the table is fed the synthetic seabed by the
// window's own refresh tick, and draws it below the sonar's horizon.
TEST_F(Sonar3DStatusLine, TheEnvironmentsSyntheticSeabedFeedsTheViewAddedFromTheTable)
{
    qputenv(sonar3d::SeabedTestFeed::kEnvironmentSwitch, "1");
    gui::DeviceManagerWidget* manager = nullptr;
    sonar3d::Device3DSonarWidget* view = addFromTheTable(manager);
    qunsetenv(sonar3d::SeabedTestFeed::kEnvironmentSwitch);
    ASSERT_TRUE(view) << "the grid shows the 3-D sonar's view";
    ASSERT_TRUE(view->testFeed());
    manager->close();
    ASSERT_TRUE(processUntil([&] { return view->testFeed()->swathsFed() >= 5; })) << "the window's tick feeds swaths";

    const QImage frame = view->glWidget()->grabFramebuffer();
    screenshot("sonar3d-synthetic-seabed");
    const QColor background = frame.pixelColor(2, frame.height() - 2);
    int below = 0;
    for (int y = frame.height() / 2 + 1; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) > 30)
                ++below;
        }
    EXPECT_GT(below, 50) << "the seabed's newest swath shows below the horizon";
    EXPECT_GE(view->renderer()->liveCount(), sonar3d::SeabedTestSource::kBeams) << "the live inset shows the newest swaths";

    // In "Point Sprites", chosen in the panel with sprites of 0.5 m, seen by
    // the free camera from 30 m behind, 15 m west and 10 m above the sonar,
    // the whole seabed is more than 30 m away and still shows: the palette's
    // colours below the horizon, beside the inset.
    const auto sonar = std::dynamic_pointer_cast<gui::Device3DSonar>(gui::modelOf(view->getDevice()));
    ASSERT_TRUE(sonar);
    click(toolButtonOf(window.get(), "actionDevices"));
    ASSERT_TRUE(processUntil([&] { return manager->isVisible(); }));
    auto* tree = manager->findChild<QTreeWidget*>(QStringLiteral("treeWidget_Devices"));
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* entry = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (gui::DeviceManagerWidget::deviceOfItem(tree->topLevelItem(i)) == sonar)
            entry = tree->topLevelItem(i);
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(entry).center());
    gui::Device3DSonarProps* panel = nullptr;
    ASSERT_TRUE(processUntil([&] {
        panel = nullptr;
        for (auto* shown : manager->findChildren<gui::Device3DSonarProps*>())
            if (shown->isVisible())
                panel = shown;
        return panel != nullptr;
    })) << "the 3-D sonar's panel in the device manager";
    ASSERT_TRUE(apptest::pickFromList(panel->findChild<QComboBox*>(QStringLiteral("comboBox_PointDisplay")), 2));
    ASSERT_EQ(sonar->settings().pointDisplayType, 2) << "Point Sprites";
    auto* spriteSize = panel->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_PointSpriteSize"));
    ASSERT_TRUE(apptest::pressKey(spriteSize, Qt::Key_A, Qt::ControlModifier));
    ASSERT_TRUE(apptest::typeInto(spriteSize, QStringLiteral("0.5")));
    ASSERT_TRUE(apptest::pressKey(spriteSize, Qt::Key_Return));
    ASSERT_FLOAT_EQ(sonar->settings().pointSpriteSize, 0.5f);
    manager->close();
    ASSERT_TRUE(processUntil([&] { return !manager->isVisible(); }));
    view->renderer()->onCameraTypeUpdated(devset::Device3DSonarSettings::eFreeCamera);
    app::CLatLong behind = app::xyzToLatLong(sonar->origin().pointAtBearing(
        180.0 + std::atan2(15.0, 30.0) * 180.0 / M_PI, std::hypot(15.0, 30.0)));
    behind.set(behind.latitude(), behind.longitude(), 10.0);
    view->renderer()->currentCamera()->setPosition(behind);
    const QRect inset(0, 0, 345, 265);
    int coloured = 0;
    QImage far;
    const bool shown = processUntil([&] {
        far = view->glWidget()->grabFramebuffer();
        coloured = 0;
        for (int y = far.height() / 2; y < far.height(); ++y)
            for (int x = 0; x < far.width(); ++x) {
                const QColor c = far.pixelColor(x, y);
                if (!inset.contains(x, y) &&
                    std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 40)
                    ++coloured;
            }
        return coloured > 100;
    });
    screenshot("sonar3d-far-sprites");
    EXPECT_TRUE(shown) << coloured << " coloured pixels of the far seabed";
}

} // namespace
} // namespace endtoend
