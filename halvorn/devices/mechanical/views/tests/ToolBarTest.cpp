// The scanning-sonar toolbar over real models: presets and their icons,
// frequency codes of the version reply, grid keys, the hand controller's
// keys, and what a passive sonar's toolbar hides. Real clicks where a user
// clicks; screenshots kept.
#include "devices/mechanical/views/MechanicalSonarToolBar.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace views {
namespace {

using Sonar = gui::DeviceMechanicalSonar;

// Each call builds a fresh, enabled model of the given catalogue type. The tests use type 7 for a
// sonar with two channels, and types 8 and 10 for sonars without a second one.
std::shared_ptr<Sonar> sonarOf(int type)
{
    auto sonar = std::make_shared<Sonar>(gui::DeviceCatalogue().findType(type));
    sonar->getStatus().onSetEnabled(true);
    return sonar;
}

// Grabs the widget as it is drawn now and saves it as a PNG for a person to look at. Nothing is
// compared, and neither the folder's nor the picture's result is checked, so a picture that can't
// be written fails no test.
void keep(QWidget& widget, const QString& name)
{
    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/mechanical");
    QDir().mkpath(folder);
    widget.grab().save(folder + "/" + name + ".png");
}

// Googletest builds a new fixture for each test, so every test starts with its own toolbar and no
// sonar on it.
class ToolBar : public testing::Test {
protected:
    // Call this once the model has the state the toolbar should meet when the sonar is added. The
    // assertion returns from this helper only; the calling test carries on after a failure here.
    void bind(const std::shared_ptr<Sonar>& sonar)
    {
        bar.onDeviceAdded(sonar);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }
    // Copies of a QIcon share their cache key, so equality means that the button holds the
    // action's own icon. A separately loaded icon with the same picture would not match.
    bool iconIs(QAction* action) const
    {
        return bar.form().toolButton_Sector->icon().cacheKey() == action->icon().cacheKey();
    }
    MechanicalSonarToolBar bar;
};

} // namespace

TEST_F(ToolBar, SectorPresetsReachEverySonarAndTheButtonShowsTheirIcon)
{
    auto a = sonarOf(8);
    auto b = sonarOf(10);
    bind(a);
    bar.onDeviceAdded(b);
    struct Case {
        QAction* action;
        double start, end;
        bool continuous;
    };
    const auto& f = bar.form();
    // Sectors run clockwise from start to end, so 315 to 45 is the 90 degrees across north and 180
    // to 0 the half through west. The circle ends one 6400th of a turn (360 / 6400 = 0.05625
    // degrees) before its start, at 179.94375, because equal bearings could not tell a full turn
    // from none.
    const Case cases[] = {{f.actionRight, 45, 135, false},   {f.actionUp, 315, 45, false},
                          {f.actionDownHalf, 90, 270, false}, {f.actionLeftHalf, 180, 0, false},
                          {f.actionCircle, 180, 179.94375, true}};
    // One trigger must reach both sonars. The circle comes last, so the button is left checked for
    // the picture below.
    for (const Case& c : cases) {
        c.action->trigger();
        for (const auto& sonar : {a, b}) {
            EXPECT_NEAR(sonar->startBearing(), c.start, 1e-6) << c.action->objectName().toStdString();
            EXPECT_NEAR(sonar->endBearing(), c.end, 1e-6) << c.action->objectName().toStdString();
            EXPECT_EQ(sonar->isContinuous(), c.continuous) << c.action->objectName().toStdString();
        }
        EXPECT_TRUE(iconIs(c.action)) << c.action->objectName().toStdString();
        EXPECT_EQ(f.toolButton_Sector->isChecked(), c.continuous);
    }
    keep(bar, "toolbar-after-circle");
    // A refresh with the sonar at 45..135 shows the right-sector icon; 44..135 the circle.
    a->onSetAperture(45, 135, false);
    b->onSetAperture(45, 135, false);
    bar.updateFromDevices();
    EXPECT_TRUE(iconIs(f.actionRight));
    // Only b moves; a stays at 45..135. One sonar off the preset is enough to lose the sector's
    // icon.
    b->onSetAperture(44, 135, false);
    bar.updateFromDevices();
    EXPECT_TRUE(iconIs(f.actionCircle));
    // The body of the sector button toggles continuous scanning.
    QTest::mouseClick(f.toolButton_Sector, Qt::LeftButton, Qt::NoModifier, QPoint(6, 12));
    // The apertures set above left a non-continuous, so true here can only come from the click.
    EXPECT_TRUE(a->isContinuous());
}

