// Exporting a chart record's picture as a TIFF file with its world file beside it.

#include "charts/records/ChartData.h"
#include "application/files/ReplaceFile.h"
#include "charts/records/TiffImage.h"

#include <QImage>
#include <QPixmap>

#include <cstdio>

QByteArray worldFileText(double a, double d, double b, double e, double c, double f)
{
    QByteArray text;
    for (double v : {a, d, b, e, c, f}) {
        char line[64];
        std::snprintf(line, sizeof line, "%.6f\n", v);
        text += line;
    }
    return text;
}

bool BaseChartData::writeWorldFile(const QString& path) const
{
    const QByteArray text = worldFileText();
    return !text.isEmpty() && replaceFile(path, text);
}

BaseChartData::GeoTiffFiles BaseChartData::geoTiffFiles(const QString& worldFilePath) const
{
    QString picturePath = worldFilePath;
    picturePath.replace(".tfw", ".tif");
    // Without ".tfw" in its name the world file would be written over the picture.
    if (picturePath == worldFilePath)
        return {};
    if (!pixmap || pixmap->isNull())
        return {};
    GeoTiffFiles files {picturePath, {}, worldFilePath, worldFileText()};
    if (files.world.isEmpty())
        return {};
    QImage image = pixmap->toImage().convertToFormat(QImage::Format_ARGB32);
    // Fully transparent black reads as opaque black; other pixels stay as they are.
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] == 0)
                row[x] = 0xFF000000u;
    }
    files.picture = encodeTiff(image);
    return files;
}

bool BaseChartData::writeGeoTiffFiles(const GeoTiffFiles& files)
{
    return !files.isEmpty() && replaceFile(files.picturePath, files.picture) && replaceFile(files.worldPath, files.world);
}

bool BaseChartData::exportGeoTiff(const QString& worldFilePath)
{
    return writeGeoTiffFiles(geoTiffFiles(worldFilePath));
}
