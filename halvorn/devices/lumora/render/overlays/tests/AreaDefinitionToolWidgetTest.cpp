// The area-definition form: the point table both ways, the vertex buttons,
// the display and edit options, and its wiring to a tool by the tool's names.

#include "devices/lumora/render/overlays/AreaDefinitionToolWidget.h"

#include "widgets/ColourButton.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace gui {

// A tool with the slots and signals the form is wired to.
class FakeAreaTool : public QObject {
    Q_OBJECT
public:
    CV3List points;
    QColor colour;
    // Both flags start false, so a true read in a test can only have come through the wiring from
    // the form.
    bool enabled = false;
    bool active = false;

public slots:
    // The parameter type carries its namespace here and in the signal below. Qt's meta-object
    // system keeps signatures as text, so a connection made by name needs the same spelling on
    // both ends.
    void onPointsChanged(devset::CV3List p) { points = p; }
    void onSetAreaColour(QColor c) { colour = c; }
    void onEnableTool(bool e) { enabled = e; }
    void onActivateTool(bool a) { active = a; }

signals:
    void setPointsChanged(devset::CV3List points);
    void setButtonsEnabledState(bool enabled);
};

namespace {

using Points = CV3List;

bool samePoints(const Points& a, const Points& b);

// Shows a fresh form before each test. Simulated clicks, key presses and focus need a window that
// is really on screen, and a failed assertion in SetUp keeps the test body from running.
struct AreaForm : ::testing::Test {
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // The coordinates sit in spin boxes placed as cell widgets, not in table items. The cast gives
    // null when the cell holds no such widget, so check the row count before using a row.
    QDoubleSpinBox* box(int row, int column)
    {
        return qobject_cast<QDoubleSpinBox*>(form.table()->cellWidget(row, column));
    }
    AreaDefinitionToolWidget form;
};

// Every point list the form reports, in order.
struct Reports {
    // The connection holds this object's address and has no receiver that would end it. Keep a
    // Reports in place, uncopied, until the form has emitted for the last time.
    explicit Reports(AreaDefinitionToolWidget& form)
    {
        QObject::connect(&form, &AreaDefinitionToolWidget::setPoints, [this](const CV3List& p) { lists.push_back(p); });
    }
    std::size_t count() const { return lists.size(); }
    std::vector<CV3List> lists;
};

// Exact and order-sensitive: the same points in another order do not match. The sizes are compared
// first so that the loop never reads past the end of b; two empty lists are equal.
bool samePoints(const Points& a, const Points& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z)
            return false;
    return true;
}

TEST_F(AreaForm, ShownPointsFillTheTableWithoutEchoing)
{
    Reports reported(form);
    form.onSetPoints({{1.5, -2.25, 7}, {3, 4, 0}});
    ASSERT_EQ(form.table()->rowCount(), 2);
    EXPECT_DOUBLE_EQ(box(0, 0)->value(), 1.5);
    EXPECT_DOUBLE_EQ(box(0, 1)->value(), -2.25);
    EXPECT_DOUBLE_EQ(box(1, 0)->value(), 3.0);
    // A shorter list must take the surplus row away as well as overwrite the first, so the row
    // count drops from 2 to 1.
    form.onSetPoints({{9, 9, 0}});
    EXPECT_EQ(form.table()->rowCount(), 1);
    EXPECT_DOUBLE_EQ(box(0, 0)->value(), 9.0);
    // If showing points also reported them, a connected tool would be sent back its own list after
    // every change.
    EXPECT_EQ(reported.count(), 0u);
}

TEST_F(AreaForm, EditingACoordinateReportsTheWholeListOnTheSurface)
{
    form.onSetPoints({{1, 2, 5}, {3, 4, 5}});
    // Recording starts after the points are shown, so the single report expected below belongs to
    // the key press alone.
    Reports reported(form);
    box(1, 1)->setFocus();
    // The up key steps the box as a user would: the second point's y goes from 4 to 5, and that
    // one step gives exactly one report.
    QTest::keyClick(box(1, 1), Qt::Key_Up);
    ASSERT_EQ(reported.count(), 1u);
    // The edit concerns one cell, yet both points are reported, and the z of 5 they were shown
    // with comes back as 0 in each.
    EXPECT_TRUE(samePoints(reported.lists[0], Points{{1, 2, 0}, {3, 5, 0}}));
}

