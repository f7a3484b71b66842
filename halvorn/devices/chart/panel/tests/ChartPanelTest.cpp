// The chart panel used as a user would, over a chart in a view grid: the
// origin typed in either coordinate form, the name, the device lists and the
// focused device, the tabs developer mode shows, the survey lanes page, and
// the raster chart list with its import, nesting, removal and saving.
#include "ChartPanelFixture.h"
#include "S57FixtureCell.h"

#include "devices/chart/panel/RasterChartImport.h"

#include "application/cmdline/RunModes.h"
#include "application/testsupport/HeldDiskWorker.h"
#include "application/threading/DiskWork.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/records/ChartData.h"
#include "charts/s57/S57Catalogue.h"
#include "framework/base/DeviceFactory.h"
#include "devices/chart/views/ChartShellHooks.h"
#include "devices/chart/views/DeviceChartWidget.h"
#include "devices/chart/views/renderers/DeviceChartGridRenderer.h"
#include "views/ViewFrame.h"
#include "widgets/TreeWidget.h"
#include "application/testsupport/TypeInto.h"
#include "application/threading/DiskWork.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QOpenGLWidget>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <cmath>

namespace charttest {
namespace {

// Replaces the whole text of a field the way a user does: all of it is selected and deleted, the
// new text typed, and Return ends the edit. A field that cannot take the focus is reported but
// does not stop the test, since EXPECT in a helper only records the failure.
void typeInto(QLineEdit* edit, const QString& text)
{
    EXPECT_TRUE(apptest::focusForKeys(edit));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_TRUE(apptest::typeInto(edit, text));
    // A QLineEdit reports a finished edit on Return or when it loses the focus; without this key
    // the typed text would still be pending when the caller checks the settings.
    QTest::keyClick(edit, Qt::Key_Return);
}

// Steps the combo with arrow keys until the wanted index is current, so each entry passed on the
// way is chosen for a moment too. The index must be that of an existing, enabled entry: the loops
// end only when the combo reaches it.
void choose(QComboBox* combo, int index)
{
    // The list opened by a click, then the wanted entry chosen with the keyboard.
    combo->setFocus();
    // One of the two loops does the work: from 0 to 1 it is a single Down, from 1 to 0 a single
    // Up, and with the entry already current no key is sent at all.
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

// Clicks 6 pixels in from the left edge at mid-height. A check box is often wider than its label
// and ignores clicks on the blank part to the right, where the centre of the widget can fall.
void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2)); }

using ChartPanel = ChartPanelFixture;

TEST_F(ChartPanel, TheOriginIsEnteredInEitherFormAndStaysInStepInTheOther)
{
    // Set before the panel opens, so that it starts on 10 N 20 E with both hemisphere combos at
    // their first entry, and choosing "S" below is a real change.
    chart->settings.displayOrigin = CLatLong(10.0, 20.0, 0.0);
    openPanel();
    QSignalSpy changed(chart.get(), &gui::DeviceChart::updateChartSettings);

    // A positive latitude typed while "S" is shown stores a northern one.
    choose(ui().comboBox_NS, 1);
    // The hemisphere alone flips the stored sign, 10 to -10, with no new number typed.
    EXPECT_EQ(chart->settings.displayOrigin.latitude, -10.0);
    typeInto(ui().lineEdit_Latitude, "12.5");
    EXPECT_EQ(chart->settings.displayOrigin.latitude, 12.5);
    EXPECT_EQ(ui().comboBox_NS->currentIndex(), 0) << "the hemisphere follows the stored sign";
    typeInto(ui().lineEdit_Longitude, "-3.25");
    EXPECT_EQ(chart->settings.displayOrigin.longitude, -3.25) << "a typed sign is kept";
    EXPECT_EQ(ui().comboBox_EW->currentIndex(), 1);
    EXPECT_EQ(ui().lineEdit_Longitude->text(), "3.250000") << "the field shows the absolute value";
    // Three entries were made: the hemisphere, the latitude and the longitude. Each must announce
    // at least one change, and more than one is allowed.
    EXPECT_GE(changed.count(), 3);

    // Switched to UTM the grid fields show the same origin.
    project.coordinates.onSetCoordType(app::coordUtm);
    EXPECT_TRUE(ui().doubleSpinBox_Easting->isVisible());
    EXPECT_FALSE(ui().lineEdit_Latitude->isVisible());
    // The expected grid position comes from the same geodesy functions the program uses, so this
    // checks that the panel agrees with them, not the projection itself. Longitude 3.25 W lies in
    // zone 30, which runs from 6 W to 0.
    const CUTMEastingNorthing grid = latLongToUTM(CLatLong(12.5, -3.25, 0), 9, getUTMZone(CLatLong(12.5, -3.25, 0), true));
    // Half a centimetre is the most that rounding to two decimals can move a value.
    EXPECT_NEAR(ui().doubleSpinBox_Easting->value(), grid.easting, 0.005);
    EXPECT_NEAR(ui().doubleSpinBox_Northing->value(), grid.northing, 0.005);

    // Easting 500000, northing 0 in zone 31 north is the equator at 3 degrees east.
    EXPECT_TRUE(apptest::focusForKeys(ui().spinBox_UTMZone));
    // Zone, easting and northing are committed one after another, each with its own Return. In
    // between, the origin is a mixture of new and old values, so it is checked only after the
    // third.
    ui().spinBox_UTMZone->selectAll();
    EXPECT_TRUE(apptest::typeInto(ui().spinBox_UTMZone, "31"));
    QTest::keyClick(ui().spinBox_UTMZone, Qt::Key_Return);
    for (QDoubleSpinBox* spin : {ui().doubleSpinBox_Easting, ui().doubleSpinBox_Northing}) {
        EXPECT_TRUE(apptest::focusForKeys(spin));
        spin->selectAll();
        EXPECT_TRUE(apptest::typeInto(spin, spin == ui().doubleSpinBox_Easting ? "500000" : "0"));
        QTest::keyClick(spin, Qt::Key_Return);
    }
    EXPECT_NEAR(chart->settings.displayOrigin.latitude, 0.0, 1e-9);
    // The central meridian of zone n is 6n - 183 degrees, so zone 31 gives 3. An easting of 500000
    // lies on that meridian, and northing 0 in the north is the equator.
    EXPECT_NEAR(chart->settings.displayOrigin.longitude, 3.0, 1e-9);

    project.coordinates.onSetCoordType(app::coordLatLong);
    EXPECT_TRUE(ui().lineEdit_Latitude->isVisible());
    EXPECT_EQ(ui().lineEdit_Longitude->text(), "3.000000") << "what was entered on the grid shows as degrees";
}

