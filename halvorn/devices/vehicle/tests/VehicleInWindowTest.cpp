// The vehicle from the user's side: added from the add-device table, its 3-D
// view opens in the grid and its panel in the device manager; a model file
// imported through the file dialog is edited on the Models tab with real
// keys and clicks, and the view draws the edit and the project keeps it.
#include "gui/tests/ClientFixture.h"

#include "ShellWiring.h"

#include "application/testsupport/ComboClicks.h"
#include "application/testsupport/TypeInto.h"
#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceControllerNode.h"
#include "views/DeviceListViewSource.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableButton.h"
#include "framework/manager/DeviceTableItem.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/panel/DeviceVehicleProps.h"
#include "devices/vehicle/tests/VehiclePanelFromManager.h"
#include "devices/vehicle/render/DeviceVehicleRenderer.h"
#include "devices/vehicle/render/VehicleCameras.h"
#include "devices/vehicle/views/DeviceVehicleWidget.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "opengl/widget/GLWidget.h"
#include "support/ScopedEnv.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "widgets/DepthGauge.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

namespace {

using devicestest::processUntil;

// Converts a STEP file into a model file with the program's own converter,
// run as the vehicle's STEP import runs it.
bool convertWithMeshforge(const QString& step, const QString& model)
{
    // waitForFinished returns false when the program cannot be started or is still running after
    // 60 seconds, so both count as a failed conversion. A crash, a non-zero exit code and an empty
    // model file are refused as well; QFileInfo gives size 0 for a file that does not exist.
    QProcess converter;
    converter.start(QStringLiteral(MESHFORGE_PROGRAM),
                    {QStringLiteral("-i"), step, QStringLiteral("-o"), model, QStringLiteral("-l"), QStringLiteral("1.0")});
    return converter.waitForFinished(60000) && converter.exitStatus() == QProcess::NormalExit &&
           converter.exitCode() == 0 && QFileInfo(model).size() > 0;
}

// Red has to lead both other channels by more than 40, so white, grey and blue fail whatever their
// brightness. For example (200, 100, 50) passes, since 200 > 140 and 200 > 90, while (128, 128,
// 128) does not, since 128 > 168 is false.
bool reddish(QColor c) { return c.red() > c.green() + 40 && c.red() > c.blue() + 40; }

// Holds the device controller, the grid of views and the device manager that the tests here click
// through, all built on the client of the base fixture. The tests reach the vehicle through the
// widgets and then compare what is shown with what the vehicle's record holds.
class VehicleInWindow : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the client it provides is dereferenced a few lines down.
        // The device families are registered before the controller is built, and TearDown clears
        // them after the controller is gone.
        ClientFixture::SetUp();
        gui::registerFrameworkFamilies();
        controller = std::make_unique<gui::DeviceController>();
        devicestest::wireShell(*controller, *client);
        // The node keeps a bare pointer to the controller, so the controller has to outlive the
        // client's use of the node. TearDown therefore stops the client before it resets the
        // controller.
        devicestest::handNodeToClient(*client, gui::kUnboundNode,
                                      std::make_shared<gui::DeviceControllerNode>(controller.get()));
        // The source is built on a reference to the controller and shared with the grid, so it too
        // must go before the controller does.
        source = std::make_shared<gui::DeviceListViewSource>(*controller);
        grid = std::make_unique<views::ViewController>();
        grid->connectDeviceController(source);
        grid->resize(900, 700);
        grid->show();
        // A fatal failure here skips the test body, but gtest still runs TearDown. By now the grid
        // exists, which TearDown dereferences; the manager may still be null then, and resetting
        // an empty unique_ptr does nothing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        manager = std::make_unique<gui::DeviceManagerWidget>(controller.get());
        manager->show();
        manager->selectFirstDevice();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.get()));
    }
    void TearDown() override
    {
        // The order is the reverse of the dependencies: first the manager, which holds the
        // controller's bare pointer, then the grid, detached from its source before it is
        // destroyed, then the source, then the client with its node. The controller goes once
        // nothing built on it is left.
        manager.reset();
        grid->disconnectDeviceController();
        grid.reset();
        source.reset();
        client->stop();
        ClientFixture::TearDown();
        controller.reset();
        gui::clearDeviceFamilies();
    }

    // Double-clicks the vehicle in the add-device table and waits for its view in the grid.
    void addVehicleFromTable(std::shared_ptr<gui::DeviceVehicle>& vehicle, vehicle::DeviceVehicleWidget*& view)
    {
        // The results come back through reference parameters because gtest's ASSERT macros need a
        // function returning void. A failure ends just this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test too. Both arguments must be null on entry,
        // otherwise the waits below could succeed at once on an old value.
        auto* table = manager->findChild<gui::DeviceTable*>(QStringLiteral("deviceTable"));
        ASSERT_NE(table, nullptr);
        gui::DeviceTableItem* item = nullptr;
        for (gui::DeviceTableItem* i : table->items())
            if (i->deviceType().id() == gui::DeviceVehicle::kTypeVehicle)
                item = i;
        ASSERT_NE(item, nullptr) << "the add-device table offers the vehicle";
        QTest::mouseDClick(item->button(), Qt::LeftButton);

        // The device need not be in the list when the double-click returns, so the list is
        // searched again until a vehicle turns up. Should there be several vehicles, the last one
        // in the list is taken.
        ASSERT_TRUE(processUntil([&] {
            for (const gui::DeviceBasePtr& d : controller->deviceList().devices())
                if (auto v = std::dynamic_pointer_cast<gui::DeviceVehicle>(d))
                    vehicle = v;
            return vehicle != nullptr;
        }));
        // Finding the widget is not enough: project() needs the renderer's camera, and grabbing a
        // picture needs a working OpenGL context. Waiting for both here spares the tests from
        // checking them again.
        ASSERT_TRUE(processUntil([&] {
            for (views::ViewFrame* frame : grid->frames())
                if (auto* v = qobject_cast<vehicle::DeviceVehicleWidget*>(frame->viewWidget()))
                    view = v;
            return view && view->renderer() && view->glWidget()->isValid();
        })) << "its 3-D view opens in the grid";
    }

    views::ViewFrame* frameOf(const vehicle::DeviceVehicleWidget* view) const
    {
        // Compares the frames' view widgets by address, so two views of the same vehicle are told
        // apart. The result is null when no frame holds the view, and callers assert on that
        // before using it.
        for (views::ViewFrame* frame : grid->frames())
            if (frame->viewWidget() == view)
                return frame;
        return nullptr;
    }

    // Right-clicks the view as the window system delivers it and clicks the
    // entry of the grid's menu that pops up.
    static void chooseFromViewMenu(QWidget* at, const QString& text)
    {
        const QPoint local(at->width() / 2, at->height() / 2);
        // QTest's click delivers just the press and release; the context menu request is normally
        // a separate event from the platform, so it is built and sent by hand. It carries the same
        // spot twice, in the widget's own and in screen coordinates.
        QTest::mouseClick(at, Qt::RightButton, {}, local);
        QContextMenuEvent request(QContextMenuEvent::Mouse, local, at->mapToGlobal(local));
        // sendEvent returns when the handler does, so the search for the popup below is reached
        // because the menu opens without blocking.
        QApplication::sendEvent(at, &request);
        QMenu* menu = nullptr;
        ASSERT_TRUE(processUntil([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        })) << "the grid's menu pops up";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction* chosen = nullptr;
        // The text must match exactly, including any shortcut mark. A text that is not in the menu
        // leaves chosen null and fails with that text in the message.
        for (QAction* a : menu->actions())
            if (a->text() == text)
                chosen = a;
        ASSERT_NE(chosen, nullptr) << text.toStdString();
        // A menu entry is not a widget of its own, so it is hit through its rectangle in the
        // menu's coordinates. The pointer is moved there first, which lets the menu make the entry
        // current before the click.
        const QPoint entry = menu->actionGeometry(chosen).center();
        QTest::mouseMove(menu, entry);
        QTest::mouseClick(menu, Qt::LeftButton, {}, entry);
    }

    // Where a vehicle point lands in the view's frame, through its current camera.
    static QPoint project(vehicle::DeviceVehicleWidget& view, const QVector3D& p)
    {
        // The size is in device pixels, as the grabbed picture is, so the two agree on scaled
        // screens. After the division by w, x and y run from -1 to 1, and y is flipped because
        // image rows count downwards: in an 800 by 600 picture (0, 0) lands on pixel (400, 300),
        // and y = 1 on row 0.
        QMatrix4x4 v;
        QMatrix4x4 proj;
        const QSize size = view.glWidget()->size() * view.glWidget()->devicePixelRatioF();
        view.renderer()->currentCamera()->getMatrices(v, proj, size);
        const QVector3D ndc = (proj * v * QVector4D(p, 1.0f)).toVector3DAffine();
        return QPoint(int((ndc.x() + 1.0f) / 2.0f * size.width()), int((1.0f - ndc.y()) / 2.0f * size.height()));
    }

    static bool redNear(const QImage& image, QPoint at)
    {
        // Looks at the 3 by 3 block round the point, since project() cuts its result to whole
        // pixels and can be one off. Pixels outside the picture are skipped, so a point that lies
        // well outside it gives false.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.rect().contains(at + QPoint(dx, dy)) && reddish(image.pixelColor(at + QPoint(dx, dy))))
                    return true;
        return false;
    }

    // The order of these members matters: runtimeDir takes its value from runtime, so the folder
    // must be constructed first, and it is destroyed after the variable's guard. The environment
    // is in place before SetUp runs.
    testsupport::TempDir runtime;
    testsupport::ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", runtime.path()};
    testsupport::TempDir files;
    std::unique_ptr<gui::DeviceController> controller;
    std::shared_ptr<gui::DeviceListViewSource> source;
    std::unique_ptr<views::ViewController> grid;
    std::unique_ptr<gui::DeviceManagerWidget> manager;
};

