/*
 * Checks two widgets without a user at hand. The colour button is clicked for real, but its dialog
 * is replaced by a script that previews and then accepts or cancels, and the announced colours are
 * compared with a table. The tree widget gets a drop event passed straight to its handler, and the
 * test records which signals it sends and in what order.
 */
#include "widgets/ColourButton.h"
#include "widgets/TreeWidget.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <QApplication>

#include <memory>
#include <optional>
#include <vector>

namespace widgets {
namespace {

// Plays a user at the real dialog: previews some colours, then accepts one
// (without a last preview) or cancels.
class ScriptedColourButton : public ColourButton {
public:
    // The script: colours to preview in order, then the one to accept. An empty optional means
    // cancel.
    std::vector<QColor> previews;
    std::optional<QColor> accepted;

protected:
    // Stands in for running the dialog modally, so no event loop waits for input. The returned
    // result tells the button whether the choice was accepted.
    int runDialog(QColorDialog& dialog) override
    {
        for (const QColor& c : previews)
            dialog.setCurrentColor(c);
        if (!accepted) {
            dialog.reject();
            return dialog.result();
        }
        {
            // Keeps the dialog from announcing the accepted colour as one more preview, so the
            // button has to pick it up from the result. The inner scope ends before accept(),
            // whose own signals must still go out.
            const QSignalBlocker quiet(&dialog);
            dialog.setCurrentColor(*accepted);
        }
        dialog.accept();
        return dialog.result();
    }
};

TEST(ColourButton, AnnouncesPreviewsAndTheFinalChoice)
{
    const QColor blue(Qt::blue), red(Qt::red), green(Qt::green);
    // A cancel after previews announces the old colour once more, so red, green, cancel gives red,
    // green, blue. A final choice equal to the last announced colour, or to the old one when
    // nothing was previewed, is not announced again.
    const struct {
        const char* name;
        std::vector<QColor> previews;
        std::optional<QColor> accepted;
        std::vector<QColor> announced;
        QColor final;
    } cases[] = {
        {"cancel at once", {}, std::nullopt, {}, blue},
        {"preview then cancel", {red, green}, std::nullopt, {red, green, blue}, blue},
        {"accept the preview", {red}, red, {red}, red},
        {"accept another colour", {red}, green, {red, green}, green},
        {"accept the old colour", {}, blue, {}, blue},
    };
    for (const auto& c : cases) {
        ScriptedColourButton button;
        button.setColour(blue);
        button.previews = c.previews;
        button.accepted = c.accepted;
        button.show();
        QSignalSpy spy(&button, &ColourButton::colourChanged);
        // The scripted dialog runs inside this click, so the spy is complete when it returns and
        // no waiting is needed.
        QTest::mouseClick(&button, Qt::LeftButton);
        std::vector<QColor> announced;
        for (const auto& args : spy)
            announced.push_back(args.at(0).value<QColor>());
        EXPECT_EQ(announced, c.announced) << c.name;
        EXPECT_EQ(button.colour(), c.final) << c.name;
        // The swatch must agree with colour() as well, also after a cancel has taken back a
        // preview.
        EXPECT_EQ(button.findChild<QWidget*>("widget_Colour")->palette().color(QPalette::Window), c.final) << c.name;
    }
}

TEST(ColourButton, SetColourIsSilent)
{
    ColourButton button;
    QSignalSpy spy(&button, &ColourButton::colourChanged);
    EXPECT_FALSE(button.colour().isValid());
    // Set twice to cover both a real change and a repeated value; neither may send the signal.
    button.setColour(Qt::yellow);
    button.setColour(Qt::yellow);
    EXPECT_EQ(button.colour(), QColor(Qt::yellow));
    EXPECT_EQ(spy.count(), 0);
}

// Makes the protected drop handler and the mime data factory callable from the test.
class TestTree : public TreeWidget {
public:
    using TreeWidget::dropEvent;
    using TreeWidget::mimeData;
};

TEST(TreeWidget, ReportsSourceAndTargetBeforeTheDropAndCompletionAfter)
{
    TestTree tree;
    tree.setDragDropMode(QAbstractItemView::DragDrop);
    tree.resize(200, 300);
    for (const char* name : {"one", "two", "three"})
        new QTreeWidgetItem(&tree, QStringList(name));
    tree.show();
    // The rows need their final layout, because the drop positions are taken from the item
    // rectangles.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));

    const struct {
        const char* name;
        int selected;   // -1: nothing selected
        int target;     // -1: empty space
    } cases[] = {{"on an item", 0, 2}, {"on empty space", 1, -1}, {"nothing dragged", -1, 1}};
    for (const auto& c : cases) {
        tree.clearSelection();
        if (c.selected >= 0)
            tree.topLevelItem(c.selected)->setSelected(true);
        QTreeWidgetItem* dragged = c.selected >= 0 ? tree.topLevelItem(c.selected) : nullptr;
        QTreeWidgetItem* target = c.target >= 0 ? tree.topLevelItem(c.target) : nullptr;
        // The point (100, 290) lies near the bottom of the 300 pixel high tree, below the three
        // short rows, and so hits no item.
        const QPoint pos = target ? tree.visualItemRect(target).center() : QPoint(100, 290);

        std::vector<std::string> events;
        QTreeWidgetItem* reportedItem = nullptr;
        QTreeWidgetItem* reportedTarget = nullptr;
        // The connections capture variables of this loop pass by reference, so they are cut before
        // the pass ends.
        auto a = QObject::connect(&tree, &TreeWidget::itemDropped, [&](QTreeWidgetItem* i, QTreeWidgetItem* t) {
            events.push_back("dropped");
            reportedItem = i;
            reportedTarget = t;
        });
        auto b = QObject::connect(&tree, &TreeWidget::dropEventComplete, [&] { events.push_back("complete"); });
        // The event does not own its mime data; this pointer keeps the data alive until the drop
        // has been handled.
        std::unique_ptr<QMimeData> mime(tree.mimeData(tree.selectedItems()));
        QDropEvent drop(pos, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        tree.dropEvent(&drop);
        QObject::disconnect(a);
        QObject::disconnect(b);

        // With nothing selected there is no source to report, so neither signal may come.
        if (!dragged) {
            EXPECT_TRUE(events.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(events, (std::vector<std::string>{"dropped", "complete"})) << c.name;
        EXPECT_EQ(reportedItem, dragged) << c.name;
        // For a drop on empty space the reported target must be null.
        EXPECT_EQ(reportedTarget, target) << c.name;
    }
}

} // namespace
} // namespace widgets
