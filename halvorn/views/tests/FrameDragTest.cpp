// Frames moved by dragging their header with the mouse: the drag runs the
// real drag loop on the X server, driven by test mouse events on the window.
#include "views/FrameDropTargets.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"
#include "FrameDrag.h"
#include "GridPicture.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QTest>

namespace views {
namespace {

using test::regionPoint;

// A view with switches for what decides how its frame is dragged: whether it may move, and whether
// the frame has a header to grab.
class PlainView : public ViewWidget {
public:
    explicit PlainView(bool movable = true, bool headerless = false) : m_movable(movable), m_headerless(headerless)
    {
        setMinimumSize(20, 20);
    }
    bool hidesFrameHeader() const override { return m_headerless; }
    // Keeps every host in call order, repeats included, so tests can tell a missing call from an
    // extra one.
    void onAttachedToView(ViewWidget* host) override { attachedTo.push_back(host); }
    std::vector<ViewWidget*> attachedTo;
    bool acceptsDevice(const ViewDevicePtr&) override { return true; }
    void addDevice(const ViewDevicePtr& device) override { m_devices.append(device); }
    void saveSettings(boost::property_tree::ptree&) override {}
    void loadSettings(const boost::property_tree::ptree&, const ViewDeviceList&) override {}
    bool canMove() const override { return m_movable; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::darkCyan); }

private:
    bool m_movable;
    bool m_headerless;
};

class FrameDragTest : public ::testing::Test {
protected:
    // Tests with a table of cases call this again for each row. That replaces the controller and
    // sets a, b and c anew, so no case sees the grid left by the one before; frame pointers taken
    // earlier must not be used afterwards.
    void SetUp() override
    {
        controller = std::make_unique<ViewController>();
        controller->resize(600, 400);
        // Frames A, B right of A, C below A: "AB/CB".
        a = add();
        b = add(a, SideRight);
        c = add(a, SideBottom);
        controller->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.get()));
        // Rows are separated by a slash, and a letter repeated in neighbouring cells is one frame
        // spanning them: B fills both rows of the right column.
        ASSERT_EQ(test::picture(controller->grid()), "AB/CB");
    }

    // Without an anchor the frame goes to an edge of the whole grid, with one it goes beside that
    // frame.
    ViewFrame* add(ViewFrame* anchor = nullptr, Side side = SideRight, bool movable = true)
    {
        ViewFrame* frame = controller->createFrame(new PlainView(movable));
        if (anchor)
            controller->insertFrameBeside(frame, anchor, side);
        else
            controller->insertFrameAtEdge(frame, side);
        return frame;
    }

    // Presses on the frame's header, moves past the drag distance and lets go
    // at `point` (controller coordinates). True when a drag ran and took the
    // release.
    bool drag(ViewFrame* frame, const QPoint& point)
    {
        QWidget* header = frame->findChild<QWidget*>("widget_ToolBar");
        EXPECT_NE(header, nullptr);
        // The mouse events are sent to the controller's window, so the header's centre has to be
        // given in controller coordinates.
        const QPoint start = header->mapTo(controller.get(), header->rect().center());
        return test::dragFrame(controller.get(), frame, start, point);
    }

    // regionPoint() answers in the frame's own coordinates; the result here suits drag(), which
    // expects the controller's.
    QPoint onFrame(ViewFrame* frame, DropRegion region) { return frame->mapTo(controller.get(), regionPoint(frame, region)); }

    std::unique_ptr<ViewController> controller;
    ViewFrame* a = nullptr;
    ViewFrame* b = nullptr;
    ViewFrame* c = nullptr;
};