// Typing back the very text a field shows must leave the stored origin alone, to the last decimal
// and with its sign. The four pairs cover north-west, north-east, south-west and south-east.
TEST_F(ChartPanel, AnOriginLeftAsShownKeepsItsHemisphereInEveryQuadrant)
{
    // More decimals than the field shows, so the text is a rounded, unsigned form.
    for (const auto& [lat, lon] : {std::pair{57.1234567, -2.0968864}, {57.1234567, 2.0968864},
                                   {-33.8765432, -70.6543219}, {-33.8765432, 151.2098765}}) {
        // The panel is opened afresh in each pass and closed at its end, so that it reads this
        // origin rather than keeping the last one.
        chart->settings.displayOrigin = CLatLong(lat, lon, 0.0);
        openPanel();
        EXPECT_EQ(ui().comboBox_NS->currentIndex(), lat < 0 ? 1 : 0) << lat;
        EXPECT_EQ(ui().comboBox_EW->currentIndex(), lon < 0 ? 1 : 0) << lon;
        for (QLineEdit* edit : {ui().lineEdit_Latitude, ui().lineEdit_Longitude}) {
            const QString shown = edit->text();
            EXPECT_FALSE(shown.startsWith(QLatin1Char('-'))) << shown.toStdString();
            // With -2.0968864 stored the field shows 2.096886. Storing that text as typed would
            // both lose the last decimal and move the chart from west to east.
            typeInto(edit, shown);
        }
        // Compared exactly on purpose: a latitude stored from its six shown decimals would be
        // 57.123457 instead of 57.1234567, and a tolerance could hide that.
        EXPECT_EQ(chart->settings.displayOrigin.latitude, lat);
        EXPECT_EQ(chart->settings.displayOrigin.longitude, lon);
        EXPECT_EQ(ui().comboBox_EW->currentIndex(), lon < 0 ? 1 : 0) << lon;
        closePanel();
    }
}

TEST_F(ChartPanel, TheNameOfAnotherChartIsRefusedAndAnEmptyNameTakesTheChartsOwn)
{
    const auto other = controller->deviceList().addDevice(gui::TypeChart, false);
    // The label carries the "Chart - " prefix while the name typed below does not. The clash is
    // found all the same, because a chart named "harbour" would be displayed as "Chart - harbour".
    other->setLabel("Chart - harbour");
    openPanel();
    typeInto(ui().lineEdit_Name, "harbour");
    EXPECT_TRUE(ui().lineEdit_Name->text().isEmpty()) << "the name belongs to the other chart";
    // The refused name is cleared from the field and never reaches the settings, which still hold
    // the empty name they started with.
    EXPECT_TRUE(chart->settings.name.empty());
    typeInto(ui().lineEdit_Name, "approaches");
    EXPECT_EQ(chart->settings.name, "approaches");
    EXPECT_EQ(chart->displayName(false), "Chart - approaches");
    // clear() changes the text without finishing an edit, so the Return that follows is what
    // commits the empty name.
    ui().lineEdit_Name->clear();
    ui().lineEdit_Name->setFocus();
    QTest::keyClick(ui().lineEdit_Name, Qt::Key_Return);
    // An empty entry does not leave the chart nameless: the name stored is the full display name.
    EXPECT_EQ(QString::fromStdString(chart->settings.name), chart->displayName(false));
}

