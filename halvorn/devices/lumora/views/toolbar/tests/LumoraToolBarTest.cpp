/*
 * Drives the sonar toolbar with fake sonars of given type numbers and checks which controls it
 * shows, what it emits and what reaches the sonars. PlainBar owns the toolbar, keeps the bound
 * sonars and records emitted pairs in order. Clicks and triggered actions send properties outward,
 * while onPropertyChanged plays a property coming in from a sonar. Properties are bare integer
 * keys, so key 11 ties the chirp actions to the emitted pair, the sonar's stored state and the
 * value pushed to a second sonar. Where a test needs a run mode, it sets it before making the bar.
 */
#include "devices/lumora/views/toolbar/LumoraToolBar.h"
#include "devices/lumora/views/toolbar/LumoraToolBarRegistration.h"

#include "framework/base/DeviceFactory.h"

#include "widgets/tests/FakePropertyDevice.h"

#include "application/cmdline/RunModes.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "application/testsupport/TypeInto.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QPointer>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <map>
#include <memory>
#include <vector>

namespace gui {
namespace {

using widgets::testing::FakePropertyDevice;

using ModeFlag = devicestest::ScopedRunMode;

using Emitted = std::vector<std::pair<int, QVariant>>;

// Finds no device at all, which is enough for loading layout nodes that list none.
struct NoDevices : views::ViewDeviceList {
    views::ViewDevicePtr findDevice(int, unsigned) const override { return {}; }
};

// The toolbar, the sonars bound to it and a log of what it emitted. Members are initialised before
// the constructor body runs, so the log exists before the first signal can arrive.
struct PlainBar {
    PlainBar()
    {
        // Connected before a device can be bound, so pairs emitted during binding are logged too;
        // the check that binding a first sonar emits nothing depends on this.
        QObject::connect(toolbar, &views::ViewWidget::propertyChanged,
                         [this](int key, QVariant value) { emitted.emplace_back(key, value); });
        toolbar->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(toolbar));
    }
    // The toolbar goes before the members do, so a signal sent while it is being destroyed still
    // finds the log alive.
    ~PlainBar() { delete toolbar; }
    std::shared_ptr<FakePropertyDevice> bind(int type, std::map<int, QVariant> properties = {})
    {
        // The second argument counts up from 1, so two sonars of the same type, such as the pair
        // of type 50, still differ in it.
        auto device = std::make_shared<FakePropertyDevice>(type, unsigned(devices.size() + 1));
        // Filled in before addDevice, because the toolbar reads the first sonar's state while
        // binding it.
        for (const auto& [key, value] : properties)
            device->properties[key] = value;
        devices.push_back(device);
        toolbar->addDevice(device);
        return device;
    }
    QToolButton* button(const char* name) const { return toolbar->findChild<QToolButton*>(name); }
    QLabel* label(const char* name) const { return toolbar->findChild<QLabel*>(name); }
    QAction* action(const char* name) const { return toolbar->findChild<QAction*>(name); }
    // Uses the widget's own hidden flag, so the answer does not depend on whether its parents are
    // on screen. An unknown name fails the test instead of passing as a hidden control.
    bool shown(const char* name) const
    {
        auto* w = toolbar->findChild<QWidget*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w && !w->isHidden();
    }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    // A raw pointer, because the toolbar deletes itself when its last sonar is unbound; a test
    // that does this must set it to null afterwards.
    LumoraToolBar* toolbar = new LumoraToolBar;
    std::vector<std::shared_ptr<FakePropertyDevice>> devices;
    Emitted emitted;
};

TEST(LumoraToolBar, ModelButtonsForOneActiveSonar)
{
    struct Case {
        int type;
        bool developer;
        bool chirp, frequency, aperture, zoom, sectors, dual, trencher;
    };
    // Columns follow the struct's order. Type 14 shows chirp and zoom to a user, and developer
    // mode adds frequency and aperture; type 64 gains only the dual display there.
    const Case cases[] = {
        {11, false, false, false, false, false, false, false, false},
        {13, false, false, false, false, false, false, false, false},
        {18, false, false, false, false, false, false, false, false},
        {15, false, true, false, false, false, false, false, false},
        {56, false, true, false, false, false, false, false, false},
        {14, false, true, false, false, true, false, false, false},
        {14, true, true, true, true, true, false, false, false},
        {16, false, true, false, false, true, false, false, false},
        {17, false, false, false, false, false, false, false, true},
        {41, false, true, true, true, true, false, false, false},
        {50, false, true, true, false, false, true, false, false},
        {60, false, true, true, true, true, false, false, true},
        {64, false, true, true, true, true, false, false, false},
        {64, true, true, true, true, true, false, true, false},
        {65, false, true, true, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Declared before the bar, so the mode covers the bar's construction and binding and, as
        // locals are destroyed in reverse order, its destruction too.
        ModeFlag developer(app::RunMode::developer, c.developer);
        PlainBar b;
        b.bind(c.type);
        const std::string at = std::to_string(c.type) + (c.developer ? " developer" : "");
        EXPECT_EQ(b.shown("toolButton_Chirp"), c.chirp) << at;
        EXPECT_EQ(b.shown("toolButton_Frequency"), c.frequency) << at;
        EXPECT_EQ(b.shown("toolButton_Aperture"), c.aperture) << at;
        EXPECT_EQ(b.shown("toolButton_AcousticZoom"), c.zoom) << at;
        EXPECT_EQ(b.shown("toolButton_ThreeSectorSelect"), c.sectors) << at;
        EXPECT_EQ(b.shown("toolButton_DualDisplay"), c.dual) << at;
        EXPECT_EQ(b.shown("toolButton_Trencher"), c.trencher) << at;
        for (const char* always : {"toolButton_Online", "toolButton_Grid", "toolButton_imageFilter"})
            EXPECT_TRUE(b.shown(always)) << at << " " << always;
        // Stay hidden in every row of the table, whatever the type or mode. The four labels at the
        // end stand in for buttons on a passive toolbar, and this one is active.
        for (const char* never : {"toolButton_Power", "toolButton_PowerCycle", "toolButton_targetTracking",
                                  "toolButton_ViewDB", "toolButton_VertBeamSelect", "label_Battery",
                                  "toolButton_DiverTarget", "toolButton_Record", "toolButton_OpenLogFiles",
                                  "toolButton_Settings", "toolButton_measuringCtl", "spinButton_Brightness",
                                  "label_Chirp", "label_Frequency", "label_Aperture", "label_AcousticZoom"})
            EXPECT_FALSE(b.shown(never)) << at << " " << never;
        // Depends on the run mode alone, not on the sonar's type.
        EXPECT_EQ(b.shown("toolButton_Averaging"), c.developer) << at;
    }
}

TEST(LumoraToolBar, APassiveToolbarShowsLabelsInsteadOfButtons)
{
    PlainBar b;
    // Type 60 shows all six of the buttons below while the toolbar is active, so finding them
    // hidden is the work of key 101.
    auto device = b.bind(60);
    b.toolbar->onPropertyChanged(101, true);
    EXPECT_TRUE(b.toolbar->isPassive());
    for (const char* gone : {"toolButton_Online", "toolButton_Chirp", "toolButton_Frequency", "toolButton_Aperture",
                             "toolButton_AcousticZoom", "toolButton_Trencher"})
        EXPECT_FALSE(b.shown(gone)) << gone;
    for (const char* label : {"label_Chirp", "label_Frequency", "label_Aperture", "label_AcousticZoom"})
        EXPECT_TRUE(b.shown(label)) << label;
    // A replayed device makes the toolbar passive when it is bound.
    PlainBar replay;
    auto replayed = std::make_shared<FakePropertyDevice>(41);
    // Set before addDevice, since the toolbar looks at replay mode while binding; the test sends
    // no key 101 here.
    replayed->setReplayMode(true);
    replay.toolbar->addDevice(replayed);
    EXPECT_TRUE(replay.toolbar->isPassive());
    EXPECT_TRUE(replay.shown("label_Chirp"));
}

TEST(LumoraToolBar, DualDisplayNeedsEveryBoundSonarToHaveIt)
{
    // Type 64 has the dual display button only in developer mode, so without the flag the first
    // check would fail.
    ModeFlag developer(app::RunMode::developer, true);
    PlainBar b;
    b.bind(64);
    EXPECT_TRUE(b.shown("toolButton_DualDisplay"));
    // Binding works out the buttons again for the whole set: one sonar without dual display takes
    // the button away from both.
    b.bind(41);
    EXPECT_FALSE(b.shown("toolButton_DualDisplay"));
}

TEST(LumoraToolBar, MinifiedSurfaceModeControls)
{
    // Surface mode swaps the set of controls: recording, log files and settings appear, while
    // chirp and zoom, which type 60 otherwise shows, go.
    ModeFlag surface(app::RunMode::surface, true);
    PlainBar b;
    b.bind(60);
    for (const char* name : {"toolButton_Grid", "toolButton_DiverTarget", "toolButton_OpenLogFiles",
                             "toolButton_Settings", "toolButton_Record", "toolButton_measuringCtl",
                             "label_Brightness", "spinButton_Brightness"})
        EXPECT_TRUE(b.shown(name)) << name;
    for (const char* name : {"toolButton_imageFilter", "toolButton_Chirp", "toolButton_AcousticZoom"})
        EXPECT_FALSE(b.shown(name)) << name;
    // Keys do not change the brightness; the arrows do.
    auto* brightness = b.toolbar->findChild<QSpinBox*>("spinButton_Brightness");
    // Without the keyboard focus the 9 would not reach the spin box, and its being ignored would
    // prove nothing.
    EXPECT_TRUE(apptest::focusForKeys(brightness));
    EXPECT_TRUE(apptest::typeInto(brightness, "9"));
    QTest::keyClick(brightness, Qt::Key_Up);
    EXPECT_EQ(brightness->value(), 50);
    EXPECT_EQ(brightness->suffix(), "%");
}

TEST(LumoraToolBar, ControlsReachTheBoundSonar)
{
    PlainBar b;
    auto sonar = b.bind(60);
    b.click("toolButton_Online");
    // One trigger gives two pairs, 18 false for the grid and 19 true for the labels, so the eight
    // controls used here give nine pairs.
    b.action("actionGridOffLabelsOn")->trigger();
    b.action("actionChirpAuto")->trigger();
    b.action("actionFrequencyHigh")->trigger();
    b.action("actionConsecutive_Ping_Sectors_1_and_3")->trigger();
    b.action("actionVertBeamNarrow")->trigger();
    b.click("toolButton_AcousticZoom");
    b.click("toolButton_Trencher");
    // The comparison includes the order, so the pairs must leave in the order of the clicks above.
    const Emitted expected = {{1, true}, {18, false}, {19, true}, {11, 2}, {46, 2}, {75, 2},
                              {104, 1},  {13, true}, {92, true}};
    EXPECT_EQ(b.emitted, expected);
    // The same pairs arrived at the sonar model.
    ASSERT_EQ(sonar->received.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sonar->received[i].first, expected[i].first);
        EXPECT_EQ(sonar->received[i].second, expected[i].second);
    }
    // Equal cache keys mean the button carries the very icon of the chosen menu entry.
    EXPECT_EQ(b.button("toolButton_Chirp")->icon().cacheKey(), b.action("actionChirpAuto")->icon().cacheKey());
    EXPECT_EQ(b.toolbar->sectorPingMode(), 2);
    EXPECT_EQ(b.toolbar->verticalBeam(), 1);

    QDir().mkpath(HALVORN_TEST_ARTEFACTS "/lumora");
    EXPECT_TRUE(b.toolbar->grab().save(HALVORN_TEST_ARTEFACTS "/lumora/toolbar.png"));
}

TEST(LumoraToolBar, ApertureButtonAlternatesAndDrawsEvenDegrees)
{
    PlainBar b;
    b.bind(41);
    EXPECT_EQ(b.toolbar->shownAperture(), 120.0);
    // From 120 the first click asks for 65 and the second goes back to 120.
    b.click("toolButton_Aperture");
    b.click("toolButton_Aperture");
    EXPECT_EQ(b.emitted, (Emitted {{16, 65.0}, {16, 120.0}}));
    EXPECT_EQ(LumoraToolBar::apertureText(120.0), QString("120") + QChar(0xB0));
    EXPECT_EQ(LumoraToolBar::apertureText(65.0), QString("65") + QChar(0xB0));
    // Other values are drawn as even degrees, 61 as 62 and 64.9 as 64, but exactly 65 keeps its
    // odd number.
    EXPECT_EQ(LumoraToolBar::apertureText(61.0), QString("62") + QChar(0xB0));
    EXPECT_EQ(LumoraToolBar::apertureText(64.9), QString("64") + QChar(0xB0));
    const qint64 before = b.button("toolButton_Aperture")->icon().cacheKey();
    b.toolbar->onPropertyChanged(16, 120.0);   // the same aperture again: nothing new is drawn
    EXPECT_EQ(b.button("toolButton_Aperture")->icon().cacheKey(), before);
    // A reported aperture need not be one of the two the button alternates between: 61 is shown as
    // it comes.
    b.toolbar->onPropertyChanged(16, 61.0);
    EXPECT_NE(b.button("toolButton_Aperture")->icon().cacheKey(), before);
    EXPECT_EQ(b.toolbar->shownAperture(), 61.0);
}

TEST(LumoraToolBar, CombinedSonarAperturesFollowTheFrequency)
{
    PlainBar b;
    b.bind(65);
    // The sonar reports the frequency mode the toolbar asked for.
    b.toolbar->onPropertyChanged(46, 1);
    EXPECT_EQ(b.toolbar->shownAperture(), 90.0);
    // The frequency report makes the toolbar ask for the matching aperture, and key 46 itself is
    // not sent back.
    EXPECT_EQ(b.emitted, (Emitted {{16, 90.0}}));
    b.toolbar->onPropertyChanged(46, 2);
    EXPECT_EQ(b.toolbar->shownAperture(), 80.0);
    // At frequency mode 2 the button alternates between 80 and 40, starting from the 80 that the
    // mode change set.
    b.click("toolButton_Aperture");
    EXPECT_EQ(b.toolbar->shownAperture(), 40.0);
    b.click("toolButton_Aperture");
    EXPECT_EQ(b.toolbar->shownAperture(), 80.0);
    // Value 2 of key 105 narrows the aperture to 40 without a click, and value 0 brings back 80.
    b.toolbar->onPropertyChanged(105, 2);
    EXPECT_EQ(b.toolbar->shownAperture(), 40.0);
    b.toolbar->onPropertyChanged(105, 0);
    EXPECT_EQ(b.toolbar->shownAperture(), 80.0);
    b.toolbar->onPropertyChanged(46, 1);
    EXPECT_EQ(b.toolbar->shownAperture(), 90.0);
    b.toolbar->onPropertyChanged(105, 2);   // the sector rule holds only at the high frequency
    EXPECT_EQ(b.toolbar->shownAperture(), 90.0);
}

TEST(LumoraToolBar, PropertyGateForSeveralSonars)
{
    PlainBar mixed;
    mixed.bind(16);
    mixed.bind(41);
    // Types 16 and 41 both have a chirp button, yet the toolbar does not take over a chirp report
    // when the two are mixed. Key 92 still gets through, and two sonars of type 50 do let key 11
    // pass.
    mixed.toolbar->onPropertyChanged(11, 1);
    EXPECT_FALSE(mixed.action("actionChirpOn")->isChecked());
    mixed.toolbar->onPropertyChanged(92, true);
    EXPECT_TRUE(mixed.button("toolButton_Trencher")->isChecked());

    PlainBar heads;
    heads.bind(50);
    heads.bind(50);
    heads.toolbar->onPropertyChanged(11, 1);
    EXPECT_TRUE(heads.action("actionChirpOn")->isChecked());
}

TEST(LumoraToolBar, BindingASecondSonarCopiesTheToolbarState)
{
    PlainBar b;
    // Key 18 true with 19 false selects the entry for grid on and labels off, 11 at 1 selects
    // chirp on, and 46 at 2 the high frequency.
    b.bind(41, {{1, true}, {18, true}, {19, false}, {11, 1}, {46, 2}, {13, true}, {73, true}});
    EXPECT_TRUE(b.button("toolButton_Online")->isChecked());
    EXPECT_TRUE(b.action("actionGridOnLabelsOff")->isChecked());
    EXPECT_TRUE(b.action("actionChirpOn")->isChecked());
    EXPECT_TRUE(b.action("actionFrequencyHigh")->isChecked());
    EXPECT_TRUE(b.button("toolButton_AcousticZoom")->isChecked());
    EXPECT_TRUE(b.button("toolButton_imageFilter")->isChecked());
    EXPECT_TRUE(b.emitted.empty());   // pulling the first sonar's state asks nothing of it

    auto second = b.bind(60);
    // Folding the pairs into a map keeps the last value for each key, so neither the order of the
    // push nor a repeated key matters here.
    std::map<int, QVariant> pushed;
    for (const auto& [key, value] : second->received)
        pushed[key] = value;
    EXPECT_EQ(pushed[1], true);
    EXPECT_EQ(pushed[73], true);
    EXPECT_EQ(pushed[18], true);
    EXPECT_EQ(pushed[19], false);
    EXPECT_EQ(pushed[11], 1);
    EXPECT_EQ(pushed[46], 2);
    EXPECT_EQ(pushed[13], true);
    // Key 91 was not among the first sonar's properties, so this value comes from the toolbar's
    // own state.
    EXPECT_EQ(pushed[91], false);
    // The state goes to the new sonar only; the first is not sent its own values back.
    EXPECT_TRUE(b.devices[0]->received.empty());
    EXPECT_FALSE(b.shown("toolButton_Power"));

    // Unbinding the last sonar deletes the toolbar.
    QPointer<LumoraToolBar> alive(b.toolbar);
    b.toolbar->removeDevice(b.devices[0]);
    b.toolbar->removeDevice(second);
    // Waiting runs the event loop, so a deletion that is deferred until then is seen as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
    // Keeps the bar's destructor from deleting the toolbar a second time; deleting null does
    // nothing.
    b.toolbar = nullptr;
}

TEST(LumoraToolBar, BatterySectorOrderMeasurementAndFreeze)
{
    PlainBar b;
    b.bind(50);
    // 66 still counts as OK, 33 already warns, and a negative charge reads as empty just as 0
    // does.
    const struct {
        double percent;
        const char* tip;
    } battery[] = {{66.5, "Battery OK"}, {66, "Battery OK"}, {33, "WARNING: Battery low"},
                   {0, "ERROR: Battery empty"}, {-4, "ERROR: Battery empty"}};
    for (const auto& c : battery) {
        b.toolbar->onPropertyChanged(74, c.percent);
        EXPECT_EQ(b.label("label_Battery")->toolTip(), c.tip) << c.percent;
    }

    b.toolbar->onPropertyChanged(83, true);
    b.action("actionConsecutive_Ping_Sectors_1_and_3")->trigger();
    EXPECT_EQ(b.emitted.back(), (std::pair<int, QVariant>(75, 2)));
    EXPECT_EQ(b.button("toolButton_ThreeSectorSelect")->icon().cacheKey(),
              b.action("actionConsecutive_Ping_Sectors_1_and_3")->icon().cacheKey());

    b.button("toolButton_DiverTarget")->setChecked(true);
    // Cleared after the set-up, so that whatever checking the button emitted stays out of the
    // exact comparison below.
    b.emitted.clear();
    b.action("actionMeasureEllipse")->trigger();
    EXPECT_FALSE(b.button("toolButton_DiverTarget")->isChecked());
    EXPECT_EQ(b.emitted, (Emitted {{34, 3}, {30, 2}, {17, false}, {17, false}}));

    // Checked first, so that the report of key 90 has a frozen state to undo.
    b.button("toolButton_Freeze")->setChecked(true);
    b.emitted.clear();
    b.toolbar->onPropertyChanged(90, false);
    EXPECT_FALSE(b.button("toolButton_Freeze")->isChecked());
    EXPECT_EQ(b.emitted, (Emitted {{91, false}}));   // emitted once, by the toolbar, not by the button's slot
    EXPECT_FALSE(b.shown("toolButton_Freeze"));
}

TEST(LumoraToolBar, LayoutNode)
{
    PlainBar b;
    b.bind(41);
    boost::property_tree::ptree node;
    b.toolbar->saveSettings(node);
    EXPECT_EQ(node.get<std::string>("type"), "lumora_toolbar");
    EXPECT_EQ(node.get<bool>("target_tracking_enabled"), false);
    // One device child for the one bound sonar.
    EXPECT_EQ(node.count("device"), 1u);

    boost::property_tree::ptree stored;
    stored.put("target_tracking_enabled", true);
    b.toolbar->loadSettings(stored, NoDevices());
    EXPECT_TRUE(b.toolbar->targetTrackingEnabled());
    // A node without the key leaves the setting as it was: it stays true and does not fall back to
    // the false of a new toolbar.
    b.toolbar->loadSettings(boost::property_tree::ptree(), NoDevices());
    EXPECT_TRUE(b.toolbar->targetTrackingEnabled());
}

TEST(LumoraToolBar, TheViewFactoryMakesItByItsLayoutName)
{
    // The factory can only make the view by name once it is registered. The families are cleared
    // at the end so that later tests do not inherit them, and the check is an EXPECT so that a
    // failure still reaches that line.
    registerLumoraToolBar();
    std::unique_ptr<QWidget> made(createViewWidget("lumora_toolbar", nullptr));
    EXPECT_NE(dynamic_cast<LumoraToolBar*>(made.get()), nullptr);
    clearDeviceFamilies();
}

} // namespace
} // namespace gui
