// The unit table and its configuration dialog over a model fed through its
// node: ranges and bearings heading-up and north-up, relative locations,
// both unit systems, the status buttons' colours, texts and tool tips on a
// clock the test moves, set again only when they change, the table's size,
// names, and the dialog's selection, colours and columns.
#include "NavFixture.h"
#include "application/testsupport/WidgetChanges.h"

#include "devices/positioning/views/PositioningFamily.h"
#include "devices/positioning/views/UnitTableConfiguration.h"
#include "devices/positioning/views/ZephalNavUnitTable.h"

#include "widgets/ColourButton.h"

#include "logger/LoggerController.h"

#include "application/units/AppUnits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTest>

#include <utility>

namespace {

using navtest::NavFixture;
using views::ZephalNavUnitTable;

// Fixture for a table attached to the device with units 1 to 4 selected. Tests push reports
// through the node or straight into the device and read back what the widgets show, so a failure
// may lie in the model as well as in the table.
class UnitTable : public NavFixture {
protected:
    void SetUp() override
    {
        NavFixture::SetUp();
        // The selection is made before the table exists, so addDevice has to build rows for units
        // that are already selected. Later calls to select test the other path, a change under an
        // attached table.
        select({1, 2, 3, 4});
        table = std::make_unique<ZephalNavUnitTable>();
        // The lambda reads the member at each call, so a test moves the table's time just by
        // assigning to now.
        table->setClock([this] { return now; });
        table->addDevice(device);
    }
    void TearDown() override
    {
        // The table goes before the base fixture's TearDown, while the device it was given is
        // still there.
        table.reset();
        // The unit system is one application-wide setting; without this reset a test that switched
        // to imperial would change the lengths the next test reads.
        gui::AppUnits::instance()->onSetUnitSystem(units::metric);
        NavFixture::TearDown();
    }
    // Replaces the whole selection: everything is cleared, then each unit is toggled on in
    // ascending order. An empty set leaves nothing selected.
    void select(std::set<std::uint16_t> units)
    {
        device->onClearUnitsSelected();
        for (std::uint16_t u : units)
            device->onUnitCheckBoxToggled(u, true);
    }
    void heading(double degrees)
    {
        VQF::CompassDataRecord r;
        r.heading = degrees;
        r.offsetApplied = true;
        r.statusFlags = 0x7;
        device->onProcessNavCompassRecord(r);
    }
    // The label is dereferenced unchecked, so the unit must have a row; the same holds for
    // buttonStyle.
    QString cell(int unit, int column) const { return table->cellLabel(unit, column)->text(); }
    QString buttonStyle(int unit) const { return table->statusButton(unit)->styleSheet(); }
    // Raises the timer's timeout signal by name, so the connected code runs without waiting. The
    // assertion leaves only this helper when there is no timer; the calling test is marked failed
    // but goes on.
    void expireLostPing(int unit)
    {
        QTimer* timer = table->lostPingTimer(unit);
        ASSERT_NE(timer, nullptr);
        QMetaObject::invokeMethod(timer, "timeout");
    }