TEST_F(ChartPanel, DeviceListsOfferOnlyWhatAChartShowsAndTheFocusFollowsTheCombo)
{
    const auto gps = controller->deviceList().addDevice(gui::TypeGps, false);
    // Despite its name this variable holds a compass, the device that must not be offered.
    const auto camera = controller->deviceList().addDevice(gui::TypeCompass, false);
    ASSERT_TRUE(gps && camera);
    // The check further down that the compass is missing from the lists means something only while
    // its type cannot be shown on a chart.
    ASSERT_FALSE(gui::canShowOnChart(camera->typeId()));
    chart->settings.targetType = 99;   // a stored target no device on the chart has
    chart->settings.targetId = 7;
    openPanel();
    // The stored target matches no device, so the combo falls back to the chart itself instead of
    // showing a blank or a stale entry.
    EXPECT_EQ(ui().comboBox_FocusedDevice->currentText(), "Chart");
    QStringList listed;
    // Both lists are read together, as the GPS may already be on the chart or still be waiting
    // among the available devices.
    for (QListWidget* list : {ui().listWidget_AvailableDevices, ui().listWidget_ChartDevices})
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
    EXPECT_TRUE(listed.contains(gui::deviceDisplayName(gps)) || chart->chartDevices().size() == 1);
    EXPECT_FALSE(listed.contains(gui::deviceDisplayName(camera))) << "a compass is not drawn on a chart";
    EXPECT_FALSE(listed.contains(gui::deviceDisplayName(chart))) << "the chart is never listed";

    // The test accepts either starting state. If the chart has no device yet, the GPS is added
    // through the panel; after that both paths go on with exactly one device on the chart.
    if (chart->chartDevices().empty()) {
        ui().tabWidget->setCurrentWidget(ui().tab);
        QListWidget* available = ui().listWidget_AvailableDevices;
        // An item has a usable rectangle only once its page is shown and laid out, so the click
        // waits for the list to be visible.
        ASSERT_TRUE(QTest::qWaitFor([&] { return available->isVisible(); }, 5000));
        // Item views receive the mouse on their viewport, and visualItemRect() is given in the
        // viewport's coordinates. A click sent to the list itself would miss the item.
        QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, available->visualItemRect(available->item(0)).center());
        QTest::mouseClick(ui().pushButton_AddDevice, Qt::LeftButton);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart->chartDevices().size() == 1; }, 5000));
    EXPECT_EQ(ui().listWidget_ChartDevices->count(), 1);
    EXPECT_EQ(ui().listWidget_AvailableDevices->count(), 0);
    // Entry 0 is the chart itself and entry 1 the GPS.
    ASSERT_EQ(ui().comboBox_FocusedDevice->count(), 2);

    // Created after the GPS was added, so a target signal sent by that step cannot satisfy the
    // count below.
    QSignalSpy target(chart.get(), &gui::DeviceChart::setDeviceTarget);
    ui().tabWidget->setCurrentWidget(ui().tabDisplay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui().comboBox_FocusedDevice->isVisible(); }, 5000));
    choose(ui().comboBox_FocusedDevice, 1);
    ASSERT_GE(target.count(), 1);
    EXPECT_TRUE(chart->isFocus(gui::TypeGps, static_cast<int>(gps->getDeviceID())));
    // Going back to the first entry makes the chart its own focus; it does not leave the focus
    // empty.
    choose(ui().comboBox_FocusedDevice, 0);
    EXPECT_TRUE(chart->isFocus(gui::TypeChart, static_cast<int>(chart->getDeviceID())));

    // Removed from the chart's view through the panel.
    ui().tabWidget->setCurrentWidget(ui().tab);
    QListWidget* onChart = ui().listWidget_ChartDevices;
    ASSERT_TRUE(QTest::qWaitFor([&] { return onChart->isVisible(); }, 5000));
    QTest::mouseClick(onChart->viewport(), Qt::LeftButton, {}, onChart->visualItemRect(onChart->item(0)).center());
    QTest::mouseClick(ui().pushButton_RemoveDevice, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart->chartDevices().empty(); }, 5000));
    // The removed device goes back to the available list, so it can be added again.
    EXPECT_EQ(ui().listWidget_AvailableDevices->count(), 1);
}

