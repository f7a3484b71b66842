// The chart from the user's side in the program's own window: a chart added
// from the add-device table opens its view in the grid and its properties
// panel in the device manager; the first marker of the project opens the
// markers table over the view; the view's "Manage Raster Charts" opens the
// panel on its "Chart" tab; the settings page's "View/Edit" opens the markers
// window; a GPS listed in the window joins the chart through the panel's
// "Devices" tab. Every step by real clicks; screenshots are kept.
#include "devices/chart/panel/DeviceChartProps.h"

#include "mainwindow/ChartServices.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/settings/AppSettingsWidget.h"

#include "application/project/ProjectSettings.h"
#include "application/testsupport/SettingsSandbox.h"
#include "charts/records/ChartMarker.h"
#include "framework/base/DeviceFactory.h"
#include "devices/chart/model/DeviceChart.h"
#include "framework/controller/DeviceController.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableButton.h"
#include "framework/manager/DeviceTableItem.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "devices/chart/views/DeviceChartWidget.h"
#include "devices/chart/views/TargetInfoPanel.h"
#include "devices/chart/views/TargetInfoModel.h"
#include "devices/chart/views/markers/MarkersPanels.h"

#include <gtest/gtest.h>

#include "widgets/TreeWidget.h"
#include "application/threading/DiskWork.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QScreen>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A popup menu is a top-level window of its own, so it is looked for among the application's
// top-level widgets and not below the view. Null while none is shown, which lets callers poll with
// it. With a submenu open as well, either could come first, so callers take the menu before they
// open its submenu.
QMenu* visibleMenu()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
            return menu;
    return nullptr;
}