TEST_F(AreaForm, TheVertexButtonsAddInsertAndDelete)
{
    form.onSetPoints({{1, 1, 0}, {2, 2, 0}});
    Reports reported(form);
    // Add appends a vertex at the origin, whichever row is current.
    QTest::mouseClick(form.addButton(), Qt::LeftButton);
    EXPECT_TRUE(samePoints(form.points(), Points{{1, 1, 0}, {2, 2, 0}, {0, 0, 0}}));
    QTest::mouseClick(form.insertButton(), Qt::LeftButton);   // no current row: before the first
    EXPECT_TRUE(samePoints(form.points(), Points{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {0, 0, 0}}));
    // After the two clicks the list is (0,0), (1,1), (2,2), (0,0), so row 2 is the vertex (2,2).
    // Deleting it leaves the new origins at both ends, which shows that the current row was
    // removed and not the first or last.
    form.table()->setCurrentCell(2, 0);
    QTest::mouseClick(form.deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(samePoints(form.points(), Points{{0, 0, 0}, {1, 1, 0}, {0, 0, 0}}));
    EXPECT_EQ(reported.count(), 3u);
    EXPECT_EQ(form.table()->rowCount(), 3);

    form.onSetPoints({});
    // A current cell of -1, -1 means no row is selected, so the delete button has neither a row
    // nor a point to work on.
    form.table()->setCurrentCell(-1, -1);
    QTest::mouseClick(form.deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(form.points().empty()) << "deleting from an empty list leaves it empty";
}

TEST_F(AreaForm, DisplayAndEditOptionsGoTogether)
{
    // The spied setEnabled is the form's signal for the display option, not QWidget's function of
    // that name that greys out a widget.
    QSignalSpy enabled(&form, &AreaDefinitionToolWidget::setEnabled);
    QSignalSpy active(&form, &AreaDefinitionToolWidget::setActive);
    EXPECT_FALSE(form.editPointsCheckBox()->isEnabled());
    // The click goes 8 pixels in from the left edge at mid height, onto the indicator. A check box
    // may be wider than its box and text, and a click at its centre could then miss the part that
    // reacts.
    QTest::mouseClick(form.displayAreaCheckBox(), Qt::LeftButton, Qt::NoModifier, QPoint(8, form.displayAreaCheckBox()->height() / 2));
    ASSERT_EQ(enabled.count(), 1);
    EXPECT_TRUE(enabled[0][0].toBool());
    EXPECT_TRUE(form.editPointsCheckBox()->isEnabled());
    QTest::mouseClick(form.editPointsCheckBox(), Qt::LeftButton, Qt::NoModifier, QPoint(8, form.editPointsCheckBox()->height() / 2));
    ASSERT_EQ(active.count(), 1);
    EXPECT_TRUE(active[0][0].toBool());
    // The third click hides the area while editing is still on. The form must then switch editing
    // off too, untick its box and lock it, or the tool would stay active on an area nobody sees.
    QTest::mouseClick(form.displayAreaCheckBox(), Qt::LeftButton, Qt::NoModifier, QPoint(8, form.displayAreaCheckBox()->height() / 2));
    EXPECT_FALSE(enabled.last()[0].toBool());
    EXPECT_FALSE(active.last()[0].toBool()) << "hiding the area stops its editing";
    EXPECT_FALSE(form.editPointsCheckBox()->isChecked());
    EXPECT_FALSE(form.editPointsCheckBox()->isEnabled());
}

TEST_F(AreaForm, PropertiesAndLocksSetTheOptionsQuietly)
{
    QSignalSpy enabled(&form, &AreaDefinitionToolWidget::setEnabled);
    QSignalSpy active(&form, &AreaDefinitionToolWidget::setActive);
    AreaDefinitionSettings settings;
    settings.displayed = true;
    settings.active = true;
    settings.colour = Qt::magenta;
    settings.points = {{1, 2, 0}};
    form.onSetProperties(settings);
    EXPECT_TRUE(form.displayAreaCheckBox()->isChecked());
    EXPECT_TRUE(form.editPointsCheckBox()->isChecked());
    EXPECT_TRUE(form.editPointsCheckBox()->isEnabled());
    EXPECT_EQ(form.colourButton()->colour(), QColor(Qt::magenta));
    EXPECT_EQ(form.table()->rowCount(), 1);
    // Counts cannot be negative, so a sum of zero proves that neither signal was emitted.
    EXPECT_EQ(enabled.count() + active.count(), 0);

    form.onSetLockOptions(true);
    EXPECT_FALSE(form.displayAreaCheckBox()->isEnabled());
    EXPECT_FALSE(form.editPointsCheckBox()->isEnabled());
    // Unlocking frees the edit box again because the area is still displayed; the lock changes
    // neither tick.
    form.onSetLockOptions(false);
    EXPECT_TRUE(form.displayAreaCheckBox()->isEnabled());
    EXPECT_TRUE(form.editPointsCheckBox()->isEnabled());
    form.onSetButtonsEnabledState(false);
    EXPECT_FALSE(form.addButton()->isEnabled());
    EXPECT_FALSE(form.deleteButton()->isEnabled());
}

TEST_F(AreaForm, AConnectedToolAndTheFormFollowEachOther)
{
    auto tool = std::make_shared<FakeAreaTool>();
    form.connectTool(tool);
    // The tool's list fills the form but is not echoed, so the list the tool holds after the next
    // click is the form's own report: the two shown points plus the added origin.
    emit tool->setPointsChanged({{5, 6, 0}, {7, 8, 0}});
    EXPECT_EQ(form.table()->rowCount(), 2);
    QTest::mouseClick(form.addButton(), Qt::LeftButton);
    EXPECT_TRUE(samePoints(tool->points, Points{{5, 6, 0}, {7, 8, 0}, {0, 0, 0}}));
    emit tool->setButtonsEnabledState(false);
    EXPECT_FALSE(form.insertButton()->isEnabled());
    QTest::mouseClick(form.displayAreaCheckBox(), Qt::LeftButton, Qt::NoModifier, QPoint(8, form.displayAreaCheckBox()->height() / 2));
    EXPECT_TRUE(tool->enabled);
    // Calling colourChanged directly stands for the user's choice of a colour, so no dialog has to
    // open.
    form.colourButton()->colourChanged(Qt::darkCyan);
    EXPECT_EQ(tool->colour, QColor(Qt::darkCyan));
}

} // namespace
} // namespace gui

#include "AreaDefinitionToolWidgetTest.moc"