TEST_F(VehicleInWindow, AddedFromTheTableAModelImportedAndEditedInItsPanelIsDrawnAndKept)
{
    // A red 10 mm block with a blue post beside it, as the converter writes it.
    const QString modelFile = QString::fromStdString(files.file("hull.vlm"));
    // Everything below needs this file, so a failed conversion ends the test before a vehicle is
    // added.
    ASSERT_TRUE(convertWithMeshforge(QStringLiteral(ASSEMBLY_STEP_FILE), modelFile));

    std::shared_ptr<gui::DeviceVehicle> vehicle;
    vehicle::DeviceVehicleWidget* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(addVehicleFromTable(vehicle, view));

    gui::DeviceVehicleProps* panel = vehicletest::openVehiclePanel(manager.get(), vehicle);
    ASSERT_NE(panel, nullptr) << "its panel opens in the device manager";

    // Tabs are clicked by position and then checked by name: position 0 must be tabGeneral and
    // position 3 tabModel. Moving a tab fails at the name check rather than at some later widget
    // that cannot be seen.
    auto* tabs = panel->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_NE(tabs, nullptr);
    // A plain vehicle outside Outland mode has no port and no vLBV readouts.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    ASSERT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("tabGeneral"));
    EXPECT_TRUE(panel->findChild<QWidget*>(QStringLiteral("lineEdit_Depth"))->isVisible());
    EXPECT_FALSE(panel->findChild<QWidget*>(QStringLiteral("groupBox_Connection"))->isVisible());
    EXPECT_FALSE(panel->findChild<QWidget*>(QStringLiteral("lineEdit_IntTemp"))->isVisible());
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(3).center());
    ASSERT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("tabModel"));
    auto* offsetX = panel->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_XOffs"));
    auto* scale = panel->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_Scale"));
    auto* hide = panel->findChild<QPushButton*>(QStringLiteral("pushButton_hideModel"));
    auto* show = panel->findChild<QPushButton*>(QStringLiteral("pushButton_showModel"));
    ASSERT_TRUE(offsetX && scale && hide && show);
    EXPECT_FALSE(offsetX->isEnabled()) << "no model yet";

    // The file dialog is answered as a user would: the file's name typed, then Open.
    QString caption;
    // The click on the import button does not return until the modal dialog closes, so code placed
    // after it could not answer the dialog. The timer keeps firing inside the dialog's own event
    // loop and must be started before the click.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The timer fires every 20 ms, so it can come before the dialog is up or again after it
        // was answered. A caption that has been filled in marks the answer as given and keeps the
        // file from being entered twice.
        if (!dialog || !caption.isEmpty())
            return;
        caption = dialog->windowTitle();
        // These are the object names inside Qt's own widget dialog. If either is not found the
        // dialog is rejected, so the test goes on to fail at the model count instead of hanging in
        // the dialog.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!name || !buttons)
            return dialog->reject();
        name->setText(modelFile);
        // The button is found by its role and not by its text, which may be translated.
        for (QAbstractButton* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                QTest::mouseClick(button, Qt::LeftButton);
    });
    answer.start(20);
    // The spy is set up before the click, so a signal sent while the dialog is closing is counted.
    // That is why the check below first looks at the count: wait() alone would sit out its 10
    // seconds for a second signal.
    QSignalSpy listed(vehicle.get(), &gui::DeviceVehicle::modelListUpdated);
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("pushButton_importModel")), Qt::LeftButton);
    answer.stop();
    EXPECT_EQ(caption, QStringLiteral("Load Model"));
    // The file is read on the disk worker; the list follows once it is.
    ASSERT_TRUE(listed.count() > 0 || listed.wait(10000));
    ASSERT_EQ(vehicle->models().size(), 1u) << "the dialog's file is imported";
    ASSERT_TRUE(offsetX->isEnabled()) << "the new model is picked";
    EXPECT_FALSE(show->isEnabled());

    // The converter writes metres: the 10 mm block is made a 10 cm cube from the origin.
    ASSERT_TRUE(apptest::focusForKeys(scale));
    // The old text is selected so that typing replaces it instead of adding to it. Enter then
    // commits the value, and the model's record is read straight afterwards without waiting.
    scale->selectAll();
    ASSERT_TRUE(apptest::typeInto(scale, QStringLiteral("10.0")));
    ASSERT_TRUE(apptest::pressKey(scale, Qt::Key_Enter));
    // This is an ASSERT because the points below rest on the size: 0.01 m times 10 gives a cube
    // from 0 to 0.1 m on each axis. The point (0.05, 0.1, 0.05) is then the middle of its face at
    // y = 0.1.
    ASSERT_FLOAT_EQ(vehicle->models()[0]->scale, 10.0f);

    vehicle::DeviceVehicleWidget& v = *view;
    const auto frame = [&] { return v.glWidget()->grabFramebuffer(); };
    const QVector3D topFace(0.05f, 0.1f, 0.05f);
    // The picture is thrown away. C++ does not fix the order in which the two arguments below are
    // evaluated, so this makes sure that a frame has been drawn before project() reads the camera.
    frame();
    EXPECT_TRUE(redNear(frame(), project(v, topFace))) << "the imported model is drawn";

    // Moved 1 m to port by typing into the offset.
    ASSERT_TRUE(apptest::focusForKeys(offsetX));
    offsetX->selectAll();
    ASSERT_TRUE(apptest::typeInto(offsetX, QStringLiteral("1.000")));
    ASSERT_TRUE(apptest::pressKey(offsetX, Qt::Key_Enter));
    EXPECT_FLOAT_EQ(vehicle->models()[0]->offset.x(), 1.0f);
    // One picture serves both checks. The cube now covers x from 1.0 to 1.1, so (1.05, 0.1, 0.05)
    // must be red, and the old point at x = 0.05 is well clear of it.
    QImage moved = frame();
    // The saved picture is for looking at; the result of save() is not checked and does not affect
    // the test.
    moved.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/vehicle/in_window_model_moved.png"));
    EXPECT_TRUE(redNear(moved, project(v, topFace + QVector3D(1.0f, 0.0f, 0.0f)))) << "drawn where it was moved";
    EXPECT_FALSE(redNear(moved, project(v, topFace))) << "and no longer where it was";

    QTest::mouseClick(hide, Qt::LeftButton);
    EXPECT_FALSE(vehicle->models()[0]->visible);
    EXPECT_TRUE(show->isEnabled());
    // The point is worked out once and used for both pictures. Red coming back at the same pixel
    // after Show tells that it was the visible flag, and not a moved camera, that took the model
    // away.
    const QPoint movedFace = project(v, topFace + QVector3D(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(redNear(frame(), movedFace)) << "a hidden model is not drawn";
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_TRUE(redNear(frame(), movedFace));

    // The project keeps the edit.
    boost::property_tree::ptree saved;
    // The settings are written to a tree in memory, where the first model is numbered 0. get()
    // without a default throws when a key is absent, so a renamed key fails the test rather than
    // reading as zero. The visible flag is true because Show was the last button clicked.
    vehicle->saveSettings(saved);
    const std::string key = "device_seabotix_vlbv_settings.seabotix_gui_config.models.model_0.";
    EXPECT_FLOAT_EQ(saved.get<float>(key + "offsx"), 1.0f);
    EXPECT_TRUE(saved.get<bool>(key + "visible"));
    EXPECT_EQ(saved.get<std::string>(key + "file"), modelFile.toStdString());
}

TEST_F(VehicleInWindow, TheDepthGaugeShowsTheVehiclesDepthAndComesBackWhenItReportsOne)
{
    std::shared_ptr<gui::DeviceVehicle> vehicle;
    vehicle::DeviceVehicleWidget* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(addVehicleFromTable(vehicle, view));
    views::ViewFrame* frame = frameOf(view);
    ASSERT_NE(frame, nullptr);
    views::ViewFrame* gauge = frame->findOverlayFrame("DepthGauge");
    ASSERT_NE(gauge, nullptr) << "a vehicle's view comes with its depth gauge";
    // Gives the gauge's present anchor, looked up afresh on each call because the test moves it.
    // When the gauge is not among the overlays the result is -1 three times, which differs from
    // the expected corner and so fails the comparison.
    const auto anchor = [&] {
        for (const auto& o : frame->overlays())
            if (o.frame == gauge)
                return o.anchor;
        return views::OverlayAnchor{-1, -1, -1};
    };
    const views::OverlayAnchor rightTopKeepingLeft{2, 3, 0};
    ASSERT_TRUE(processUntil([&] { return gauge->isVisible(); })) << "the vehicle's gauge starts shown";
    EXPECT_EQ(anchor(), rightTopKeepingLeft);
    auto* depthText = gauge->findChild<QLabel*>(QStringLiteral("label_DepthVal"));
    ASSERT_NE(depthText, nullptr);

    vehicle->onSetDepthSource("Pressure/Depth");
    // Hands a record marked valid straight to the vehicle's handler, with no sensor or log
    // involved. The gauge's text is read right after the call, so the report has to reach the
    // label without a turn of the event loop.
    const auto reportDepth = [&](double metres) {
        VQF::DepthDataRecord record;
        record.depthM = metres;
        record.valid = 1;
        vehicle->onProcessDepthRecord(record);
    };
    reportDepth(12.5);
    // Only the start of the text is compared, which leaves room for whatever follows the number.
    EXPECT_TRUE(depthText->text().startsWith(QStringLiteral("12.5"))) << depthText->text().toStdString();

    // The user hides the view's overlays: a depth report leaves the gauge hidden with them.
    ASSERT_NO_FATAL_FAILURE(chooseFromViewMenu(view->glWidget(), QStringLiteral("Show Overlays")));
    ASSERT_TRUE(processUntil([&] { return !frame->overlaysShown(); }));
    reportDepth(13.0);
    // isHidden tells of the widget's own state, while isVisible is also false when a parent is
    // hidden. Here it shows that the report of 13.0 did not bring the gauge itself back.
    EXPECT_TRUE(gauge->isHidden());
    ASSERT_NO_FATAL_FAILURE(chooseFromViewMenu(view->glWidget(), QStringLiteral("Show Overlays")));
    // The same menu entry switches the overlays on again. The gauge has to be visible before the
    // next case, which hides it alone.
    ASSERT_TRUE(processUntil([&] { return frame->overlaysShown() && gauge->isVisible(); }));

    // A gauge hidden on its own (as a layout may leave it) comes back at its corner.
    frame->onAddOverlay(gauge, 0, 5, 3);
    gauge->hide();
    // This is what separates the case from the one above: the overlays are switched on and just
    // the gauge is hidden, so a report must show it. The anchor is checked too, since the gauge
    // was put elsewhere before it was hidden.
    ASSERT_TRUE(frame->overlaysShown()) << "the toolbar is still shown";
    reportDepth(14.0);
    EXPECT_FALSE(gauge->isHidden());
    EXPECT_EQ(anchor(), rightTopKeepingLeft);
    EXPECT_TRUE(depthText->text().startsWith(QStringLiteral("14.0"))) << depthText->text().toStdString();

    // A visible gauge stays where it is.
    frame->onAddOverlay(gauge, 0, 5, 3);
    const views::OverlayAnchor moved = anchor();
    // Without this the comparison below would prove nothing: had the gauge stayed at its usual
    // corner, a report that wrongly moved it there would go unnoticed.
    ASSERT_FALSE(moved == rightTopKeepingLeft);
    reportDepth(15.0);
    EXPECT_EQ(anchor(), moved);
    EXPECT_FALSE(gauge->isHidden());
    // save() does not create folders, so the path is made first; mkpath also succeeds when it is
    // already there.
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS "/vehicle"));
    grid->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/vehicle/in_window_depth_gauge.png"));
}