// The number of labels tells how many lines were really drawn: one north mark and one label for
// each line in both directions, 1 + 2n. That is 11 for 5 lines and 15 for 7.
TEST_F(ChartPanel, AnotherNumberOfGridLinesIsDrawnOnTheOpenViewAtOnce)
{
    auto* view = qobject_cast<views::DeviceChartWidget*>(grid->findFrameForDevice(chart)->viewWidget());
    ASSERT_NE(view, nullptr);
    QOpenGLWidget* gl = view->glWidget();
    // A window that is not exposed is not painted, and the wait for a new frame below would run
    // out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gl));
    views::DeviceChartGridRenderer* lines = nullptr;
    // The grid renderer is picked out of the chart's renderers by type; the pointer stays null if
    // the view has none, which the assertion then catches.
    for (opengl::GLRendererBase* r : view->renderersOf(chart))
        if (auto* found = qobject_cast<views::DeviceChartGridRenderer*>(r))
            lines = found;
    ASSERT_NE(lines, nullptr);
    openPanel();
    ui().tabWidget->setCurrentWidget(ui().tabDisplay);
    QSpinBox* count = ui().spinBox_GridLines;
    ASSERT_EQ(count->value(), 5);
    // The panel has the keys before the view settles: its window taking the
    // focus is a repaint of its own.
    ASSERT_TRUE(apptest::focusForKeys(count));
    // The view has drawn everything it was asked for and waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines->labels().size() == 11u && !view->glWidget()->updateRequested(); },
                                10000));

    // Watched only from here on, when the view is idle, so that the next frame can be put down to
    // the key press and not to an earlier repaint.
    QSignalSpy frames(gl, &QOpenGLWidget::frameSwapped);
    QTest::keyClick(count, Qt::Key_Up);
    // One step of the box is two lines: from 5 a single Up leads to 7.
    ASSERT_EQ(count->value(), 7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frames.isEmpty(); }, 10000))
        << "the view draws again without anything else asking it to";
    EXPECT_EQ(lines->labels().size(), 15u) << "the north mark and a label for each of 7 lines each way";
}

TEST_F(ChartPanel, ThePanelReopensOnItsLastTabAndDeveloperModeShowsTheS57Tab)
{
    openPanel();
    EXPECT_EQ(ui().tabWidget->indexOf(ui().tabNauticalChart), -1) << "no S-57 tab outside developer mode";
    EXPECT_EQ(ui().tabWidget->indexOf(ui().tabGoogleMaps), -1) << "web maps are off";
    // isHidden() tells whether the box itself was hidden. isVisible() would be false as well when
    // the box merely sits on a page that is not in front.
    EXPECT_TRUE(ui().checkBox_LumoraMosaicing->isHidden());
    ui().tabWidget->setCurrentWidget(ui().tabDisplay);
    closePanel();

    // The flag belongs to the whole process, not to the panel. It is set while the panel is
    // closed, so that the next opening builds its tabs from it, and cleared at the end so that
    // later tests start without it.
    app::runmodes_detail::setFlag(app::RunMode::developer, true);
    openPanel();
    // The page is compared as a widget, not by its index, which can shift when developer mode adds
    // a tab.
    EXPECT_EQ(ui().tabWidget->currentWidget(), ui().tabDisplay) << "reopened where it was left";
    EXPECT_GE(ui().tabWidget->indexOf(ui().tabNauticalChart), 0);
    EXPECT_FALSE(ui().checkBox_LumoraMosaicing->isHidden());
    closePanel();
    app::runmodes_detail::setFlag(app::RunMode::developer, false);

}

