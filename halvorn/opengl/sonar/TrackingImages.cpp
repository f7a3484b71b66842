/*
 * Turns a colour picture into 8-bit grey: it is brought to 32-bit RGB first, so each row can be
 * read as plain QRgb values and weighted in integers.
 */
#include "opengl/sonar/TrackingImages.h"


namespace opengl {

QImage toTrackingGrey(const QImage& colour)
{
    if (colour.isNull())
        return QImage();
    const QImage rgb = colour.convertToFormat(QImage::Format_RGB32);
    QImage grey(rgb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* out = grey.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            // Fixed point with 14 fraction bits, rounded.
            const int value = qRed(in[x]) * 4899 + qGreen(in[x]) * 9617 + qBlue(in[x]) * 1868 + 8192;
            // The weights add up to 16384, so white gives (255 * 16384 + 8192) >> 14 = 255 and the
            // cast cannot wrap.
            out[x] = static_cast<uchar>(value >> 14);
        }
    }
    return grey;
}

} // namespace opengl
