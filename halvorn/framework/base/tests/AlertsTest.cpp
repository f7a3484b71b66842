// A device's alert list on a clock the test sets.
#include "framework/base/DeviceAlerts.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace gui;

namespace {

// DeviceAlerts takes its clock through a static function, so one clock serves every list a test
// creates. The lambda reads `now` at each call, which lets a test move time by assigning to the
// member.
class Alerts : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceAlerts::setClock([this] { return now; });
    }
    // The clock's lambda holds this fixture's address, so it has to be replaced before the fixture
    // is destroyed.
    void TearDown() override { DeviceAlerts::setClock({}); }

    QDateTime now { QDate(2026, 3, 4), QTime(14, 3, 7, 45) };
    DeviceAlerts alerts;
};

} // namespace

TEST_F(Alerts, OneEntryPerCodeKeepsItsFirstTime)
{
    QSignalSpy changed(&alerts, &DeviceAlerts::alertsChanged);
    alerts.onAddAlert(0);
    const QDateTime first = now;
    // Ten seconds pass between the two adds, so an entry whose time was refreshed would differ
    // from `first`.
    now = now.addSecs(10);
    alerts.onAddAlert(0);
    EXPECT_EQ(changed.size(), 1);
    ASSERT_EQ(alerts.entries().size(), 1u);
    EXPECT_EQ(alerts.entries()[0].time, first);
    EXPECT_EQ(alerts.entries()[0].time.toString("hh:mm:ss.zzz"), "14:03:07.045");
    EXPECT_EQ(alerts.entries()[0].level, 3);
    EXPECT_EQ(alerts.entries()[0].text, "The device has been disconnected or lost comms");
}

TEST_F(Alerts, RemovingAnAbsentCodeIsSilentAndRemovingAPresentOneTells)
{
    QSignalSpy changed(&alerts, &DeviceAlerts::alertsChanged);
    alerts.onRemoveAlert(7);
    EXPECT_EQ(changed.size(), 0);
    alerts.onAddAlert(7);
    alerts.onRemoveAlert(7);
    // One signal for the add and one for the remove; the earlier remove of an absent code
    // contributed none.
    EXPECT_EQ(changed.size(), 2);
    EXPECT_FALSE(alerts.hasAlert(7));
}

TEST_F(Alerts, UnknownCodesAreWarningsWithTheUnknownText)
{
    alerts.onAddAlert(9);
    ASSERT_EQ(alerts.entries().size(), 1u);
    EXPECT_EQ(alerts.entries()[0].level, alert::Warning);
    EXPECT_EQ(alerts.entries()[0].text, "An unknown error has occurred");
    QString custom = "Custom";
    alerts.onAddAlert(9, alert::Critical, custom);   // present: kept unchanged
    EXPECT_EQ(alerts.entries()[0].text, "An unknown error has occurred");
}

TEST_F(Alerts, HighestAlertIsTheFirstOfTheMostSevere)
{
    // All three outputs start with junk, which shows that a call on an empty list clears them as
    // well as returning false.
    EDeviceAlertLevel level = 7;
    QString text = "x";
    QString icon = "y";
    EXPECT_FALSE(alerts.highestAlert(level, text, icon));
    EXPECT_EQ(level, 0);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(icon.isEmpty());

    alerts.onAddAlert(2);
    alerts.onAddAlert(0);
    // Code 0 is added between two others, so neither the first nor the last place in the list
    // explains the result: its level 3 does.
    alerts.onAddAlert(6);
    ASSERT_TRUE(alerts.highestAlert(level, text, icon));
    EXPECT_EQ(level, 3);
    EXPECT_EQ(text, "The device has been disconnected or lost comms");
    EXPECT_EQ(icon, ":/icons/alerts/error.png");

    // The outputs equal those of an empty list; just the return value tells that an entry exists.
    DeviceAlerts information;
    information.onAddAlert(20, alert::Information, QString("note"));
    ASSERT_TRUE(information.highestAlert(level, text, icon));
    EXPECT_EQ(level, 0);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(icon.isEmpty());
}

TEST_F(Alerts, AListIsCopiedAndComparedByValue)
{
    alerts.onAddAlert(4);
    DeviceAlerts copy;
    EXPECT_FALSE(copy.sameEntries(alerts));
    copy.assign(alerts);
    EXPECT_TRUE(copy.sameEntries(alerts));
    // The copy keeps its entry after the source loses it, so the two share no storage that a
    // change shows through.
    alerts.onRemoveAlert(4);
    EXPECT_EQ(copy.entries().size(), 1u);
}
