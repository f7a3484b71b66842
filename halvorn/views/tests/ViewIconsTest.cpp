// The step buttons' arrows drawn at build time: present under the names the
// buttons use, and pointing the way their names say.
#include <gtest/gtest.h>

#include <QImage>

// Resources are registered in the global namespace.
static void registerViewIcons()
{
    Q_INIT_RESOURCE(view_icons);
}

namespace views {
namespace {

// How many pixels of a column carry ink (the edges' anti-aliasing aside).
int inkInColumn(const QImage& image, int x)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        if (qAlpha(image.pixel(x, y)) > 128)
            ++count;
    return count;
}

TEST(ViewIcons, StepArrowsPointLeftAndRight)
{
    registerViewIcons();
    struct Case {
        const char* name;
        bool pointsLeft;
    };
    for (const Case& c : {Case{":/icons/arrow-left.png", true}, Case{":/icons/arrow-right.png", false}}) {
        const QImage image = QImage(c.name).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(48, 48)) << c.name;
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (inkInColumn(image, x) > 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        ASSERT_GE(first, 0) << c.name << " is blank";
        // The tip's half of the ink is much lighter than the base's half.
        const int middle = (first + last) / 2;
        int leftInk = 0;
        int rightInk = 0;
        for (int x = first; x <= last; ++x)
            (x < middle ? leftInk : rightInk) += inkInColumn(image, x);
        const int tipInk = c.pointsLeft ? leftInk : rightInk;
        const int baseInk = c.pointsLeft ? rightInk : leftInk;
        EXPECT_LT(tipInk * 2, baseInk) << c.name;
        EXPECT_GT(last - first, image.width() / 4) << c.name;
    }
}

} // namespace
} // namespace views
