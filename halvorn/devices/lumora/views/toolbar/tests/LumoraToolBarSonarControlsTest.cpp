// The toolbar's direct controls on real sonar models: power, power cycle,
// brightness, and its link to the recording control and the replay request.

#include "devices/lumora/views/toolbar/LumoraToolBar.h"
#include "devices/lumora/views/toolbar/LumoraToolBarRegistration.h"

#include "application/cmdline/RunModes.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "application/shell/MainShell.h"
#include "framework/base/DeviceCatalogue.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/views/toolbar/tests/MenuChoice.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

namespace gui {
namespace {

using ModeFlag = devicestest::ScopedRunMode;

// The recording control as the toolbar sees it: a slot and two signals.
class FakeRecorder : public QObject {
    Q_OBJECT
public:
    // Each request is kept in order, so a test can check both the values and that nothing extra
    // was sent.
    std::vector<bool> requests;

public slots:
    void onRecord(bool start) { requests.push_back(start); }

signals:
    void recordLogStart(uint nodeID, uint maxFileSize);
    void recordLogStop(uint nodeID);
    void replayMode(bool replay);
};

// The source hands out the recorder for as long as this object lives and is emptied afterwards, so
// no later test gets a dangling pointer. Declare the recorder first, so that it is destroyed last.
struct RecorderSource {
    explicit RecorderSource(QObject* recorder) { setLumoraRecorderSource([recorder] { return recorder; }); }
    ~RecorderSource() { setLumoraRecorderSource({}); }
};

struct SonarBar {
    SonarBar()
    {
        toolbar->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(toolbar));
    }
    // The destructor's body runs before the members are destroyed, so the toolbar goes while its
    // sonars still exist. The list is declared after the pointer, so member order alone would not
    // say this.
    ~SonarBar() { delete toolbar; }
    // The sonar is not marked alive here; a test that depends on that does it itself.
    std::shared_ptr<DeviceLumora> bind(int type)
    {
        auto sonar = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(type));
        sonar->setDeviceID(unsigned(sonars.size() + 1));
        sonars.push_back(sonar);
        toolbar->addDevice(sonar);
        return sonar;
    }
    // A missing child is reported as a failure under its name, and null is still returned. The
    // template also serves actions, because the search covers any QObject child and not just
    // widgets.
    template <typename W = QToolButton>
    W* find(const char* name) const
    {
        W* widget = toolbar->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    LumoraToolBar* toolbar = new LumoraToolBar;
    std::vector<std::shared_ptr<DeviceLumora>> sonars;
};

// The spin box counts in percent and the sonar holds a factor offset by one half: 30 gives 0.8, 50
// gives 1.0 and 60 gives 1.1.
double brightnessOfPercent(int percent)
{
    return percent / 100.0 + 0.5;
}

TEST(LumoraToolBarSonarControls, PowerFollowsTheSonarAndSwitchesIt)
{
    SonarBar b;
    auto sonar = b.bind(16);
    QToolButton* power = b.find("toolButton_Power");
    ASSERT_TRUE(sonar->sonarPower());
    EXPECT_TRUE(power->isChecked());

    // The button is never shown; it carries the power state.
    power->toggle();
    EXPECT_FALSE(sonar->sonarPower());
    // The tooltip names what the next press would do, not the present state, so it reads Power On
    // once the sonar is off.
    EXPECT_EQ(power->toolTip(), "Power On Sonar");

    sonar->changeSonarPower(true);
    EXPECT_TRUE(power->isChecked());
    EXPECT_EQ(power->toolTip(), "Power Off Sonar");

    // The sonar's reported power state arrives as property 82.
    QSignalSpy switched(sonar.get(), &DeviceLumora::setSonarPower);
    b.toolbar->onPropertyChanged(82, false);
    EXPECT_FALSE(power->isChecked());
    EXPECT_FALSE(sonar->sonarPower());
    // The spy was made after the earlier switches, so it counts this change alone. One signal
    // means that the button moving in response does not send the command a second time.
    EXPECT_EQ(switched.count(), 1);
}

TEST(LumoraToolBarSonarControls, PowerCycleRebootsEveryLiveSonar)
{
    SonarBar b;
    auto live = b.bind(50);
    auto silent = b.bind(50);
    live->getStatus().onSetAlive(true);
    live->getStatus().stopAliveTimer();   // stays alive for the whole test
    QSignalSpy liveReboots(live.get(), &DeviceLumora::rebootSonar);
    QSignalSpy silentReboots(silent.get(), &DeviceLumora::rebootSonar);
    // Only the sonar marked alive may be rebooted; the second one was bound but never reported
    // alive.
    b.find("toolButton_PowerCycle")->toggle();
    EXPECT_EQ(liveReboots.count(), 1);
    EXPECT_EQ(silentReboots.count(), 0);
}

TEST(LumoraToolBarSonarControls, BrightnessArrowsReachEveryBoundSonar)
{
    // The mode is set before the toolbar is built, and the brightness box is expected to be
    // visible in it.
    ModeFlag surface(app::RunMode::surface, true);
    SonarBar b;
    auto first = b.bind(50);
    auto second = b.bind(50);
    auto* box = b.find<QSpinBox>("spinButton_Brightness");
    ASSERT_TRUE(box->isVisible());
    ASSERT_EQ(box->value(), 50);
    ASSERT_DOUBLE_EQ(first->brightness(), brightnessOfPercent(50));

    // The arrows are not widgets of their own, so the style is asked where it draws the up arrow.
    // The option has to describe the box with both arrows present and enabled for the rectangle to
    // match.
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect up = box->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, up.center());
    // One click on the arrow moves the value by ten, from 50 to 60.
    ASSERT_EQ(box->value(), 60);
    EXPECT_DOUBLE_EQ(first->brightness(), brightnessOfPercent(60));
    EXPECT_DOUBLE_EQ(second->brightness(), brightnessOfPercent(60));

