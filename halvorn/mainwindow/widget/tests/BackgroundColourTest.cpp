// The background's colours: the window colour made opaque, the gradient's
// centre colour (held within range for bright themes) and its geometry.
#include "mainwindow/widget/MainBackground.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRadialGradient>

namespace mainwindow {
namespace {

TEST(BackgroundColour, TheCentreIsBrighterAndLessSaturatedAndStaysInRange)
{
    struct Case {
        const char* what;
        QColor window;
        int expectedValue;
    };
    const Case cases[] = {
        {"dark blue", QColor::fromHsv(220, 200, 60), 110},
        {"value 205 reaches the top", QColor::fromHsv(30, 100, 205), 255},
        {"value 206 is held at the top", QColor::fromHsv(30, 100, 206), 255},
        {"white", QColor(255, 255, 255), 255},
        {"black", QColor(0, 0, 0), 50},
    };
    for (const Case& c : cases) {
        const QColor centre = MainBackground::gradientCentreColour(c.window);
        EXPECT_TRUE(centre.isValid()) << c.what;
        EXPECT_EQ(centre.value(), c.expectedValue) << c.what;
        EXPECT_EQ(centre.hsvHue(), c.window.hsvHue()) << c.what;
        // An achromatic colour keeps no saturation; any other gets 65.
        if (c.window.hsvHue() >= 0) {
            EXPECT_EQ(centre.hsvSaturation(), 65) << c.what;
        }
    }
}

TEST(BackgroundColour, ATranslucentWindowColourBecomesOpaque)
{
    MainBackground background;
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(10, 20, 30, 128));
    background.makeWindowOpaque(palette);
    EXPECT_EQ(background.palette().color(QPalette::Window), QColor(10, 20, 30, 255));
    EXPECT_EQ(background.palette().color(QPalette::Inactive, QPalette::Window), QColor(10, 20, 30, 255));

    // An opaque colour changes nothing about it.
    palette.setColor(QPalette::Window, QColor(40, 50, 60));
    background.makeWindowOpaque(palette);
    EXPECT_EQ(background.palette().color(QPalette::Window), QColor(40, 50, 60));
}

TEST(BackgroundColour, TheGradientIsCentredWithARadiusOf130PercentOfTheShorterSide)
{
    MainBackground background;
    background.resize(400, 200);
    background.updateGradient();
    const QBrush brush = background.gradientWidget()->palette().brush(QPalette::Window);
    ASSERT_NE(brush.gradient(), nullptr);
    ASSERT_EQ(brush.gradient()->type(), QGradient::RadialGradient);
    const auto* gradient = static_cast<const QRadialGradient*>(brush.gradient());
    EXPECT_EQ(gradient->center(), QPointF(200, 100));
    EXPECT_EQ(gradient->radius(), 260.0);
    const QColor window = background.palette().color(QPalette::Window);
    ASSERT_EQ(gradient->stops().size(), 2);
    EXPECT_EQ(gradient->stops().at(1).second.rgb(), window.rgb());
    EXPECT_EQ(gradient->stops().at(0).second.alpha(), 255);
}

TEST(BackgroundColour, TheLogoShowsOnlyWhileNoViewIsOpen)
{
    MainBackground background;
    QLabel* logo = background.logo();
    EXPECT_FALSE(logo->pixmap(Qt::ReturnByValue).isNull()) << "the picture is in the resources";
    background.onShowingViews(2);
    EXPECT_TRUE(logo->isHidden());
    background.onShowingViews(0);
    EXPECT_FALSE(logo->isHidden());
    background.onShowingViews(1);
    background.onShowingViews(-1);
    EXPECT_FALSE(logo->isHidden());
}

} // namespace
} // namespace mainwindow
