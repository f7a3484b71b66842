/*
 * Drives a real SonarControls widget as a user and a device would and checks which (key, value)
 * pairs it emits and what its child widgets show. Input reaches it by two routes: simulated mouse
 * and keyboard events on child widgets found by object name, and direct calls such as setDevice,
 * onPropertyChanged and updateRangeLimits. Output is read from a signal spy on propertyChanged, so
 * an empty spy means that a change was shown without being sent. Most tests build their own panel,
 * bind a fake device whose properties were filled in beforehand, act, then compare the recorded
 * pairs.
 */
#include "widgets/SonarControls.h"

#include "FakePropertyDevice.h"

#include "application/cmdline/RunModes.h"
#include "application/units/DoubleSpinBoxUnits.h"
#include "widgets/ControlKeys.h"
#include "application/testsupport/TypeInto.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <memory>

namespace widgets {
namespace {

using testing::FakePropertyDevice;
using testing::waitUntil;

// Owns one shown widget and the recorder attached to it. Constructing a new Panel is how a test
// gets back to the starting values of gain 70 and range 20 with nothing recorded.
struct Panel {
    Panel()
    {
        controls.resize(275, 75);
        controls.show();
    }
    // The lookups go by object name and type, so renaming a child in the form makes findChild
    // return null here, and the test then dereferences it.
    QSlider* gainSlider() { return controls.findChild<QSlider*>("gainSlider"); }
    QSlider* rangeSlider() { return controls.findChild<QSlider*>("rangeSlider"); }
    QDoubleSpinBox* gainField() { return controls.findChild<QDoubleSpinBox*>("doubleSpinBox_Gain"); }
    QDoubleSpinBox* rangeField() { return controls.findChild<QDoubleSpinBox*>("doubleSpinBox_Range"); }
    QPushButton* button(const char* name) { return controls.findChild<QPushButton*>(name); }
    // Every (key, value) the panel sent so far, values as doubles.
    std::vector<std::pair<int, double>> sent() const
    {
        std::vector<std::pair<int, double>> out;
        // Each recorded emission is its argument list: position 0 is the key and position 1 the
        // value, a QVariant that is turned into a double here. A boolean value would come out as 1
        // or 0.
        for (const QList<QVariant>& args : spy)
            out.emplace_back(args.at(0).toInt(), args.at(1).toDouble());
        return out;
    }

