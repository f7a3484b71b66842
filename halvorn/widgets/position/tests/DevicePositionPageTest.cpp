// The mounting-position page: typed offsets and rotation and the chosen
// orientation reach the position record; building the page changes nothing.

#include "widgets/position/DevicePositionPage.h"

#include "application/units/AppUnits.h"
#include "framework/base/DevicePosition.h"
#include "application/testsupport/TypeInto.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QSignalSpy>
#include <QTest>

namespace gui {
namespace {

// A page on show with its own record, driven through the widgets as a user would drive it.
struct Page {
    explicit Page(bool showMounting) : page(&position, nullptr, showMounting)
    {
        page.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
    }
    // Finds a child by object name, and also by base class, so a DoubleSpinBoxUnits is found as a
    // QDoubleSpinBox. A failed lookup is reported by name, but the test runs on with null.
    template <typename W>
    W* find(const char* name)
    {
        W* widget = page.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Ctrl+A selects the old text, so that the typed text replaces it, and Return makes the box
    // take the text as its value.
    void type(QAbstractSpinBox* box, const QString& text)
    {
        EXPECT_TRUE(apptest::focusForKeys(box));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(apptest::typeInto(box, text));
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Declared before the page because members are built in this order and destroyed in reverse:
    // the record must exist when the page reads it and outlive it.
    DevicePosition position;
    DevicePositionPage page;
};

TEST(DevicePositionPage, TypedOffsetsAndRotationReachThePositionInMetres)
{
    // The unit system is shared by the whole process. It is set to metric so that a typed 1.5
    // means 1.5 metres, and put back at the end; an ASSERT in between would return early and skip
    // that.
    const units::UnitSystem saved = AppUnits::instance()->system();
    AppUnits::instance()->onSetUnitSystem(units::metric);
    Page p(false);
    p.type(p.find<QDoubleSpinBox>("doubleSpinBox_PositionOffsetX"), "1.5");
    EXPECT_FLOAT_EQ(p.position.position().x(), 1.5f);
    EXPECT_FLOAT_EQ(p.position.position().y(), 0.0f);
    p.type(p.find<QDoubleSpinBox>("doubleSpinBox_PositionOffsetZ"), "-2");
    EXPECT_FLOAT_EQ(p.position.position().x(), 1.5f) << "the other offsets stay";
    EXPECT_FLOAT_EQ(p.position.position().z(), -2.0f);
    p.type(p.find<QDoubleSpinBox>("doubleSpinBox_Heading"), "30");
    EXPECT_DOUBLE_EQ(p.position.heading(), 30.0);
    EXPECT_TRUE(p.find<QGroupBox>("groupBox_Mounting")->isHidden());
    EXPECT_TRUE(p.find<QGroupBox>("groupBox_Georeferencing")->isHidden());
    AppUnits::instance()->onSetUnitSystem(saved);
}

TEST(DevicePositionPage, TheOrientationIsOfferedOnlyWhenAsked)
{
    Page p(true);
    auto* mounting = p.find<QComboBox>("comboBox_Mounting");
    ASSERT_TRUE(mounting->isVisible());
    mounting->setFocus();
    // One step down moves from index 0 to index 1, which is also the value the record must then
    // hold.
    QTest::keyClick(mounting, Qt::Key_Down);
    EXPECT_EQ(mounting->currentText(), "Inverted");
    EXPECT_EQ(p.position.mountingMode(), 1);
}

TEST(DevicePositionPage, BuildingShowsTheRecordWithoutChangingIt)
{
    DevicePosition position;
    position.OnSetPosition(QVector3D(4.0f, 5.0f, 6.0f));
    position.OnSetHeading(-20.0);
    position.OnSetMountingMode(1);
    // Created after the record is set up, so it counts only what the page causes.
    QSignalSpy changes(&position, &DevicePosition::DevicePositionChanged);
    DevicePositionPage page(&position, nullptr, true);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_DOUBLE_EQ(page.findChild<QDoubleSpinBox*>("doubleSpinBox_PositionOffsetY")->value(), 5.0);
    EXPECT_DOUBLE_EQ(page.findChild<QDoubleSpinBox*>("doubleSpinBox_Heading")->value(), -20.0);
    EXPECT_EQ(page.findChild<QComboBox*>("comboBox_Mounting")->currentIndex(), 1);

    page.setHeading(45.0);
    EXPECT_DOUBLE_EQ(position.heading(), 45.0);
    EXPECT_DOUBLE_EQ(page.findChild<QDoubleSpinBox*>("doubleSpinBox_Heading")->value(), 45.0);
    // The count runs from before the page was built, so 1 covers both the silent construction and
    // the single store by setHeading().
    EXPECT_EQ(changes.count(), 1) << "the heading is stored once";
}

} // namespace
} // namespace gui
