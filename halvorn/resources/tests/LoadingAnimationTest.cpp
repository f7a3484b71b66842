// The busy animation that device tiles show: a looping GIF whose frames turn.
#include "resources/ResourceImages.h"

#include <QImage>
#include <QMovie>

#include <gtest/gtest.h>

namespace {

TEST(LoadingAnimation, IsALoopingGifOfTurningFrames)
{
    resources::ensureImages();
    QMovie movie(QStringLiteral(":/images/loading.gif"));
    ASSERT_TRUE(movie.isValid());
    EXPECT_EQ(movie.format(), QByteArray("gif"));
    EXPECT_EQ(movie.frameCount(), 8);
    EXPECT_EQ(movie.loopCount(), -1);   // for ever
    ASSERT_TRUE(movie.jumpToFrame(0));
    const QImage first = movie.currentImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(first.size(), QSize(32, 32));
    // The brightest dot sits at the top in the first frame and has moved on in the next.
    const QRgb top = first.pixel(16, 4);
    EXPECT_GT(qAlpha(top), 128);
    EXPECT_GT(qBlue(top), 200);
    ASSERT_TRUE(movie.jumpToFrame(1));
    const QImage second = movie.currentImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_NE(first, second);
    EXPECT_LT(qBlue(second.pixel(16, 4)), qBlue(top));
    EXPECT_EQ(qAlpha(first.pixel(16, 16)), 0);   // the middle stays transparent
}

} // namespace
