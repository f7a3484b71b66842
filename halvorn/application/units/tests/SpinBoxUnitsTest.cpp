#include "application/units/AppUnits.h"
#include "application/units/DoubleSpinBoxUnits.h"
#include "application/testsupport/TypeInto.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The process-wide unit system is shared: each test puts it back to metric.
class SpinBoxUnits : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui::AppUnits::instance()->onSetUnitSystem(units::metric);
        box.setRange(-1e6, 1e6);
        box.setDecimals(2);
        box.setQuantityKind(units::length);
        box.setValue(3.0);
    }
    void TearDown() override { gui::AppUnits::instance()->onSetUnitSystem(units::metric); }

    QLineEdit* edit() { return box.findChild<QLineEdit*>(); }

    DoubleSpinBoxUnits box;
};

TEST_F(SpinBoxUnits, ShowsTheValueInTheCurrentSystemWithItsUnit)
{
    EXPECT_EQ(edit()->text(), "3.00m");
    gui::AppUnits::instance()->onSetUnitSystem(units::imperial);
    EXPECT_EQ(box.unitSystem(), units::imperial);
    EXPECT_EQ(edit()->text(), "9.84ft");
    EXPECT_EQ(box.value(), 3.0);
}

TEST_F(SpinBoxUnits, TypedImperialValueIsStoredMetric)
{
    gui::AppUnits::instance()->onSetUnitSystem(units::imperial);
    box.show();   // keys reach a shown box with the focus, as a user's do
    ASSERT_TRUE(apptest::focusForKeys(edit()));
    edit()->selectAll();
    EXPECT_TRUE(apptest::typeInto(edit(), "10"));
    EXPECT_TRUE(box.isBeingEdited());
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_FALSE(box.isBeingEdited());
    EXPECT_DOUBLE_EQ(box.value(), 3.0480091927957254);
}

// The range stays metric, so what a user may type is judged by the metric
// value it names: in feet a 1-100 m box takes 200 (60.96 m) and the ends it
// shows, and still refuses the last key of 400 (121.9 m).
struct TypedInRange {
    units::UnitSystem system;
    const char* typed;
    double stored;   // metres; the value before typing (3.0) when refused
};

class SpinBoxUnitsRange : public SpinBoxUnits, public ::testing::WithParamInterface<TypedInRange> {};

TEST_P(SpinBoxUnitsRange, TypedNumberIsJudgedByTheMetricValueItNames)
{
    const TypedInRange& row = GetParam();
    box.setRange(1.0, 100.0);
    gui::AppUnits::instance()->onSetUnitSystem(row.system);
    box.show();
    ASSERT_TRUE(apptest::focusForKeys(edit()));
    edit()->selectAll();
    EXPECT_TRUE(apptest::typeInto(edit(), row.typed));
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_NEAR(box.value(), row.stored, 1e-9) << row.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Typed, SpinBoxUnitsRange,
    ::testing::Values(TypedInRange{units::imperial, "200", 200 * 0.30480091927957254},
                      TypedInRange{units::imperial, "328.08", 328.08 * 0.30480091927957254},   // the shown maximum
                      TypedInRange{units::imperial, "3.28", 1.0},       // the shown minimum
                      TypedInRange{units::imperial, "400", 40 * 0.30480091927957254},
                      TypedInRange{units::imperial, "2", 3.0},          // 0.61 m: below the range
                      TypedInRange{units::metric, "200", 20.0},
                      TypedInRange{units::metric, "50", 50.0}));

TEST_F(SpinBoxUnits, NewBoxTakesTheSystemInForce)
{
    gui::AppUnits::instance()->onSetUnitSystem(units::imperial);
    DoubleSpinBoxUnits later;
    EXPECT_EQ(later.unitSystem(), units::imperial);
}

TEST_F(SpinBoxUnits, CursorAndSelectionStayOutOfTheUnit)
{
    const QString text = edit()->text();
    edit()->setCursorPosition(text.size());
    EXPECT_EQ(edit()->cursorPosition(), text.size() - 1);
    edit()->setSelection(0, text.size());
    EXPECT_EQ(edit()->selectionStart(), 0);
    EXPECT_EQ(edit()->selectedText(), "3.00");
}

TEST_F(SpinBoxUnits, AnglesAreNeverConverted)
{
    box.setQuantityKind(units::angle);
    gui::AppUnits::instance()->onSetUnitSystem(units::imperial);
    EXPECT_EQ(edit()->text(), QString("3.00") + QChar(0x00B0));
}

} // namespace
