// The view area's layout: every item gets the whole rectangle, and indices
// outside the list give nothing.
#include "mainwindow/widget/OverlayLayout.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace mainwindow {
namespace {

TEST(OverlayLayout, EveryItemGetsTheWholeRectangle)
{
    // The widgets get no parent here. The layout is installed on the area, so adding them makes
    // them its children and they go when the area leaves the scope.
    QWidget area;
    auto* layout = new OverlayLayout(&area);
    auto* below = new QWidget;
    auto* above = new QWidget;
    below->setMinimumSize(100, 20);
    above->setMinimumSize(40, 60);
    layout->addWidget(below);
    layout->addWidget(above);
    layout->setGeometry(QRect(3, 4, 300, 200));
    EXPECT_EQ(below->geometry(), QRect(3, 4, 300, 200));
    EXPECT_EQ(above->geometry(), QRect(3, 4, 300, 200));
    // Each dimension takes its largest value on its own: the width 100 comes from the lower
    // widget, the height 60 from the upper one.
    EXPECT_EQ(layout->minimumSize(), QSize(100, 60));
    EXPECT_EQ(layout->count(), 2);
}

TEST(OverlayLayout, IndicesOutsideTheListGiveNull)
{
    QWidget area;
    auto* layout = new OverlayLayout(&area);
    layout->addWidget(new QWidget);
    EXPECT_EQ(layout->itemAt(-1), nullptr);
    EXPECT_EQ(layout->itemAt(1), nullptr);
    EXPECT_EQ(layout->takeAt(layout->count()), nullptr);
    EXPECT_EQ(layout->takeAt(-1), nullptr);
    // The taken item belongs to the caller. Deleting a layout item leaves its widget alive, so the
    // widget goes first, while the item can still name it.
    QLayoutItem* item = layout->takeAt(0);
    ASSERT_NE(item, nullptr);
    delete item->widget();
    delete item;
    EXPECT_EQ(layout->count(), 0);
    EXPECT_EQ(layout->sizeHint(), QSize(0, 0));
}

} // namespace
} // namespace mainwindow
