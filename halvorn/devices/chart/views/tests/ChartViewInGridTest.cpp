// The chart from the user's side: added from the add-device table, its view
// opens in the grid; the frame's context menu, opened and used with real
// clicks, carries the chart's entries; its own layers draw and the wheel
// over the window zooms it; removing the chart device closes it.
#include "devices/chart/views/DeviceChartWidget.h"

#include "framework/base/DeviceFactory.h"
#include "devices/chart/model/DeviceChart.h"
#include "framework/controller/DeviceController.h"
#include "views/DeviceListViewSource.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableButton.h"
#include "framework/manager/DeviceTableItem.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "devices/chart/views/markers/ChartMarkerProps.h"

#include "application/project/ProjectSettings.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include "support/ServerPointer.h"

#include <QCursor>
#include <QWheelEvent>

namespace views {
namespace {

// Flattens a menu into its texts, with "|" for a separator, so that one list comparison checks
// wording, order and grouping together. A submenu counts by its title alone; its own entries need
// a second call on its menu().
QStringList entries(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

// Matches the whole text and takes the first hit. The result is null when nothing matches, so a
// caller that goes straight on to menu() counts on the entry being there.
QAction* entry(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// findChildren searches all levels below the owner, so a menu parented to a view deep in the grid
// is found too. Null means no menu is open, and the tests poll for both outcomes.
QMenu* visibleMenu(const QWidget* owner)
{
    for (QMenu* menu : owner->findChildren<QMenu*>())
        if (menu->isVisible())
            return menu;
    return nullptr;
}

void clickEntry(QMenu* menu, QAction* action)
{
    // actionGeometry is in the menu's own coordinates and needs a menu that has been laid out,
    // which is why the callers wait until the menu is visible. On an entry with a submenu the
    // click opens that submenu.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// Stands in for the imaging sonar's toolbar, which this program does not
// link: it takes every device it is given.
class StandInToolBar : public ViewWidget {
public:
    using ViewWidget::ViewWidget;
    bool acceptsDevice(const ViewDevicePtr&) override { return true; }
    void addDevice(const ViewDevicePtr& device) override
    {
        // A device handed over twice is listed once.
        if (!m_devices.contains(device))
            m_devices.append(device);
    }
    void saveSettings(boost::property_tree::ptree&) override {}
    void loadSettings(const boost::property_tree::ptree&, const ViewDeviceList&) override {}
};

// Each test gets a controller, a grid fed from it and the manager window, all built anew. The
// tests act on one end, by the table or the device list, and watch the grid at the other, mostly
// by polling, because views open and close while events are processed.
class ChartInGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry is shared by the whole process: it is filled before the controller is built
        // and emptied at the end of TearDown, so the next test registers afresh.
        gui::registerFrameworkFamilies();
        controller = std::make_unique<gui::DeviceController>();
        source = std::make_shared<gui::DeviceListViewSource>(*controller);
        grid = std::make_unique<ViewController>();
        grid->connectDeviceController(source);
        grid->resize(800, 500);
        grid->show();
        // When this fails, gtest skips the test body but still runs TearDown. The grid exists by
        // then, and resetting the manager that was not yet made does nothing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        manager = std::make_unique<gui::DeviceManagerWidget>(controller.get());
        manager->show();
        // Without devices the manager opens on its add-device page.
        manager->selectFirstDevice();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.get()));
    }
    void TearDown() override
    {
        // Users go before what they use: the manager holds the controller's pointer, and the grid
        // was connected to the source, which was built on the controller. The members' destructors
        // would keep the same order but run after TearDown, and so after the families are cleared;
        // hence the explicit resets.
        manager.reset();
        grid->disconnectDeviceController();
        grid.reset();
        source.reset();
        controller.reset();
        gui::clearDeviceFamilies();
    }

    // Gives the first chart view among the frames, or null while there is none. qobject_cast
    // passes null through, so a frame without a view is skipped.
    DeviceChartWidget* chartView() const
    {
        for (ViewFrame* frame : grid->frames())
            if (auto* view = qobject_cast<DeviceChartWidget*>(frame->viewWidget()))
                return view;
        return nullptr;
    }

