// Stepping the selection and the maximised frame through the grid, and where
// the selection goes when its view is removed.
#include "FakeViews.h"

#include "views/ViewController.h"
#include "views/ViewControls.h"
#include "views/ViewFrame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

namespace views {
namespace {

using fakes::View;
using fakes::ViewTraits;

class ControllerSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller.resize(600, 400);
        controller.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller));
    }

    // One frame per letter, left to right in item order; 'g' is a gauge
    // (no device view), 'h' a header-less toolbar, 'z' a view that zooms.
    std::vector<ViewFrame*> placeRow(const std::string& kinds)
    {
        // Each frame goes to the right edge, so an index in the result is also the position from
        // left to right, which the tables below rely on.
        std::vector<ViewFrame*> placed;
        for (char kind : kinds) {
            ViewTraits traits;
            traits.deviceView = kind != 'g';
            traits.hidesHeader = kind == 'h';
            traits.zoom = kind == 'z';
            ViewFrame* frame = controller.createFrame(new View(traits));
            controller.insertFrameAtEdge(frame, SideRight);
            placed.push_back(frame);
        }
        return placed;
    }

    // Compared by address only: some of the frames may be gone.
    int selectedIndex(const std::vector<ViewFrame*>& frames) const
    {
        // Gives -1 both when nothing is selected and when the selected frame is not in the row.
        const ViewFrame* selected = ViewWidget::getViewFrame(controller.selectedView());
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (selected && frames[i] == selected)
                return static_cast<int>(i);
        return -1;
    }

    // Needs living frames, unlike selectedIndex(), because it calls into each one.
    std::vector<bool> shown(const std::vector<ViewFrame*>& frames) const
    {
        std::vector<bool> result;
        for (ViewFrame* frame : frames)
            result.push_back(frame->isVisibleTo(&controller));
        return result;
    }

    ViewController controller;
};

TEST_F(ControllerSelection, NextViewStepsInItemOrderWrapsAndSkipsWhatCannotBeSelected)
{
    struct Case {
        const char* what;
        std::string kinds;
        int selectedBefore;   // -1: nothing selected
        int expected;
    };
    // In "vghv" from 0, the gauge at 1 and the toolbar at 2 are passed and 3 is selected. In
    // "gvhv" from 3, the step wraps to 0, finds the gauge there and goes on to 1.
    const Case cases[] = {
        {"the next frame", "vvv", 0, 1},
        {"from the last to the first", "vvv", 2, 0},
        {"a single frame stays", "v", 0, 0},
        {"nothing selected: the first", "vvv", -1, 0},
        {"nothing selected, first is a gauge", "gvv", -1, 1},
        {"gauges and toolbars are stepped over", "vghv", 0, 3},
        {"wrapping steps over them too", "gvhv", 3, 1},
    };
    for (const Case& c : cases) {
        controller.clearGrid();
        const std::vector<ViewFrame*> frames = placeRow(c.kinds);
        // Placing frames can leave one selected, so the cases without a selection drop it through
        // onNewProject(), which keeps the frames in the grid.
        if (c.selectedBefore < 0)
            controller.onNewProject();
        else
            controller.selectView(frames[c.selectedBefore]->viewWidget());
        controller.selectNextView();
        EXPECT_EQ(selectedIndex(frames), c.expected) << c.what;
    }
}

