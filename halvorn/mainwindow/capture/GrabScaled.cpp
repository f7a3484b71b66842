/*
 * Grabs a widget and fits the picture into a frame without cropping it.
 */
#include "mainwindow/capture/GrabScaled.h"

#include <QPainter>
#include <QWidget>

namespace capture {

QPixmap fitPicture(const QPixmap& picture, int width, int height)
{
    if (width == 0 || height == 0 || picture.isNull())
        return picture;
    const double rx = double(picture.width()) / width;
    const double ry = double(picture.height()) / height;
    // The larger ratio decides which side fills the frame. A 2000x1000 picture in 800x600 gives
    // 2.5 against 1.67, so it becomes 800x400 with 100 white rows above and below.
    const QPixmap scaled = rx > ry ? picture.scaledToWidth(width, Qt::SmoothTransformation)
                                   : picture.scaledToHeight(height, Qt::SmoothTransformation);
    if (scaled.width() == width && scaled.height() == height)
        return scaled;
    QPixmap framed(width, height);
    framed.fill(Qt::white);
    QPainter painter(&framed);
    painter.drawPixmap((width - scaled.width()) / 2, (height - scaled.height()) / 2, scaled);
    return framed;
}

QPixmap grabScaled(QWidget* widget, int width, int height)
{
    return fitPicture(widget->grab(), width, height);
}

} // namespace capture