// The text must match exactly, an ampersand for a shortcut included: "&Markers" would not be found
// as "Markers". Submenus are not searched; null when no entry matches.
QAction* entry(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// The widget as it paints now, OpenGL views included (each renders its
// frame for the picture).
void keep(QWidget* widget, const char* name)
{
    // mkpath also succeeds when the folder is already there, so each picture can ask for it
    // without a check first.
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    // The suffix of the name picks the picture format. A picture that can't be saved fails the
    // test but does not stop it.
    EXPECT_TRUE(widget->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/") + name));
}

// Latitude comes first, then longitude, both in degrees. The marker belongs to no project until
// the caller adds it.
std::shared_ptr<ChartMarker> markerAt(double lat, double lon, const QString& comment)
{
    auto marker = std::make_shared<ChartMarker>();
    marker->setPosition(CLatLong(lat, lon, 0));
    marker->setComment(comment);
    return marker;
}

// Gives each test a fresh window with the chart services built on it. A fatal failure in SetUp
// skips the test body but still runs TearDown, which is why the window and the services are made
// before the first assertion there.
class ChartInWindow : public guitest::GuiWaitCheckedTest {
protected:
    void SetUp() override
    {
        // The families are registered for the whole process, not for one window, so this comes
        // before the window is made and TearDown clears them after it is gone.
        gui::registerFrameworkFamilies();
        window = std::make_unique<MainWindow>(nullptr);
        services = std::make_unique<mainwindow::ChartServices>(*window);
        window->resize(1200, 800);
        window->show();
        // The clicks need a window that is really on the screen; without one the test body is not
        // run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // Taken down in the reverse of the order of use: the devices while the window's controller
        // and the services still exist, then the services, which were built on the window, then
        // the window itself.
        window->deviceController()->deviceList().OnRemoveAllDevices();
        services.reset();
        window.reset();
        gui::clearDeviceFamilies();
    }

    // The cast gives null for frames that show another kind of view, so those are passed over.
    // Null until a chart view is there, which makes this usable as a condition to wait on; with
    // several charts the first frame in the controller's order wins.
    views::DeviceChartWidget* chartView() const
    {
        for (views::ViewFrame* frame : window->viewController()->frames())
            if (auto* view = qobject_cast<views::DeviceChartWidget*>(frame->viewWidget()))
                return view;
        return nullptr;
    }
    // Looked up anew at each call, through all levels of the window's children. A hidden panel is
    // found too, so a caller that needs it on screen must also ask isVisible().
    gui::DeviceChartProps* panel() const { return window->findChild<gui::DeviceChartProps*>(); }
    // The chart added with a double click in the device manager's add-device table, and its view.
    views::DeviceChartWidget* addChartFromTable()
    {
        window->form().actionDevices->trigger();
        gui::DeviceManagerWidget* manager = window->deviceManager();
        // The ASSERT macros can only be used where nothing is returned, so this method records the
        // failure with EXPECT and then leaves with null, which the test asserts on.
        EXPECT_NE(manager, nullptr);
        if (!manager || !QTest::qWaitFor([&] { return manager->isVisible(); }, 10000))
            return nullptr;
        auto* table = manager->findChild<gui::DeviceTable*>(QStringLiteral("deviceTable"));
        EXPECT_NE(table, nullptr);
        if (!table)
            return nullptr;
        gui::DeviceTableItem* chartItem = nullptr;
        for (gui::DeviceTableItem* item : table->items())
            if (item->deviceType().id() == gui::TypeChart)
                chartItem = item;
        EXPECT_NE(chartItem, nullptr);
        if (!chartItem || !QTest::qWaitFor([&] { return chartItem->button()->isVisible(); }, 10000))
            return nullptr;
        QTest::mouseDClick(chartItem->button(), Qt::LeftButton);
        views::DeviceChartWidget* view = nullptr;
        // The lambda assigns as it polls: once the wait succeeds, view holds the widget, and after
        // a timeout it is still null.
        if (!QTest::qWaitFor([&] { return (view = chartView()) != nullptr; }, 10000))
            return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view->glWidget()));
        auto* close = manager->findChild<QDialogButtonBox*>();
        // With no button box the click is skipped, and the wait below then reports that the
        // manager stayed open. The manager has to go before the view is clicked, or it could cover
        // it.
        if (close)
            QTest::mouseClick(close->button(QDialogButtonBox::Close), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !manager->isVisible(); }, 10000));
        return view;
    }
    // Opens the view's context menu and clicks `text` in its "Markers" submenu, as a user does.
    void chooseInMarkersMenu(views::DeviceChartWidget* view, const QString& text)
    {
        QWidget* gl = view->glWidget();
        // Sent to the native window, not to the widget, so that Qt finds the widget under the
        // pointer as it does for a real click. The position must then be in the window's
        // coordinates: a 600 x 400 view at (300, 50) has its centre at (299, 199), which maps to
        // (599, 249).
        QTest::mouseClick(gl->window()->windowHandle(), Qt::RightButton, {}, gl->mapTo(gl->window(), gl->rect().center()));
        QMenu* menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = visibleMenu()) != nullptr; }, 10000));
        QAction* markers = entry(menu, QStringLiteral("Markers"));
        ASSERT_NE(markers, nullptr);
        ASSERT_NE(markers->menu(), nullptr);
        // The pointer goes over the entry first, as a hand would bring it, so the menu has it as
        // its current entry when the click opens the submenu.
        QTest::mouseMove(menu, menu->actionGeometry(markers).center());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(markers).center());
        QMenu* sub = markers->menu();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sub->isVisible(); }, 10000));
        QAction* action = entry(sub, text);
        ASSERT_NE(action, nullptr) << text.toStdString();
        // A click on a disabled entry would do nothing, and the test would fail later with a less
        // telling message.
        ASSERT_TRUE(action->isEnabled()) << text.toStdString();
        QTest::mouseClick(sub, Qt::LeftButton, {}, sub->actionGeometry(action).center());
        // Waits until the menu has closed, so that the next call's visibleMenu() can't pick up
        // this one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 10000));
    }

    // Declared first, so it is set up before the window and the services and outlives them both.
    apptest::SettingsSandbox sandbox;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<mainwindow::ChartServices> services;
};

