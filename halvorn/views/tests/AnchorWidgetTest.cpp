// The anchor layout on plain widgets: where the first widget of an anchor
// goes, how later ones stack beside it, and what happens when one leaves.
#include "views/AnchorWidget.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace views {
namespace {

// Both axes come from one enum with distinct values, so an edge may be any of the six, and L in
// the vertical slot is not another spelling of T.
constexpr int L = Qt::AnchorLeft, HC = Qt::AnchorHorizontalCenter, R = Qt::AnchorRight;
constexpr int T = Qt::AnchorTop, VC = Qt::AnchorVerticalCenter, B = Qt::AnchorBottom;

// Gives each test an empty, shown area of 300 x 200. The literal coordinates in the tests are
// worked out from that size and from the 40 x 30 default of add(), so changing either one means
// recalculating them.
class AnchorWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        area = std::make_unique<AnchorWidget>();
        area->resize(300, 200);
        area->show();
        QApplication::processEvents();
    }

    // Events are processed before returning, so the widget's geometry is settled when the test
    // reads it. A test may delete the widget itself, which also takes it out of the area.
    QWidget* add(int horizontal, int vertical, int edge, QSize size = {40, 30})
    {
        auto* w = new QWidget;
        w->resize(size);
        area->addWidget(w, horizontal, vertical, edge);
        QApplication::processEvents();
        return w;
    }

    std::unique_ptr<AnchorWidget> area;
};

TEST_F(AnchorWidgetTest, TheFirstWidgetOfAnAnchorSitsAtItsPoint)
{
    struct Case {
        int horizontal;
        int vertical;
        QPoint topLeft;
    };
    // With a 40 x 30 widget the centred positions are (300 - 40) / 2 = 130 and (200 - 30) / 2 =
    // 85, and the far ones are 300 - 40 = 260 and 200 - 30 = 170.
    const Case cases[] = {
        {L, T, {0, 0}},       {HC, T, {130, 0}},    {R, T, {260, 0}},
        {L, VC, {0, 85}},     {HC, VC, {130, 85}},  {R, VC, {260, 85}},
        {L, B, {0, 170}},     {HC, B, {130, 170}},  {R, B, {260, 170}},
        {L, L, {0, 0}},   // a pair outside the nine goes to the top left
    };
    for (const Case& c : cases) {
        QWidget* w = add(c.horizontal, c.vertical, T);
        EXPECT_EQ(w->geometry(), QRect(c.topLeft, QSize(40, 30))) << c.horizontal << "," << c.vertical;
        // Without this the {L, L} row would find the {L, T} widget already at the top left and
        // would no longer test a first widget.
        delete w;
    }
}

TEST_F(AnchorWidgetTest, LaterWidgetsStackOnTheirEdgeAwayFromTheFirst)
{
    QWidget* first = add(R, B, T);
    // For the 60 x 20 widget above, x is 300 - 60 = 240 and y is 170 - 2 - 20 = 148. For the 50 x
    // 10 one to the left, x is 260 - 2 - 50 = 208 and y is 200 - 10 = 190.
    struct Case {
        const char* what;
        int edge;
        QSize size;
        QRect expected;
    };
    // The first one is at (260, 170, 40 x 30); neighbours keep a gap of 2.
    const Case cases[] = {
        {"above, right-aligned", T, {60, 20}, {QPoint(240, 148), QSize(60, 20)}},
        {"to the left, bottom-aligned", L, {50, 10}, {QPoint(208, 190), QSize(50, 10)}},
        {"a centre edge stacks to the left", HC, {50, 10}, {QPoint(208, 190), QSize(50, 10)}},
        {"to the right, out of the area", R, {20, 20}, {QPoint(302, 180), QSize(20, 20)}},
        {"below, out of the area and squeezed to what is left", B, {20, 20}, {QPoint(280, 202), QSize(20, 6)}},
    };
    for (const Case& c : cases) {
        QWidget* w = add(R, B, c.edge, c.size);
        EXPECT_EQ(w->geometry(), c.expected) << c.what;
        // Each neighbour goes before the next is added, so every row is measured against the first
        // widget alone and not against an earlier neighbour.
        delete w;
    }
    EXPECT_EQ(first->geometry(), QRect(260, 170, 40, 30));
}