// Points hold the longitude in x and the latitude in y. The list has the four corners first, with
// the south-west at 0 and the north-east at 2, and the centre at 4.
TEST_F(ChartPanel, TheLanesPageStartsA50MetreSquareAndSendsEditedCornersWithTheirMean)
{
    chart->settings.displayOrigin = CLatLong(57.0, -2.0, 0.0);
    QSignalSpy points(chart.get(), &gui::DeviceChart::setAreaDefinitionPoints);
    openPanel();
    ASSERT_GE(points.count(), 1) << "an area never set gets a default one";
    const devset::CV3List square = chart->settings.lanesMatrix.area.points;
    ASSERT_EQ(square.size(), 5u);
    // Both corners are projected in the zone of the origin, since differences in easting and
    // northing are metres only within one zone.
    const CUTMZone zone = getUTMZone(CLatLong(57, -2, 0), true);
    const CUTMEastingNorthing sw = latLongToUTM(CLatLong(square[0].y, square[0].x, 0), 9, zone);
    const CUTMEastingNorthing ne = latLongToUTM(CLatLong(square[2].y, square[2].x, 0), 9, zone);
    EXPECT_NEAR(ne.easting - sw.easting, 50.0, 0.01);
    EXPECT_NEAR(ne.northing - sw.northing, 50.0, 0.01);
    // The tolerance of 1e-7 degrees is about one centimetre on the ground.
    EXPECT_NEAR(square[4].y, 57.0, 1e-7) << "the centre is last";

    ui().tabWidget->setCurrentWidget(ui().tabSurveyLanes);
    QTableWidget* table = ui().tableWidget_matrixCoordinates;
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->isVisible(); }, 5000));
    EXPECT_FALSE(ui().checkBox_editPoints->isEnabled()) << "editing waits for the matrix";
    // Only the corners have a row; the centre is derived from them. Column 0 holds the longitude
    // and column 1 the latitude.
    EXPECT_EQ(table->rowCount(), 4);
    auto* x0 = qobject_cast<QDoubleSpinBox*>(table->cellWidget(0, 0));
    ASSERT_NE(x0, nullptr);
    // The box keeps six decimals while the chart holds the full value, so the expected number is
    // rounded the same way.
    EXPECT_DOUBLE_EQ(x0->value(), std::round(square[0].x * 1e6) / 1e6);

    const int before = points.count();
    EXPECT_TRUE(apptest::focusForKeys(x0));
    x0->selectAll();
    EXPECT_TRUE(apptest::typeInto(x0, "-2.010000"));
    QTest::keyClick(x0, Qt::Key_Return);
    ASSERT_GT(points.count(), before);
    // The last signal is taken because a single edit may send more than one.
    const devset::CV3List sent = points.last().at(0).value<devset::CV3List>();
    ASSERT_EQ(sent.size(), 5u) << "four corners and their mean";
    EXPECT_DOUBLE_EQ(sent[0].x, -2.01);
    double meanX = 0;
    for (int i = 0; i < 4; ++i)
        meanX += sent[static_cast<std::size_t>(i)].x / 4;
    // The centre follows the edited corner. The corners start about 0.0004 degrees either side of
    // -2, so moving one to -2.01 shifts the mean to about -2.0024.
    EXPECT_DOUBLE_EQ(sent[4].x, meanX);
    EXPECT_DOUBLE_EQ(x0->value(), -2.01) << "the chart's echo leaves the edited box alone";

    // Corners are positions: a latitude beyond the pole is not taken.
    auto* y1 = qobject_cast<QDoubleSpinBox*>(table->cellWidget(1, 1));
    ASSERT_NE(y1, nullptr);
    EXPECT_TRUE(apptest::focusForKeys(y1));
    y1->selectAll();
    EXPECT_TRUE(apptest::typeInto(y1, "95"));
    QTest::keyClick(y1, Qt::Key_Return);
    // Either outcome passes, the box refusing a digit or limiting the value, as long as nothing
    // above 90 remains. The loop below checks the same for every point the chart stored.
    EXPECT_LE(y1->value(), 90.0);
    for (const devset::CV3& p : chart->settings.lanesMatrix.area.points) {
        EXPECT_LE(std::abs(p.y), 90.0);
        EXPECT_LE(std::abs(p.x), 180.0);
    }

    // Showing the matrix is what unlocks the edit box that was found disabled above.
    click(ui().checkBox_EnableLanesMatrix);
    EXPECT_TRUE(chart->settings.lanesMatrix.area.displayed);
    EXPECT_TRUE(ui().checkBox_editPoints->isEnabled());
    // Saving a picture does not create missing folders, so the folder is made first.
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    EXPECT_TRUE(panel->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/chart-panel-survey-lanes.png")));
    // A spin box limits setValue() to its range, so 20 becomes 12, and the limited value is what
    // must reach the settings.
    ui().spinBox_LaneNo->setValue(20);
    EXPECT_EQ(ui().spinBox_LaneNo->value(), 12) << "at most 12 lanes";
    EXPECT_EQ(chart->settings.lanesMatrix.area.laneNumber, 12u);
    QSignalSpy lanes(chart.get(), &gui::DeviceChart::setLanesUpdated);
    QTest::mousePress(ui().pushButton_ToggleDir, Qt::LeftButton);
    QTest::mouseRelease(ui().pushButton_ToggleDir, Qt::LeftButton);
    // Counted after the release, so press and release together make one update and not two.
    EXPECT_EQ(lanes.count(), 1) << "acts on press";
}

// An exchange set picked in the file dialog: its cells are decoded (off the
// window's thread) and the catalogue handed to the chart.
TEST_F(ChartPanel, AnS57ExchangeSetIsImportedAndHandedToTheChart)
{
    using chartstest::S57FixtureCell;
    chartstest::TempFolder set;
    S57FixtureCell cell(2);
    cell.isolatedNode(2, -2.05, 57.1);
    cell.feature(1, 1, 75, {chartstest::Pointer{110, 2}});
    set.write("ENC_ROOT/GB500001.000", cell.bytes());
    // The catalogue entry claims 57.0 to 57.2 N and 2.1 to 2.0 W, deliberately wider than the
    // single node in the cell.
    const std::string catalogue =
        set.write("ENC_ROOT/CATALOG.031", S57FixtureCell::catalogue({S57FixtureCell::catalogueEntry(
                                              "GB500001.000", 57.0, -2.1, 57.2, -2.0)}));
    app::runmodes_detail::setFlag(app::RunMode::developer, true);
    openPanel();
    ui().tabWidget->setCurrentWidget(ui().tabNauticalChart);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui().pushButton_ImportCatalogFile->isVisible(); }, 5000));
    // The spy and the answer to the file dialog are both in place before the click that starts the
    // import.
    QSignalSpy handed(chart.get(), &gui::DeviceChart::setS57Chart);
    answerFileDialog(QString::fromStdString(catalogue));
    QTest::mouseClick(ui().pushButton_ImportCatalogFile, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return handed.count() == 1; }, 20000));
    const auto set57 = handed.at(0).at(0).value<std::shared_ptr<S57Catalogue>>();
    ASSERT_TRUE(set57);
    EXPECT_TRUE(set57->isLoaded());
    ASSERT_EQ(set57->getCells().size(), 1u);
    // West and north are those of the node, -2.05 and 57.1. Had the area been copied from the
    // catalogue entry, they would be -2.1 and 57.2.
    EXPECT_NEAR(set57->getArea().west, -2.05, 1e-7) << "the cell's area is computed";
    EXPECT_NEAR(set57->getArea().north, 57.1, 1e-7);
    EXPECT_EQ(ui().lineEdit_CatalogFile->text(), QString::fromStdString(catalogue));
    app::diskwork::finish();   // the folder is written on the disk worker
    QSettings store;
    EXPECT_EQ(store.value("charts/load_directory").toString(),
              QFileInfo(QString::fromStdString(catalogue)).absolutePath())
        << "the chart file dialog remembers its folder";
    closePanel();
    app::runmodes_detail::setFlag(app::RunMode::developer, false);
}

