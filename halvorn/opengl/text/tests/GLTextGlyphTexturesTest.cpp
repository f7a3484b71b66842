// Text drawn glyph by glyph (no glyph cache) takes its glyph textures in
// turn: a text drawn again after more glyphs than there are textures, so that
// every texture has been filled again in between, is the same pixels as the
// first time, and so is a text drawn after another renderer left the
// context's row alignment for uploads at 4 bytes. Drawn off-screen with Mesa.
#include "opengl/text/GLText.h"

#include "opengl/testsupport/OffscreenGL.h"

#include <QImage>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 200;
constexpr int kAlign = Qt::AlignLeft | Qt::AlignBottom;

TEST(GlyphByGlyphText, ATextDrawnAgainAfterEveryGlyphTextureWasReusedIsTheSamePixels)
{
    opengl::test::OffscreenGL off{QSize(kWidth, kHeight)};
    ASSERT_TRUE(off.valid()) << "no off-screen OpenGL";
    opengl::GLText text;
    text.setFontSize(14);
    text.initialiseGL(off.gl());
    off.begin(Qt::black);
    const QString probe = QStringLiteral("00:03:59.100 125.0m");
    text.draw2D(off.gl(), probe, QPointF(10.0, 160.0), kAlign, 1.1f);
    // 330 different glyphs in between, more than the textures in turn.
    for (int row = 0; row < 6; ++row) {
        QString filler;
        for (int i = 0; i < 55; ++i)
            filler.append(QChar(static_cast<ushort>('!' + (row * 55 + i) % 94)));
        text.draw2D(off.gl(), filler, QPointF(10.0, 130.0 - 18.0 * row), kAlign, 1.1f);
    }
    text.draw2D(off.gl(), probe, QPointF(450.0, 160.0), kAlign, 1.1f);
    const QImage image = off.read().convertToFormat(QImage::Format_RGB32);
    text.cleanup(off.gl());

    // The two probes: rows from the top, the same 300 x 30 pixels each.
    const QImage first = image.copy(QRect(10, 10, 300, 30));
    const QImage again = image.copy(QRect(450, 10, 300, 30));
    int lit = 0;
    int differing = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            lit += qRed(first.pixel(x, y)) > 100;
            differing += first.pixel(x, y) != again.pixel(x, y);
        }
    EXPECT_GT(lit, 150) << "the probe was drawn";
    EXPECT_EQ(differing, 0);
}

TEST(GlyphByGlyphText, ATextDrawnAfterTheUploadAlignmentWasLeftAtFourIsTheSamePixels)
{
    opengl::test::OffscreenGL off{QSize(kWidth, kHeight)};
    ASSERT_TRUE(off.valid()) << "no off-screen OpenGL";
    opengl::GLText text;
    text.setFontSize(14);
    text.initialiseGL(off.gl());
    off.begin(Qt::black);
    // Glyphs of odd widths, whose rows a 4-byte alignment would read past.
    const QString probe = QStringLiteral("1il.;:|!Wm 9.5m");
    text.draw2D(off.gl(), probe, QPointF(10.0, 160.0), kAlign, 1.1f);
    // Every glyph texture made (and set up) first, so that the probe's glyphs go into textures already there.
    for (int row = 0; row < 6; ++row) {
        QString filler;
        for (int i = 0; i < 55; ++i)
            filler.append(QChar(static_cast<ushort>('!' + (row * 55 + i) % 94)));
        text.draw2D(off.gl(), filler, QPointF(10.0, 130.0 - 18.0 * row), kAlign, 1.1f);
    }
    off.gl()->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    text.draw2D(off.gl(), probe, QPointF(450.0, 160.0), kAlign, 1.1f);
    const QImage image = off.read().convertToFormat(QImage::Format_RGB32);
    text.cleanup(off.gl());

    const QImage first = image.copy(QRect(10, 10, 300, 30));
    const QImage again = image.copy(QRect(450, 10, 300, 30));
    int lit = 0;
    int differing = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            lit += qRed(first.pixel(x, y)) > 100;
            differing += first.pixel(x, y) != again.pixel(x, y);
        }
    EXPECT_GT(lit, 100) << "the probe was drawn";
    EXPECT_EQ(differing, 0);
}

} // namespace