    // The starting instant behind every "10:00:00" in the expected tool tips; a test that changes
    // it has to change those texts too.
    QDateTime now = QDateTime(QDate(2026, 12, 18), QTime(10, 0, 0));
    std::unique_ptr<ZephalNavUnitTable> table;
};

TEST_F(UnitTable, RangeAndBearingHeadingUpAndNorthUp)
{
    // The range is the root of 3² + 4², which is 5. The bearing is measured from the y axis
    // towards x: atan(3/4) is 36.87 degrees, where measuring from x would give 53.13.
    deliverFix(1, true, 3.0, 4.0);
    EXPECT_EQ(cell(1, 3), "5.00");
    EXPECT_EQ(cell(1, 4), "36.87");
    EXPECT_EQ(cell(1, 2), "x: 3.00m\ny: 4.00m") << "no reference position: relative";
    EXPECT_EQ(cell(2, 2), "N/A") << "never had a position";
    // Straight to the left is -90 degrees, which has to be shown wrapped as 270.
    deliverFix(2, true, -1.0, 0.0);
    EXPECT_EQ(cell(2, 4), "270.00");

    device->onSetIsNorthUp(true);
    heading(350.0);
    // The same fix is delivered again after the switch and the heading, so that the bearing read
    // next is worked out with both in effect: 36.87 plus 350.
    deliverFix(1, true, 3.0, 4.0);
    EXPECT_EQ(cell(1, 4), "26.87") << "386.87 - 360";
}

TEST_F(UnitTable, ImperialLengthsAndTheirHeaders)
{
    deliverFix(1, true, 3.0, 4.0);
    // No new fix follows the switch, so the cells already filled must be converted in place: 5 m
    // is 16.40 ft.
    gui::AppUnits::instance()->onSetUnitSystem(units::imperial);
    EXPECT_EQ(cell(1, 3), "16.40");
    // The column titles are labels in row 0 of the table itself, which is why unit rows start
    // below it. This pointer is used again after the next switch, so the label must be updated and
    // not replaced.
    auto* header = qobject_cast<QLabel*>(table->table()->cellWidget(0, 3));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), "Range\n(ft)");
    gui::AppUnits::instance()->onSetUnitSystem(units::metric);
    // The expected value starts from the rounded 16.40 on screen, not from the original 5 m. The
    // product is about 4.9987, which still prints as 5.00.
    EXPECT_EQ(cell(1, 3), QString::number(16.40 * 0.30480091927957254, 'f', 2));
    EXPECT_EQ(header->text(), "Range\n(m)");
    deliverFix(1, true, 3.0, 4.0);
    EXPECT_EQ(cell(1, 3), "5.00");
}

TEST_F(UnitTable, APingOkUnitSilentForAMinuteTurnsPingLostButADistressedOneDoesNot)
{
    deliverDiver(1, 1);   // PingOk
    deliverDiver(2, 4);   // DistressSignalled
    EXPECT_TRUE(buttonStyle(1).contains("#008f00")) << "green";
    expireLostPing(1);
    // The distressed unit has a lost-ping timer as well, as the helper asserts, but its expiry
    // must not replace the distress with a plain lost ping.
    expireLostPing(2);
    EXPECT_EQ(table->unitStatus(1), ZephalNavUnitTable::PingLost);
    EXPECT_TRUE(buttonStyle(1).contains("#ff8c00")) << "orange";
    EXPECT_EQ(table->unitStatus(2), ZephalNavUnitTable::DistressSignalled);
}

TEST_F(UnitTable, LosingTheHubLosesThePingsButKeepsADiversDistress)
{
    deliverAlive();
    deliverDiver(1, 1);   // PingOk
    deliverDiver(2, 4);   // DistressSignalled
    deliverDiver(3, 3);   // DistressAcknowledged
    // Two clocks move separately here: now feeds the ages in the texts, while timers drives the
    // model's time-out. That is why the tips say 6 seconds although the timers advance by 5.
    now = now.addSecs(6);
    timers.advance(5000);   // no alive report: the model's navigation time-out
    table->onStatusTimer();
    EXPECT_EQ(table->unitStatus(1), ZephalNavUnitTable::PingLost);
    EXPECT_TRUE(buttonStyle(1).contains("#ff8c00")) << "orange";
    // A signalled and an acknowledged distress both end in the same combined status, so losing the
    // hub does not hide that a diver was in distress.
    for (int unit : {2, 3}) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(table->unitStatus(unit), ZephalNavUnitTable::DistressPingLost);
        EXPECT_EQ(table->statusButton(unit)->toolTip(), "Distress Signalled, Ping Lost at 10:00:00 (00:00:06 ago)");
        EXPECT_EQ(table->statusButton(unit)->text(), "00m\n06s");
    }
    // Red and orange in turn, never the white of a unit with nothing to say.
    const QString first = buttonStyle(2);
    // The blink phase at this point is not known, so two neighbouring ticks are compared and
    // either order of the colours is accepted.
    table->onStatusTimer();
    const QString second = buttonStyle(2);
    EXPECT_TRUE((first.contains("#fc0000") && second.contains("#ff8c00")) ||
                (first.contains("#ff8c00") && second.contains("#fc0000")))
        << first.toStdString() << " / " << second.toStdString();
    // The distressed unit can still be acknowledged with a click on its button.
    table->show();
    // The click below is a real mouse event at a position in the button, so the window has to be
    // on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    // Drops whatever was sent so far, so that the count of one below covers the click alone.
    sent.clear();
    QPushButton* button = table->statusButton(2);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, gui::CmdDiverAlarmAck);
    EXPECT_EQ(sent[0].payload, navtest::Bytes{2});
}

