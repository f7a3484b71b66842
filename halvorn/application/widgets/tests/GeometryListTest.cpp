/*
 * Checks the sorting of names with numbers, the crossings of a line with a rectangle, and the
 * marker's label. No window is needed: the marker is painted into an image and its white pixels
 * are counted.
 */
#include "application/widgets/MarkerGraphicsItem.h"
#include "application/widgets/NaturalSort.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <gtest/gtest.h>

namespace {

TEST(NaturalSort, NumbersInsideNamesCompareByValue)
{
    QStringList ports{"COM10", "COM2", "COM1", "ttyUSB11", "ttyUSB3", "COM02b", "COM2a"};
    app::naturalSortStrings(ports);
    // COM2 and COM02 tie by value, so the letters after them decide; COM2 comes before COM2a
    // because it ends first. No two names tie fully, which matters as the sort is not stable.
    EXPECT_EQ(ports, (QStringList{"COM1", "COM2", "COM2a", "COM02b", "COM10", "ttyUSB3", "ttyUSB11"}));
}

TEST(LineIntersections, EdgesInTheirOrder)
{
    struct Case {
        QLineF line;
        QList<QPointF> points;
    };
    const QRectF rect(0, 0, 10, 20);   // top y 0, bottom y 20
    // The fourth line follows x + y = 20 and so meets the end points of both the bottom and the
    // left edge at (0, 20).
    const std::vector<Case> cases{
        {{-5, 10, 15, 10}, {{10, 10}, {0, 10}}},     // right edge first, then left
        {{5, -5, 5, 25}, {{5, 20}, {5, 0}}},         // bottom then top
        {{-1, -1, -2, -2}, {}},                      // misses
        {{-5, 25, 5, 15}, {{0, 20}, {0, 20}}},       // through the bottom-left corner: twice
        {{2, 2, 8, 8}, {}},                          // inside, touching nothing
    };
    for (const auto& c : cases) {
        // A new list for each case, since the function appends to what is there.
        QList<QPointF> points;
        EXPECT_EQ(app::lineIntersections(c.line, rect, points), !c.points.isEmpty());
        EXPECT_EQ(points, c.points);
    }
}

TEST(MarkerGraphicsItem, LabelNumbersAndDrawing)
{
    app::MarkerGraphicsItem marker(0, 0, 40, 40, "12");
    EXPECT_EQ(marker.number(), 12);
    marker.setLabel(" ");
    EXPECT_EQ(marker.number(), 0);
    marker.setLabel("A7");
    // The whole label must be a number; the 7 is not picked out.
    EXPECT_EQ(marker.number(), 0);

    // Draws white text only when it has a label.
    auto whitePixels = [](app::MarkerGraphicsItem& item) {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QStyleOptionGraphicsItem option;
        // Black fill, so bright opaque pixels can come only from the text.
        item.setBrush(Qt::black);
        item.paint(&painter, &option, nullptr);
        painter.end();
        int white = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qRed(image.pixel(x, y)) > 200 && qAlpha(image.pixel(x, y)) > 200)
                    ++white;
        return white;
    };
    app::MarkerGraphicsItem blank(0, 0, 40, 40, " ");
    EXPECT_EQ(whitePixels(blank), 0);
    app::MarkerGraphicsItem numbered(0, 0, 40, 40, "88");
    // The exact count depends on the font, so the test asks only for some.
    EXPECT_GT(whitePixels(numbered), 0);
}

} // namespace