    // A failed ASSERT leaves just this helper, not the test that called it. The test then stops at
    // its own wait for the chart view, which does not come.
    void addChartFromTable()
    {
        auto* table = manager->findChild<gui::DeviceTable*>(QStringLiteral("deviceTable"));
        ASSERT_NE(table, nullptr);
        gui::DeviceTableItem* item = nullptr;
        // There is no break, so if several items had the chart's type the last would be used.
        for (gui::DeviceTableItem* i : table->items())
            if (i->deviceType().id() == gui::TypeChart)
                item = i;
        ASSERT_NE(item, nullptr) << "the table offers the chart";
        QTest::mouseDClick(item->button(), Qt::LeftButton);
    }

    // Right-clicks the chart's OpenGL view through its window and waits for the menu.
    // The window is made active first: a focus change the window system
    // reports late (a dialog just closed, another window shown) closes a
    // popup, and so deletes the menu this returns.
    QMenu* openMenu(DeviceChartWidget* view)
    {
        QWidget* gl = view->glWidget();
        gl->window()->activateWindow();
        // Null is returned both here and when no menu shows up in time, so the tests assert on the
        // result before using it.
        if (!QTest::qWaitForWindowActive(gl->window(), 10000))
            return nullptr;
        // The click goes to the native window and not to the widget, so the point has to be in
        // window coordinates. Qt then finds the widget under it and adds the context-menu event
        // that a right click sent straight to a widget would lack.
        const QPoint inWindow = gl->mapTo(gl->window(), gl->rect().center());
        QTest::mouseClick(gl->window()->windowHandle(), Qt::RightButton, {}, inWindow);
        QMenu* menu = nullptr;
        // The lambda stores what it finds and tests it in one step, so the menu that ended the
        // wait is the one returned.
        const bool shown = QTest::qWaitFor([&] { return (menu = visibleMenu(grid.get())) != nullptr; }, 10000);
        return shown ? menu : nullptr;
    }

