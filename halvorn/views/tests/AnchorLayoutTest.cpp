// The anchor layout's placement rules: anchor points, docking widgets that
// narrow the room of the others, the edges reported back, and overlays that
// keep their own visibility.
#include "views/AnchorLayout.h"
#include "views/AnchorWidget.h"
#include "views/ViewWidget.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace views {
namespace {

constexpr int L = Qt::AnchorLeft, HC = Qt::AnchorHorizontalCenter, R = Qt::AnchorRight;
constexpr int T = Qt::AnchorTop, VC = Qt::AnchorVerticalCenter, B = Qt::AnchorBottom;

// A view that docks to the side of its anchor, as the signal indicators do.
class DockingView : public ViewWidget {
public:
    bool acceptsDevice(const ViewDevicePtr&) override { return false; }
    void addDevice(const ViewDevicePtr&) override {}
    void saveSettings(boost::property_tree::ptree&) override {}
    void loadSettings(const boost::property_tree::ptree&, const ViewDeviceList&) override {}
    // What makes this view dock: the layout takes its strip away from the room of other anchors.
    bool reservesEdgeStrip() const override { return true; }
};

class AnchorLayoutTest : public ::testing::Test {
protected:
    // The area is shown and its events are processed first, so that the layout works with the real
    // size of 300 x 200.
    void SetUp() override
    {
        area = std::make_unique<AnchorWidget>();
        area->resize(300, 200);
        area->show();
        QApplication::processEvents();
    }

    QWidget* add(QWidget* w, int horizontal, int vertical, int edge, QSize size)
    {
        w->resize(size);
        area->addWidget(w, horizontal, vertical, edge);
        // Lets the pending layout pass run, so that a test can read the geometry straight after
        // adding.
        QApplication::processEvents();
        return w;
    }
    QWidget* add(int horizontal, int vertical, int edge, QSize size = {40, 30})
    {
        return add(new QWidget, horizontal, vertical, edge, size);
    }