TEST_F(ChartInWindow, AChartAddedFromTheTableHasItsViewPanelMarkersTableAndMarkersWindow)
{
    // The device manager, on its add-device page, from the window's own action.
    window->form().actionDevices->trigger();
    gui::DeviceManagerWidget* manager = window->deviceManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->isVisible(); }, 10000));
    auto* table = manager->findChild<gui::DeviceTable*>(QStringLiteral("deviceTable"));
    ASSERT_NE(table, nullptr);
    gui::DeviceTableItem* chartItem = nullptr;
    for (gui::DeviceTableItem* item : table->items())
        if (item->deviceType().id() == gui::TypeChart)
            chartItem = item;
    ASSERT_NE(chartItem, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chartItem->button()->isVisible(); }, 10000));
    QTest::mouseDClick(chartItem->button(), Qt::LeftButton);

    // No wait is needed here: the double click is handled before mouseDClick returns, so the chart
    // must already be in the list, with number 1 as the first of its type.
    const auto chart = std::dynamic_pointer_cast<gui::DeviceChart>(
        window->deviceController()->deviceList().findDevice(gui::TypeChart, 1));
    ASSERT_TRUE(chart);
    views::DeviceChartWidget* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (view = chartView()) != nullptr; }, 10000)) << "its view opens in the grid";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->glWidget()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() != nullptr; }, 10000)) << "its panel opens in the manager";
    EXPECT_EQ(panel()->chart(), chart);
    EXPECT_EQ(panel()->form().treeWidget_RasterCharts->topLevelItemCount(), 1) << "the built-in chart is listed";

    // The markers table is over the view, hidden while the project has no markers.
    views::ViewFrame* frame = views::ViewWidget::getViewFrame(view);
    ASSERT_NE(frame, nullptr);
    auto* markersTable = qobject_cast<views::TargetInfoPanel*>(frame->findOverlayView("views::TargetInfoPanel"));
    ASSERT_NE(markersTable, nullptr) << "the chart's overlay is made by the view factory";
    EXPECT_EQ(markersTable->chart(), chart);
    EXPECT_FALSE(markersTable->isVisible());

    // The first marker opens it; the panel's check box follows.
    app::ProjectSettings& project = *window->getProjectSettings();
    // No project is passed here, unlike in the other test, which adds to the project directly. The
    // count of two at the end of this test shows that both markers reached the window's own
    // project.
    views::addChartMarker(markerAt(57.16, -2.10, QStringLiteral("wreck north of the harbour mouth")));
    views::addChartMarker(markerAt(57.15, -2.09, QStringLiteral("buoy")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return markersTable->isVisible(); }, 10000));
    EXPECT_TRUE(chart->settings.markersTableShow);
    EXPECT_TRUE(panel()->form().checkBox_ShowMarkersTable->isChecked());
    EXPECT_EQ(markersTable->model()->rowCount(), 3) << "a heading and one row per marker";

    // "Show ID Column" clicked in the panel's Display tab reaches the table.
    QTabWidget* tabs = panel()->form().tabWidget;
    tabs->setCurrentWidget(panel()->form().tabDisplay);
    QCheckBox* idColumn = panel()->form().checkBox_TableShowID;
    ASSERT_TRUE(QTest::qWaitFor([&] { return idColumn->isVisible(); }, 10000));
    // Clicked near the left edge, on the box itself: the widget can be wider than its box and
    // label, and a click at its centre could then miss both. At a height of 20 the point is (4,
    // 10).
    QTest::mouseClick(idColumn, Qt::LeftButton, {}, QPoint(4, idColumn->height() / 2));
    EXPECT_TRUE(chart->settings.markersTableShowId);
    EXPECT_FALSE(markersTable->table()->isColumnHidden(views::TargetInfoModel::IdColumn));
    keep(window.get(), "chart-in-window-panel-display.png");
    // The manager's Close button leaves the grid in view.
    auto* close = manager->findChild<QDialogButtonBox*>();
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close->button(QDialogButtonBox::Close), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager->isVisible(); }, 10000));
    keep(window.get(), "chart-in-window-markers-table.png");

    // The view's context menu leads to the panel's "Chart" tab.
    QWidget* gl = view->glWidget();
    QTest::mouseClick(gl->window()->windowHandle(), Qt::RightButton, {}, gl->mapTo(gl->window(), gl->rect().center()));
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = visibleMenu()) != nullptr; }, 10000));
    QAction* manage = entry(menu, QStringLiteral("Manage Raster Charts"));
    ASSERT_NE(manage, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(manage).center());
    // The panel still exists after the manager was closed, so finding it proves nothing; it must
    // be visible again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() && panel()->isVisible(); }, 10000));
    EXPECT_EQ(panel()->form().tabWidget->currentWidget(), panel()->form().tabChart);
    keep(window.get(), "chart-in-window-panel.png");

    // A GPS listed in the window joins the chart from the panel's Devices tab.
    const gui::DeviceBasePtr gps = window->deviceController()->deviceList().addDevice(gui::TypeGps, false);
    ASSERT_TRUE(gps);
    // Reads the chart's device list afresh at each call and compares pointers, so it serves both
    // as a plain test and as the condition to wait on.
    const auto onChart = [&] {
        const auto& devices = chart->chartDevices();
        return std::find(devices.begin(), devices.end(), gps) != devices.end();
    };
    // The GPS may have joined the chart as it was added. The clicks are made only if it did not,
    // and the checks after this block hold either way.
    if (!onChart()) {
        panel()->form().tabWidget->setCurrentWidget(panel()->form().tab);
        QListWidget* available = panel()->form().listWidget_AvailableDevices;
        // Exactly one entry means that item 0, clicked next, is the GPS.
        ASSERT_TRUE(QTest::qWaitFor([&] { return available->isVisible() && available->count() == 1; }, 10000));
        // An item view takes its mouse events through its viewport, and visualItemRect is in the
        // viewport's coordinates.
        QTest::mouseClick(available->viewport(), Qt::LeftButton, {},
                          available->visualItemRect(available->item(0)).center());
        QPushButton* add = panel()->form().pushButton_AddDevice;
        ASSERT_TRUE(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(onChart, 10000)) << "the GPS is drawn on the chart";
    }
    EXPECT_TRUE(view->devices().contains(gps));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel()->form().listWidget_ChartDevices->count() == 1; }, 10000));
    EXPECT_TRUE(chart->isFocus(gui::TypeGps, static_cast<int>(gps->getDeviceID()))) << "the chart follows the GPS";

    // The settings page's "View/Edit" opens the markers window with the project's markers.
    window->form().actionSettings->trigger();
    settingspage::AppSettingsWidget* page = window->settingsPage();
    ASSERT_NE(page, nullptr);
    auto* viewMarkers = page->findChild<QPushButton*>(QStringLiteral("pushButton_ViewMarkers"));
    ASSERT_NE(viewMarkers, nullptr);
    // The button is on this tab and can't be clicked until the tab is shown.
    page->showTab(QStringLiteral("tabDisplay"), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewMarkers->isVisible(); }, 10000));
    ASSERT_TRUE(viewMarkers->isEnabled()) << "the markers window is installed";
    QTest::mouseClick(viewMarkers, Qt::LeftButton);
    views::EditMarkersPanel* markersWindow = views::editMarkersPanel();
    ASSERT_NE(markersWindow, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(markersWindow));
    EXPECT_EQ(markersWindow->model()->rowCount(), 3);
    keep(markersWindow, "chart-markers-window.png");
    EXPECT_EQ(project.chartMarkers().size(), 2u);
}