    // A brightness a sonar announces goes to every bound sonar.
    b.toolbar->onPropertyChanged(81, 30);
    // Property 81 carries a percentage, so 30 arrives at both sonars as 0.8.
    EXPECT_EQ(box->value(), 30);
    EXPECT_DOUBLE_EQ(first->brightness(), brightnessOfPercent(30));
    EXPECT_DOUBLE_EQ(second->brightness(), brightnessOfPercent(30));
    // Saving an image does not create missing directories, so the path is made first.
    QDir().mkpath(HALVORN_TEST_ARTEFACTS "/lumora");
    EXPECT_TRUE(b.toolbar->grab().save(HALVORN_TEST_ARTEFACTS "/lumora/toolbar-surface.png"));
}

TEST(LumoraToolBarSonarControls, RecordAsksTheRecordingControlAndFollowsIt)
{
    ModeFlag untethered(app::RunMode::untethered, true);
    FakeRecorder recorder;
    RecorderSource source(&recorder);
    SonarBar b;
    b.bind(17);
    QToolButton* record = b.find("toolButton_Record");
    ASSERT_TRUE(record->isVisible());
    QTest::mouseClick(record, Qt::LeftButton);
    // The button toggles: the first click asks for a start and the second for a stop.
    ASSERT_EQ(recorder.requests, std::vector<bool>({true}));
    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_EQ(recorder.requests, std::vector<bool>({true, false}));

    // Recordings started and stopped elsewhere only move the button.
    emit recorder.recordLogStart(1, 100);
    EXPECT_TRUE(record->isChecked());
    emit recorder.recordLogStop(1);
    EXPECT_FALSE(record->isChecked());
    // Still the two requests from the clicks. If following the recorder's signals sent a request
    // back, each recording started elsewhere would be asked for again.
    EXPECT_EQ(recorder.requests.size(), 2u);
}

TEST(LumoraToolBarSonarControls, RecordWithoutARecordingControlStaysOff)
{
    ModeFlag untethered(app::RunMode::untethered, true);
    SonarBar b;
    b.bind(17);
    // No recorder source is set in this test, so the click finds nothing to ask and the button
    // must drop back by itself.
    QToolButton* record = b.find("toolButton_Record");
    QTest::mouseClick(record, Qt::LeftButton);
    EXPECT_FALSE(record->isChecked());
}

TEST(LumoraToolBarSonarControls, OpenLogFilesAsksTheWindowAndDoesNotStayPressed)
{
    ModeFlag surface(app::RunMode::surface, true);
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // The toolbar is never handed this window; the spy shows that the request finds its way there.
    app::MainShell window(nullptr, data.path());
    QSignalSpy asked(&window, &app::MainShell::openReplayFiles);
    SonarBar b;
    b.bind(17);
    QToolButton* open = b.find("toolButton_OpenLogFiles");
    ASSERT_TRUE(open->isVisible());
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(asked.count(), 1);
    // Opening files is a single action with no lasting state, so the button must not stay checked
    // after the click.
    EXPECT_FALSE(open->isChecked());
}
// While a project that keeps its devices is replayed the toolbar only shows
// the sonar's state, in every mode; another project's replay changes nothing.
TEST(LumoraToolBarSonarControls, AReplayThatKeepsTheDevicesMakesTheToolbarPassive)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    app::MainShell window(nullptr, data.path());
    FakeRecorder recorder;
    RecorderSource source(&recorder);
    SonarBar b;
    b.bind(41);
    QToolButton* online = b.find("toolButton_Online");
    ASSERT_TRUE(online->isVisible());
    // The project setting is changed between two replay signals. The first signal finds it off and
    // leaves the toolbar active; the second finds it on and makes the toolbar passive.
    window.getProjectSettings()->development.keepDevicesForPlayback = false;
    emit recorder.replayMode(true);
    EXPECT_FALSE(b.toolbar->isPassive());
    window.getProjectSettings()->development.keepDevicesForPlayback = true;
    // No stop is sent in between, so the toolbar must look at the setting on each signal and not
    // just when the replay state changes.
    emit recorder.replayMode(true);
    EXPECT_TRUE(b.toolbar->isPassive());
    EXPECT_FALSE(online->isVisible());
    EXPECT_TRUE(b.find<QLabel>("label_Chirp")->isVisible()) << "the CHIRP state as a picture";
    emit recorder.replayMode(false);
    EXPECT_FALSE(b.toolbar->isPassive());
    EXPECT_TRUE(online->isVisible());
}

