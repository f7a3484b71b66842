// The 3-D sonar from the user's side: added from the add-device table (as a
// developer), its view opens in the view grid and its panel in the device
// manager; a display kind chosen in the panel with the keyboard is what the
// view draws of a point set fed through the renderer's append call.
#include "gui/tests/ClientFixture.h"

#include "ShellWiring.h"

#include "framework/base/tests/ScopedRunMode.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceControllerNode.h"
#include "views/DeviceListViewSource.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableButton.h"
#include "framework/manager/DeviceTableItem.h"
#include "framework/base/DeviceFactory.h"
#include "devices/sonar3d/model/Device3DSonar.h"
#include "devices/sonar3d/panel/Device3DSonarProps.h"
#include "devices/sonar3d/render/Device3DSonarRenderer.h"
#include "devices/sonar3d/render/LocalFrame.h"
#include "devices/sonar3d/views/Device3DSonarWidget.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "opengl/palettes/Palettes.h"
#include "opengl/widget/GLWidget.h"
#include "support/ScopedEnv.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include "ShownFrame.h"

#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using devicestest::processUntil;

// Runs the real device manager and view grid against a test client and looks at the pixels the
// sonar view puts on the screen. The fixture builds from the inside out: client, developer mode,
// device families, controller with its node, then the windows that observe them. The test then
// acts through mouse and keyboard, and takes the device, view and panel as they appear. What it
// did arrives through the event loop, so each result is awaited with processUntil() before it is
// used. Points go into the cloud's ring buffer, and the frame shown is compared with the palette
// colour they should have.
class Sonar3DInWindow : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        developer.emplace(app::RunMode::developer, true);
        gui::registerFrameworkFamilies();
        controller = std::make_unique<gui::DeviceController>();
        devicestest::wireShell(*controller, *client);
        // The node holds a plain pointer to the controller, which is why TearDown lets go of the
        // controller after the client has stopped.
        devicestest::handNodeToClient(*client, gui::kUnboundNode,
                                      std::make_shared<gui::DeviceControllerNode>(controller.get()));
        source = std::make_shared<gui::DeviceListViewSource>(*controller);
        grid = std::make_unique<views::ViewController>();
        grid->connectDeviceController(source);
        grid->resize(1000, 700);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        manager = std::make_unique<gui::DeviceManagerWidget>(controller.get());
        manager->show();
        manager->selectFirstDevice();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.get()));
    }
    void TearDown() override
    {
        // The windows go before the things they watch: the manager has a plain pointer to the
        // controller and the source a reference to it. Test's TearDown also runs after a failed
        // assertion in SetUp, and resetting an empty pointer does no harm.
        manager.reset();
        grid->disconnectDeviceController();
        grid.reset();
        source.reset();
        // Stopped while the controller still exists, because the client was handed a node that
        // points to it.
        client->stop();
        ClientFixture::TearDown();
        controller.reset();
        gui::clearDeviceFamilies();
        developer.reset();
    }

    // Declared before runtimeDir, which takes its path: members are built in the order of
    // declaration and destroyed in reverse. Both are in place before SetUp starts the client.
    testsupport::TempDir runtime;
    testsupport::ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", runtime.path()};
    std::optional<devicestest::ScopedRunMode> developer;
    std::unique_ptr<gui::DeviceController> controller;
    std::shared_ptr<gui::DeviceListViewSource> source;
    std::unique_ptr<views::ViewController> grid;
    std::unique_ptr<gui::DeviceManagerWidget> manager;
};

