#pragma once
// The first page of a PDF file as a picture, drawn by poppler's pdftoppm.

#include <QImage>
#include <QRect>
#include <QString>

namespace capturetest {

// A null image when the file cannot be drawn.
QImage renderPdfPage(const QString& path, int dotsPerInch);

// The smallest rectangle holding every pixel that is not near white.
QRect inkBounds(const QImage& page);

} // namespace capturetest