    std::unique_ptr<gui::DeviceController> controller;
    std::shared_ptr<gui::DeviceListViewSource> source;
    std::unique_ptr<ViewController> grid;
    std::unique_ptr<gui::DeviceManagerWidget> manager;
};

TEST_F(ChartInGrid, AChartAddedFromTheTableOpensItsViewWithTheChartsMenuEntries)
{
    addChartFromTable();
    // Number 1 fits because the controller is new and this is the first chart in it.
    const gui::DeviceBasePtr device = controller->deviceList().findDevice(gui::TypeChart, 1);
    ASSERT_TRUE(device) << "the chart device is listed";
    const auto chart = std::dynamic_pointer_cast<gui::DeviceChart>(device);
    ASSERT_TRUE(chart) << "built by the chart family";
    // A QPointer turns null when the widget is deleted. The last check of the test relies on that,
    // and a plain pointer would dangle there.
    QPointer<DeviceChartWidget> view;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (view = chartView()) != nullptr; }, 10000));
    EXPECT_EQ(view->chart(), chart);
    EXPECT_TRUE(chart->isFocus(gui::TypeChart, static_cast<int>(chart->getDeviceID())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->glWidget()));

    QMenu* menu = openMenu(view);
    ASSERT_NE(menu, nullptr);
    const QStringList texts = entries(menu);
    // The absent entry gives -1 and a menu that starts with it gives 0; both stop the test here.
    // With the entry at index 7, mid(4) starts at the separator before "Manage Raster Charts" and
    // runs to the end, so nothing may follow "Set Fixed Position", while entries further up are
    // left unchecked.
    const int first = texts.indexOf(QStringLiteral("Refresh Map"));
    ASSERT_GT(first, 0) << texts.join(", ").toStdString();
    EXPECT_EQ(texts.mid(first - 3), (QStringList{"|", "Manage Raster Charts", "|", "Refresh Map", "Reset Zoom (Chart)",
                                                 "Focused Device", "View", "Markers", "Set Fixed Position"}))
        << texts.join(", ").toStdString();
    const QMenu* focused = entry(menu, "Focused Device")->menu();
    ASSERT_EQ(entries(focused), QStringList{"Chart"});
    // The chart is the sole device to choose from, and it already has the focus.
    EXPECT_TRUE(focused->actions().front()->isChecked());
    EXPECT_EQ(entries(entry(menu, "View")->menu()), QStringList{"Focus Here..."})
        << "no way back to the map origin while there is no offset";
    EXPECT_EQ(entries(entry(menu, "Markers")->menu()),
              (QStringList{"Add Marker", "Edit/Delete Markers", "Load Markers", "Save Markers", "|",
                           "Show Markers Table"}))
        << "the markers renderer's entries first";
    EXPECT_FALSE(entry(entry(menu, "Markers")->menu(), "Save Markers")->isEnabled()) << "no markers to save";

    // The spy is connected before the click, so the signal is counted even if it is sent while the
    // click is being handled.
    QSignalSpy refresh(chart.get(), &gui::DeviceChart::refreshMapView);
    clickEntry(menu, entry(menu, "Refresh Map"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return refresh.count() == 1; }, 5000));
    // The old menu has to be gone first: openMenu takes any visible menu under the grid and could
    // otherwise return this one, with its earlier texts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleMenu(grid.get()) == nullptr; }, 30000));

    // With an offset from the map origin the chart says so and offers the way back.
    chart->settings.originOffset = CLatLong(0.001, 0.002, 0);
    menu = openMenu(view);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(entry(menu, "Reset Zoom (Chart, Custom Focus)"), nullptr) << entries(menu).join(", ").toStdString();
    // The submenu goes when its parent menu is deleted, which can happen while events run in the
    // wait below. The QPointer lets the lambda notice that before it calls isVisible.
    const QPointer<QMenu> viewMenu = entry(menu, "View")->menu();
    QAction* reset = entry(viewMenu, "Reset to map origin");
    ASSERT_NE(reset, nullptr);
    QSignalSpy zoomReset(chart.get(), &gui::DeviceChart::resetCameraZoom);
    clickEntry(menu, entry(menu, "View"));
    // The entry is clicked at its place inside the submenu, so the submenu has to be on screen
    // first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewMenu && viewMenu->isVisible(); }, 5000));
    clickEntry(viewMenu, reset);
    EXPECT_TRUE(QTest::qWaitFor([&] { return zoomReset.count() == 1; }, 5000));
    // The entry does two things: it asks for the zoom reset, seen by the spy, and it clears the
    // offset set above.
    EXPECT_FALSE(chart->hasOriginOffset());

    // The test still holds the chart through two shared pointers, so the view has to close because
    // of the removal and not because the chart was destroyed.
    controller->OnRemoveDevice(device);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.isNull(); }, 10000)) << "the view goes with its chart";
}