TEST_F(FrameDragTest, DroppingOnASideOfAnotherFrameMovesTheFrameThere)
{
    struct Case {
        const char* what;
        char dragged;
        char target;
        DropRegion region;
        const char* grid;
    };
    // In the first case C leaves and A grows down into its place; B's column is then split with C
    // on top, giving "AC/AB". In the fourth, A and C widen into B's column, then A's cell is split
    // with B on the left and C spans both columns, giving "BA/CC".
    const Case cases[] = {
        {"C on top of B: B gives up its upper row", 'C', 'B', DropRegion::Top, "AC/AB"},
        // The grid is rebuilt from the frames' pixels after every move, so
        // rows or columns that no frame divides collapse into one.
        {"A right of B: C closes A's gap, a new column", 'A', 'B', DropRegion::Right, "CBA"},
        {"B below C: A and C widen, a new row", 'B', 'C', DropRegion::Bottom, "A/C/B"},
        {"B left of A: A gives up its left column", 'B', 'A', DropRegion::Left, "BA/CC"},
        {"A onto its own side: nothing moves", 'A', 'A', DropRegion::Right, "AB/CB"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        ViewFrame* frames[] = {a, b, c};
        // The letters index the array: 'C' - 'A' is 2, which is c.
        ViewFrame* dragged = frames[k.dragged - 'A'];
        ViewFrame* target = frames[k.target - 'A'];
        drag(dragged, onFrame(target, k.region));
        EXPECT_EQ(test::picture(controller->grid()), k.grid);
        EXPECT_FALSE(dragged->isOverlay());
        // The region markers shown during a drag must be gone once it has ended, also when nothing
        // moved.
        EXPECT_TRUE(target->dropTargets()->isHidden());
    }
}

TEST_F(FrameDragTest, DroppingInAGapOfTheGridOpensANewColumn)
{
    // Halfway between A's right edge and B's left edge, at A's mid height: a point that belongs to
    // no frame, so the grid itself gets the drop.
    const QPoint gap((a->geometry().right() + b->geometry().left()) / 2, a->geometry().center().y());
    EXPECT_TRUE(drag(c, gap));
    EXPECT_EQ(test::picture(controller->grid()), "ABC");
    // The new column comes last, to the right of B, even though the drop point lies between A and
    // B.
    EXPECT_GT(c->geometry().left(), b->geometry().right());
}

TEST_F(FrameDragTest, DroppingOnACornerMakesTheFrameAnOverlay)
{
    EXPECT_TRUE(drag(c, onFrame(a, DropRegion::BottomRight)));
    EXPECT_EQ(test::picture(controller->grid()), "AB");
    EXPECT_TRUE(c->isOverlay());
    // With drops switched off, Qt offers a drag over the overlay to its parents instead, so the
    // host frame can take it.
    EXPECT_FALSE(c->acceptDrops());
    auto* view = static_cast<PlainView*>(c->viewWidget());
    // First its own frame became an overlay, then it was laid over A's view.
    const std::vector<ViewWidget*> told{view, a->viewWidget()};
    EXPECT_EQ(view->attachedTo, told);
    // Asked about an overlay frame, getViewFrame() names the frame around it and not the overlay
    // itself.
    EXPECT_EQ(ViewWidget::getViewFrame(c), a);
    ASSERT_EQ(a->overlays().size(), 1u);
    EXPECT_EQ(a->overlays()[0].frame, c);
    // Alone at its corner: the corner's main widget, reported with edge 0.
    EXPECT_EQ(a->overlays()[0].anchor, (OverlayAnchor{SideRight, SideBottom, SideLeft}));
    // Changing a widget's parent hides it in Qt, so the frame must have been shown again after
    // moving to its host.
    EXPECT_FALSE(c->isHidden());
    // C still exists, but frames() counts only the frames in the grid.
    EXPECT_EQ(controller->frames().size(), 2u);

    // Put beside a frame again, the overlay leaves its host and takes a cell.
    controller->onMoveView(c, b, SideBottom);
    // C takes the lower half of B's column, while A keeps the full height it gained when C left
    // the grid.
    EXPECT_EQ(test::picture(controller->grid()), "AB/AC");
    EXPECT_FALSE(c->isOverlay());
    EXPECT_TRUE(a->overlays().empty());
    EXPECT_EQ(c->parentWidget(), controller.get());
}

TEST_F(FrameDragTest, AnOverlayWithoutHeaderIsDraggedByItsCentre)
{
    struct Case {
        const char* what;
        char target;
        DropRegion region;
        char host;   // '-': a cell of the grid again
        OverlayAnchor anchor;
    };
    const Case cases[] = {
        {"onto B's bottom left corner", 'B', DropRegion::BottomLeft, 'B', {SideLeft, SideBottom, SideLeft}},
        {"onto A's own top right corner", 'A', DropRegion::TopRight, 'A', {SideRight, SideTop, SideLeft}},
        {"onto C's right side", 'C', DropRegion::Right, '-', {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        auto* view = new PlainView(true, true);
        // Created directly and not through the controller, so it never had a cell; it starts as an
        // overlay at A's top left corner.
        auto* overlay = new ViewFrame(view, nullptr);
        overlay->setOverlay(true);
        overlay->resize(150, 100);
        a->onAddOverlay(overlay, SideLeft, SideTop, SideLeft);
        QApplication::processEvents();
        ASSERT_FALSE(overlay->headerShown());
        // Forgets the calls made while setting up, so that whatever is recorded from here on comes
        // from the drag.
        view->attachedTo.clear();

        ViewFrame* frames[] = {a, b, c};
        ViewFrame* target = frames[k.target - 'A'];
        const QPoint start = view->mapTo(controller.get(), view->rect().center());
        EXPECT_TRUE(test::dragFrame(controller.get(), overlay, start, onFrame(target, k.region)));
        QApplication::processEvents();
        if (k.host == '-') {
            EXPECT_FALSE(overlay->isOverlay());
            EXPECT_EQ(overlay->parentWidget(), controller.get());
            // C's cell is split for D, which makes three columns: A now spans two of them, and B
            // still spans both rows.
            EXPECT_EQ(test::picture(controller->grid()), "AAB/CDB") << "D, the former overlay, right of C";
            EXPECT_TRUE(a->overlays().empty());
            continue;
        }
        ViewFrame* host = frames[k.host - 'A'];
        EXPECT_TRUE(overlay->isOverlay());
        EXPECT_EQ(ViewWidget::getViewFrame(overlay), host);
        ASSERT_EQ(host->overlays().size(), 1u);
        EXPECT_EQ(host->overlays()[0].frame, overlay);
        EXPECT_EQ(host->overlays()[0].anchor, k.anchor);
        // When the target is A itself, A rightly keeps the overlay at another corner; only a move
        // to a different host must leave A without one.
        if (host != a) {
            EXPECT_TRUE(a->overlays().empty());
        }
        EXPECT_TRUE(view->attachedTo.empty()) << "already an overlay: not attached anew";
        EXPECT_EQ(test::picture(controller->grid()), "AB/CB");
    }
}

TEST_F(FrameDragTest, AFrameWhoseViewCannotMoveStartsNoDrag)
{
    ViewFrame* fixed = add(b, SideBottom, false);
    // The fixed frame takes the lower half of B's column, so B no longer spans both rows.
    ASSERT_EQ(test::picture(controller->grid()), "AB/CD");
    // False here means that the frame made no QDrag at all, not merely that a drop was refused.
    EXPECT_FALSE(drag(fixed, onFrame(a, DropRegion::Left)));
    EXPECT_EQ(test::picture(controller->grid()), "AB/CD");
}

TEST_F(FrameDragTest, AFrameDropWithoutASourceFrameIsIgnored)
{
    // What another program's drag of the same type looks like: no source here.
    QMimeData mime;
    // The type matches a frame move, so the drops can be refused only for what lies behind it.
    // These events come from no running QDrag, and source() is therefore null.
    mime.setData(frameMoveMimeType, QByteArray(8, '\0'));
    const QPoint gap((a->geometry().right() + b->geometry().left()) / 2, 10);
    QDropEvent onGrid(gap, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(controller.get(), &onGrid);
    EXPECT_FALSE(onGrid.isAccepted());
    // This local event hides the fixture's onFrame() helper for the rest of the test. Its point
    // stays in A's own coordinates because the event is sent straight to A.
    QDropEvent onFrame(regionPoint(a, DropRegion::Top), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(a, &onFrame);
    EXPECT_FALSE(onFrame.isAccepted());
    EXPECT_EQ(test::picture(controller->grid()), "AB/CB");
}

} // namespace
} // namespace views