TEST_F(UnitTable, TheSameStatusAgainAndEachBlinkSetOnlyWhatChanges)
{
    table->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    deliverDiver(1, 1);   // PingOk
    deliverDiver(2, 6);   // LowBattery
    table->onStatusTimer();
    table->onStatusTimer();
    QPushButton* battery = table->statusButton(2);
    // The blink may be in either half after the ticks above. If the icon is absent, one more tick
    // brings it back, and the rest of the test can count from a known phase.
    if (battery->icon().isNull())
        table->onStatusTimer();
    ASSERT_FALSE(battery->icon().isNull()) << "the battery shows in the blink's first half";
    // The key identifies the icon's content. An equal key a full blink later means that the same
    // icon was set again and none was built anew.
    const qint64 icon = battery->icon().cacheKey();

    // Style and tool-tip changes of every widget of the table.
    apptest::WidgetChanges changes(table->findChildren<QWidget*>(), {QEvent::StyleChange, QEvent::ToolTipChange});
    deliverDiver(1, 1);
    deliverDiver(1, 1);
    deliverDiver(2, 6);
    table->onStatusTimer();
    EXPECT_TRUE(battery->icon().isNull()) << "and not in its second";
    table->onStatusTimer();
    EXPECT_EQ(battery->icon().cacheKey(), icon) << "the same icon each time";
    // Three repeated reports and two blink ticks must cause no style or tool-tip event. The icon
    // coming and going is not counted, since only those two event types are watched.
    EXPECT_EQ(changes.take(), 0);
    EXPECT_TRUE(buttonStyle(1).contains("#008f00")) << "green";
    EXPECT_EQ(table->statusButton(1)->toolTip(), "Ping OK");
    EXPECT_TRUE(buttonStyle(2).contains("#ff8c00")) << "orange";
    EXPECT_EQ(battery->toolTip(), "WARNING: Low Battery");

    // A distress changes the button and the row at once.
    deliverDiver(1, 4);
    EXPECT_GT(changes.take(), 0);
    EXPECT_EQ(table->statusButton(1)->toolTip(), "Distress Signalled (click to acknowledge)");
    // A distress with its ping still present blinks between red and white, and the phase is
    // unknown, so either colour passes.
    EXPECT_TRUE(buttonStyle(1).contains("#fc0000") || buttonStyle(1).contains("#ffffff")) << buttonStyle(1).toStdString();
}

TEST_F(UnitTable, ADiversDistressIsShownWhileTheSystemIsOffline)
{
    device->onSetIsOnline(false);
    ASSERT_TRUE(device->isOffline());
    deliverDiver(2, 4);
    EXPECT_EQ(table->unitStatus(2), ZephalNavUnitTable::DistressSignalled);
    EXPECT_EQ(table->statusButton(2)->toolTip(), "Distress Signalled (click to acknowledge)");
    // The clearing must get through offline too, otherwise the row would keep showing a distress
    // that is over.
    deliverDiver(2, 2);
    EXPECT_EQ(table->unitStatus(2), ZephalNavUnitTable::DistressCleared);
}