TEST_F(ToolBar, FrequenciesComeFromTheVersionReplysCodesOnceTheHeadIsKnown)
{
    auto sonar = sonarOf(7);
    bind(sonar);
    QComboBox* combo = bar.form().comboBox_Frequency;
    EXPECT_FALSE(combo->isHidden());
    EXPECT_EQ(bar.frequencies(), (QList<int>{675, 935})) << "the type's defaults before the head is known";
    EXPECT_EQ(combo->itemText(0), "675kHz");
    mechsonar::VersionMsg version;
    version.bytes[8] = 0x52;   // channel 1 code 2 (580), channel 2 code 5 (935)
    version.bytes[18] = 2;
    sonar->onProcessSonarVersionMsg(version);
    sonar->onProcessSonarBBUserMsg(mechsonar::SonarBBUserMsg{});
    EXPECT_EQ(bar.frequencies(), (QList<int>{580, 935})) << "the user block (key 100) refreshes the toolbar";
    // The low half of the byte is channel 1's code and the high half channel 2's: 0xF1 gives code
    // 1 (325) and code 15, which adds no second entry.
    version.bytes[8] = 0xF1;   // code 15 repeats the first channel's
    sonar->onProcessSonarVersionMsg(version);
    bar.updateFromDevices();
    EXPECT_EQ(bar.frequencies(), (QList<int>{325})) << "a repeated frequency is listed once";
    // Choosing the second channel sends it to the sonar.
    bar.updateFromDevices();
    // The two-channel reply goes in again, since the list has shrunk to one entry and index 1
    // would not exist.
    sonar->onProcessSonarVersionMsg([] {
        mechsonar::VersionMsg v;
        v.bytes[8] = 0x52;
        v.bytes[18] = 2;
        return v;
    }());
    bar.updateFromDevices();
    combo->setCurrentIndex(1);
    EXPECT_TRUE(sonar->usesChannel2());
    // Key 58 steps to the next frequency, wrapping.
    sonar->onSetProperty(Sonar::KeyNextFrequency, true);
    emit sonar->propertyChanged(Sonar::KeyNextFrequency, true);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_FALSE(sonar->usesChannel2());

    // The ends of the code table: code 0 gives 0, code 12 still has a frequency, and code 13 gives
    // -1.
    EXPECT_EQ(frequencyOfCode(0), 0);
    EXPECT_EQ(frequencyOfCode(12), 295);
    EXPECT_EQ(frequencyOfCode(13), -1);
}

TEST_F(ToolBar, TypesWithoutASecondChannelShowNoFrequencyNorthUpOrSnapshot)
{
    for (int type : {8, 10}) {
        // A toolbar of its own for each type, so that nothing the previous sonar hid can make
        // these checks pass.
        MechanicalSonarToolBar own;
        own.onDeviceAdded(sonarOf(type));
        own.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
        EXPECT_TRUE(own.form().comboBox_Frequency->isHidden()) << type;
        EXPECT_TRUE(own.form().toolButton_NorthUp->isHidden()) << type;
        EXPECT_TRUE(own.form().toolButton_Snapshot->isHidden()) << type;
        EXPECT_FALSE(own.form().toolButton_AcousticZoom->isHidden()) << type;
    }
    auto calderwyn = sonarOf(7);
    bind(calderwyn);
    EXPECT_FALSE(bar.form().toolButton_NorthUp->isHidden());
    EXPECT_FALSE(bar.form().toolButton_Snapshot->isHidden());
    QTest::mouseClick(bar.form().toolButton_NorthUp, Qt::LeftButton);
    EXPECT_TRUE(calderwyn->isNorthUp());
    EXPECT_EQ(bar.form().toolButton_NorthUp->toolTip(), "North Up Enabled");
}

// The views turn the scan when they paint; the click has them paint now,
// not at the head's next ping (there is none in a paused replay).
TEST_F(ToolBar, NorthUpRepaintsTheSonarsViewsEachTimeItChanges)
{
    auto calderwyn = sonarOf(7);
    bind(calderwyn);
    QSignalSpy repaints(calderwyn.get(), &gui::DeviceBase::updated);
    for (const bool northUp : {true, false}) {
        // Cleared before each click, so the count of one belongs to that click alone, both when
        // turning on and when turning off.
        repaints.clear();
        QTest::mouseClick(bar.form().toolButton_NorthUp, Qt::LeftButton);
        EXPECT_EQ(calderwyn->isNorthUp(), northUp);
        EXPECT_EQ(repaints.count(), 1) << northUp;
    }
    repaints.clear();
    // The loop ended with north up off, so this sets the value the model already has.
    calderwyn->onSetIsNorthUp(false);
    EXPECT_EQ(repaints.count(), 0) << "an unchanged choice asks for no paint";
}

