// The markers table over a chart view, shown on screen and used with the
// mouse: its rows and their cells, its size as markers come and go, the
// range and bearing from a GPS on the chart to the selected marker, the
// selection surviving list changes, the chart centred on a double-clicked
// marker and the enlarged picture of a marker rested on.
#include "devices/chart/views/TargetInfoPanel.h"
#include "devices/chart/views/TargetInfoModel.h"
#include "devices/chart/views/markers/MarkerCells.h"

#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/records/ChartMarker.h"
#include "framework/base/DeviceCatalogue.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/gps/render/GpsChartUnit.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/views/PositioningChartUnit.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>

namespace views {
namespace {

// A marker with no comment gets a null QString, which the comment column has to cope with as well.
std::shared_ptr<ChartMarker> marker(double lat, double lon, const QString& comment = QString())
{
    auto m = std::make_shared<ChartMarker>();
    m->setPosition(CLatLong(lat, lon, 0));
    m->setComment(comment);
    return m;
}

// The record is zeroed first and at most size - 1 characters are copied, so the name keeps its
// terminating zero even when it is cut.
VQF::GpsDataRecord gpsRecord(double lat, double lon, const char* name = "")
{
    VQF::GpsDataRecord record{};
    record.latitudeDeg = lat;
    record.longitudeDeg = lon;
    std::strncpy(record.sourceName, name, sizeof record.sourceName - 1);
    return record;
}

// The point is in viewport coordinates, which is why the clicks go to the table's viewport and not
// to the table. A hidden cell has an empty rectangle, so the row and column must be visible.
QPoint cellCentre(QTableView* table, int row, int column)
{
    return table->visualRect(table->model()->index(row, column)).center();
}

// Members are destroyed in reverse order: the host goes first and takes the panel, its child, with
// it, while the chart and the project are still alive.
class MarkersTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both chart units are registered before the panel gets the chart, because later tests put
        // a GPS and a positioning system on it and expect their units in the panel's list.
        gpsrender::registerGpsChartUnit();
        registerPositioningChartUnit();
        chart = std::make_shared<gui::DeviceChart>(gui::DeviceCatalogue().findType(gui::TypeChart));
        chart->setDeviceID(1);
        chart->settings.displayOrigin = CLatLong(57.0, -2.0, 0);
        // Over a window as large as a view's, as the grid places it.
        host = std::make_unique<QWidget>();
        host->resize(800, 600);
        panel = new TargetInfoPanel(host.get());
        panel->move(520, 10);
        panel->addDevice(chart);
        panel->show();
        host->show();
        // Mouse events and grabbed pixels depend on a window that is laid out and exposed, so a
        // test does not begin before that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    QTableView* table() const { return panel->table(); }
    int extent() const { return panel->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, panel); }

    app::ProjectSettings project;
    std::shared_ptr<gui::DeviceChart> chart;
    std::unique_ptr<QWidget> host;
    TargetInfoPanel* panel = nullptr;
};

TEST_F(MarkersTable, RowsGrowTheTableUntilSixAndThenScroll)
{
    EXPECT_EQ(panel->model()->rowCount(), 1) << "an empty project shows the heading only";
    // Less the frame's 2 pixels the heading takes 30. Six markers bring the table to 270, so they
    // add 240 between them.
    EXPECT_EQ(table()->height(), 32);
    EXPECT_EQ(panel->targetRange()->value(), 0.0);
    for (int i = 0; i < 6; ++i)
        project.addChartMarker(marker(57 + i * 0.001, -2));
    EXPECT_EQ(table()->height(), 272) << "270 and its frame";
    const int sixWide = table()->width();
    project.addChartMarker(marker(57.01, -2));
    EXPECT_EQ(table()->height(), 272) << "a seventh scrolls";
    // With an extent of 16 the two halves cancel the whole and the width stays as it was. With 15
    // the halves round down to 7, so the table grows by 15 - 14 = 1 pixel.
    EXPECT_EQ(table()->width(), sixWide - 2 * (extent() / 2) + extent()) << "the scroll bar's room is kept";
    const QAbstractItemModel* m = panel->model();
    // Row 0 is the heading, so row 4 holds the fourth marker, whose ID is 3.
    EXPECT_EQ(m->index(4, TargetInfoModel::IdColumn).data().toString(), "3") << "numbered from 0";
    EXPECT_EQ(m->index(0, TargetInfoModel::DepthColumn).data().toString(), "Depth\n(m)");
    EXPECT_EQ(m->index(1, TargetInfoModel::DepthColumn).data().toString(), "N/A");
}