// An exchange set whose entries make no cell: the import still hands the
// catalogue to the chart, and the panel says which entries were skipped and
// why, in a warning closed with its OK button.
TEST_F(ChartPanel, AnImportThatSkipsCatalogueEntriesSaysWhichAndWhy)
{
    using chartstest::S57FixtureCell;
    // Each case pairs a way of spoiling the catalogue with the exact words expected. The %1 in the
    // main text is filled with the catalogue's path, which is known only once the temporary folder
    // exists.
    struct Case {
        const char* title;
        bool withImpl;   // the catalogue's entries carry their IMPL field
        const char* shown;
        const char* detail;
    } cases[] = {
        {"without IMPL", false, "No cell of %1 is drawn: each of its 2 entries was skipped.",
         "entry 1 (\"GB500001.000\") has no IMPL field\nentry 2 (\"GB500002.000\") has no IMPL field"},
        {"one outside the set", true, "1 of the 2 entries of %1 were skipped and are not drawn.",
         "entry 2 (\"../GB500002.000\") lies outside the exchange set"}};
    app::runmodes_detail::setFlag(app::RunMode::developer, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        chartstest::TempFolder set;
        S57FixtureCell cell(2);
        cell.isolatedNode(2, -2.05, 57.1);
        cell.feature(1, 1, 75, {chartstest::Pointer{110, 2}});
        set.write("ENC_ROOT/GB500001.000", cell.bytes());
        // Both cell files are written in both cases, so in the first one the entries are skipped
        // for their missing field and not for a missing file.
        set.write("ENC_ROOT/GB500002.000", cell.bytes());
        // The second case leads entry 2 one folder up, out of the set, while entry 1 stays good;
        // hence 1 of 2 entries skipped.
        const std::string second = c.withImpl ? "../GB500002.000" : "GB500002.000";
        const std::string catalogue = set.write(
            "ENC_ROOT/CATALOG.031",
            S57FixtureCell::catalogue({S57FixtureCell::catalogueEntry("GB500001.000", 57.0, -2.1, 57.2, -2.0, c.withImpl),
                                       S57FixtureCell::catalogueEntry(second, 57.0, -2.1, 57.2, -2.0, c.withImpl)},
                                      c.withImpl));
        openPanel();
        ui().tabWidget->setCurrentWidget(ui().tabNauticalChart);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui().pushButton_ImportCatalogFile->isVisible(); }, 5000));
        QSignalSpy handed(chart.get(), &gui::DeviceChart::setS57Chart);
        answerFileDialog(QString::fromStdString(catalogue));
        QTest::mouseClick(ui().pushButton_ImportCatalogFile, Qt::LeftButton);
        // The catalogue arrives once even when none of its entries gave a cell.
        ASSERT_TRUE(QTest::qWaitFor([&] { return handed.count() == 1; }, 20000));
        QMessageBox* box = nullptr;
        // The box is looked up again on each try, as it may not exist yet when the catalogue is
        // handed over.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            box = panel->findChild<QMessageBox*>(QStringLiteral("messageBox_SkippedEntries"));
            return box && box->isVisible();
        }, 20000)) << "the panel tells what was skipped";
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown).arg(QString::fromStdString(catalogue)));
        EXPECT_EQ(box->informativeText(), QString::fromLatin1(c.detail));
        QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
        // The flag is written as 0 or 1, so the two cases keep separate pictures.
        box->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/chart-s57-skipped-%1.png").arg(c.withImpl));
        // A QPointer turns null when its object is deleted. The wait below therefore proves that
        // the box is gone, not merely hidden, without touching a dangling pointer.
        const QPointer<QMessageBox> shown = box;
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown; }, 5000)) << "OK closes the warning";
        closePanel();
    }
    app::runmodes_detail::setFlag(app::RunMode::developer, false);
}

