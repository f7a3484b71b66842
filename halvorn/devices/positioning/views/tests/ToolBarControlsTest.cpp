// The positioning toolbar and the controls over a model fed through its node:
// the range lists in both unit systems, what a choice sends, the device's
// range shown, Online by the hub's status, and the controls' unit list,
// positions and attitude.
#include "NavFixture.h"

#include "devices/positioning/views/ZephalNavControls.h"
#include "devices/positioning/views/ZephalNavToolBar.h"

#include "application/cmdline/RunModes.h"
#include "application/units/AppUnits.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

namespace {

using navtest::NavFixture;
// Slightly more than 0.3048, and the difference can be measured: 300 ft comes to 91.440276 m with
// this factor but 91.44 m with the round one.
constexpr double kFoot = 0.30480091927957254;

// Holds a unit system for the length of a scope. The setting belongs to an application-wide
// instance, so it would leak into later tests if an ASSERT left early without the destructor.
// Leaving the scope sets metric rather than whatever held before, so these don't nest.
class UnitSystem {
public:
    explicit UnitSystem(units::UnitSystem system) { gui::AppUnits::instance()->onSetUnitSystem(system); }
    ~UnitSystem() { gui::AppUnits::instance()->onSetUnitSystem(units::metric); }
};

// The flag is raised for the scope alone. A toolbar meant to show the engineering entries is made
// after this object.
class EngineeringMode {
public:
    EngineeringMode() { app::runmodes_detail::setFlag(app::RunMode::engineering, true); }
    ~EngineeringMode() { app::runmodes_detail::setFlag(app::RunMode::engineering, false); }
};

class PositioningToolBar : public NavFixture {
protected:
    // Binds a fresh toolbar to the fixture's device on every call, so whatever a test sets on the
    // device or the units beforehand is what the toolbar meets at binding. The caller owns it.
    std::unique_ptr<views::ZephalNavToolBar> bar()
    {
        auto made = std::make_unique<views::ZephalNavToolBar>();
        made->addDevice(device);
        return made;
    }
    static QStringList entries(const QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
};

TEST_F(PositioningToolBar, MetricRangesSendTheirMetresAndEngineeringModeAddsFifteenHundred)
{
    auto toolbar = bar();
    QComboBox* range = toolbar->rangeCombo();
    EXPECT_EQ(entries(range), QStringList({"10m", "20m", "30m", "40m", "50m", "75m", "100m", "125m", "150m", "175m",
                                           "200m", "250m", "300m", "400m", "500m", "750m", "1000m"}));
    QSignalSpy sent(toolbar.get(), &views::ZephalNavToolBar::setRange);
    range->setCurrentIndex(range->findText("75m"));
    // ASSERT rather than EXPECT, since the next line reads the first emission and would index an
    // empty spy.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_FLOAT_EQ(sent.at(0).at(0).toFloat(), 75.0f);
    EXPECT_FLOAT_EQ(device->settings().range, 75.0f) << "the device took it";
    EXPECT_EQ(range->currentText(), "75m") << "the device's answer moves nothing";

    EngineeringMode engineering;
    auto wide = bar();
    EXPECT_EQ(wide->rangeCombo()->count(), 18);
    EXPECT_EQ(wide->rangeCombo()->itemText(17), "1500m");
}

TEST_F(PositioningToolBar, ImperialRangesRunInFeetAndSendMetres)
{
    auto toolbar = bar();
    QComboBox* range = toolbar->rangeCombo();
    // Index 6 of the metric list, chosen before the switch to feet so that the switch has a choice
    // to carry over. The position is what survives, not the length: 100m becomes 300ft.
    range->setCurrentIndex(range->findText("100m"));
    UnitSystem feet(units::imperial);
    EXPECT_EQ(range->currentIndex(), 6);
    EXPECT_EQ(range->currentText(), "300ft") << "the seventh entry stays chosen";
    EXPECT_EQ(range->itemText(0), "30ft");
    EXPECT_EQ(range->itemText(range->count() - 1), "3000ft");
    QSignalSpy sent(toolbar.get(), &views::ZephalNavToolBar::setRange);
    // 300ft is already current, and a combo box signals nothing when its current index is set
    // again. Going to 150ft first makes the second choice a real change, hence two emissions.
    range->setCurrentIndex(range->findText("150ft"));
    range->setCurrentIndex(range->findText("300ft"));
    ASSERT_EQ(sent.size(), 2);
    // The tight tolerance pins the factor itself: 91.44 exactly would miss by 0.00028. The wider
    // check below it confirms the plain length.
    EXPECT_NEAR(sent.at(1).at(0).toFloat(), 300 * kFoot, 1e-4);
    EXPECT_NEAR(sent.at(1).at(0).toFloat(), 91.44, 0.01);
}

TEST_F(PositioningToolBar, TheDevicesRangeSelectsTheFirstEntryAtLeastAsLong)
{
    auto toolbar = bar();
    // 75m is too short for 80 m, so the next entry up is taken.
    device->onSetRange(80.0f);
    EXPECT_EQ(toolbar->rangeCombo()->currentText(), "100m");
    UnitSystem feet(units::imperial);
    device->onSetRange(80.0f);   // 262.47 ft
    EXPECT_EQ(toolbar->rangeCombo()->currentText(), "300ft");
}

TEST_F(PositioningToolBar, AtBindingTheDevicesRangeIsShownOrTheFirstEntry)
{
    device->onSetRange(100.0f);
    EXPECT_EQ(bar()->rangeCombo()->currentText(), "100m");
    UnitSystem feet(units::imperial);
    // 100 m is 328.08 ft. Binding wants a matching entry and otherwise falls back to the first,
    // unlike a range change on a bound toolbar, which would look for a longer one.
    EXPECT_EQ(bar()->rangeCombo()->currentText(), "30ft") << "328 ft is no entry";
}

TEST_F(PositioningToolBar, AutoRangeSwitchedOffResendsTheRangeShown)
{
    auto toolbar = bar();
    toolbar->rangeCombo()->setCurrentIndex(toolbar->rangeCombo()->findText("200m"));
    // Created after the choice of 200m, so the count starts at zero and the one emission comes
    // from switching auto range off.
    QSignalSpy sent(toolbar.get(), &views::ZephalNavToolBar::setRange);
    device->onSetAutoRange(true);
    EXPECT_EQ(sent.size(), 0);
    device->onSetAutoRange(false);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_FLOAT_EQ(sent.at(0).at(0).toFloat(), 200.0f);
}

TEST_F(PositioningToolBar, OnlineFollowsTheInterrogationStatusAndTheDevice)
{
    auto toolbar = bar();
    QToolButton* online = toolbar->onlineButton();
    deliverAlive();
    deliverPing(1);
    ASSERT_EQ(device->getStatus().statusCode(), gui::StatusOk);
    EXPECT_TRUE(online->isEnabled());
    EXPECT_EQ(online->toolTip(), "Online");
    deliverStatus(3);   // LOST
    EXPECT_FALSE(online->isEnabled());
    EXPECT_EQ(online->toolTip(), "Unplugged");
    deliverStatus(1);
    EXPECT_TRUE(online->isEnabled());
    EXPECT_EQ(online->toolTip(), "Online");
    // click() does nothing on a disabled button, so this step depends on the status above having
    // enabled it again.
    online->click();
    EXPECT_FALSE(device->isOnline()) << "the click reaches the device";
    EXPECT_EQ(online->toolTip(), "Offline");
}

TEST_F(PositioningToolBar, NorthUpNamesItsStateAndAReplayedDeviceHasNoOnlineOrRate)
{
    auto toolbar = bar();
    // A child of a window that isn't shown reports isVisible() as false, so without this the
    // hidden check below would pass whatever the toolbar did.
    toolbar->show();
    QToolButton* north = toolbar->northUpButton();
    north->click();
    EXPECT_EQ(north->toolTip(), "North Up");
    EXPECT_TRUE(device->guiConfig().northUp);
    north->click();
    EXPECT_EQ(north->toolTip(), "Heading Up");
    device->onSetWorldDisplayOn(true);
    EXPECT_FALSE(north->isVisible()) << "hidden while the world display is on";

    // Set before the second toolbar is made, which therefore meets a replayed device at binding.
    device->setReplayMode(true);
    auto replayed = bar();
    replayed->show();
    EXPECT_FALSE(replayed->onlineButton()->isVisible());
    EXPECT_FALSE(replayed->rateCombo()->isEnabled());
}

// ---- The controls.

class PositioningControls : public NavFixture {
protected:
    void SetUp() override
    {
        NavFixture::SetUp();
        controls = std::make_unique<views::ZephalNavControls>();
        controls->addDevice(device);
    }
    // Replaces the whole selection. The set passes units on in ascending order and without
    // duplicates, so {5, 2, 2} ticks 2 and then 5.
    void select(std::set<std::uint16_t> units)
    {
        device->onClearUnitsSelected();
        for (std::uint16_t u : units)
            device->onUnitCheckBoxToggled(u, true);
    }
    // The record carries the pair 3.0, 4.0 as well as a latitude and longitude, so the controls
    // have to decide which of the two to show.
    void deliverGeographicFix(std::uint16_t unit, double lat, double lon)
    {
        deliverBlock(10, 4, navtest::fixRecord(unit, true, 3.0, 4.0, lat, lon));
    }
    QString text(const char* name) const { return controls->field(name)->text(); }
    std::unique_ptr<views::ZephalNavControls> controls;
};

TEST_F(PositioningControls, TheSelectorListsTheSelectedUnitsAndKeepsItsChoice)
{
    select({0, 2, 5});
    QComboBox* units = controls->unitSelector();
    ASSERT_EQ(units->count(), 3);
    EXPECT_EQ(units->itemText(0), "R0");
    EXPECT_EQ(units->itemText(1), "T2");
    EXPECT_EQ(units->itemText(2), "T5");
    units->setCurrentIndex(2);
    // T5 moves from index 2 to index 1 here, so keeping the choice means following the unit and
    // not the index.
    device->onUnitCheckBoxToggled(0, false);   // {2, 5}
    EXPECT_EQ(units->currentText(), "T5");
    device->onUnitCheckBoxToggled(5, false);   // {2}
    EXPECT_EQ(units->currentText(), "T2") << "the first item";
}

TEST_F(PositioningControls, OnlyTheSelectedUnitsFixIsShownRelativeOrGeographic)
{
    select({2, 5});
    controls->unitSelector()->setCurrentIndex(1);   // T5
    deliverFix(2, true, 10.0, 4.0);
    EXPECT_TRUE(text("lineEdit_X").isEmpty()) << "another unit";
    deliverFix(5, true, 10.0, 4.0);
    EXPECT_EQ(controls->positionBox()->title(), "Relative Position");
    EXPECT_EQ(text("lineEdit_X"), "10.00m");
    EXPECT_EQ(text("lineEdit_Y"), "4.00m");
    // Cut to three decimals, 0.0004 becomes 0.000, which counts as having no geographic position.
    deliverGeographicFix(5, 0.0004, -4.1234);
    EXPECT_EQ(controls->positionBox()->title(), "Relative Position") << "a latitude cut to 0";
    deliverGeographicFix(5, 50.123, -4.1234);
    EXPECT_EQ(controls->positionBox()->title(), "Geographic Position");
    EXPECT_EQ(text("lineEdit_X"), QString("50.123") + QChar(0x00B0));
    EXPECT_EQ(text("lineEdit_Y"), QString("-4.12") + QChar(0x00B0));
    {
        // The inner scope brings metric back before the steps that follow. The fix is delivered
        // again under feet: 10 m / 0.3048 = 32.81 ft.
        UnitSystem feet(units::imperial);
        deliverFix(5, true, 10.0, 4.0);
        EXPECT_EQ(text("lineEdit_X"), "32.81ft");
    }
    // Back to T2. Its fix arrived while T5 was chosen and isn't brought back, so the fields stay
    // empty until another one comes.
    controls->unitSelector()->setCurrentIndex(0);
    EXPECT_TRUE(text("lineEdit_X").isEmpty());
    EXPECT_TRUE(text("lineEdit_Y").isEmpty());
    EXPECT_TRUE(text("lineEdit_Z").isEmpty());
}

TEST_F(PositioningControls, AttitudeFieldsFollowTheirOwnFlags)
{
    VQF::CompassDataRecord r;
    r.heading = 30.0;
    r.pitch = 5.0;
    r.roll = -2.0;
    // Of the three values, this flag admits the pitch alone. Heading and roll are non-zero on
    // purpose: their empty fields can then be put down to the flags and not to a zero value.
    r.statusFlags = 0x2;
    device->onProcessNavCompassRecord(r);
    EXPECT_TRUE(text("lineEdit_Hdg").isEmpty());
    EXPECT_EQ(text("lineEdit_Pitch"), QString("5.0") + QChar(0x00B0));
    EXPECT_TRUE(text("lineEdit_Roll").isEmpty());
}

TEST_F(PositioningControls, TheStatusLineFollowsTheDevice)
{
    views::ZephalNavStatusBar bar;
    bar.addDevice(device);
    deliverPing(3);
    EXPECT_EQ(bar.statusField()->text(), "Ping T3");
    EXPECT_EQ(text("lineEdit_Status"), "Ping T3");
    // The status adds its result to the text of the ping before it, so the order of the two
    // deliveries matters.
    deliverStatus(1);
    EXPECT_EQ(bar.statusField()->text(), "Ping T3 OK");
}

} // namespace