TEST_F(MarkersTable, TheColumnsFollowTheChartsSwitchesAndTheCommentsFitTwoLines)
{
    chart->onSetMarkersTableShowID(true);
    EXPECT_FALSE(table()->isColumnHidden(TargetInfoModel::IdColumn));
    EXPECT_TRUE(table()->isColumnHidden(TargetInfoModel::TimeColumn));
    // The comment column takes up what the switched columns leave: 69 with the ID shown, 93 with
    // neither, 65 with the time alone. Half the scroll bar's extent is added in these three cases.
    EXPECT_EQ(table()->columnWidth(TargetInfoModel::CommentColumn), 69 + extent() / 2);
    chart->onSetMarkersTableShowID(false);
    EXPECT_EQ(table()->columnWidth(TargetInfoModel::CommentColumn), 93 + extent() / 2);
    chart->onSetMarkersTableShowTime(true);
    EXPECT_FALSE(table()->isColumnHidden(TargetInfoModel::TimeColumn));
    EXPECT_EQ(table()->columnWidth(TargetInfoModel::CommentColumn), 65 + extent() / 2);

    // The widths depend on the font, so the test measures with the model's own cell font and
    // checks where lines break, not at which word.
    const QFontMetrics metrics(panel->model()->cellFont());
    const int width = 65;
    const QString words = fitComment("sand wave field north of the pipeline crossing", metrics, width);
    const QStringList lines = words.split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(' ')) << "broken after its last space that fits";
    EXPECT_LE(metrics.horizontalAdvance(lines[0]), width);
    EXPECT_TRUE(lines[1].endsWith("...")) << "more than two lines end in ...";
    const QString word = fitComment("pipelinecrossingpointandmore", metrics, width);
    const QStringList parts = word.split('\n');
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(parts[0].endsWith("..."));
    // Cutting off the three dots leaves the characters the first line really shows. The word from
    // that length onwards is what the second line has to continue with.
    const QString hidden = parts[0].left(parts[0].size() - 3);
    // Three characters are enough to compare, as the second line may itself be cut and end in
    // dots.
    EXPECT_TRUE(QString("pipelinecrossingpointandmore").mid(hidden.size()).startsWith(parts[1].left(3)))
        << "the second line starts with the characters the dots hid";
    EXPECT_EQ(fitComment("buoy", metrics, width), "buoy");

    auto dark = marker(57, -2, "dark");
    dark->setTextColour(Qt::black);
    project.addChartMarker(dark);
    EXPECT_EQ(panel->model()->index(1, TargetInfoModel::CommentColumn).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(0xe0, 0xe0, 0xe0))
        << "black text is shown light grey";
}

// The room a table's cell gives its text: the cell less its grid line and the
// style's text margin either side; a longer line is drawn cut short.
int textRoom(const QTableView* table, int column)
{
    // For example, with a style margin of 2 the inset is 3 on either side, so a column 77 wide
    // with a grid line leaves 77 - 1 - 6 = 70 pixels for the text.
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    return table->columnWidth(column) - (table->showGrid() ? 1 : 0) - 2 * margin;
}

TEST_F(MarkersTable, EveryLineOfAFittedCommentIsDrawnWholeInItsCell)
{
    project.addChartMarker(marker(57.0, -2.0, "sand wave field north of the pipeline crossing"));
    project.addChartMarker(marker(57.1, -2.0, "pipelinecrossingpointandmore"));
    const QFontMetrics metrics(panel->model()->cellFont());
    // The four combinations of the two switches change the comment column's width, and the text
    // the model returns has to be fitted anew for the width then in force.
    for (const bool showId : {true, false}) {
        for (const bool showTime : {false, true}) {
            chart->onSetMarkersTableShowID(showId);
            chart->onSetMarkersTableShowTime(showTime);
            const int room = textRoom(table(), TargetInfoModel::CommentColumn);
            for (int row = 1; row <= 2; ++row) {
                const QString shown =
                    panel->model()->index(row, TargetInfoModel::CommentColumn).data().toString();
                // A comment that was not broken would make the loop below prove little, so both
                // are required to have two lines.
                ASSERT_TRUE(shown.contains('\n')) << shown.toStdString();
                // Qt's elidedText gives a line back unchanged when it fits the width, so equality
                // means that the cell draws it whole.
                for (const QString& line : shown.split('\n'))
                    EXPECT_EQ(metrics.elidedText(line, Qt::ElideRight, room), line)
                        << line.toStdString() << " in " << room << " px, ID " << showId << " time " << showTime;
            }
        }
    }
}