TEST_F(UnitTable, ADistressReportedBeforeTheUnitWasSelectedShowsWhenItIs)
{
    deliverDiver(7, 4);   // unit 7 is not selected yet
    now = now.addSecs(10);
    // This report says that the ping is lost, so it must not count as a ping. The last one stays
    // at 10:00:00, and the age when the row appears is 10 + 20 = 30 seconds.
    deliverDiver(7, 7);   // distress, ping lost
    now = now.addSecs(20);
    device->onUnitCheckBoxToggled(7, true);
    ASSERT_NE(table->statusButton(7), nullptr);
    EXPECT_EQ(table->unitStatus(7), ZephalNavUnitTable::DistressPingLost);
    // One tick by hand brings the elapsed time in the button and its tip up to date.
    table->onStatusTimer();
    EXPECT_EQ(table->statusButton(7)->toolTip(), "Distress Signalled, Ping Lost at 10:00:00 (00:00:30 ago)")
        << "the last ping is the unit's own, not the row's making";
    EXPECT_EQ(table->statusButton(7)->text(), "00m\n30s");
    EXPECT_TRUE(table->nameEdit(7)->styleSheet().contains("rgba(255,0,0,255)")) << "the distressed row is red";

    // A unit that has said nothing starts with no status.
    device->onUnitCheckBoxToggled(9, true);
    EXPECT_EQ(table->unitStatus(9), ZephalNavUnitTable::NoStatus);
    EXPECT_EQ(table->statusButton(9)->toolTip(), "No Status");
}

TEST_F(UnitTable, APingLostButtonCountsTheTimeSinceTheLastPing)
{
    deliverDiver(1, 1);
    // Kept as the base for the later times, so each age below is counted from the ping and not
    // from the previous step.
    const QDateTime ping = now;
    expireLostPing(1);
    QPushButton* button = table->statusButton(1);
    // 65 seconds split into 1 minute and 5 seconds.
    now = ping.addSecs(65);
    table->onStatusTimer();
    EXPECT_EQ(button->text(), "01m\n05s");
    EXPECT_EQ(button->toolTip(), "WARNING: Ping Lost at 10:00:00 (00:01:05 ago)");
    // From an hour on, the text changes to hours and minutes and drops the seconds.
    now = ping.addSecs(3 * 3600 + 5 * 60);
    table->onStatusTimer();
    EXPECT_EQ(button->text(), "03h\n05m\n");
    // The hours stop at two digits: 100 hours show as 99h, with the minutes at zero.
    now = ping.addSecs(100 * 3600);
    table->onStatusTimer();
    EXPECT_EQ(button->text(), "99h\n00m\n");

    // Unit 3 has never reported a ping, so there is no moment to count from: the tip says so and
    // the button stays blank.
    deliverDiver(3, 5);   // lost before any ping
    EXPECT_EQ(table->statusButton(3)->toolTip(), "WARNING: Ping Lost at (no ping received)");
    EXPECT_TRUE(table->statusButton(3)->text().isEmpty());
}