    SonarControls controls;
    // Must stay below controls: members are built in order, so the widget exists when the spy
    // connects to it. The constructor body runs after both, so anything emitted by the resize or
    // by showing the panel is recorded too.
    QSignalSpy spy{&controls, &SonarControls::propertyChanged};
};

using Sent = std::vector<std::pair<int, double>>;

TEST(SonarControls, StartsWithTheFormValues)
{
    Panel p;
    EXPECT_EQ(p.gainSlider()->minimum(), 1);
    EXPECT_EQ(p.gainSlider()->maximum(), 100);
    EXPECT_EQ(p.controls.getGain(), 70);
    // The range slider counts in thousandths of a metre, while getRange and the field use metres:
    // 500 is 0.5 m and 300000 is 300 m.
    EXPECT_EQ(p.rangeSlider()->minimum(), 500);
    EXPECT_EQ(p.rangeSlider()->maximum(), 300000);
    // Later tests that bind a device without properties rely on this 20 and on the gain of 70
    // above as their starting point.
    EXPECT_DOUBLE_EQ(p.controls.getRange(), 20.0);
    EXPECT_DOUBLE_EQ(p.rangeField()->minimum(), 0.5);
    EXPECT_DOUBLE_EQ(p.rangeField()->maximum(), 300.0);
    EXPECT_EQ(p.controls.sizeHint(), QSize(275, 62));
    EXPECT_EQ(p.gainField()->suffix(), "%");
    EXPECT_EQ(p.button("pushButton_RangeIncrease")->toolTip(), "Increase Range");
    EXPECT_TRUE(p.spy.isEmpty());
}

// One button click (or one step command) per case, from a known start.
struct StepCase {
    const char* name;
    int deviceType;
    double startGain;
    double startRange;
    // When this is null, stepKey and stepCount are used instead, so the button rows leave both of
    // those at 0.
    const char* button;   // clicked once when set
    int stepKey;          // else this step command with stepCount
    int stepCount;
    // An empty list means that nothing may be sent, as at a limit or for a step count of zero or
    // less.
    Sent expected;
};

TEST(SonarControls, StepsAndLimitsOfTheButtonsAndStepCommands)
{
    // Device type 25 moves in whole metres where type 11 moves by half a metre. From 20.5 one
    // metre down would be 19.5, which is not whole, so 20 is expected. A command of several steps
    // sends each intermediate value: three steps up from 20 give 20.5, 21 and 21.5, not just the
    // last.
    const StepCase cases[] = {
        {"gain up", 11, 70, 20, "pushButton_GainIncrease", 0, 0, {{keyGain, 71}}},
        {"gain down", 11, 70, 20, "pushButton_GainDecrease", 0, 0, {{keyGain, 69}}},
        {"gain at its top", 11, 100, 20, "pushButton_GainIncrease", 0, 0, {}},
        {"gain at its bottom", 11, 1, 20, "pushButton_GainDecrease", 0, 0, {}},
        {"range up half a metre", 11, 70, 20, "pushButton_RangeIncrease", 0, 0, {{keyRange, 20.5}}},
        {"range down half a metre", 11, 70, 20, "pushButton_RangeDecrease", 0, 0, {{keyRange, 19.5}}},
        {"range at its top", 11, 70, 300, "pushButton_RangeIncrease", 0, 0, {}},
        {"range at its bottom", 11, 70, 0.5, "pushButton_RangeDecrease", 0, 0, {}},
        {"profiler range in whole metres", 25, 70, 20, "pushButton_RangeIncrease", 0, 0, {{keyRange, 21}}},
        {"profiler rounds a half", 25, 70, 20.5, "pushButton_RangeDecrease", 0, 0, {{keyRange, 20}}},
        {"three range steps up", 11, 70, 20, nullptr, keyRangeStepsUp, 3, {{keyRange, 20.5}, {keyRange, 21}, {keyRange, 21.5}}},
        {"two range steps down", 11, 70, 20, nullptr, keyRangeStepsDown, 2, {{keyRange, 19.5}, {keyRange, 19}}},
        {"two gain steps up", 11, 70, 20, nullptr, keyGainStepsUp, 2, {{keyGain, 71}, {keyGain, 72}}},
        {"one gain step down", 11, 70, 20, nullptr, keyGainStepsDown, 1, {{keyGain, 69}}},
        {"no steps", 11, 70, 20, nullptr, keyGainStepsDown, 0, {}},
        {"negative steps", 11, 70, 20, nullptr, keyRangeStepsUp, -4, {}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh panel for each case keeps the gain, range and recorded signals of one row out of
        // the next.
        Panel p;
        auto device = std::make_shared<FakePropertyDevice>(c.deviceType);
        device->properties[keyGain] = c.startGain;
        device->properties[keyRange] = c.startRange;
        p.controls.setDevice(device);
        // A failure here returns from the whole test, so the remaining rows are not run; the check
        // after the step only marks its own row as failed.
        ASSERT_TRUE(p.spy.isEmpty());   // showing the device's values sends nothing
        if (c.button)
            QTest::mouseClick(p.button(c.button), Qt::LeftButton);
        else
            p.controls.onPropertyChanged(c.stepKey, c.stepCount);
        // Compares number, order and exact doubles without a tolerance. That works because the
        // whole and half values in the table are exact in binary.
        EXPECT_EQ(p.sent(), c.expected);
    }
}

TEST(SonarControls, ShowsTheBoundDevicesGainAndRangeWithoutSendingThem)
{
    Panel p;
    auto device = std::make_shared<FakePropertyDevice>(14);
    device->properties[keyGain] = 42.7;
    device->properties[keyRange] = 35.26;
    p.controls.setDevice(device);
    // The slider takes the whole part of 42.7, while the field rounds it to 43. If the field's
    // rounded value were written back, the slider would read 43 as well.
    EXPECT_EQ(p.gainSlider()->value(), 42);
    EXPECT_DOUBLE_EQ(p.gainField()->value(), 43);   // shown without decimals
    // The slider keeps the full 35.26 m although the field rounds to one decimal. A write-back
    // from the field would turn it into 35300.
    EXPECT_EQ(p.rangeSlider()->value(), 35260);
    EXPECT_DOUBLE_EQ(p.rangeField()->value(), 35.3);
    EXPECT_TRUE(p.spy.isEmpty());

    // A device that knows neither leaves the controls as they are.
    p.controls.setDevice(std::make_shared<FakePropertyDevice>(14));
    EXPECT_EQ(p.gainSlider()->value(), 42);
    EXPECT_EQ(p.rangeSlider()->value(), 35260);
}

TEST(SonarControls, TypedValuesAreSent)
{
    Panel p;
    p.controls.setDevice(std::make_shared<FakePropertyDevice>(11));
    EXPECT_TRUE(apptest::focusForKeys(p.rangeField()));
    // Selecting the shown text first makes the typed digits replace it instead of being inserted
    // into it.
    p.rangeField()->selectAll();
    EXPECT_TRUE(apptest::typeInto(p.rangeField(), "45.5"));
    QTest::keyClick(p.rangeField(), Qt::Key_Return);
    // Exactly one pair is expected, so the partial entries on the way to 45.5, such as 4 and 45,
    // must not be sent.
    EXPECT_EQ(p.sent(), (Sent{{keyRange, 45.5}}));
    EXPECT_EQ(p.rangeSlider()->value(), 45500);

    // Cleared before the focus moves on, so a range sent again when its field loses the focus
    // would show up in the gain check below.
    p.spy.clear();
    EXPECT_TRUE(apptest::focusForKeys(p.gainField()));
    p.gainField()->selectAll();
    EXPECT_TRUE(apptest::typeInto(p.gainField(), "33"));
    QTest::keyClick(p.gainField(), Qt::Key_Return);
    EXPECT_EQ(p.sent(), (Sent{{keyGain, 33}}));
    EXPECT_EQ(p.gainSlider()->value(), 33);
}

TEST(SonarControls, DeviceChangesShowWithoutBeingSentBack)
{
    Panel p;
    p.controls.setDevice(std::make_shared<FakePropertyDevice>(11));
    p.controls.onPropertyChanged(keyRange, 64.0);
    p.controls.onPropertyChanged(keyGain, 12.0);
    EXPECT_DOUBLE_EQ(p.controls.getRange(), 64.0);
    EXPECT_DOUBLE_EQ(p.rangeField()->value(), 64.0);
    EXPECT_EQ(p.controls.getGain(), 12);
    // The display gain key moves the same gain control as the plain gain key, here from 12 to 15.
    p.controls.onPropertyChanged(keyDisplayGain, 15.0);
    EXPECT_EQ(p.controls.getGain(), 15);
    // A key the panel does not handle must be ignored. The spy check after it covers all four
    // calls of this test.
    p.controls.onPropertyChanged(999, 1.0);
    EXPECT_TRUE(p.spy.isEmpty());
}

TEST(SonarControls, ARangeEchoedWhileSendingIsNotAppliedButALaterOneIs)
{
    Panel p;
    p.controls.setDevice(std::make_shared<FakePropertyDevice>(11));
    // A device that answers at once with a range of its own.
    auto echo = QObject::connect(&p.controls, &SonarControls::propertyChanged, [&](int key, QVariant) {
        if (key == keyRange)
            p.controls.onPropertyChanged(keyRange, 99.0);
    });
    QTest::mouseClick(p.button("pushButton_RangeIncrease"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(p.controls.getRange(), 20.5);
    QObject::disconnect(echo);
    // The same call outside an emission has to take effect, which shows that the panel stops
    // ignoring ranges once its sending is over.
    p.controls.onPropertyChanged(keyRange, 99.0);
    EXPECT_DOUBLE_EQ(p.controls.getRange(), 99.0);
}

TEST(SonarControls, DraggingTheGainSliderIgnoresDeviceGainButNotDeviceRange)
{
    Panel p;
    p.controls.setDevice(std::make_shared<FakePropertyDevice>(11));
    // Marks the slider as held without any mouse events. A reported gain of 10 must not pull the
    // handle away from the user, so 70 stays.
    p.gainSlider()->setSliderDown(true);
    p.controls.onSetGain(10);
    EXPECT_EQ(p.controls.getGain(), 70);
    p.gainSlider()->setSliderDown(false);

    p.rangeSlider()->setSliderDown(true);
    // The range has no such protection: a reported 80 is applied even while its slider is held.
    p.controls.onSetRange(80);
    EXPECT_DOUBLE_EQ(p.controls.getRange(), 80.0);
    p.rangeSlider()->setSliderDown(false);
}

TEST(SonarControls, PassiveImagingSonarKeepsOnlyItsDisplayGain)
{
    Panel p;
    auto device = std::make_shared<FakePropertyDevice>(15);
    // Replay mode is set before binding, and it is what makes the device passive for the panel.
    device->setReplayMode(true);
    p.controls.setDevice(device);
    EXPECT_FALSE(p.rangeSlider()->isEnabled());
    EXPECT_FALSE(p.rangeField()->isEnabled());
    EXPECT_FALSE(p.button("pushButton_RangeIncrease")->isEnabled());
    EXPECT_FALSE(p.button("pushButton_RangeDecrease")->isEnabled());
    EXPECT_TRUE(p.gainSlider()->isEnabled());
    EXPECT_TRUE(p.button("pushButton_GainIncrease")->isEnabled());

    // Device gain reports move the controls until the user sets a display gain.
    p.controls.onPropertyChanged(keyGain, 50.0);
    EXPECT_EQ(p.controls.getGain(), 50);
    QTest::mouseClick(p.button("pushButton_GainIncrease"), Qt::LeftButton);
    // The click steps from the reported 50 to 51 and goes out under the display gain key, not the
    // device's gain key.
    EXPECT_EQ(p.sent(), (Sent{{keyDisplayGain, 51}}));
    // From the user's choice on, the device's own gain no longer moves the control, so 51 stays. A
    // display gain report, as in the next call, still does.
    p.controls.onPropertyChanged(keyGain, 20.0);
    EXPECT_EQ(p.controls.getGain(), 51);
    p.controls.onPropertyChanged(keyDisplayGain, 30.0);
    EXPECT_EQ(p.controls.getGain(), 30);

    // Range commands of a passive device are not sent.
    p.spy.clear();
    // Step commands arrive through onPropertyChanged and not through the buttons, so disabling the
    // buttons alone would not stop them.
    p.controls.onPropertyChanged(keyRangeStepsUp, 2);
    EXPECT_TRUE(p.spy.isEmpty());
}

TEST(SonarControls, PassiveOtherDeviceDisablesEverythingUntilAControllableOneBinds)
{
    Panel p;
    auto scanning = std::make_shared<FakePropertyDevice>(7);
    scanning->setReplayMode(true);
    p.controls.setDevice(scanning);
    for (QWidget* w : {static_cast<QWidget*>(p.gainSlider()), static_cast<QWidget*>(p.gainField()),
                       static_cast<QWidget*>(p.rangeSlider()), static_cast<QWidget*>(p.rangeField()),
                       static_cast<QWidget*>(p.button("pushButton_GainIncrease")),
                       static_cast<QWidget*>(p.button("pushButton_RangeDecrease"))})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    QTest::mouseClick(p.button("pushButton_GainIncrease"), Qt::LeftButton);
    EXPECT_TRUE(p.spy.isEmpty());

    // The device type is the same as before and only replay mode differs, so it is the mode that
    // decides here whether the controls are enabled.
    p.controls.setDevice(std::make_shared<FakePropertyDevice>(7));
    EXPECT_TRUE(p.gainSlider()->isEnabled());
    EXPECT_TRUE(p.rangeField()->isEnabled());
    QTest::mouseClick(p.button("pushButton_RangeIncrease"), Qt::LeftButton);
    // Neither device reported a range, so the step starts from the initial 20.
    EXPECT_EQ(p.sent(), (Sent{{keyRange, 20.5}}));
}

TEST(SonarControls, AutomaticGainLocksTheManualGain)
{
    Panel p;
    p.controls.setDevice(std::make_shared<FakePropertyDevice>(11));
    p.controls.onPropertyChanged(keyAutomaticGain, true);
    EXPECT_FALSE(p.gainSlider()->isEnabled());
    EXPECT_FALSE(p.button("pushButton_GainDecrease")->isEnabled());
    // The lock has to hold for step commands as well as for the disabled widgets: nothing is sent
    // and the gain stays at 70.
    p.controls.onPropertyChanged(keyGainStepsUp, 1);
    EXPECT_TRUE(p.spy.isEmpty());
    EXPECT_EQ(p.controls.getGain(), 70);
    p.controls.onPropertyChanged(keyAutomaticGain, false);
    EXPECT_TRUE(p.gainField()->isEnabled());
    p.controls.onPropertyChanged(keyGainStepsUp, 1);
    // The result is 71 and not 72, so the step refused during automatic gain was dropped, not kept
    // for later.
    EXPECT_EQ(p.sent(), (Sent{{keyGain, 71}}));
}

TEST(SonarControls, AltimeterGetsItsRangeOnlyAtTheEndOfAGesture)
{
    Panel p;
    auto altimeter = std::make_shared<FakePropertyDevice>(61);
    altimeter->properties[keyMaximumRange] = 100.0;
    altimeter->properties[keyMinimumRange] = 1.0;
    altimeter->properties[keyRange] = 20.0;
    p.controls.setDevice(altimeter);
    // Narrows the scale to 1000..100000, which makes 100000 the end of the slider in the drag
    // below.
    p.controls.updateRangeLimits({altimeter});
    EXPECT_TRUE(p.gainSlider()->isHidden());
    EXPECT_TRUE(p.controls.findChild<QLabel*>("label_Gain")->isHidden());
    EXPECT_EQ(p.rangeSlider()->singleStep(), 1000);

    // Dragging across the middle of the scale sends nothing, the end of it at once.
    QSlider* slider = p.rangeSlider();
    slider->setSliderDown(true);
    slider->setValue(40400);
    slider->setValue(55600);
    EXPECT_TRUE(p.spy.isEmpty());
    // The field follows the drag in whole metres, 55.6 becoming 56, although nothing has been sent
    // yet.
    EXPECT_DOUBLE_EQ(p.rangeField()->value(), 56.0);
    slider->setValue(100000);
    EXPECT_EQ(p.sent(), (Sent{{keyRange, 100}}));
    p.spy.clear();
    // Leaving the end of the scale makes the drag silent again; the release then sends 72.3
    // rounded to 72.
    slider->setValue(72300);
    slider->setSliderDown(false);   // the release
    EXPECT_EQ(p.sent(), (Sent{{keyRange, 72}}));

    // Holding the increase button: the repeats step silently, the release sends once.
    p.spy.clear();
    QPushButton* up = p.button("pushButton_RangeIncrease");
    const int before = slider->value();
    QTest::mousePress(up, Qt::LeftButton);
    // Waits for three repeats of 1000 each. The comparison is not for equality because the number
    // of repeats depends on timing and more may arrive before the release.
    ASSERT_TRUE(waitUntil([&] { return slider->value() >= before + 3000; }));
    EXPECT_TRUE(p.spy.isEmpty());
    QTest::mouseRelease(up, Qt::LeftButton);
    // Has to be an ASSERT, since front() on an empty list below would be undefined.
    ASSERT_EQ(p.spy.size(), 1);
    const double sentRange = p.sent().front().second;
    // Three repeats plus the step of the final click make at least 4 m. The half metre allows for
    // rounding: starting from 72300 the slider reaches 76300, and 76 is sent, which is above the
    // bound of 75.8.
    EXPECT_GE(sentRange, (before + 4000) / 1000.0 - 0.5);   // at least the final click's step
    EXPECT_DOUBLE_EQ(sentRange, std::floor(slider->value() / 1000.0 + 0.5));   // whole metres
    EXPECT_DOUBLE_EQ(p.rangeField()->value(), sentRange);
}

TEST(SonarControls, RangeLimitsFollowTheListedDevices)
{
    Panel p;
    auto a = std::make_shared<FakePropertyDevice>(11, 1);
    a->properties[keyMaximumRange] = 120.0;
    a->properties[keyMinimumRange] = 1.0;
    auto b = std::make_shared<FakePropertyDevice>(11, 2);
    b->properties[keyMaximumRange] = 150.0;
    b->properties[keyMinimumRange] = 2.0;
    // The limits span the whole list: the smallest minimum, 1, and the largest maximum, 150. No
    // device is bound in this test, so they come from the list alone.
    p.controls.updateRangeLimits({a, b});
    EXPECT_EQ(p.rangeSlider()->minimum(), 1000);
    EXPECT_EQ(p.rangeSlider()->maximum(), 150000);
    EXPECT_DOUBLE_EQ(p.rangeField()->minimum(), 1.0);
    EXPECT_DOUBLE_EQ(p.rangeField()->maximum(), 150.0);

    // An empty list keeps the previous limits and does not fall back to the initial 0.5 to 300.
    p.controls.updateRangeLimits({});
    EXPECT_EQ(p.rangeSlider()->minimum(), 1000);
    EXPECT_EQ(p.rangeSlider()->maximum(), 150000);

    auto fine = std::make_shared<FakePropertyDevice>(11, 3);
    fine->properties[keyMinimumRange] = 0.5;
    p.controls.updateRangeLimits({fine});
    EXPECT_EQ(p.rangeSlider()->minimum(), 500);
    EXPECT_DOUBLE_EQ(p.rangeField()->minimum(), 0.5);
    EXPECT_EQ(p.rangeSlider()->maximum(), 150000);   // nobody reported a maximum

    // A range beyond a new maximum is pulled in by the controls.
    auto shallow = std::make_shared<FakePropertyDevice>(11, 4);
    shallow->properties[keyMaximumRange] = 10.0;
    // The range is still at its initial 20, so a maximum of 10 has to move it.
    p.controls.updateRangeLimits({shallow});
    EXPECT_DOUBLE_EQ(p.controls.getRange(), 10.0);
}

TEST(SonarControls, NarrowPanelHidesItsSliders)
{
    Panel p;
    p.controls.resize(p.controls.minimumWidth(), 62);
    ASSERT_TRUE(waitUntil([&] { return p.controls.width() == p.controls.minimumWidth(); }));
    // Runs the events still pending after the resize, so that the layout change is complete before
    // it is checked.
    QTest::qWait(0);
    EXPECT_TRUE(p.gainSlider()->isHidden());
    EXPECT_TRUE(p.rangeSlider()->isHidden());
    EXPECT_EQ(p.controls.findChild<QLabel*>("label_Gain")->font().pointSize(), 10);
    EXPECT_EQ(p.rangeField()->font().pointSize(), 10);
    EXPECT_FALSE(p.button("pushButton_GainIncrease")->isHidden());   // only dropped in the minified modes

    // One pixel above the minimum width is enough to bring the sliders back. The height stays at
    // 62, so only the width decides.
    p.controls.resize(p.controls.minimumWidth() + 1, 62);
    ASSERT_TRUE(waitUntil([&] { return !p.rangeSlider()->isHidden(); }));
    EXPECT_FALSE(p.gainSlider()->isHidden());
    EXPECT_EQ(p.gainField()->font().pointSize(), 12);
}

// Sets one run mode for a test and puts it back.
struct RunModeFlag {
    // The old value is read in the initialiser list, before the body overwrites the flag.
    RunModeFlag(app::RunMode mode, bool on) : m_mode(mode), m_was(app::runmodes_detail::flag(mode))
    {
        app::runmodes_detail::setFlag(mode, on);
    }
    // Runs also when a failed ASSERT leaves the test early, so a changed mode does not leak into
    // the tests that follow.
    ~RunModeFlag() { app::runmodes_detail::setFlag(m_mode, m_was); }
    app::RunMode m_mode;
    bool m_was;
};

TEST(SonarControls, UntetheredModeHasDiverKeysAndDropsTheButtonsWhenNarrow)
{
    // Declared before the panel so that the mode is set while the widget is constructed and is put
    // back only after the widget is gone.
    RunModeFlag untethered(app::RunMode::untethered, true);
    Panel p;
    QApplication::setActiveWindow(&p.controls);
    QTest::keyClick(&p.controls, Qt::Key_1);
    QTest::keyClick(&p.controls, Qt::Key_2);
    QTest::keyClick(&p.controls, Qt::Key_0);
    ASSERT_EQ(p.spy.size(), 3);
    EXPECT_EQ(p.spy.at(0).at(0).toInt(), int(keyDiverButtonDown));
    EXPECT_EQ(p.spy.at(1).at(0).toInt(), int(keyDiverButtonUp));
    EXPECT_EQ(p.spy.at(2).at(0).toInt(), int(keyDiverButtonMode));
    EXPECT_TRUE(p.spy.at(2).at(1).toBool());

    p.controls.resize(p.controls.minimumWidth(), 62);
    ASSERT_TRUE(waitUntil([&] { return p.button("pushButton_RangeIncrease")->isHidden(); }));
    EXPECT_TRUE(p.button("pushButton_GainDecrease")->isHidden());
    p.controls.resize(275, 75);
    // Seeing the slider return proves that the wide layout has been applied; without this wait the
    // check of the buttons could pass merely because nothing had happened yet.
    ASSERT_TRUE(waitUntil([&] { return !p.rangeSlider()->isHidden(); }));
    EXPECT_TRUE(p.button("pushButton_RangeIncrease")->isHidden());   // not brought back
}

TEST(SonarControls, OtherModesHaveNoDiverKeys)
{
    // Set explicitly to false so that the result does not depend on the mode in which the test
    // program was started.
    RunModeFlag untethered(app::RunMode::untethered, false);
    Panel p;
    QApplication::setActiveWindow(&p.controls);
    QTest::keyClick(&p.controls, Qt::Key_1);
    EXPECT_TRUE(p.spy.isEmpty());
}

} // namespace
} // namespace widgets
