// Draws the program's pictures from their SVG sources at build time:
//   render-resource-images <list> <output folder>
// Each line of the list is "<svg file>|<output name>|<width>[|<height>]"; the
// picture is square when the height is left out. An output name ending in
// ".gif" becomes the busy animation: the (square) picture turned by an eighth
// of a turn per frame. Other names are written as PNG.
#include "GifWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int kAnimationFrames = 8;
constexpr int kFrameDelayCentiseconds = 10;

constexpr int kLargestSide = 4096;

QImage render(QSvgRenderer& svg, QSize size, qreal turnDegrees)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    painter.rotate(turnDegrees);
    painter.translate(-size.width() / 2.0, -size.height() / 2.0);
    svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

bool writeOne(const QString& source, const QString& target, QSize size)
{
    QSvgRenderer svg(source);
    if (!svg.isValid()) {
        std::fprintf(stderr, "render-resource-images: %s is not a readable SVG\n", qPrintable(source));
        return false;
    }
    QDir().mkpath(QFileInfo(target).path());
    if (target.endsWith(QLatin1String(".gif"))) {
        QVector<QImage> frames;
        for (int i = 0; i < kAnimationFrames; ++i)
            frames.append(render(svg, size, 360.0 * i / kAnimationFrames));
        const QByteArray gif = resources::writeAnimatedGif(frames, kFrameDelayCentiseconds);
        QFile file(target);
        if (gif.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(gif) != gif.size()) {
            std::fprintf(stderr, "render-resource-images: cannot write %s\n", qPrintable(target));
            return false;
        }
        return true;
    }
    if (!render(svg, size, 0).save(target, "PNG")) {
        std::fprintf(stderr, "render-resource-images: cannot write %s\n", qPrintable(target));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Pictures with text need the application's font database.
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: render-resource-images <list> <output folder>\n");
        return 2;
    }
    QFile list(QString::fromLocal8Bit(argv[1]));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "render-resource-images: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QTextStream lines(&list);
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('|'));
        bool widthOk = false;
        bool heightOk = true;
        const int width = fields.value(2).toInt(&widthOk);
        const int height = fields.size() == 4 ? fields[3].toInt(&heightOk) : width;
        const bool sideOk = width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide;
        if (fields.size() < 3 || fields.size() > 4 || !widthOk || !heightOk || !sideOk) {
            std::fprintf(stderr, "render-resource-images: bad line: %s\n", qPrintable(line));
            return 1;
        }
        if (!writeOne(fields[0], out.filePath(fields[1]), QSize(width, height)))
            return 1;
    }
    return 0;
}
