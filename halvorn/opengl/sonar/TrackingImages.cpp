#include "opengl/sonar/TrackingImages.h"

#include "logger/Log.h"

#include <QDir>
#include <QFileInfo>

namespace opengl {

namespace {

// Enough to step over any earlier collection in one folder.
constexpr int kMaxNameProbes = 1000000;

} // namespace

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
            out[x] = static_cast<uchar>(value >> 14);
        }
    }
    return grey;
}

int writeNumberedImage(const QImage& picture, const QString& folder, int next)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) {
        SYS_LOG(warning) << "Picture folder does not exist: " << folder.toStdString();
        return next;
    }
    for (int n = std::max(next, 0), probes = 0; probes < kMaxNameProbes; ++n, ++probes) {
        const QString path = dir.filePath(QStringLiteral("image%1.jpg").arg(n));
        if (QFileInfo::exists(path))
            continue;
        if (!picture.save(path, "JPG")) {
            SYS_LOG(warning) << "Could not write picture " << path.toStdString();
            return next;
        }
        return n + 1;
    }
    SYS_LOG(warning) << "No free picture name in " << folder.toStdString();
    return next;
}

} // namespace opengl