TEST_F(ControllerSelection, MaximiseNextShowsOneFrameAfterAnotherAndSelectsIt)
{
    const std::vector<ViewFrame*> frames = placeRow("vvv");
    const std::vector<std::vector<bool>> expected = {
        {true, false, false}, {false, true, false}, {false, false, true}, {true, false, false}};
    // Four steps over three frames: step 3 gives 3 % 3 = 0, so the last one has to wrap to the
    // first frame.
    for (std::size_t step = 0; step < expected.size(); ++step) {
        controller.maximiseNextView();
        EXPECT_EQ(shown(frames), expected[step]) << "step " << step;
        EXPECT_EQ(selectedIndex(frames), static_cast<int>(step % frames.size())) << "step " << step;
        EXPECT_FALSE(frames[step % frames.size()]->isHighlighted()) << "a maximised frame has no border";
    }
    // Frame 0 was maximised last and stays selected, so it gets its border back together with its
    // neighbours.
    controller.maximiseView(false);
    EXPECT_EQ(shown(frames), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(frames[0]->isHighlighted());
}

TEST_F(ControllerSelection, MaximisingKeepsTheSelectedFrameOrTheFirst)
{
    struct Case {
        const char* what;
        int selected;   // -1: nothing selected
        int kept;
    };
    for (const Case& c : {Case{"the selected frame", 2, 2}, Case{"nothing selected: the first", -1, 0}}) {
        // Ends the maximised state left by the case before, so each row is placed in an ordinary
        // grid.
        controller.maximiseView(false);
        controller.clearGrid();
        const std::vector<ViewFrame*> frames = placeRow("vvv");
        if (c.selected < 0)
            controller.onNewProject();
        else
            controller.selectView(frames[c.selected]->viewWidget());
        controller.maximiseView(true);
        // Only the kept frame may be visible, so the expectation starts with all hidden and sets
        // that one.
        std::vector<bool> expected(frames.size(), false);
        expected[c.kept] = true;
        EXPECT_EQ(shown(frames), expected) << c.what;
        EXPECT_EQ(selectedIndex(frames), c.kept) << c.what;
    }
}

TEST_F(ControllerSelection, RemovingTheSelectedViewSelectsTheNextAtOnce)
{
    // Index 0 can never be selected, 1 is a plain view and 2 one that zooms. Removing 1 therefore
    // leaves only 2 to go to.
    const std::vector<ViewFrame*> frames = placeRow("gvz");
    QPointer<ViewFrame> middle = frames[1];
    controller.selectView(middle->viewWidget());
    controller.removeFrame(middle);
    EXPECT_EQ(selectedIndex(frames), 2) << "the gauge is not selectable";
    ASSERT_TRUE(QTest::qWaitFor([&] { return middle.isNull(); }, 30000));
    // Asked again after the deletion, which must not disturb the selection made at the removal.
    EXPECT_EQ(selectedIndex(frames), 2);

    // The last selectable view goes: nothing is selected, without an
    // announcement, and the zoom actions have nothing to act on.
    QAction* zoomIn = controller.viewControls()->action("actionZoomIn");
    // The zooming view is selected at this point, so the action starts out enabled and its later
    // change means something.
    ASSERT_TRUE(zoomIn->isEnabled());
    // Created after the first removal, so it counts only what the second one emits.
    QSignalSpy selected(&controller, &ViewController::viewSelected);
    // A spy that failed to connect would also count 0 and let the check below pass for no reason.
    ASSERT_TRUE(selected.isValid());
    QPointer<ViewFrame> last = frames[2];
    controller.removeFrame(last);
    EXPECT_EQ(controller.selectedView(), nullptr);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_FALSE(zoomIn->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return last.isNull(); }, 30000));
    EXPECT_EQ(controller.selectedView(), nullptr);
}

TEST_F(ControllerSelection, RemovingTheMaximisedFrameBringsTheOthersBack)
{
    const std::vector<ViewFrame*> frames = placeRow("vvv");
    // Taken before maximising, to compare the surviving frames by identity afterwards.
    std::vector<ViewFrame*> remaining = controller.frames();
    QPointer<ViewFrame> middle = frames[1];
    remaining.erase(std::find(remaining.begin(), remaining.end(), middle.data()));
    controller.maximiseView(true, middle);
    ASSERT_EQ(shown(frames), (std::vector<bool>{false, true, false}));
    controller.removeFrame(middle);
    // The grid is back as soon as the call returns, without waiting for the frame to be deleted.
    EXPECT_FALSE(controller.isMaximised());
    std::vector<ViewFrame*> after = controller.frames();
    ASSERT_EQ(after.size(), 2u);
    // This form of is_permutation reads as many elements from the second range as the first has.
    // Both hold two here: the size of after is asserted above, and remaining is three less one.
    EXPECT_TRUE(std::is_permutation(after.begin(), after.end(), remaining.begin()));
    EXPECT_TRUE(frames[0]->isVisibleTo(&controller));
    EXPECT_TRUE(frames[2]->isVisibleTo(&controller));
    EXPECT_EQ(controller.selectedView(), after.front()->viewWidget()) << "the first in item order";
    ASSERT_TRUE(QTest::qWaitFor([&] { return middle.isNull(); }, 30000));
    // The late deletion must not take another frame out of the grid.
    EXPECT_EQ(controller.frames().size(), 2u);
}

} // namespace
} // namespace views
