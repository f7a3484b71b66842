// Where the super-sampling diagnostics panel puts its bars and what its
// mean-time line says.

#include "devices/lumora/render/overlays/RegistrationDiagnostics.h"

#include <gtest/gtest.h>


namespace opengl {
namespace {

namespace rd = registrationdiagnostics;

// The height is subtracted from bottom(), so the panel lives in coordinates whose y grows upwards:
// QRectF's bottom() is the larger y and therefore the upper edge on screen. In a 256 by 256 view
// the panel spans x 62 to 236 and y 140 to 236.
TEST(RegistrationDiagnostics, ThePanelSitsTwentyPixelsInFromTheTopRightCorner)
{
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{256, 256}, std::pair{1920, 1080}}) {
        const QRectF panel = rd::panelRect(w, h);
        EXPECT_DOUBLE_EQ(w - panel.right(), 20.0) << w;
        EXPECT_DOUBLE_EQ(h - panel.bottom(), 20.0) << h;
        EXPECT_DOUBLE_EQ(panel.width(), 174.0);
        EXPECT_DOUBLE_EQ(panel.height(), 96.0);
    }
}

TEST(RegistrationDiagnostics, OneBarPerEarlierRegistrationColouredAndCappedBySkippedFrames)
{
    struct Case {
        int skipped;
        double height;
        QColor colour;
    };
    // Each skipped frame adds 8 to the height until the panel's 96 is reached: 12 gives exactly
    // 96, and 13 would give 104 but is capped. Yellow still holds at 3 and red begins at 4.
    const Case cases[] = {{0, 0.0, Qt::green},  {1, 8.0, Qt::yellow}, {3, 24.0, Qt::yellow},
                          {4, 32.0, Qt::red},   {12, 96.0, Qt::red},  {13, 96.0, Qt::red},
                          {40, 96.0, Qt::red}};
    // The newest entry (first) is the registration still running: no bar.
    std::vector<int> history{7};
    for (const Case& c : cases)
        history.push_back(c.skipped);
    const QRectF panel = rd::panelRect(640, 480);
    const std::vector<rd::Bar> bars = rd::bars(history, 640, 480);
    ASSERT_EQ(bars.size(), std::size(cases));
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_DOUBLE_EQ(bars[i].rect.left(), panel.left() + 6.0 * double(i)) << c.skipped;
        // top() is the smaller y, the panel's lower edge on screen, so bars grow upwards from it.
        EXPECT_DOUBLE_EQ(bars[i].rect.top(), panel.top()) << c.skipped;
        EXPECT_DOUBLE_EQ(bars[i].rect.width(), 6.0) << c.skipped;
        EXPECT_DOUBLE_EQ(bars[i].rect.height(), c.height) << c.skipped;
        EXPECT_EQ(bars[i].colour, c.colour) << c.skipped;
    }
    // An empty history must be handled apart from a history of one, since an unsigned size minus
    // one would wrap round.
    EXPECT_TRUE(rd::bars({}, 640, 480).empty());
    EXPECT_TRUE(rd::bars({3}, 640, 480).empty());
}

TEST(RegistrationDiagnostics, TheMeanTimeShowsOnceTenTimesAreHeld)
{
    std::vector<double> times;
    for (int i = 1; i <= 9; ++i) {
        times.push_back(i * 1.5);
        EXPECT_TRUE(rd::meanTimeText(times).isEmpty()) << i;
    }
    times.push_back(4.5);   // ten: 1.5 .. 13.5 and 4.5, a mean of 7.2
    EXPECT_EQ(rd::meanTimeText(times), QStringLiteral("Registration time (av): 7.20(ms)"));
    // Two thirds tells rounding from truncation, which would print 0.66.
    EXPECT_EQ(rd::meanTimeText(std::vector<double>(30, 2.0 / 3.0)), QStringLiteral("Registration time (av): 0.67(ms)"));
}

} // namespace
} // namespace opengl
