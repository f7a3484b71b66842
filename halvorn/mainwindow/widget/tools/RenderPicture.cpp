// Draws one of the window's PNG pictures from its SVG source at build time:
//   render-window-picture <svg file> <png file> <width> <height>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Returns 2 for wrong arguments, 1 when the SVG can't be read or the PNG can't be written, and 0
// once the picture is saved, so a build step can stop on failure.
int main(int argc, char** argv)
{
    // Made before the arguments are counted, as Qt takes its own options out of them.
    QGuiApplication application(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: render-window-picture <svg> <png> <width> <height>\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);
    bool widthOk = false, heightOk = false;
    const int width = QString::fromLatin1(argv[3]).toInt(&widthOk);
    const int height = QString::fromLatin1(argv[4]).toInt(&heightOk);
    // The flags catch text that is no number; the upper limit keeps the image to 64 MiB at four
    // bytes a pixel.
    if (!widthOk || !heightOk || width <= 0 || height <= 0 || width > 4096 || height > 4096) {
        std::fprintf(stderr, "render-window-picture: bad size %s x %s\n", argv[3], argv[4]);
        return 2;
    }
    QSvgRenderer svg(source);
    if (!svg.isValid()) {
        std::fprintf(stderr, "render-window-picture: %s is not a readable SVG\n", argv[1]);
        return 1;
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new image's pixels are uninitialised, so whatever the drawing leaves uncovered must be
    // cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(0, 0, width, height));
    painter.end();
    QDir().mkpath(QFileInfo(target).path());
    if (!image.save(target, "PNG")) {
        std::fprintf(stderr, "render-window-picture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