TEST_F(UnitTable, DuringReplayThePingLostTipGivesTheReplayTimeAndNoElapsedText)
{
    // The replay control's clock, as the window installs it.
    LoggerController replay;
    // The source is in place only while a new table is created and attached, so the table has to
    // pick up the replay object then. It is emptied again because the lambda refers to a local
    // object that is gone after this test.
    gui::setPositioningReplaySource([&replay]() -> QObject* { return &replay; });
    table = std::make_unique<ZephalNavUnitTable>();
    table->setClock([this] { return now; });
    table->addDevice(device);
    gui::setPositioningReplaySource({});
    device->setReplayMode(true);
    const QDateTime replayed(QDate(2025, 3, 4), QTime(5, 6, 7));
    emit replay.replayDateTime(replayed);
    deliverDiver(1, 1);
    deliverDiver(1, 5);
    QPushButton* button = table->statusButton(1);
    EXPECT_TRUE(button->toolTip().endsWith(replayed.toString(Qt::TextDate))) << button->toolTip().toStdString();
    EXPECT_TRUE(button->text().isEmpty());
    expireLostPing(1);
    EXPECT_EQ(table->unitStatus(1), ZephalNavUnitTable::PingLost) << "unchanged: the timer does nothing in replay";
    emit replay.replayStop(true);
    // A ping and its loss arrive after the stop. The tip must not fall back on the last replayed
    // time, so it reports no ping although one has just come in.
    deliverDiver(2, 1);
    deliverDiver(2, 5);
    EXPECT_EQ(table->statusButton(2)->toolTip(), "WARNING: Ping Lost at (no ping received)")
        << "a stopped replay has no time";
}

