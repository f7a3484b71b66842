// The background's colours: the window colour made opaque, the gradient's
// centre colour (held within range for bright themes) and its geometry.
#include "mainwindow/widget/CachedBackground.h"
#include "mainwindow/widget/MainBackground.h"

#include <QPainter>
#include <QTest>
#include <QImage>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRadialGradient>

namespace mainwindow {
namespace {

// Runs each window colour through gradientCentreColour and checks value, hue and saturation
// separately, with the case's name in the failure message.
TEST(BackgroundColour, TheCentreIsBrighterAndLessSaturatedAndStaysInRange)
{
    struct Case {
        const char* what;
        QColor window;
        int expectedValue;
    };
    // The expected value is the window's value plus 50, held at 255: 60 gives 110, 205 gives
    // exactly 255, and 206 would give 256 and is held. The pair 205 and 206 pins both sides of
    // that limit.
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
        // White and black have hue -1, so for them this also demands that the centre stays
        // achromatic.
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
    // The plain lookup above reads the palette's current group only; this one makes sure an
    // inactive window gets the opaque colour too.
    EXPECT_EQ(background.palette().color(QPalette::Inactive, QPalette::Window), QColor(10, 20, 30, 255));

    // An opaque colour changes nothing about it.
    palette.setColor(QPalette::Window, QColor(40, 50, 60));
    background.makeWindowOpaque(palette);
    EXPECT_EQ(background.palette().color(QPalette::Window), QColor(40, 50, 60));
}

// The gradient is read back from the Window brush of the gradient widget's palette. The sides
// differ, so a radius taken from the longer one would fail.
TEST(BackgroundColour, TheGradientIsCentredWithARadiusOf130PercentOfTheShorterSide)
{
    MainBackground background;
    background.resize(400, 200);
    background.updateGradient();
    const QBrush brush = background.gradientWidget()->palette().brush(QPalette::Window);
    ASSERT_NE(brush.gradient(), nullptr);
    ASSERT_EQ(brush.gradient()->type(), QGradient::RadialGradient);
    const auto* gradient = static_cast<const QRadialGradient*>(brush.gradient());
    // Half of 400 x 200 is (200, 100), and 1.3 times the shorter side of 200 is 260.
    EXPECT_EQ(gradient->center(), QPointF(200, 100));
    EXPECT_EQ(gradient->radius(), 260.0);
    const QColor window = background.palette().color(QPalette::Window);
    ASSERT_EQ(gradient->stops().size(), 2);
    // Stop 1 is the outer edge, which must meet the window colour; rgb() leaves alpha out of the
    // comparison. Stop 0 is the centre and must be opaque.
    EXPECT_EQ(gradient->stops().at(1).second.rgb(), window.rgb());
    EXPECT_EQ(gradient->stops().at(0).second.alpha(), 255);
}

// The gradient is drawn once for the background's size, and the picture
// copied at each paint is the gradient itself; a new size, or a new palette,
// draws it again.
TEST(BackgroundColour, TheGradientIsDrawnOnceForItsSizeAndCopiedAtEachPaint)
{
    MainBackground background;
    background.resize(400, 200);
    background.onShowingViews(1);   // the logo hidden: the gradient alone
    background.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&background));
    auto* cached = dynamic_cast<CachedBackground*>(background.gradientWidget());
    ASSERT_NE(cached, nullptr);
    // The reference picture: the palette's brush painted straight into an image, past the cache.
    // It reads the size and palette at the time of the call, so it can be used again after each
    // change. Both sides use RGB32 so that the images compare pixel by pixel in one format.
    const auto drawnDirectly = [&] {
        QImage image(cached->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(image.rect(), cached->palette().brush(QPalette::Window));
        return image;
    };
    const QImage first = cached->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(first, drawnDirectly());
    // Showing the window may already have drawn the picture, so the exact count is open; what
    // matters is that it stays the same over the paints below.
    const int builds = cached->pictureBuilds();
    EXPECT_GE(builds, 1);
    for (int k = 0; k < 4; ++k) {
        cached->repaint();
        EXPECT_EQ(cached->grab().toImage().convertToFormat(QImage::Format_RGB32), first);
    }
    EXPECT_EQ(cached->pictureBuilds(), builds) << "paints copy the picture";

    background.resize(300, 300);
    // Lets pending layout and resize events reach the gradient widget before it is grabbed.
    QCoreApplication::processEvents();
    const QImage resized = cached->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(cached->pictureBuilds(), builds);
    EXPECT_EQ(resized, drawnDirectly());

    const int beforePalette = cached->pictureBuilds();
    QPalette palette = background.palette();
    palette.setColor(QPalette::Window, QColor(90, 20, 20));
    background.setPalette(palette);
    background.updateGradient();
    const QImage recoloured = cached->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(cached->pictureBuilds(), beforePalette);
    EXPECT_EQ(recoloured, drawnDirectly());
    // The comparison with the direct drawing would also hold if the colour had never changed,
    // since both read the same palette; this check rules that out.
    EXPECT_NE(recoloured, resized);
}

// The test asks isHidden and not isVisible, because the background itself is not shown here and
// isVisible would be false throughout.
TEST(BackgroundColour, TheLogoShowsOnlyWhileNoViewIsOpen)
{
    MainBackground background;
    QLabel* logo = background.logo();
    EXPECT_FALSE(logo->pixmap(Qt::ReturnByValue).isNull()) << "the picture is in the resources";
    background.onShowingViews(2);
    EXPECT_TRUE(logo->isHidden());
    background.onShowingViews(0);
    EXPECT_FALSE(logo->isHidden());
    // Hides the logo first, so that the negative count, treated like 0, has something to undo.
    background.onShowingViews(1);
    background.onShowingViews(-1);
    EXPECT_FALSE(logo->isHidden());
}

} // namespace
} // namespace mainwindow