TEST_F(ChartInWindow, TheViewsMarkersMenuSavesTheProjectsMarkersToAFileAndLoadsThemBack)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("survey.mrk"));
    QStringList asked;
    mainwindow::ChartServices::MarkerFileDialogs dialogs;
    // Stands in for the file dialogs: each function notes its title, which shows later which one
    // was asked, and returns the same path, so the load reads what the save wrote.
    dialogs.save = [&](const QString& title, const QString&, const QString&, QString*) {
        asked << title;
        return file;
    };
    dialogs.open = [&](const QString& title, const QString&, const QString&, QString*) {
        asked << title;
        return file;
    };
    // Reset first on purpose: a plain assignment would build the new services while the old ones
    // were still attached to the window.
    services.reset();
    services = std::make_unique<mainwindow::ChartServices>(*window, dialogs);
    views::DeviceChartWidget* view = addChartFromTable();
    ASSERT_NE(view, nullptr);

    app::ProjectSettings& project = *window->getProjectSettings();
    project.addChartMarker(markerAt(57.15, -2.08, QStringLiteral("wreck")));
    project.addChartMarker(markerAt(57.16, -2.09, QStringLiteral("buoy")));
    chooseInMarkersMenu(view, QStringLiteral("Save Markers"));
    // Without this wait the check for the file could run before the worker has written it.
    app::diskwork::finish();   // written on the disk worker
    ASSERT_EQ(asked, QStringList{QStringLiteral("Save File")});
    ASSERT_TRUE(QFileInfo::exists(file)) << "the markers were written";

    // Emptied so that the two markers counted after the load can only have come from the file.
    project.clearChartMarkers();
    ASSERT_TRUE(project.chartMarkers().empty());
    chooseInMarkersMenu(view, QStringLiteral("Load Markers"));
    app::diskwork::finish();   // read on the disk worker, the markers added once it answers
    EXPECT_EQ(asked.back(), QStringLiteral("Load Markers"));
    // Fatal, because the next lines index the first and second marker.
    ASSERT_EQ(project.chartMarkers().size(), 2u) << "read back from the file";
    EXPECT_EQ(project.chartMarkers()[0]->getComment(), QStringLiteral("wreck"));
    // The tolerance allows for rounding in the file: 57.1600004 would pass, while the first
    // marker's 57.15 would not, so the order is checked as well.
    EXPECT_NEAR(project.chartMarkers()[1]->getPosition().latitude, 57.16, 1e-6);
    keep(window.get(), "chart-in-window-markers-loaded.png");
}

} // namespace