// In the minified surface mode the diver-target cross cursor shows while the
// pointer is outside the window and the toolbar, and the window's enter and
// leave events go on to whoever else watches them.
TEST(LumoraToolBarSonarControls, InSurfaceModeTheDiverTargetCursorFollowsThePointerAcrossTheWindow)
{
    ModeFlag surface(app::RunMode::surface, true);
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    app::MainShell window(nullptr, data.path());
    struct Watcher : QObject {
        int seen = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Each enter or leave adds one. Returning false lets the event go on to the window.
            seen += event->type() == QEvent::Enter || event->type() == QEvent::Leave;
            return false;
        }
    } watcher;
    // Qt calls the filter installed last first.
    window.installEventFilter(&watcher);   // before the toolbar's, so it hears only what the toolbar passes on
    // Qt returns null when no override cursor is set, so that is checked before the shape.
    const auto crossShown = [] {
        return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::CrossCursor;
    };
    {
        // The inner scope ends the toolbar while the window lives on, so the checks after it see
        // what the toolbar leaves behind.
        SonarBar b;
        b.bind(17);
        QToolButton* target = b.find("toolButton_DiverTarget");
        ASSERT_TRUE(target->isVisible());
        QTest::mouseClick(target, Qt::LeftButton);
        ASSERT_TRUE(target->isChecked());
        // Pressing the button is not enough to show the cross; it takes the pointer entering the
        // window.
        ASSERT_FALSE(crossShown());

        // The events are sent straight to the window and handled before the call returns, so the
        // test does not depend on where the real pointer is.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&window, &enter);
        EXPECT_TRUE(crossShown()) << "the pointer entered the window, off the toolbar";
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&window, &leave);
        EXPECT_FALSE(crossShown());
        // The cross is left showing on purpose, so that the toolbar's end has a cursor to take
        // away.
        QApplication::sendEvent(&window, &enter);
        EXPECT_TRUE(crossShown());
        // Enter, leave and enter again make three, so the toolbar's own filter swallowed none of
        // them.
        EXPECT_EQ(watcher.seen, 3);
    }
    EXPECT_FALSE(crossShown()) << "a toolbar that goes takes its cursor with it";
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&window, &enter);
    EXPECT_FALSE(crossShown()) << "and no longer watches the window";
    EXPECT_EQ(watcher.seen, 4);
    // Override cursors are a stack shared by the whole application. Emptying it keeps a failure
    // here from spilling into later tests.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

using lumoratoolbartest::chooseFromMenu;

TEST(LumoraToolBarSonarControls, DualDisplayMenuSwitchesTheSonarAndFollowsIt)
{
    ModeFlag developer(app::RunMode::developer, true);
    SonarBar b;
    auto sonar = b.bind(64);
    QToolButton* dual = b.find("toolButton_DualDisplay");
    ASSERT_TRUE(dual->isVisible());
    auto* on = b.find<QAction>("actionDualDisplayOn");
    auto* off = b.find<QAction>("actionDualDisplayOff");
    ASSERT_FALSE(sonar->dualDisplay());
    // Copies of an icon share its cache key, so equal keys mean that the button shows that
    // action's own icon.
    EXPECT_EQ(dual->icon().cacheKey(), off->icon().cacheKey());

    chooseFromMenu(dual, on);
    EXPECT_TRUE(sonar->dualDisplay());
    EXPECT_EQ(dual->icon().cacheKey(), on->icon().cacheKey());
    QDir().mkpath(HALVORN_TEST_ARTEFACTS "/lumora");
    EXPECT_TRUE(b.toolbar->grab().save(HALVORN_TEST_ARTEFACTS "/lumora/toolbar-dual-display.png"));

    // A change made elsewhere (the settings panel) shows on the button.
    sonar->changeDualDisplay(false);
    EXPECT_EQ(dual->icon().cacheKey(), off->icon().cacheKey());
    // The sonar is already off here, so it is switched on first; otherwise choosing Off would
    // change nothing and prove nothing.
    chooseFromMenu(dual, on);
    chooseFromMenu(dual, off);
    EXPECT_FALSE(sonar->dualDisplay());
}

} // namespace
} // namespace gui

#include "LumoraToolBarSonarControlsTest.moc"