TEST_F(AnchorWidgetTest, ALeavingFirstWidgetHandsItsPlaceToTheFirstOfTheTopList)
{
    QWidget* first = add(L, T, L);
    QWidget* right = add(L, T, R);
    QWidget* below = add(L, T, B);
    QWidget* above = add(L, T, T);
    ASSERT_EQ(area->count(), 4);
    // The -1 values belong to no anchor, so an output that getAnchor leaves unwritten shows up in
    // the comparisons below.
    int h = -1, v = -1, e = -1;
    EXPECT_EQ(area->getAnchor(2, &h, &v, &e), below);
    EXPECT_EQ(QPoint(h, v), QPoint(L, T));
    EXPECT_EQ(e, B);
    // With four widgets the valid indices are 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(area->getAnchor(4, &h, &v, &e), nullptr);
    EXPECT_EQ(e, B) << "untouched when there is none";

    delete first;
    QApplication::processEvents();
    EXPECT_EQ(area->count(), 3);
    EXPECT_EQ(above->pos(), QPoint(0, 0)) << "the top list comes before the right one";
    // The offsets use the current size of the new first widget, since the layout may have changed
    // it from the size it was created with.
    EXPECT_EQ(right->pos(), QPoint(above->width() + 2, 0));
    EXPECT_EQ(below->pos(), QPoint(0, above->height() + 2));

    // Taken out of its parent, a widget leaves the layout as well.
    right->setParent(nullptr);
    // No events are processed in between: the count has to drop as soon as the parent changes. The
    // widget then has no parent, so the test deletes it.
    EXPECT_EQ(area->count(), 2);
    delete right;
    EXPECT_TRUE(area->detachWidget(below));
    EXPECT_FALSE(area->detachWidget(below));
    EXPECT_EQ(area->count(), 1);
}

TEST_F(AnchorWidgetTest, AnAreaTooSmallShrinksNothingAndAFixedWidgetKeepsItsLimits)
{
    struct Case {
        const char* what;
        int areaWidth;
        QSizePolicy::Policy policy;
        int minimumWidth;
        int expectedWidth;
    };
    const Case cases[] = {
        {"5 pixels shrink nothing", 5, QSizePolicy::Expanding, 0, 40},
        {"6 pixels shrink to 6", 6, QSizePolicy::Expanding, 0, 6},
        {"20 pixels", 20, QSizePolicy::Expanding, 0, 20},
        {"a fixed widget stays above its minimum", 20, QSizePolicy::Fixed, 30, 30},
    };
    for (const Case& c : cases) {
        area->resize(c.areaWidth, 200);
        QApplication::processEvents();
        // Built by hand because add() has no way to set the policy and the minimum before the
        // widget is laid out.
        auto* w = new QWidget;
        w->setSizePolicy(c.policy, c.policy);
        w->setMinimumWidth(c.minimumWidth);
        w->resize(40, 30);
        area->addWidget(w, L, T, T);
        QApplication::processEvents();
        EXPECT_EQ(w->width(), c.expectedWidth) << c.what;
        delete w;
    }
}

TEST_F(AnchorWidgetTest, WithoutAMainWidgetOnlyTheOverlaysTakeTheMouse)
{
    // Qt treats an empty mask as no mask, which would let the bare area take the mouse everywhere.
    // A single pixel keeps it almost entirely out of the way.
    EXPECT_EQ(area->mask(), QRegion(0, 0, 1, 1)) << "empty";
    QWidget* overlay = add(R, B, T);
    EXPECT_EQ(area->mask(), QRegion(overlay->geometry()));
    area->setBackgroundWidget(new QWidget);
    EXPECT_TRUE(area->mask().isEmpty()) << "a main widget takes the whole area";
}

TEST_F(AnchorWidgetTest, TheMainWidgetFillsTheAreaUnderTheOverlays)
{
    auto* main = new QWidget;
    area->setBackgroundWidget(main);
    QWidget* overlay = add(R, T, L);
    EXPECT_EQ(main->parentWidget(), area.get());
    EXPECT_EQ(main->geometry(), area->rect());
    EXPECT_EQ(area->count(), 1) << "the main widget is no overlay";
    area->resize(320, 240);
    QApplication::processEvents();
    EXPECT_EQ(main->geometry(), QRect(0, 0, 320, 240));
    // QRect's right edge is left + width - 1, so a widget flush with a 320 wide area ends at 319.
    EXPECT_EQ(overlay->geometry().topRight(), QPoint(319, 0));
    // The main widget covers this point too, so getting the overlay back proves the stacking
    // order.
    EXPECT_EQ(area->childAt(overlay->geometry().center()), overlay) << "overlays stay on top";

    // A new main widget replaces the old one, which goes later.
    QPointer<QWidget> old = main;
    area->setBackgroundWidget(new QWidget);
    // processEvents() does not reliably deliver deferred deletions, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    area->setBackgroundWidget(nullptr);
    EXPECT_EQ(area->backgroundWidget(), nullptr);
}

} // namespace
} // namespace views