TEST_F(MarkersTable, AClickedRowIsDrawnInTheHighlightColourAndTheOneBeforeGoesBack)
{
    project.addChartMarker(marker(57.0, -2.0, "a"));
    project.addChartMarker(marker(57.1, -2.0, "b"));
    chart->onSetMarkersTableShowID(true);
    // The cell is looked up and the viewport grabbed at each call, so the colour is what the table
    // paints at that moment and not what the selection model says.
    const auto colourAt = [this](int row) {
        const QRect cell = table()->visualRect(table()->model()->index(row, TargetInfoModel::CoordinatesColumn));
        // A corner of the coordinates cell, clear of its text.
        return table()->viewport()->grab().toImage().pixelColor(cell.topLeft() + QPoint(2, 2));
    };
    const QColor highlight = panel->palette().color(QPalette::Highlight);
    const QColor base = table()->palette().color(QPalette::Base);
    // If the palette had the same colour for both, the comparisons below would pass without a
    // highlight being drawn.
    ASSERT_NE(highlight, base);
    EXPECT_EQ(colourAt(1), base);
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cellCentre(table(), 1, TargetInfoModel::CommentColumn));
    // The colour is polled for up to five seconds, as the repaint after a click need not be done
    // when the click returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return colourAt(1) == highlight; }, 5000)) << colourAt(1).name().toStdString();
    EXPECT_EQ(colourAt(2), base);
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cellCentre(table(), 2, TargetInfoModel::CommentColumn));
    EXPECT_TRUE(QTest::qWaitFor([&] { return colourAt(2) == highlight; }, 5000)) << colourAt(2).name().toStdString();
    EXPECT_EQ(colourAt(1), base) << "the row before goes back to the base colour";
}

TEST_F(MarkersTable, PicturesAreFittedIntoTheCell)
{
    const auto sized = [](int w, int h) {
        QPixmap p(w, h);
        p.fill(Qt::red);
        return fittedPixmap(p).size();
    };
    // The larger side is brought down to 40 and the other follows: 100 by 20 is scaled by 0.4 to
    // 40 by 8. A picture of 30 by 30 already fits and is not enlarged.
    EXPECT_EQ(sized(100, 20), QSize(40, 8));
    EXPECT_EQ(sized(30, 30), QSize(30, 30));
    // The height would be 40 * 40 / 60 = 26.67, which depends on rounding, so the width alone is
    // checked.
    EXPECT_EQ(sized(60, 40).width(), 40);
}