// A picture imported through the raster chart dialog, its file picked in the
// file dialog; then its transparency, nesting under another chart, removal
// and saving as a world file.
TEST_F(ChartPanel, RasterChartsAreImportedNestedRemovedAndSaved)
{
    QTemporaryDir dir;
    const QString picture = writePicture(dir, "harbour.png", 120, 80);
    QStringList asked;
    // Answers yes to every question in place of a real message box, which would stop the test, and
    // keeps the titles so that the test can tell which questions came.
    gui::DeviceChartProps::setConfirm([&asked](const QString& title, const QString&) {
        asked << title;
        return true;
    });
    chart->settings.displayOrigin = CLatLong(57.15, -2.08, 0);
    openPanel();
    QTreeWidget* tree = ui().treeWidget_RasterCharts;
    ASSERT_EQ(tree->topLevelItemCount(), 1) << "the built-in chart";

    QTest::mouseClick(ui().pushButton_ImportRasterData, Qt::LeftButton);
    gui::RasterChartImport* dialog = panel->rasterImport();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QPushButton* ok = dialog->buttonBox->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled()) << "nothing to place yet";
    for (auto [edit, text] : {std::pair{dialog->lineEdit_Latitude, "57.2"}, {dialog->lineEdit_Longitude, "-2.1"}}) {
        EXPECT_TRUE(apptest::focusForKeys(edit));
        edit->selectAll();
        EXPECT_TRUE(apptest::typeInto(edit, text));
        QTest::keyClick(edit, Qt::Key_Tab);   // Return would press the dialog's OK
    }
    answerFileDialog(picture);
    QTest::mouseClick(dialog->pushButton_ImportImage, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok->isEnabled(); }, 10000));
    EXPECT_EQ(dialog->lineEdit_BitmapFile->text(), picture);
    QTest::mouseClick(ok, Qt::LeftButton);
    // The panel gives up its dialog after OK, possibly a little later than the click; only then is
    // the new chart looked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->rasterImport() == nullptr; }, 10000));

    ASSERT_EQ(chart->settings.charts.size(), 2u);
    const std::shared_ptr<BaseChartData> added = chart->settings.charts.back();
    // The name is the file's name without its extension.
    EXPECT_EQ(added->name, "harbour");
    // The position typed in the dialog becomes corner 0 of the picture, not its centre.
    EXPECT_NEAR(added->corners[0].latitude, 57.2, 1e-9);
    EXPECT_NEAR(added->corners[0].longitude, -2.1, 1e-9);
    EXPECT_TRUE(asked.contains("View focus")) << "a new chart offers to centre the display";
    // The confirmed question moved the origin to the centre of the picture, which differs from the
    // corner typed.
    EXPECT_NEAR(chart->settings.displayOrigin.latitude, added->getCentre().latitude, 1e-12);
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "harbour") << "the new chart is selected";

    // Transparency 0.25 is stored and shown again when the chart is selected again.
    QDoubleSpinBox* transparency = ui().doubleSpinBox_Transparency;
    EXPECT_TRUE(apptest::focusForKeys(transparency));
    transparency->selectAll();
    EXPECT_TRUE(apptest::typeInto(transparency, "0.25"));
    QTest::keyClick(transparency, Qt::Key_Return);
    EXPECT_FLOAT_EQ(added->transparency, 0.25f);
    // Selecting the other chart first makes the field load another record, so 0.25 can come back
    // only from the one stored.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(1)).center());
    EXPECT_DOUBLE_EQ(transparency->value(), 0.25);

    // Clicking a top-level chart selects it for the raster renderer.
    QSignalSpy selected(chart.get(), &gui::DeviceChart::rasterChartSelected);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.last().at(0).value<std::shared_ptr<BaseChartData>>(), chart->settings.charts.front());

    // The new chart moved under the first, as a drop does, nests its record too.
    QTreeWidgetItem* moved = tree->takeTopLevelItem(1);
    // takeTopLevelItem() hands the item over to the caller and addChild() gives it to its new
    // parent, so it has an owner again.
    tree->topLevelItem(0)->addChild(moved);
    // Moving items in code is no drop, so the signal that ends one is sent by hand; it makes the
    // panel bring the chart records in line with the tree.
    emit ui().treeWidget_RasterCharts->dropEventComplete();
    ASSERT_EQ(chart->settings.charts.size(), 1u);
    ASSERT_EQ(chart->settings.charts.front()->children.size(), 1u);
    // It is the same record that moved, not a copy of it.
    EXPECT_EQ(chart->settings.charts.front()->children.front(), added);
    // A child of a collapsed item has no rectangle to click.
    tree->expandAll();
    const int before = selected.count();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(moved).center());
    EXPECT_EQ(selected.count(), before) << "a nested chart is not selected for the renderer";

    // The context menu opens only over a chart.
    bool menuShown = false;
    // The menu blocks in its own event loop until it is closed. The timer is started beforehand
    // and fires inside that loop, where it inspects the menu and closes it; without that the emit
    // below would not return.
    QTimer::singleShot(100, [&menuShown] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible()) {
                menuShown = menu->actions().size() == 1 && menu->actions().front()->text() == "&Save As...";
                menu->close();
            }
    });
    emit tree->customContextMenuRequested(tree->visualItemRect(tree->topLevelItem(0)).center());
    EXPECT_TRUE(menuShown);

    // Saved as a world file: the picture as TIFF with its world file beside it.
    QString proposed;
    gui::DeviceChartProps::setSaveFileChooser([&](const QString& name) {
        proposed = name;
        return dir.filePath("saved.tfw");
    });
    // Saving works on the current item, here the nested chart, so a chart need not be at the top
    // level to be saved.
    tree->setCurrentItem(moved);
    QTest::mouseClick(ui().pushButton_SaveChart, Qt::LeftButton);
    app::diskwork::finish();   // written on the disk worker
    EXPECT_TRUE(proposed.endsWith("/harbour.tfw")) << proposed.toStdString();
    QFile tfw(dir.filePath("saved.tfw"));
    ASSERT_TRUE(tfw.open(QIODevice::ReadOnly));
    EXPECT_EQ(tfw.readAll().count('\n'), 6) << "six world-file numbers";
    // 120 by 80 pixels at four bytes each are 38400 bytes, so a larger file holds the whole
    // picture uncompressed plus its header.
    EXPECT_GT(QFileInfo(dir.filePath("saved.tif")).size(), 120 * 80 * 4) << "the picture beside it";

    // Removing the parent keeps its child at the end of the list that held it.
    tree->setCurrentItem(tree->topLevelItem(0));
    QTest::mouseClick(ui().pushButton_RemoveRasterChart, Qt::LeftButton);
    EXPECT_TRUE(asked.contains("Remove Chart"));
    ASSERT_EQ(chart->settings.charts.size(), 1u);
    // The child outlives its parent: the record that was nested is now the one chart in the list.
    EXPECT_EQ(chart->settings.charts.front(), added);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
}

