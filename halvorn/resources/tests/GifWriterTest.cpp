// The GIF writer against Qt's own GIF reader: sizes beyond one clear cycle and
// beyond one 255-byte sub-block, the transparent index, and refused input.
#include "GifWriter.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {

// The seed shifts both the colours and the transparent pixels, so frames in the wrong order would
// not compare equal.
QImage pattern(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // For x 1, y 0, seed 0, v is 7 % 6 = 1 and the pixel becomes (51, 204, 102), all
            // multiples of 51.
            const int v = (x * 7 + y * 13 + seed * 31) % 6;
            // Colours on the cube survive the reduction exactly; every tenth pixel is transparent.
            image.setPixel(x, y, (x + y + seed) % 10 == 0 ? qRgba(0, 0, 0, 0)
                                                          : qRgba(v * 51, (5 - v) * 51, (v * 2 % 6) * 51, 255));
        }
    return image;
}

TEST(GifWriter, QtReadsBackEveryFramePixelForPixel)
{
    struct Case {
        int width;
        int height;
        int frames;
    };
    // 250 pixels fit behind one clear code and 251 need a second. With clear and end codes, 250
    // pixels make 252 codes of 9 bits, 284 bytes, so they also spill into a second sub-block.
    for (const Case c : {Case{1, 1, 1}, Case{3, 2, 2}, Case{250, 1, 1}, Case{251, 1, 1}, Case{40, 37, 3}}) {
        QVector<QImage> frames;
        for (int i = 0; i < c.frames; ++i)
            frames.append(pattern(c.width, c.height, i));
        QByteArray gif = resources::writeAnimatedGif(frames, 10);
        ASSERT_FALSE(gif.isEmpty());
        QBuffer buffer(&gif);
        QImageReader reader(&buffer, "gif");
        ASSERT_TRUE(reader.canRead()) << c.width << "x" << c.height;
        EXPECT_EQ(reader.imageCount(), c.frames);
        for (int i = 0; i < c.frames; ++i) {
            // Each read moves the reader on to the next frame, so this loop has to run in frame
            // order.
            const QImage read = reader.read().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(read.size(), QSize(c.width, c.height)) << "frame " << i;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    const QRgb want = frames[i].pixel(x, y);
                    const QRgb got = read.pixel(x, y);
                    // Only alpha counts for a transparent pixel, since the palette index keeps no
                    // colour for it.
                    if (qAlpha(want) == 0)
                        ASSERT_EQ(qAlpha(got), 0) << x << "," << y;
                    else
                        ASSERT_EQ(got, want) << x << "," << y << " frame " << i;
                }
        }
    }
}

TEST(GifWriter, RefusesNoFramesAndFramesOfDifferentSizes)
{
    EXPECT_TRUE(resources::writeAnimatedGif({}, 10).isEmpty());
    // Widths 4 and 5 differ while the heights agree, so one differing side must be enough for
    // refusal.
    EXPECT_TRUE(resources::writeAnimatedGif({pattern(4, 4, 0), pattern(5, 4, 0)}, 10).isEmpty());
}

} // namespace