TEST_F(MarkersTable, RangeAndBearingRunFromTheGpsToTheSelectedMarker)
{
    auto gps = std::make_shared<gui::DeviceGps>(gui::DeviceCatalogue().findType(gui::TypeGps));
    gps->setDeviceID(1);
    chart->addDeviceToChart(gps);
    ASSERT_EQ(panel->unitSelection()->count(), 1);
    const CLatLong unit(57.0, -2.0, 0);
    // The markers are laid out on the UTM grid of the GPS position, where offsets are plain metres
    // and a bearing follows directly from the east and north parts.
    const CUTMZone zone = getUTMZone(unit, true);
    const CUTMEastingNorthing grid = latLongToUTM(unit, 9, zone);
    struct Case {
        double east, north, bearing;
    };
    // Bearings run clockwise from grid north, so 200 metres west is 270 and not -90. The last
    // marker lies on the GPS itself, where the range is 0 and the bearing is expected as 0.
    const Case cases[] = {{200, 0, 90}, {-200, 0, 270}, {0, -200, 180}, {0, 0, 0}};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        project.addChartMarker(std::make_shared<ChartMarker>());
    for (std::size_t i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        // The markers are already in the project when they are placed, so the table has to use a
        // marker's present position and not one noted when it was added.
        project.chartMarkers()[i]->setPosition(
            utmToLatLong(CUTMEastingNorthing(zone, grid.easting + c.east, grid.northing + c.north, 0), 9));
    }
    // The record's source name is empty here. The record named "other" further down is thereby
    // another GPS to the panel, although the same device object sends it.
    emit gps->processGpsRec(gpsRecord(unit.latitude, unit.longitude));
    EXPECT_FALSE(panel->unitLocation()->text().isEmpty()) << "the GPS position is shown";

    QSignalSpy selection(chart.get(), &gui::DeviceChart::markerSelectionChanged);
    for (int row = 1; row <= 4; ++row) {
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cellCentre(table(), row, TargetInfoModel::CoordinatesColumn));
        const Case& c = cases[row - 1];
        EXPECT_NEAR(panel->targetRange()->value(), std::hypot(c.east, c.north), 0.06) << row;
        EXPECT_NEAR(panel->targetBearing()->value(), c.bearing, 0.06) << row;
        // The signal carries the table row, so the first marker is announced as 1 although its
        // place in chartMarkers() is 0.
        EXPECT_EQ(selection.last().at(0).toInt(), row);
    }
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cellCentre(table(), 1, 1));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cellCentre(table(), 1, 1));
    // The loop gives four announcements and the two clicks on row 1 another two. The second of
    // them counts although the selection did not change.
    EXPECT_EQ(selection.count(), 6) << "each click on a marker announces it";
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cellCentre(table(), 0, 1));
    EXPECT_EQ(selection.count(), 6) << "the heading is not a marker";
    EXPECT_NEAR(project.chartMarkers()[0]->getBearing(), 90.0, 0.06) << "the selected marker carries the bearing";

    // The unit system belongs to a shared instance that outlives this test. It has to be set back
    // to metric below, or tests run later in the same process would find feet.
    gui::AppUnits::instance()->onSetUnitSystem(units::imperial);
    EXPECT_EQ(panel->targetRange()->suffix(), "ft");
    // The first marker is still selected, 200 metres away, which makes about 656.17 feet.
    EXPECT_NEAR(panel->targetRange()->value(), 200 * 3.28083, 0.3);
    EXPECT_EQ(panel->model()->index(0, TargetInfoModel::DepthColumn).data().toString(), "Depth\n(ft)");
    gui::AppUnits::instance()->onSetUnitSystem(units::metric);

    // A record of another GPS than the one chosen is ignored.
    emit gps->processGpsRec(gpsRecord(10, 10, "other"));
    EXPECT_NEAR(panel->unitPosition().latitude, 57.0, 1e-12);
    // Positioning fixes of unit 17 or more, or of a unit that did not reply, change nothing.
    panel->onNavUnitFix(17, true, 1, 1, 0);
    panel->onNavUnitFix(3, false, 1, 1, 0);
    EXPECT_NEAR(panel->unitPosition().latitude, 57.0, 1e-12);

    // The list shrinks below the selection: it is cleared; otherwise it stays.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cellCentre(table(), 2, 1));
    project.deleteChartMarker(project.chartMarkers()[3]);
    // Three markers are left after the fourth is deleted, so row 2 still exists and stays
    // selected.
    EXPECT_EQ(panel->selectedRow(), 2);
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cellCentre(table(), 3, 1));
    project.deleteChartMarker(project.chartMarkers()[2]);
    // Row 3 was selected and two markers are left, so the row is past the end and the selection
    // becomes -1.
    EXPECT_EQ(panel->selectedRow(), -1);
}

