#pragma once
// The picture of a widget at a requested size: scaled smoothly keeping its
// ratio and centred on white when the ratios differ. A width or height of 0
// gives the widget at its own size.

#include <QPixmap>

class QWidget;

namespace capture {

QPixmap grabScaled(QWidget* widget, int width, int height);

// The scaling and centring alone, for a picture already grabbed.
QPixmap fitPicture(const QPixmap& picture, int width, int height);

} // namespace capture
