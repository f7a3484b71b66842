// "Set From Chart Marker": the Position tab's button opens the chart's marker
// chooser over the project's markers, and the marker picked there becomes the
// fixed platform's position, shown in degrees and on the grid.

#include "devices/lumora/panel/tests/PanelDriver.h"

#include "application/project/ProjectSettings.h"
#include "charts/records/ChartMarker.h"
#include "devices/chart/views/markers/MarkersPanels.h"

#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

namespace gui {
namespace {

using namespace paneltest;

// The comment passes through fromLatin1, so it must be Latin-1 text, and the third coordinate is
// fixed at 0.
std::shared_ptr<ChartMarker> marker(const char* comment, double latitude, double longitude)
{
    auto m = std::make_shared<ChartMarker>();
    m->setComment(QString::fromLatin1(comment));
    m->setPosition(CLatLong(latitude, longitude, 0.0));
    return m;
}

// Brings the button's tab to the front before clicking, because a mouse click needs a shown
// widget. The checks are EXPECT, since a gtest ASSERT cannot be used in a function that returns a
// value; the callers therefore assert that the result is not null before they use it.
views::MarkerSelectionPanel* openChooser(Panel& p)
{
    QPushButton* button = p.find<QPushButton>("pushButton_SetFixedCoord");
    p.showTabOf(button);
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    auto* chooser = p.panel.findChild<views::MarkerSelectionPanel*>();
    EXPECT_NE(chooser, nullptr);
    if (chooser) {
        // The table is clicked by position later, so the window has to be on screen and laid out
        // first.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(chooser));
    }
    return chooser;
}

// visualRect answers in viewport coordinates, so the clicks must be sent to table->viewport() and
// not to the table itself.
QPoint rowCentre(QTableView* table, int row) { return table->visualRect(table->model()->index(row, 1)).center(); }

QString cell(QTableView* table, int row, int column)
{
    return table->model()->index(row, column).data(Qt::DisplayRole).toString();
}

TEST(DeviceLumoraPropsMarker, APickedChartMarkerBecomesTheFixedPosition)
{
    // The project is handed to neither the model nor the panel, yet the chooser lists its markers.
    // Declared first, it exists before the click and outlives the panel.
    app::ProjectSettings project;
    project.addChartMarker(marker("Wellhead", 57.5, -1.25));
    project.addChartMarker(marker("Buoy 7", -33.875, 151.25));
    auto model = modelOfType(16);
    model->onSetUseFixedReference(true);
    Panel p(model);
    views::MarkerSelectionPanel* chooser = openChooser(p);
    ASSERT_NE(chooser, nullptr);
    // The raw pointer dangles once the chooser is deleted; the QPointer turns null instead, which
    // the wait further down relies on.
    const QPointer<views::MarkerSelectionPanel> alive(chooser);
    EXPECT_EQ(chooser->windowTitle(), "Set USBL Fixed Position");
    QTableView* table = chooser->table();
    // The headings are an ordinary model row, so the project's marker at index n sits in row n +
    // 1: Buoy 7, at index 1, is row 2.
    ASSERT_EQ(table->model()->rowCount(), 3) << "the heading row and the project's two markers";
    EXPECT_EQ(cell(table, 0, 0), "Location");
    EXPECT_EQ(cell(table, 0, 1), "Comment");
    EXPECT_EQ(cell(table, 0, 2), "Image");
    EXPECT_EQ(cell(table, 2, 1), "Buoy 7");
    EXPECT_TRUE(cell(table, 2, 0).contains(QLatin1Char('S'))) << "the location with its hemispheres";
    QPushButton* ok = chooser->buttonBox()->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled()) << "nothing chosen yet";

    // A click on the second marker's row highlights it; Ok takes it and the chooser goes.
    bool highlighted = false;
    QObject::connect(project.chartMarkers()[1].get(), &ChartMarker::highlight, [&] { highlighted = true; });
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowCentre(table, 2));
    EXPECT_TRUE(highlighted);
    ASSERT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(model->fixedPosition().latitude(), -33.875);
    EXPECT_DOUBLE_EQ(model->fixedPosition().longitude(), 151.25);
    const LumoraPanelForm& ui = p.panel.form();
    // -33.875 is split: the magnitude goes to the text with six decimals and the sign to the
    // hemisphere combo.
    EXPECT_EQ(ui.lineEdit_Lat->text(), "33.875000");
    EXPECT_EQ(ui.comboBox_NS->currentText(), "S");
    // Zone 56 is floor((151.25 + 180) / 6) + 1, and band H covers latitudes from 40 to 32 degrees
    // south.
    EXPECT_EQ(ui.lineEdit_MGRSZone->text(), "56H") << "the grid position follows";
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 5000)) << "the chooser deletes itself";

    // The button opens a chooser again, which lists a marker added meanwhile;
    // a double click picks a row; hiding the panel hides an open chooser.
    project.addChartMarker(marker("Anchor", 10.0, 20.0));
    chooser = openChooser(p);
    ASSERT_NE(chooser, nullptr);
    table = chooser->table();
    ASSERT_EQ(table->model()->rowCount(), 4);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowCentre(table, 1));
    // Ok is not pressed here; row 1 is Wellhead, so the position must become 57.5, -1.25 without
    // it.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rowCentre(table, 1));
    EXPECT_DOUBLE_EQ(model->fixedPosition().latitude(), 57.5);
    EXPECT_DOUBLE_EQ(model->fixedPosition().longitude(), -1.25);
    chooser = openChooser(p);
    ASSERT_NE(chooser, nullptr);
    p.screenshot("panel-position-chart-markers");
    p.panel.hide();
    EXPECT_FALSE(chooser->isVisible());
}

TEST(DeviceLumoraPropsMarker, WithoutMarkersNothingCanBePicked)
{
    app::ProjectSettings project;
    auto model = modelOfType(16);
    model->onSetUseFixedReference(true);
    // A position other than zero, so that an unwanted write shows up in the checks at the end.
    model->onSetFixedPosition(app::CLatLong(1.5, 2.5, 0.0));
    Panel p(model);
    views::MarkerSelectionPanel* chooser = openChooser(p);
    ASSERT_NE(chooser, nullptr);
    QTableView* table = chooser->table();
    EXPECT_EQ(table->model()->rowCount(), 1) << "the heading row alone";
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowCentre(table, 0));
    QPushButton* ok = chooser->buttonBox()->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled()) << "the heading is no marker";
    // click() on a disabled button does nothing, so the stored position has to survive it.
    ok->click();
    EXPECT_DOUBLE_EQ(model->fixedPosition().latitude(), 1.5);
    EXPECT_DOUBLE_EQ(model->fixedPosition().longitude(), 2.5);
}

} // namespace
} // namespace gui