// The gauge sizes its frame: with its bar a narrow strip as tall as the
// view, following the view's height; as text only a short box. A view added
// after the user chose text only shows its gauge so at once.
TEST_F(VehicleInWindow, TheDepthGaugeSizesItsFrameAndAGaugeAddedLaterTakesTheTextOnlySetting)
{
    std::shared_ptr<gui::DeviceVehicle> vehicle;
    vehicle::DeviceVehicleWidget* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(addVehicleFromTable(vehicle, view));
    views::ViewFrame* frame = frameOf(view);
    ASSERT_NE(frame, nullptr);
    views::ViewFrame* gaugeFrame = frame->findOverlayFrame("DepthGauge");
    ASSERT_NE(gaugeFrame, nullptr);
    ASSERT_TRUE(processUntil([&] { return gaugeFrame->isVisible(); }));
    // Two widgets are measured: the gauge itself and the overlay frame round it, which is wider by
    // the border. The frame's parent gives the height that the strip has to fill.
    QWidget* gauge = gaugeFrame->viewWidget();
    QWidget* centre = gaugeFrame->parentWidget();
    ASSERT_NE(centre, nullptr);
    const int border = gaugeFrame->borderSize().width();
    // With a border of 10, for example, the frame would have to be 62 wide and the gauge inside it
    // 52. The lambda reads the sizes anew on each call, so it can be polled while the layout
    // settles.
    const auto spansTheView = [&] {
        return gaugeFrame->height() == centre->height() && gaugeFrame->width() == 52 + border &&
               gauge->width() == 52;
    };
    ASSERT_TRUE(processUntil(spansTheView)) << gaugeFrame->width() << "x" << gaugeFrame->height() << " in "
                                            << centre->height();
    // The old height is kept because spansTheView already holds before the resize is laid out.
    // Asking also for a smaller height keeps the wait from ending on the old sizes.
    const int tall = centre->height();
    grid->resize(900, 520);
    ASSERT_TRUE(processUntil([&] { return centre->height() < tall && spansTheView(); }))
        << gaugeFrame->height() << " in " << centre->height();

    // The height is only bounded here, below 100, while the width must be exactly 66 and the
    // border. In a view much taller than that, a strip still at full height fails.
    vehicle->onSetShowDepthTextOnly(true);
    ASSERT_TRUE(processUntil([&] { return gaugeFrame->width() == 66 + border && gaugeFrame->height() < 100; }))
        << gaugeFrame->width() << "x" << gaugeFrame->height();

    // A second view of the vehicle, as an icon dropped beside the first brings it.
    grid->onAddDeviceView(vehicle->getDeviceType().id(), vehicle->getDeviceID(), frame, views::SideRight);
    // The first frame is left out of the search, since it holds a view of the same class. The wait
    // also asks for the gauge's overlay, which is used directly afterwards.
    views::ViewFrame* second = nullptr;
    ASSERT_TRUE(processUntil([&] {
        for (views::ViewFrame* f : grid->frames())
            if (f != frame && qobject_cast<vehicle::DeviceVehicleWidget*>(f->viewWidget()))
                second = f;
        return second && second->findOverlayFrame("DepthGauge");
    }));
    auto* later = qobject_cast<widgets::DepthGauge*>(second->findOverlayView("DepthGauge"));
    ASSERT_NE(later, nullptr);
    // The text-only call came before this gauge existed and is not repeated, so the gauge must
    // pick the setting up as its view is made. The three checks cover the flag, the hidden bar and
    // the strip it no longer asks for.
    EXPECT_TRUE(later->textOnly());
    EXPECT_TRUE(later->findChild<QWidget*>(QStringLiteral("graphicsView_Bar"))->isHidden());
    EXPECT_FALSE(later->reservesEdgeStrip());
}