TEST_F(ChartInGrid, ASonarGroupListedLaterBringsItsOverlaysToTheChartThatDrawsOneOfItsHeads)
{
    // Registered before any device is added, so the toolbar can be made when the group arrives.
    // The maker returns a bare pointer, which belongs to the parent widget it is given.
    gui::registerViewWidget(QStringLiteral("lumora_toolbar"), [](QWidget* parent) { return new StandInToolBar(parent); });
    addChartFromTable();
    QPointer<DeviceChartWidget> view;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (view = chartView()) != nullptr; }, 10000));
    ViewFrame* frame = ViewWidget::getViewFrame(view);
    ASSERT_NE(frame, nullptr);
    // Counts the overlays in the chart's own frame that list the device, so an overlay floating
    // over another view does not make the test pass.
    const auto overlaysOf = [frame](const gui::DeviceBasePtr& device) {
        int n = 0;
        for (ViewWidget* overlay : frame->getOverlays())
            n += overlay->devices().contains(device) ? 1 : 0;
        return n;
    };
    const gui::DeviceBasePtr head = controller->deviceList().addDevice(gui::TypeLumoraSlave, false);
    ASSERT_TRUE(head);
    // The QPointer is tested on each poll, because the events run between polls could delete the
    // view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view && view->devices().contains(head); }, 10000))
        << "the chart draws the head";
    // The head's own view closed: the chart is the one view that shows it,
    // so no view takes the group in as the head's pair.
    ViewWidget* own = grid->findDeviceView(head);
    ASSERT_NE(own, nullptr);
    // Without this check the next line could close the chart itself, the view the rest of the test
    // is about.
    ASSERT_NE(own, view.data());
    grid->removeFrame(ViewWidget::getViewFrame(own));
    // Null is expected although the chart still draws the head, so this lookup does not count the
    // chart as the head's view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->findDeviceView(head) == nullptr; }, 10000));
    const gui::DeviceBasePtr group = controller->deviceList().addDevice(gui::TypeLumoraGroup, false);
    ASSERT_TRUE(group);
    // The chart has to answer this at once, whereas the overlays themselves may take a few rounds
    // of events to appear.
    EXPECT_TRUE(view->hostsOverlaysOf(group));
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlaysOf(group) > 0; }, 10000))
        << "the group's toolbar and controls float over the chart";
    EXPECT_FALSE(view->hostsOverlaysOf(head)) << "a head is no group";
}

TEST_F(ChartInGrid, TheChartFromTheTableDrawsItsOwnLayersAndZoomsWithTheWheelOverTheWindow)
{
    addChartFromTable();
    QPointer<DeviceChartWidget> view;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (view = chartView()) != nullptr; }, 10000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->glWidget()));
    // Labels and layers are gathered in the same pass, so equal positions in the two lists belong
    // to one renderer. The numbers need not be consecutive: "scene_position" has 5 and
    // "chart_markers", right after it, has 7.
    QStringList labels;
    QList<int> layers;
    for (opengl::GLRendererBase* r : view->glWidget()->getRenderers().renderers()) {
        labels << r->getLabel();
        layers << r->getLayer();
    }
    EXPECT_EQ(labels, (QStringList{"chart_camera", "chart_webmap", "chart_raster", "chart_s57", "chart_grid",
                                   "scene_position", "chart_markers"}));
    EXPECT_EQ(layers, (QList<int>{0, 1, 2, 3, 4, 5, 7}));
    // The first frame puts the camera over the chart.
    const QImage first = view->glWidget()->grabFramebuffer();
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    EXPECT_TRUE(first.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/chart-in-grid.png")));

    // One notch of the X server's own wheel, with its pointer over the chart.
    testsupport::ServerPointer pointer;
    ASSERT_TRUE(pointer.usable()) << "the X server's test extension";
    // Connected before the pointer moves, so it also records a zoom text sent on the pointer's
    // arrival; the loop below allows for that.
    QSignalSpy texts(view.data(), &ViewWidget::propertyChanged);
    QWidget* gl = view->glWidget();
    // A point of the chart that no other window of the test covers.
    gl->window()->raise();
    QPoint over;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Samples the view in steps of an eighth and takes the first point where the chart is
            // the topmost widget. A view 400 pixels high is tried at 50, 100 and so on up to 350.
            // The search is repeated because raising a window takes effect some time after the
            // call.
            for (int y = gl->height() / 8; y < gl->height(); y += gl->height() / 8)
                for (int x = gl->width() / 8; x < gl->width(); x += gl->width() / 8)
                    if (QApplication::widgetAt(gl->mapToGlobal(QPoint(x, y))) == gl) {
                        over = QPoint(x, y);
                        return true;
                    }
            return false;
        },
        10000));
    pointer.moveTo(gl->mapToGlobal(over));
    // The server moves its pointer on its own time. A notch sent too early would go to whatever
    // lay under the old position.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::widgetAt(QCursor::pos()) == gl; }, 10000));
    pointer.wheel(true);
    // The pointer's arrival may restate the zoom before the notch changes it.
    QStringList zooms;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The list is rebuilt from the whole record on each poll; without clearing it, earlier
            // texts would be added again.
            zooms.clear();
            for (const QList<QVariant>& change : texts)
                if (change.at(0).toInt() == 38)
                    zooms << change.at(1).toString();
            return zooms.contains(QStringLiteral("Zoom: 107%"));
        },
        10000))
        << "the wheel's notch never showed its zoom: " << zooms.join(", ").toStdString();
    // The wait ends as soon as 107% has been seen, and this asks that it also be the last text:
    // "100%, 107%" passes, "107%, 114%" fails. last() must not be called on an empty list, hence
    // the guard.
    EXPECT_EQ(zooms.isEmpty() ? QString() : zooms.last(), "Zoom: 107%") << zooms.join(", ").toStdString();
}