TEST_F(Sonar3DInWindow, AddedFromTheTableItsViewAndPanelDrawWhatThePanelChooses)
{
    auto* table = manager->findChild<gui::DeviceTable*>(QStringLiteral("deviceTable"));
    ASSERT_NE(table, nullptr);
    gui::DeviceTableItem* item = nullptr;
    for (gui::DeviceTableItem* i : table->items())
        if (i->deviceType().id() == gui::Device3DSonar::kTypeId)
            item = i;
    // Gathered for the failure message below, to show which types the table did offer.
    QStringList offered;
    for (gui::DeviceTableItem* i : table->items())
        offered << QString::number(i->deviceType().id());
    ASSERT_NE(item, nullptr) << "a developer is offered the 3-D sonar; offered: " << offered.join(QLatin1Char(' ')).toStdString() << " dev " << app::getDeveloperMode();
    QTest::mouseDClick(item->button(), Qt::LeftButton);

    std::shared_ptr<gui::Device3DSonar> sonar;
    // The double click only starts the adding, so the controller's list is polled while events are
    // processed; the lambda leaves the device it found in sonar.
    ASSERT_TRUE(processUntil([&] {
        for (const gui::DeviceBasePtr& d : controller->deviceList().devices())
            if (auto s = std::dynamic_pointer_cast<gui::Device3DSonar>(d))
                sonar = s;
        return sonar != nullptr;
    }));
    sonar3d::Device3DSonarWidget* view = nullptr;
    ASSERT_TRUE(processUntil([&] {
        for (views::ViewFrame* frame : grid->frames())
            if (auto* v = qobject_cast<sonar3d::Device3DSonarWidget*>(frame->viewWidget()))
                view = v;
        // A frame may exist before its GL context does. The renderer and a valid context are both
        // needed below, so the wait covers all three.
        return view && view->renderer() && view->glWidget()->isValid();
    })) << "its view opens in the grid";
    EXPECT_EQ(gui::modelOf(view->getDevice()), sonar);

    auto* tree = manager->findChild<QTreeWidget*>(QStringLiteral("treeWidget_Devices"));
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* entry = nullptr;
    ASSERT_TRUE(processUntil([&] {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (gui::DeviceManagerWidget::deviceOfItem(tree->topLevelItem(i)) == sonar)
                entry = tree->topLevelItem(i);
        return entry != nullptr;
    }));
    // An item view takes its mouse events on the viewport, and visualItemRect() is given in the
    // viewport's coordinates.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(entry).center());
    gui::Device3DSonarProps* panel = nullptr;
    ASSERT_TRUE(processUntil([&] {
        // Cleared on each pass, so that a panel found earlier but hidden or replaced since isn't
        // taken for the current one.
        panel = nullptr;
        for (auto* shown : manager->findChildren<gui::Device3DSonarProps*>())
            if (shown->isVisible())
                panel = shown;
        return panel != nullptr;
    })) << "its panel in the device manager";

    // One point 2 m ahead of the eye camera, as a raw point and as a sprite.
    sonar3d::Device3DSonarRenderer* renderer = view->renderer();
    const app::Vec3 ahead = sonar3d::LocalFrame::at(sonar->origin().position()).toEarthCentred({0.0, 0.0, 2.0});
    // Addresses the middle of entry 100 in a palette of 256, about 0.3926. The half keeps the
    // lookup away from the border with the neighbouring entry.
    const float intensity = (100.0f + 0.5f) / 256.0f;
    const sonar3d::GpuPoint point{float(ahead.x), float(ahead.y), float(ahead.z), intensity};
    // toEarthCentred() gives an offset from the origin, so the cloud's place is the origin plus
    // ahead, while the points in the ring hold the small offset itself.
    auto cloud = renderer->addSpriteCloud(1, sonar->origin().xyz() + ahead, sonar->origin(), 16);
    ASSERT_TRUE(cloud);
    cloud->ring.append(&point, 1);

    auto* display = panel->findChild<QComboBox*>(QStringLiteral("comboBox_PointDisplay"));
    ASSERT_NE(display, nullptr);
    display->setFocus();
    // The combo starts at the default kind 1, so one key press down selects 2.
    QTest::keyClick(display, Qt::Key_Down);
    EXPECT_EQ(sonar->settings().pointDisplayType, 2) << "Aggregated, then Point Sprites";

    // The program's refresh tick draws the view anew: what it shows is read
    // as it is, without drawing it for the reading.
    opengl::GLWidget* gl = view->glWidget();
    const opengl::PaletteTable& colours = opengl::Palettes().getPalette(sonar->paletteName());
    // The table is a flat row of red, green and blue, so entry 100 starts at 3 * 100.
    const QColor expected(colours[300], colours[301], colours[302]);
    QImage shot;
    QColor seen;
    // The result is kept and not asserted here, so the last picture is saved even when the colour
    // never came. Three steps per channel are allowed for rounding on the way to the screen.
    const bool drawn = processUntil([&] {
        shot = gltest::shownFrame(*gl);
        seen = shot.isNull() ? QColor() : shot.pixelColor(shot.width() / 2, shot.height() / 2);
        return std::abs(seen.red() - expected.red()) <= 3 && std::abs(seen.green() - expected.green()) <= 3 &&
               std::abs(seen.blue() - expected.blue()) <= 3;
    });
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS "/sonar3d"));
    shot.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/sonar3d/in_window_sprites.png"));
    EXPECT_TRUE(drawn) << "the sprite chosen in the panel shows: " << seen.name().toStdString() << " where "
                       << expected.name().toStdString() << " was awaited";

    // A point that comes while the camera stands still shows too: 0.5 m above the first, in survey mode.
    auto* survey = panel->findChild<QCheckBox*>(QStringLiteral("checkBox_SurveyMode"));
    ASSERT_NE(survey, nullptr);
    QStyleOptionButton option;
    option.initFrom(survey);
    // The click goes to the indicator, because the middle of a wide check box can lie outside the
    // part that reacts.
    QTest::mouseClick(survey, Qt::LeftButton, {},
                      survey->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, survey).center());
    ASSERT_TRUE(sonar->settings().surveyMode);
    const app::Vec3 above = sonar3d::LocalFrame::at(sonar->origin().position()).toEarthCentred({0.0, 0.5, 2.0});
    const sonar3d::GpuPoint second{float(above.x), float(above.y), float(above.z), intensity};
    cloud->ring.append(&second, 1);
    // A point 0.5 m up at 2 m distance has a slope of 0.25, and tan(35 degrees) is the slope at
    // the picture's edge for the default 70 degree field of view. In a picture 600 high that is
    // 300 * 0.25 / 0.7002, about 107 pixels, subtracted because rows count downwards.
    const QPoint higher(shot.width() / 2, shot.height() / 2 - int(0.25 * (shot.height() / 2) / std::tan(35.0 * 3.14159265 / 180.0)));
    QColor there;
    const bool added = processUntil([&] {
        shot = gltest::shownFrame(*gl);
        // Searches 30 rows to either side of the computed one. In the 600-row example that band
        // ends 77 rows above the centre, clear of the first sprite's middle; the clamp keeps the
        // row inside the picture.
        for (int dy = -30; dy <= 30; ++dy) {
            there = shot.pixelColor(higher.x(), std::clamp(higher.y() + dy, 0, shot.height() - 1));
            if (std::abs(there.red() - expected.red()) <= 3 && std::abs(there.green() - expected.green()) <= 3 &&
                std::abs(there.blue() - expected.blue()) <= 3)
                return true;
        }
        return false;
    });
    shot.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/sonar3d/in_window_second_sprite.png"));
    EXPECT_TRUE(added) << "the point added with the camera still shows above the first";
}

} // namespace