    std::unique_ptr<AnchorWidget> area;
};

TEST_F(AnchorLayoutTest, TheFirstWidgetOfTheBottomRightAnchorHasItsCornerAtTheFreeRectanglesCorner)
{
    QWidget* w = add(R, B, T);
    // QRect's bottom right is the last pixel inside: 299 and 199 for an area of 300 x 200. A 40 x
    // 30 widget there starts at (260, 170).
    EXPECT_EQ(w->geometry().bottomRight(), QPoint(299, 199));
    EXPECT_EQ(w->geometry().topLeft(), QPoint(260, 170));
}

TEST_F(AnchorLayoutTest, CentredWidgetsAreOffsetByHalfTheirSizeTruncatedTowardZero)
{
    // 300 x 200: the centre point is (150, 100); a 41 x 31 widget starts at
    // 150 - 20.5 and 100 - 15.5, truncated.
    struct Case {
        int horizontal;
        int vertical;
        QPoint topLeft;
    };
    // Centred axes give 129.5 and 84.5, cut to 129 and 84. Anchors at the right and bottom edges
    // lie flush: 300 - 41 = 259 and 200 - 31 = 169.
    const Case cases[] = {
        {HC, T, {129, 0}}, {L, VC, {0, 84}}, {HC, VC, {129, 84}}, {HC, B, {129, 169}}, {R, VC, {259, 84}},
    };
    for (const Case& c : cases) {
        QWidget* w = add(c.horizontal, c.vertical, T, {41, 31});
        EXPECT_EQ(w->pos(), c.topLeft) << c.horizontal << "," << c.vertical;
        delete w;
    }
}

TEST_F(AnchorLayoutTest, ADockingViewNarrowsTheRoomOfTheAnchorsLaidOutAfterIt)
{
    auto* dock = new DockingView;
    dock->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Added before the others, at the top left anchor, and as high as the area, so its strip of 30
    // is gone when the next anchors are laid out.
    add(dock, L, T, L, {30, 200});
    QWidget* topRight = add(R, T, L);
    QWidget* topLeftOfCentre = add(HC, T, L);

    AnchorLayout* layout = area->anchorLayout();
    EXPECT_EQ(layout->anchorArea(0), QRect(0, 0, 300, 200)) << "the docking anchor itself had the whole room";
    EXPECT_EQ(layout->anchorArea(2), QRect(30, 0, 270, 200));
    EXPECT_EQ(layout->anchorArea(1), QRect(30, 0, 270, 200));
    EXPECT_EQ(topRight->geometry().topRight(), QPoint(299, 0));
    // The centre of the remaining 270 lies at 30 + 135, and half the widget's width of 40 goes
    // off: 145. With the strip given back below it is 130.
    EXPECT_EQ(topLeftOfCentre->x(), 30 + 135 - 20);

    // Hidden, it gives its room back.
    dock->hide();
    QApplication::processEvents();
    EXPECT_EQ(layout->anchorArea(1), QRect(0, 0, 300, 200));
    EXPECT_EQ(topLeftOfCentre->x(), 150 - 20);
}

TEST_F(AnchorLayoutTest, ADockingMainWidgetCountsAsAPointForItsNeighbours)
{
    auto* dock = new DockingView;
    add(dock, R, T, L, {30, 200});
    QWidget* beside = add(R, T, L, {40, 30});
    QWidget* below = add(R, T, B, {40, 30});
    // The main widget counts as a 0 x 0 rectangle at its top-left corner (270, 0).
    EXPECT_EQ(beside->pos(), QPoint(270 - 40 - 2, 0));
    EXPECT_EQ(below->pos(), QPoint(270 - 40, 2));
}

TEST_F(AnchorLayoutTest, EdgesReportedForTheMainWidgetAndEachSideList)
{
    // Added with the top edge, yet reported with the left one: a main widget does not keep the
    // edge it was given. The widget added at the vertical centre is reported as left too.
    QWidget* main = add(R, B, T);
    QWidget* left = add(R, B, L);
    QWidget* centreEdge = add(R, B, VC);
    QWidget* top = add(R, B, T);
    QWidget* right = add(R, B, R);
    QWidget* bottom = add(R, B, B);
    struct Case {
        QWidget* widget;
        int edge;
    };
    const Case cases[] = {{main, L}, {left, L}, {centreEdge, L}, {top, T}, {right, R}, {bottom, B}};
    for (int i = 0; i < area->count(); ++i) {
        // Set to -1 before each call, so a value that was not written would fail the comparison.
        int h = -1, v = -1, e = -1;
        QWidget* w = area->getAnchor(i, &h, &v, &e);
        EXPECT_EQ(w, cases[i].widget) << i;
        EXPECT_EQ(h, R) << i;
        EXPECT_EQ(v, B) << i;
        EXPECT_EQ(e, cases[i].edge) << i;
    }
    int h = -1, v = -1, e = -1;
    // Indices on either side of the valid range give null instead of a widget.
    EXPECT_EQ(area->getAnchor(-1, &h, &v, &e), nullptr);
    EXPECT_EQ(area->anchorLayout()->itemAt(area->count()), nullptr);
    EXPECT_EQ(area->anchorLayout()->takeAt(area->count()), nullptr);
}

TEST_F(AnchorLayoutTest, RemovingAMainWidgetPromotesTheFirstOfTheFirstNonEmptyList)
{
    QWidget* main = add(L, T, L);
    // Added before the top widgets, but the top list is searched ahead of the right one, so
    // firstTop is promoted and not this.
    QWidget* right = add(L, T, R);
    QWidget* firstTop = add(L, T, T);
    QWidget* secondTop = add(L, T, T);
    EXPECT_TRUE(area->detachWidget(main));
    QApplication::processEvents();
    int h = -1, v = -1, e = -1;
    // The promotion may change a widget's index, so it is looked up by pointer.
    for (int i = 0; i < area->count(); ++i)
        if (area->getAnchor(i, &h, &v, &e) == firstTop) {
            EXPECT_EQ(e, L) << "the promoted widget is the main widget now";
        }
    EXPECT_EQ(firstTop->pos(), QPoint(0, 0));
    // Above an anchor at the top edge there is no room: the widget is given
    // the height the area has beside the main widget and stacks out of sight.
    EXPECT_EQ(secondTop->height(), 200 - 2 - firstTop->height());
    EXPECT_EQ(secondTop->pos(), QPoint(0, -(secondTop->height() + 2)));
    EXPECT_EQ(right->pos(), QPoint(firstTop->width() + 2, 0));
    // A detached widget no longer belongs to the area, so the test deletes it.
    delete main;
}

TEST_F(AnchorLayoutTest, ADestroyedWidgetLeavesItsAnchor)
{
    QWidget* main = add(L, B, L);
    QWidget* above = add(L, B, T);
    // Deleted without being detached first: the layout has to notice the loss by itself and
    // promote the widget above.
    delete main;
    QApplication::processEvents();
    EXPECT_EQ(area->count(), 1);
    EXPECT_EQ(above->geometry().bottomLeft(), QPoint(0, 199)) << "promoted to the anchor point";
}

TEST_F(AnchorLayoutTest, OverlaysVisibleIgnoresOverlaysThatControlTheirOwnVisibility)
{
    EXPECT_FALSE(area->overlaysVisible()) << "empty";
    QWidget* own = add(L, T, L);
    // Set after the widget was added, so the property must be read when visibility is asked for,
    // not on adding.
    own->setProperty(AnchorWidget::controlsOwnVisibility, true);
    EXPECT_FALSE(area->overlaysVisible()) << "the only visible overlay controls its own visibility";
    QWidget* plain = add(R, T, L);
    EXPECT_TRUE(area->overlaysVisible());

    area->setOverlaysVisible(false);
    EXPECT_TRUE(plain->isHidden());
    EXPECT_FALSE(own->isHidden()) << "left alone";
    // The widget with its own visibility is still showing, yet it does not count here either.
    EXPECT_FALSE(area->overlaysVisible());
    area->setOverlaysVisible(true);
    EXPECT_FALSE(plain->isHidden());
}

TEST_F(AnchorLayoutTest, AHiddenTopWidgetIsSkippedAndShowingItLaysTheAnchorOutAgain)
{
    QWidget* main = add(L, B, L);
    QWidget* first = add(L, B, T, {40, 20});
    QWidget* second = add(L, B, T, {40, 20});
    // The main widget is at y = 170, and each 20-high widget above it takes 22 with its gap: first
    // at 148, second at 126.
    EXPECT_EQ(second->y(), main->y() - 2 * (20 + 2));
    first->hide();
    // Hiding only asks for a new layout; the events must run before second is seen in the place of
    // first, at 148.
    QApplication::processEvents();
    EXPECT_EQ(second->y(), main->y() - (20 + 2));
    first->show();
    QApplication::processEvents();
    EXPECT_EQ(second->y(), main->y() - 2 * (20 + 2));
}

} // namespace
} // namespace views