TEST_F(ChartPanel, TheWorldFilesFolderIsMadeOnTheDiskWorkerBeforeTheSaveDialogOpens)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("shots/charts");
    // The hooks are shared by the whole process. The installed set is kept here and put back at
    // the end, with only the folder replaced in between.
    const views::ChartShellHooks installed = views::chartShellHooks();
    views::ChartShellHooks hooks = installed;
    // Two levels deep and not yet there, so that making it is real work for the disk worker.
    hooks.screenshotFolder = [folder] { return folder; };
    views::setChartShellHooks(hooks);
    QStringList proposed;
    gui::DeviceChartProps::setSaveFileChooser([&](const QString& name) {
        proposed << name;
        // The answer lies outside the proposed folder, so the proposal and the place actually
        // written to are checked separately.
        return dir.filePath("reef.tfw");
    });
    auto reef = std::make_shared<RasterChartData>();
    reef->rasterFile = dir.filePath("reef.png").toStdString();   // names the chart
    reef->origin = CLatLong(57.1, -2.1, 0.0);
    QImage image(40, 30, QImage::Format_RGB32);
    // These values come back as bytes in the saved file: 200, 40 and 10 are C8, 28 and 0A.
    image.fill(QColor(200, 40, 10));
    reef->pixmap = std::make_shared<QPixmap>(QPixmap::fromImage(image));
    reef->update();
    chart->settings.charts.push_back(reef);
    openPanel();
    QTreeWidget* tree = ui().treeWidget_RasterCharts;
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    tree->setCurrentItem(tree->topLevelItem(1));
    {
        // Holds back the disk worker until the end of this block, which freezes the moment between
        // the click and the making of the folder.
        apptest::HeldDiskWorker hold;
        QTest::mouseClick(ui().pushButton_SaveChart, Qt::LeftButton);
        EXPECT_TRUE(proposed.isEmpty()) << "the dialog waits for its folder";
        EXPECT_FALSE(QFileInfo::exists(folder)) << "the folder is made on the disk worker only";
        // The panel still answers meanwhile.
        QTest::mouseClick(ui().checkBox_GreyScale, Qt::LeftButton);
        EXPECT_TRUE(reef->greyScale);
    }
    // The worker runs again once the block has ended; the folder is made and the dialog follows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return proposed.size() == 1; }, 30000));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(proposed.front().toStdString(), (folder + "/reef.tfw").toStdString());
    app::diskwork::finish();
    QFile tif(dir.filePath("reef.tif"));
    ASSERT_TRUE(tif.open(QIODevice::ReadOnly));
    const QByteArray picture = tif.readAll();
    // The pixels start at byte 148 and take 40 * 30 * 4 = 4800 bytes, so the file must exceed
    // 4948.
    EXPECT_GT(picture.size(), 148 + 40 * 30 * 4);
    EXPECT_EQ(picture.mid(148, 4), QByteArray("\xC8\x28\x0A\xFF", 4)) << "the chart's first pixel, RGBA";
    QFile tfw(dir.filePath("reef.tfw"));
    ASSERT_TRUE(tfw.open(QIODevice::ReadOnly));
    EXPECT_EQ(tfw.readAll().count('\n'), 6);

    // Closed while its folder is made: no dialog afterwards.
    {
        apptest::HeldDiskWorker hold;
        QTest::mouseClick(ui().pushButton_SaveChart, Qt::LeftButton);
        closePanel();
    }
    // Lets the held work run to its end, so that a dialog it might still open would have had its
    // cause. The count stays at the one proposal made before.
    app::diskwork::finish();
    EXPECT_EQ(proposed.size(), 1);
    views::setChartShellHooks(installed);
}

} // namespace
} // namespace charttest