TEST_F(VehicleInWindow, APlainVehiclesStripAndItsFrameTakeTheControlsSizePickedInThePanel)
{
    std::shared_ptr<gui::DeviceVehicle> vehicle;
    vehicle::DeviceVehicleWidget* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(addVehicleFromTable(vehicle, view));
    views::ViewFrame* frame = frameOf(view);
    ASSERT_NE(frame, nullptr);
    views::ViewFrame* stripFrame = frame->findOverlayFrame("DeviceVehicleToolbar");
    ASSERT_NE(stripFrame, nullptr) << "the strip lies over the vehicle's view";
    QWidget* strip = stripFrame->viewWidget();
    ASSERT_TRUE(processUntil([&] { return stripFrame->isVisible(); }));
    // The frame is the strip's size and a border of 10 by 8 round it.
    const auto sized = [&](QSize bar) {
        // Strip and frame must both fit, so a frame that lags behind its strip keeps the wait
        // going. Large is 460 by 34 in a frame of 470 by 42, Small is 310 by 28 in a frame of 320
        // by 36.
        return strip->size() == bar && stripFrame->size() == bar + QSize(10, 8);
    };
    ASSERT_TRUE(processUntil([&] { return sized(QSize(460, 34)); }))
        << "Large at first: " << strip->width() << "x" << strip->height() << " in " << stripFrame->width() << "x"
        << stripFrame->height();
    EXPECT_EQ(strip->findChild<QLineEdit*>(QStringLiteral("lineEdit_heading"))->font().pointSize(), 12);

    gui::DeviceVehicleProps* panel = vehicletest::openVehiclePanel(manager.get(), vehicle);
    ASSERT_NE(panel, nullptr);
    auto* tabs = panel->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_NE(tabs, nullptr);
    // The size box can be seen and clicked only while its tab is open, so the Display tab, at
    // position 2, comes first.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(2).center());
    ASSERT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("tabDisplay"));
    auto* size = panel->findChild<QComboBox*>(QStringLiteral("comboBox_ControlSize"));
    ASSERT_NE(size, nullptr);
    ASSERT_TRUE(size->isVisible()) << "a plain vehicle offers the choice";
    // Scrolled to, as a user would before clicking it.
    for (QWidget* p = size->parentWidget(); p; p = p->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(p))
            scroll->ensureWidgetVisible(size);

    // Row 0 is Small, and the same number ends up in the vehicle's controlsSize. The heading's
    // font follows as well, from 12 points down to 8.
    ASSERT_TRUE(apptest::pickFromList(size, 0));
    ASSERT_TRUE(processUntil([&] { return sized(QSize(310, 28)); }))
        << "Small: " << strip->width() << "x" << strip->height() << " in " << stripFrame->width() << "x"
        << stripFrame->height();
    EXPECT_EQ(strip->findChild<QLineEdit*>(QStringLiteral("lineEdit_heading"))->font().pointSize(), 8);
    EXPECT_EQ(vehicle->guiConfig().controlsSize, 0);

    // Going back to Large shows that the frame can grow again and does not merely shrink.
    ASSERT_TRUE(apptest::pickFromList(size, 1));
    ASSERT_TRUE(processUntil([&] { return sized(QSize(460, 34)); }))
        << "Large again: " << strip->width() << "x" << strip->height() << " in " << stripFrame->width() << "x"
        << stripFrame->height();
}

} // namespace