TEST_F(ToolBar, GridChoicesEmitGridThenLabelsAndModelChangesAreMirroredSilently)
{
    auto sonar = sonarOf(8);
    bind(sonar);
    // Each recorded signal holds the key as its first argument and the value as its second.
    QSignalSpy keys(&bar, &ViewWidget::propertyChanged);
    bar.form().actionGridOffLabelsOn->trigger();
    ASSERT_EQ(keys.count(), 2);
    EXPECT_EQ(keys.at(0).at(0).toInt(), Sonar::KeyDrawGrid);
    EXPECT_FALSE(keys.at(0).at(1).toBool());
    EXPECT_EQ(keys.at(1).at(0).toInt(), Sonar::KeyDrawLabels);
    EXPECT_TRUE(keys.at(1).at(1).toBool());
    EXPECT_FALSE(sonar->drawGrid()) << "the keys reach the model";
    EXPECT_TRUE(sonar->drawLabels());

    keys.clear();
    // Labels are still on from the choice above, so turning the grid on must select the entry with
    // both on.
    sonar->setDrawGrid(true);   // the model announces key 18
    EXPECT_TRUE(bar.form().actionGridOnLabelsOn->isChecked());
    EXPECT_TRUE(keys.isEmpty()) << "mirroring sends nothing back";
    sonar->onZoomOn(true);
    EXPECT_TRUE(bar.form().toolButton_AcousticZoom->isChecked());
    sonar->onSetScreenLockOn(false);
    EXPECT_FALSE(bar.form().toolButton_ScreenLock->isChecked());
    // An empty QVariant reads as false through toBool, so without a check for it the button would
    // be released.
    bar.onPropertyChanged(Sonar::KeyZoomOn, QVariant());
    EXPECT_TRUE(bar.form().toolButton_AcousticZoom->isChecked()) << "an empty value is ignored";
}

TEST_F(ToolBar, HandControllerKeysWidenTurnReverseAndChooseHalfSectors)
{
    auto sonar = sonarOf(8);
    bind(sonar);
    sonar->onSetAperture(45, 135, false);
    // The amount goes to both edges in opposite directions: -10 narrows 45..135 to 55..125. The
    // tolerance of 0.06 leaves room for one step of 360 / 6400 = 0.05625 degrees.
    bar.onPropertyChanged(Sonar::KeyWidenSector, -10);
    EXPECT_NEAR(sonar->startBearing(), 55, 0.06);
    EXPECT_NEAR(sonar->endBearing(), 125, 0.06);
    // Turning moves both edges the same way, so 55..125 becomes 65..135 and the width stays 70.
    bar.onPropertyChanged(Sonar::KeyTurnSector, 10);
    EXPECT_NEAR(sonar->startBearing(), 65, 0.06);
    EXPECT_NEAR(sonar->endBearing(), 135, 0.06);
    const bool clockwise = sonar->isClockwise();
    bar.onPropertyChanged(Sonar::KeyReverseDirection, true);
    EXPECT_NE(sonar->isClockwise(), clockwise);
    bar.onPropertyChanged(Sonar::KeyHalfDown, true);
    EXPECT_NEAR(sonar->startBearing(), 90, 1e-6);
    EXPECT_NEAR(sonar->endBearing(), 270, 1e-6);
    bar.onPropertyChanged(Sonar::KeyContinuous, true);
    EXPECT_TRUE(sonar->isContinuous());
    const int resolution = sonar->resolution();
    bar.onPropertyChanged(Sonar::KeyNextResolution, true);
    // Four resolutions, stepped in a ring: 3 is followed by 0.
    EXPECT_EQ(sonar->resolution(), (resolution + 1) % 4);
}

TEST_F(ToolBar, APassiveSonarsToolbarHidesWhatWouldCommandTheHead)
{
    auto sonar = sonarOf(7);
    // Replay mode is set before the sonar is added, so the toolbar meets it as passive from the
    // start.
    sonar->setReplayMode(true);
    bind(sonar);
    const auto& f = bar.form();
    EXPECT_FALSE(f.comboBox_Resolution->isEnabled());
    EXPECT_FALSE(f.comboBox_Frequency->isEnabled());
    for (QToolButton* b : {f.toolButton_Online, f.toolButton_Sector, f.toolButton_Clockwise, f.toolButton_ScreenLock})
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
    for (QToolButton* b : {f.toolButton_AcousticZoom, f.toolButton_Grid, f.toolButton_NorthUp, f.toolButton_Snapshot})
        EXPECT_FALSE(b->isHidden()) << b->objectName().toStdString();
    keep(bar, "toolbar-replay");
}

} // namespace views
