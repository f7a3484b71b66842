// The distance marker's settings form: it shows settings without echoing
// them, the user's clicks reach the tool as whole settings, and the tool's
// dragged positions come back as read-outs.

#include "devices/lumora/render/overlays/DistanceMarkerSettingsWidget.h"

#include "widgets/ColourButton.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <gtest/gtest.h>

namespace gui {
namespace {

struct MarkerForm : ::testing::Test {
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // The two points differ in colour and position, so a form that mixed up the set point and the
    // marker would show the wrong values.
    DistanceMarkerSettings sample() const
    {
        DistanceMarkerSettings s;
        s.setPointColour = Qt::blue;
        s.setPointPosition = {1.25, -2.5, 0};
        s.markerColour = Qt::cyan;
        s.markerPosition = {0.5, 3.0, 0};
        s.sensorEnabled = true;
        s.width = 2.5;
        s.inverted = true;
        return s;
    }

    DistanceMarkerSettingsWidget form;
};

TEST_F(MarkerForm, ShowingSettingsEmitsNothing)
{
    // Both spies are in place before the form is filled, so they would catch any signal given off
    // while its controls are being set.
    QSignalSpy changed(&form, &DistanceMarkerSettingsWidget::setDistanceMarkerSettings);
    QSignalSpy enabled(&form, &DistanceMarkerSettingsWidget::setEnabled);
    form.setSettings(sample());
    form.setMarkerEnabled(true);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(enabled.count(), 0);
    EXPECT_TRUE(form.sensorCheckBox()->isChecked());
    EXPECT_TRUE(form.invertCheckBox()->isChecked());
    EXPECT_DOUBLE_EQ(form.widthSpinBox()->value(), 2.5);
    EXPECT_EQ(form.setPointColourButton()->colour(), QColor(Qt::blue));
    // The read-outs have two fixed decimals, so -2.5 is shown as -2.50.
    EXPECT_EQ(form.setPointXLabel()->text(), QStringLiteral("X:    1.25"));
    EXPECT_EQ(form.setPointYLabel()->text(), QStringLiteral("Y:    -2.50"));
    EXPECT_TRUE(form.groupBox()->isChecked());
}

TEST_F(MarkerForm, TheUsersChangesReachTheToolAsWholeSettings)
{
    auto tool = DistanceMarkerToolPtr::create();
    form.connectTool(tool);
    form.setSettings(sample());
    form.setMarkerEnabled(true);
    // Ticking the form from code emits nothing, so the tool has to be enabled separately.
    // Otherwise it might be off from the start, and the last click below would prove nothing.
    tool->onEnableTool(true);

    // The tool has not received the sample settings yet, since showing them is silent. This first
    // click sends the whole set, which is how the cyan marker colour and the width of 2.5 get
    // there.
    QTest::mouseClick(form.invertCheckBox(), Qt::LeftButton);
    EXPECT_FALSE(tool->settings().inverted);
    EXPECT_EQ(tool->settings().markerColour, QColor(Qt::cyan)) << "the other fields come with it";
    EXPECT_DOUBLE_EQ(tool->settings().width, 2.5);

    form.widthSpinBox()->setFocus();
    // One key press is one step of 0.1, from 2.5 to 2.6.
    QTest::keyClick(form.widthSpinBox(), Qt::Key_Up);
    EXPECT_DOUBLE_EQ(tool->settings().width, 2.6);

    QTest::mouseClick(form.sensorCheckBox(), Qt::LeftButton);
    EXPECT_FALSE(tool->settings().sensorEnabled);

    // The group box's check box sits in its title.
    QStyleOptionGroupBox option;
    // The style knows where it draws the check box in the title, so its rectangle is asked for
    // instead of guessed. The option has to describe the group box as it is drawn, title included,
    // for the answer to fit.
    option.initFrom(form.groupBox());
    option.subControls = QStyle::SC_GroupBoxCheckBox;
    option.text = form.groupBox()->title();
    option.features = QStyleOptionFrame::None;
    const QRect box = form.groupBox()->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                                QStyle::SC_GroupBoxCheckBox, form.groupBox());
    QTest::mouseClick(form.groupBox(), Qt::LeftButton, Qt::NoModifier, box.center());
    EXPECT_FALSE(tool->isToolEnabled());
    // A checkable QGroupBox disables its children when it is unticked, so the spin box goes grey
    // without any code for it.
    EXPECT_FALSE(form.widthSpinBox()->isEnabled()) << "an unchecked group disables its controls";
}

TEST_F(MarkerForm, DraggedPositionsComeBackAsReadOuts)
{
    auto tool = DistanceMarkerToolPtr::create();
    form.connectTool(tool);
    QSignalSpy changed(&form, &DistanceMarkerSettingsWidget::setDistanceMarkerSettings);
    // The positions are moved on the tool itself, as a drag in the view would do, and must reach
    // the form through the connection made above.
    tool->moveDistanceMarker({-1.0, 4.567, 0});
    tool->moveSetPoint({2.0, 0.004, 0});
    EXPECT_EQ(form.markerXLabel()->text(), QStringLiteral("X:    -1.00"));
    EXPECT_EQ(form.markerYLabel()->text(), QStringLiteral("Y:    4.57"));
    EXPECT_EQ(form.setPointYLabel()->text(), QStringLiteral("Y:    0.00"));
    // A read-out that sent settings back would feed each step of a drag into the tool again.
    EXPECT_EQ(changed.count(), 0);
    // Only the label is rounded to 4.57; the form's settings keep the full 4.567.
    EXPECT_DOUBLE_EQ(form.settings().markerPosition.y, 4.567);
}

} // namespace
} // namespace gui