TEST_F(ChartInGrid, TheMarkersMenuAddsAMarkerWhereItWasOpenedAndDeletesItThere)
{
    // Handed to nobody, yet the marker added from the menu is looked for here. It is made before
    // the chart and has to live as long as the test reads its markers.
    app::ProjectSettings project;
    addChartFromTable();
    QPointer<DeviceChartWidget> view;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (view = chartView()) != nullptr; }, 10000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->glWidget()));
    view->glWidget()->grabFramebuffer();   // the camera placed by the first frame

    QMenu* menu = openMenu(view);
    ASSERT_NE(menu, nullptr);
    QPointer<QMenu> markers = entry(menu, "Markers")->menu();
    clickEntry(menu, entry(menu, "Markers"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return markers && markers->isVisible(); }, 5000));
    clickEntry(markers, entry(markers, "Add Marker"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return project.chartMarkers().size() == 1; }, 5000));
    ChartMarkerProps* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The dialog is not reachable from the view here, so it is picked by type from the
            // application's top-level windows. One that exists but is still hidden does not count.
            for (QWidget* w : QApplication::topLevelWidgets())
                if ((dialog = qobject_cast<ChartMarkerProps*>(w)) && dialog->isVisible())
                    return true;
            return false;
        },
        5000));
    dialog->accept();
    // At the point the menu was opened over: the view's centre.
    const auto chart = view->chart();
    QVector3D world;
    ASSERT_TRUE(view->glWidget()->getWorldCoordinate(view->glWidget()->width() / 2, view->glWidget()->height() / 2, world));
    // Both sides are distances from the scene's centre in display units, so the marker's position
    // can be compared with the point under the pixel.
    const QPointF offset = chart->latLongToDisplay(gui::toAppLatLong(project.chartMarkers().front()->getPosition())) -
                           chart->latLongToDisplay(view->getSceneCentre());
    // Units per pixel, which turns the tolerance into 1.5 pixels; at 2 units a pixel that is 3
    // units. Some slack is needed: for a view 800 pixels wide, rect().center() in openMenu gives
    // 399, while width() / 2 above gives 400.
    const double pixel = view->glWidget()->getViewScale();
    EXPECT_NEAR(offset.x(), world.x(), 1.5 * pixel);
    EXPECT_NEAR(offset.y(), world.y(), 1.5 * pixel);

    // Over the marker the menu offers it for editing and deleting.
    menu = openMenu(view);
    ASSERT_NE(menu, nullptr);
    // The first menu's submenu is of no use any more, so the pointer is set to the new one before
    // its entries are read.
    markers = entry(menu, "Markers")->menu();
    EXPECT_EQ(entries(markers), (QStringList{"Edit Marker", "Delete Marker", "Edit/Delete Markers", "Load Markers",
                                             "Save Markers", "|", "Show Markers Table"}));
    EXPECT_TRUE(entry(markers, "Save Markers")->isEnabled());
    clickEntry(menu, entry(menu, "Markers"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return markers && markers->isVisible(); }, 5000));
    clickEntry(markers, entry(markers, "Delete Marker"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return project.chartMarkers().empty(); }, 5000));
}

} // namespace
} // namespace views