TEST_F(UnitTable, TheTableIsAtMostNineRowsHighWithAScrollBarBeyond)
{
    select({1, 2, 3});
    const QSize three = table->size();
    select({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const QSize twelve = table->size();
    // Three units and the header make 4 rows. Twelve units would make 13, but the height stops at
    // 9, so the difference is 5 rows of 30 pixels.
    EXPECT_EQ(twelve.height() - three.height(), 5 * 30) << "4 rows, then 9";
    // The table widens by exactly the scroll bar, so the columns keep their widths when it
    // appears.
    EXPECT_EQ(twelve.width() - three.width(), table->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    select({});
    EXPECT_EQ(table->size().height(), three.height() - 3 * 30) << "the header row only";
}

TEST_F(UnitTable, TheHeaderRowOpensOneDialogAndAUnitRowNone)
{
    table->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    table->onTableDblClicked(2, 1);
    EXPECT_EQ(table->configurationDialog(), nullptr);
    table->onTableDblClicked(0, 1);
    // The guarded pointer turns null once the dialog is deleted, so it can be checked without risk
    // of dangling.
    const QPointer<views::UnitTableConfiguration> first = table->configurationDialog();
    ASSERT_TRUE(first);
    table->onTableDblClicked(0, 3);
    EXPECT_EQ(table->configurationDialog(), first.data()) << "activated, not another";
    first->close();
    // Closing only schedules the deletion, and no event loop is running here to carry it out, so
    // the pending deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(table->configurationDialog(), nullptr);
}

TEST_F(UnitTable, AClearedNameBecomesTheShortNameAndLongNamesAreCut)
{
    table->show();
    QLineEdit* name = table->nameEdit(4);
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->clear();
    // Return ends the edit. An empty name is not kept: the short name made from the unit number
    // goes into both the field and the device's configuration.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(name->text(), "T4");
    EXPECT_EQ(device->guiConfig().unitNames[4], "T4");
    device->onSetSubName(3, "Diver Bob");
    // The row shows only the first five characters of the name.
    EXPECT_EQ(table->nameEdit(3)->text(), "Diver");
}

TEST_F(UnitTable, TheStatusButtonAcknowledgesADistressedUnit)
{
    deliverDiver(2, 4);
    sent.clear();
    // Here click() triggers the button directly, so the table need not be shown, unlike with the
    // mouse click in the hub-loss test.
    table->statusButton(2)->click();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, gui::CmdDiverAlarmAck);
    EXPECT_EQ(sent[0].payload, navtest::Bytes{2});
}

// ---- The dialog.

class UnitTableDialog : public UnitTable {
protected:
    void SetUp() override
    {
        UnitTable::SetUp();
        // Includes unit 0 and a two-digit unit, so that an offset between box index and unit
        // number would show up.
        select({0, 3, 12});
        // The dialog is given only the device, not the table. What a test does in the dialog
        // reaches the table through the device's settings and signals.
        dialog = std::make_unique<views::UnitTableConfiguration>(device);
        dialog->show();
    }
    void TearDown() override
    {
        // The dialog holds the device too, so it goes before the base class takes down the table
        // and the device.
        dialog.reset();
        UnitTable::TearDown();
    }
    // A click on the box itself (the boxes have their text beside them or none).
    static void clickIndicator(QCheckBox* box)
    {
        QStyleOptionButton option;
        option.initFrom(box);
        // The style decides where the box is drawn. The centre of a wide check box can lie outside
        // the part that reacts, so the click is aimed at the indicator.
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
    }
    std::unique_ptr<views::UnitTableConfiguration> dialog;
};

TEST_F(UnitTableDialog, ShowsTheSelectionAndSelectNoneClearsIt)
{
    for (int unit = 0; unit <= 16; ++unit)
        EXPECT_EQ(dialog->unitBox(unit)->isChecked(), unit == 0 || unit == 3 || unit == 12) << unit;
    EXPECT_FALSE(dialog->selectAll()->isVisible());
    const int full = table->height();
    QTest::mouseClick(dialog->selectNone(), Qt::LeftButton);
    for (int unit = 0; unit <= 16; ++unit)
        EXPECT_FALSE(dialog->unitBox(unit)->isChecked()) << unit;
    EXPECT_TRUE(device->settings().unitIds.empty());
    // The table follows the dialog's change at once, losing the rows of units 0, 3 and 12.
    EXPECT_EQ(table->height(), full - 3 * 30) << "the header row only";
}

TEST_F(UnitTableDialog, ABoxClickedOrASelectionMadeElsewhereMeetInTheDevice)
{
    clickIndicator(dialog->unitBox(7));
    EXPECT_EQ(device->settings().unitIds, (std::set<std::uint16_t>{0, 3, 7, 12}));
    // The other direction: a change made in the device has to untick the dialog's box.
    device->onUnitCheckBoxToggled(3, false);
    EXPECT_FALSE(dialog->unitBox(3)->isChecked());
}

TEST_F(UnitTableDialog, TheColourGoesToTheChosenUnitsSymbolAndTrail)
{
    dialog->unitCombo()->setCurrentIndex(5);
    const QColor before5 = device->guiConfig().subColours[5];
    // Moving to another unit loads that unit's colour into the button. If this counted as the
    // operator's choice, a colour would be written to a unit nobody meant to change.
    dialog->unitCombo()->setCurrentIndex(6);
    EXPECT_EQ(dialog->colourButton()->colour(), device->guiConfig().subColours[6]);
    EXPECT_EQ(device->guiConfig().subColours[5], before5) << "choosing a unit changes no colour";
    dialog->unitCombo()->setCurrentIndex(5);
    dialog->colourButton()->setColour(QColor(1, 2, 3));
    // The signal is raised by hand, standing for the operator's choice; setting the colour in the
    // line above is not relied on to announce it.
    emit dialog->colourButton()->colourChanged(QColor(1, 2, 3));
    EXPECT_EQ(device->guiConfig().subColours[5], QColor(1, 2, 3));
    EXPECT_EQ(device->guiConfig().trailColours[5], QColor(1, 2, 3));
}

TEST_F(UnitTableDialog, SizeAndColumns)
{
    const QSize small = table->size();
    dialog->sizeCombo()->setCurrentIndex(1);
    EXPECT_EQ(device->guiConfig().unitTableLarge, 1);
    EXPECT_GT(table->width(), small.width());
    EXPECT_GT(table->height(), small.height());
    // The box starts ticked, so one click turns the bearings off. Column 4 is the one the bearing
    // tests read.
    clickIndicator(dialog->showBox(2));
    EXPECT_FALSE(device->guiConfig().unitTableBearings);
    EXPECT_TRUE(table->table()->isColumnHidden(4));
}

} // namespace
