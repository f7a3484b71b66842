// The alert table and its tab mark.
#include "framework/alerts/DeviceAlertsWidget.h"
#include "framework/base/DeviceStatus.h"

#include <QAbstractItemModel>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

using namespace gui;

namespace {

// Runs the alerts on a clock that returns now, so a test can compare exact time texts and let time
// pass by assigning to it.
class AlertsWidget : public ::testing::Test {
protected:
    void SetUp() override { DeviceAlerts::setClock([this] { return now; }); }
    // The clock captures this fixture, so it has to be replaced before the fixture is destroyed.
    void TearDown() override { DeviceAlerts::setClock({}); }

    QDateTime now { QDate(2026, 3, 4), QTime(14, 3, 7, 45) };
    // Declared before tabs, so tabs and the pages it owns are destroyed first, while the status
    // they follow still exists.
    DeviceStatus status;
    QTabWidget tabs;
};

} // namespace

TEST_F(AlertsWidget, ShowsThePresentAlertsAndFollowsChanges)
{
    status.alerts().onAddAlert(alert::InvalidData);
    DeviceAlertsWidget widget;
    EXPECT_EQ(widget.objectName(), "DeviceAlertsWidget");
    EXPECT_EQ(widget.table()->objectName(), "tableView_Alerts");
    widget.setAlerts(status);
    QAbstractItemModel* model = widget.table()->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Time");
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), "14:03:07.045");
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), "The device is receiving data but not in a valid form");

    now = now.addSecs(1);
    status.alerts().onAddAlert(alert::CommsLost);
    // Has to be fetched again: the change replaced the table's model and deleted the one the old
    // pointer refers to.
    model = widget.table()->model();
    ASSERT_EQ(model->rowCount(), 2);
    // Sorted by text, descending.
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), "The device is receiving data but not in a valid form");
    // "is" sorts after "has", so in descending order the newer alert comes second; its time, one
    // second later, plays no part.
    EXPECT_EQ(model->data(model->index(1, 1)).toString(), "The device has been disconnected or lost comms");
    EXPECT_EQ(model->data(model->index(1, 0)).toString(), "14:03:08.045");
}

TEST_F(AlertsWidget, MarksItsTabWithTheMostSevereAlert)
{
    tabs.addTab(new QWidget, "General");
    auto* widget = new DeviceAlertsWidget;
    const int index = tabs.addTab(widget, "Diagnostics");
    // Set before setAlerts(), whose first fill already updates the tab.
    widget->setTabPage(&tabs, index);
    widget->setAlerts(status);
    EXPECT_TRUE(widget->markIcon().isEmpty());
    status.alerts().onAddAlert(alert::InvalidData);
    EXPECT_EQ(widget->markIcon(), ":/icons/alerts/warning.png");
    status.alerts().onAddAlert(alert::CommsLost);
    EXPECT_EQ(widget->markIcon(), ":/icons/alerts/error.png");
    // Removing the error must bring back the warning that is still present, not clear the mark.
    status.alerts().onRemoveAlert(alert::CommsLost);
    EXPECT_EQ(widget->markIcon(), ":/icons/alerts/warning.png");
    status.alerts().onRemoveAlert(alert::InvalidData);
    EXPECT_TRUE(widget->markIcon().isEmpty());
    EXPECT_TRUE(tabs.tabIcon(index).isNull());

    DeviceAlertsWidget untouched;
    // With index -1 the mark stays empty although the status has an alert by the time it is
    // attached.
    untouched.setTabPage(&tabs, -1);
    status.alerts().onAddAlert(alert::CommsLost);
    untouched.setAlerts(status);
    EXPECT_TRUE(untouched.markIcon().isEmpty());
}
