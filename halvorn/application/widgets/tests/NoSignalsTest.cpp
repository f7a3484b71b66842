/*
 * Runs the silent setters over eight widgets in one test, with a spy on the change signal of each.
 * Afterwards it checks the values, that no spy counted anything and that signals are on again. The
 * wanted values differ from the starting ones, so silence cannot come from a set that changed
 * nothing.
 */
#include "application/widgets/NoSignals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

using namespace app;

TEST(NoSignals, EachSetterChangesTheWidgetSilentlyAndLeavesSignalsOn)
{
    QCheckBox check;
    QGroupBox group;
    group.setCheckable(true);
    // Making a group box checkable also checks it, so it is unchecked here to leave a change for
    // the setter.
    group.setChecked(false);
    QComboBox combo;
    combo.addItem("9600", 9600);
    combo.addItem("115200", 115200);
    combo.addItem("COM3", "COM3");
    QLineEdit edit;
    QSpinBox spin;
    QDoubleSpinBox dspin;
    QSlider slider;
    QTimeEdit time;

    // The spies come after the set-up, because adding the first combo item and unchecking the
    // group emit signals too.
    QSignalSpy checkSpy(&check, &QCheckBox::toggled);
    QSignalSpy groupSpy(&group, &QGroupBox::toggled);
    QSignalSpy comboSpy(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
    QSignalSpy editSpy(&edit, &QLineEdit::textChanged);
    QSignalSpy spinSpy(&spin, QOverload<int>::of(&QSpinBox::valueChanged));
    QSignalSpy dspinSpy(&dspin, QOverload<double>::of(&QDoubleSpinBox::valueChanged));
    QSignalSpy sliderSpy(&slider, &QSlider::valueChanged);
    QSignalSpy timeSpy(&time, &QTimeEdit::timeChanged);

    check.blockSignals(true);   // blocked before: unblocked after
    setCheckedNoSignals(&check, true);
    setGroupCheckedNoSignals(&group, true);
    setCurrentIndexNoSignals(&combo, 1);
    EXPECT_EQ(combo.currentIndex(), 1);
    setComboDataNoSignals(&combo, QVariant("COM3"));
    EXPECT_EQ(combo.currentIndex(), 2);
    // The case differs, so nothing matches and the box goes from index 2 to 0 rather than staying
    // where it was.
    setComboDataNoSignals(&combo, QVariant("com3"));
    EXPECT_EQ(combo.currentIndex(), 0);
    setComboTextNoSignals(&combo, "115200");
    EXPECT_EQ(combo.currentIndex(), 1);
    setCurrentTextNoSignals(&combo, std::string("COM3"));
    EXPECT_EQ(combo.currentIndex(), 2);
    // The two escaped bytes are one character in UTF-8; converted byte by byte, the text would be
    // longer and the comparison fail.
    setStdTextNoSignals(&edit, std::string("Tiefe \xC3\xBC"));
    EXPECT_EQ(edit.text(), QString::fromUtf8("Tiefe \xC3\xBC"));
    setTextNoSignals(&edit, "x");
    setIntValueNoSignals(&spin, 42);
    // The range goes first, since a spin box bounds a value by the range it has when the value is
    // set.
    setRangeNoSignals(&dspin, -5.0, 5.0);
    setDoubleValueNoSignals(&dspin, 2.5);
    setSliderValueNoSignals(&slider, 17);
    setTimeNoSignals(&time, QTime(12, 34));

    EXPECT_TRUE(check.isChecked());
    EXPECT_TRUE(group.isChecked());
    EXPECT_EQ(edit.text(), "x");
    EXPECT_EQ(spin.value(), 42);
    EXPECT_EQ(dspin.minimum(), -5.0);
    EXPECT_EQ(dspin.value(), 2.5);
    EXPECT_EQ(slider.value(), 17);
    EXPECT_EQ(time.time(), QTime(12, 34));
    for (QSignalSpy* spy : {&checkSpy, &groupSpy, &comboSpy, &editSpy, &spinSpy, &dspinSpy, &sliderSpy, &timeSpy})
        EXPECT_EQ(spy->count(), 0);
    // The check box was blocked before its setter ran, so it shows that the earlier state is not
    // restored.
    for (QObject* widget : std::initializer_list<QObject*>{&check, &group, &combo, &edit, &spin, &dspin, &slider, &time})
        EXPECT_FALSE(widget->signalsBlocked());
}

} // namespace
