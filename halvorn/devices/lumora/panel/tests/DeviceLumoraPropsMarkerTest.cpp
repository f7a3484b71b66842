// "Set From Chart Marker": the Position tab's button opens the window of the
// project's chart markers, and the marker picked there becomes the fixed
// platform's position, shown in degrees and on the grid.

#include "devices/lumora/panel/tests/PanelDriver.h"

#include "application/project/ProjectSettings.h"
#include "charts/records/ChartMarker.h"
#include "devices/chart/views/MarkerSelectionPanel.h"

#include <QPushButton>
#include <QTreeWidget>

namespace gui {
namespace {

using namespace paneltest;

std::shared_ptr<ChartMarker> marker(const char* id, double latitude, double longitude)
{
    auto m = std::make_shared<ChartMarker>();
    m->setId(QString::fromLatin1(id));
    m->setPosition(CLatLong(latitude, longitude, 0.0));
    return m;
}

MarkerSelectionPanel* openMarkerWindow(Panel& p)
{
    QPushButton* button = p.find<QPushButton>("pushButton_SetFixedCoord");
    p.showTabOf(button);
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    auto* window = p.panel.findChild<MarkerSelectionPanel*>();
    EXPECT_NE(window, nullptr);
    if (window) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    return window;
}

TEST(DeviceLumoraPropsMarker, APickedChartMarkerBecomesTheFixedPosition)
{
    app::ProjectSettings project;
    project.addChartMarker(marker("Wellhead", 57.5, -1.25));
    project.addChartMarker(marker("Buoy 7", -33.875, 151.25));
    auto model = modelOfType(16);
    model->onSetUseFixedReference(true);
    Panel p(model);
    MarkerSelectionPanel* window = openMarkerWindow(p);
    ASSERT_NE(window, nullptr);
    QTreeWidget* list = window->list();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0), "Buoy 7");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "-33.875000");

    // A click on the second marker's row, then Return, picks it.
    const QRect row = list->visualItemRect(list->topLevelItem(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(list->currentItem(), list->topLevelItem(1));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(model->fixedPosition().latitude(), -33.875);
    EXPECT_DOUBLE_EQ(model->fixedPosition().longitude(), 151.25);
    const LumoraPanelForm& ui = p.panel.form();
    EXPECT_EQ(ui.lineEdit_Lat->text(), "33.875000");
    EXPECT_EQ(ui.comboBox_NS->currentText(), "S");
    EXPECT_EQ(ui.lineEdit_MGRSZone->text(), "56H") << "the grid position follows";
    p.screenshot("panel-position-chart-markers");

    // The same window comes back; a marker added meanwhile is listed; hiding the panel hides it.
    window->hide();
    project.addChartMarker(marker("Anchor", 10.0, 20.0));
    EXPECT_EQ(openMarkerWindow(p), window);
    EXPECT_EQ(list->topLevelItemCount(), 3);
    list->setCurrentItem(list->topLevelItem(0));
    QTest::mouseClick(window->findChild<QPushButton*>("pushButton_Select"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(model->fixedPosition().latitude(), 57.5);
    p.panel.hide();
    EXPECT_FALSE(window->isVisible());
}

TEST(DeviceLumoraPropsMarker, WithoutMarkersNothingCanBePicked)
{
    auto model = modelOfType(16);
    model->onSetUseFixedReference(true);
    const double before = model->fixedPosition().latitude();
    Panel p(model);
    MarkerSelectionPanel* window = openMarkerWindow(p);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->list()->topLevelItemCount(), 0);
    QPushButton* select = window->findChild<QPushButton*>("pushButton_Select");
    EXPECT_FALSE(select->isEnabled());
    select->click();
    EXPECT_DOUBLE_EQ(model->fixedPosition().latitude(), before);
}

} // namespace
} // namespace gui