TEST_F(MarkersTable, APositioningSystemOnTheChartListsItsSelectedUnitsAndFeedsTheirFixes)
{
    auto nav = std::make_shared<gui::DeviceZephalNav>(gui::DeviceCatalogue().findType(gui::DeviceZephalNav::kTypeId));
    nav->setDeviceID(1);
    nav->onUnitCheckBoxToggled(3, true);   // with unit 1, selected from the start
    chart->addDeviceToChart(nav);
    QComboBox* units = panel->unitSelection();
    ASSERT_EQ(units->count(), 2);
    EXPECT_EQ(units->itemText(0), "T1");
    EXPECT_EQ(units->itemText(1), "T3");

    // The message goes through the device's own handler, so the whole way from device to chart to
    // panel is tested. The reply flag must be set, because a fix without a reply changes nothing.
    const auto fix = [&](std::uint16_t unit, double lat, double lon) {
        positioning::ZeRavQXNavDataMsg message;
        message.setSourceNode(positioning::kHubNode);
        message.setReplyOk(true);
        message.setTrackedUnit(unit);
        message.setPosition(lat, lon, 12.0);
        nav->onProcessNavDataMsg(message);
    };
    fix(1, 57.001, -2.001);
    fix(3, 57.003, -2.003);
    // The fix of unit 3 came last, yet the shown position is that of T1, the entry chosen in the
    // list.
    EXPECT_NEAR(panel->unitPosition().latitude, 57.001, 1e-12) << "the first unit is the one shown";
    EXPECT_FALSE(panel->unitLocation()->text().isEmpty());
    units->setFocus();
    QTest::keyClick(units, Qt::Key_Down);
    ASSERT_EQ(units->currentText(), "T3");
    // No new fix was sent after the choice changed, so the panel has to keep the last position of
    // a unit that is not shown.
    EXPECT_NEAR(panel->unitPosition().latitude, 57.003, 1e-12);
    EXPECT_NEAR(panel->unitPosition().longitude, -2.003, 1e-12);

    // A unit selected later joins the list, the chosen one stays chosen.
    nav->onUnitCheckBoxToggled(5, true);
    ASSERT_EQ(units->count(), 3);
    EXPECT_EQ(units->itemText(2), "T5");
    EXPECT_EQ(units->currentText(), "T3");

    // Off the chart, its fixes no longer reach the table, and its units leave the list.
    chart->removeDeviceFromChart(nav);
    // The device itself still handles the message. What must have ended is the link from it
    // through the chart to the panel.
    fix(3, 58.0, -3.0);
    EXPECT_NE(panel->unitPosition().latitude, 58.0);
    EXPECT_EQ(units->count(), 0);
    EXPECT_TRUE(panel->unitLocation()->text().isEmpty()) << "no position of a unit no longer offered";
}

TEST_F(MarkersTable, ADoubleClickCentresTheChartOnTheMarker)
{
    project.addChartMarker(marker(57.25, -2.5));
    // The focus is first put on another device, so that finding it on the chart afterwards proves
    // that the double click moved it.
    chart->setFocus(gui::TypeGps, 4);
    QSignalSpy target(chart.get(), &gui::DeviceChart::setDeviceTarget);
    // A double click as the mouse gives it: a click, then the second press.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cellCentre(table(), 1, 1));
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, cellCentre(table(), 1, 1));
    // The whole double click, with the single click that opens it, must give one target signal and
    // not two.
    ASSERT_EQ(target.count(), 1);
    EXPECT_TRUE(chart->isFocus(gui::TypeChart, 1));
    const CLatLong centre = chart->settings.effectiveDisplayOrigin();
    EXPECT_NEAR(centre.latitude, 57.25, 1e-12);
    EXPECT_NEAR(centre.longitude, -2.5, 1e-12);
}

TEST_F(MarkersTable, RestingOnAPictureShowsItEnlargedInsideTheWindow)
{
    QTemporaryDir dir;
    // Doubled, the picture would be 200 by 400, so the limit of 320 decides the popup's height.
    QPixmap tall(100, 200);
    tall.fill(Qt::darkGreen);
    ASSERT_TRUE(tall.save(dir.filePath("tall.png")));
    auto m = marker(57, -2);
    m->setDisplayType(Icon);
    m->setIconIndex(CustomMarkerIconIndex);
    m->setCustomIconPath(dir.filePath("tall.png"));
    project.addChartMarker(m);
    const QPoint image = cellCentre(table(), 1, TargetInfoModel::ImageColumn);
    QTest::mouseMove(table()->viewport(), image);
    // The second move, one pixel on, is within the same cell, so the pointer counts as resting on
    // the picture.
    QTest::mouseMove(table()->viewport(), image + QPoint(1, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->hoverPopup() != nullptr; }, 5000)) << "after half a second";
    QLabel* popup = panel->hoverPopup();
    EXPECT_EQ(popup->height(), 320) << "twice the picture, at most 320";
    EXPECT_LE(popup->geometry().right(), popup->parentWidget()->width());
    EXPECT_LE(popup->geometry().bottom(), popup->parentWidget()->height());
    // QPixmap::save does not create folders, so the one for the screenshot is made first.
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    EXPECT_TRUE(panel->window()->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/chart-markers-table-hover.png")));
    QTest::mouseMove(popup, popup->rect().center());
    QTest::mouseMove(popup, popup->rect().center() + QPoint(2, 2));
    // From here the panel no longer holds the popup, so the local pointer must not be used again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->hoverPopup() == nullptr; }, 5000)) << "moving on it takes it away";
}

} // namespace
} // namespace views
