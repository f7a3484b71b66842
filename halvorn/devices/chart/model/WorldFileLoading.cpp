/*
 * Turns a world file into chart data. loadWorldFile fills a copy of the caller's record with the
 * path and the numbers, lets loadWorldFileImage name and load the raster, and moves the copy back
 * only if both steps succeed. An image that cannot be read still counts as success.
 */
#include "devices/chart/model/WorldFileLoading.h"

#include "charts/records/ChartData.h"

#include "logger/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QTextStream>

#include <array>
#include <utility>

namespace gui {

QString rasterSuffixFor(const QString& worldFileSuffix)
{
    static const std::pair<const char*, const char*> table[] = {
        {"jgw", "jpg"}, {"jpgw", "jpg"}, {"jpegw", "jpeg"}, {"bpw", "bmp"},  {"bmpw", "bmp"},
        {"pgw", "png"}, {"pngw", "png"}, {"tfw", "tif"},    {"tifw", "tif"}, {"tiffw", "tiff"},
    };
    for (const auto& [world, raster] : table)
        if (worldFileSuffix == QLatin1String(world))
            return QLatin1String(raster);
    return QString();
}

int loadWorldFile(const QString& path, WorldFileData& chart)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // Read into a copy: a file refused half-way leaves the caller's record as it was.
    WorldFileData read = chart;
    read.worldFile = path.toStdString();
    // The slots stand in file order, not alphabetical order. Blank lines use up no slot, lines
    // after the sixth are ignored, and a short file leaves the remaining slots at the caller's
    // earlier values.
    const std::array<double*, 6> parameters = {&read.A, &read.D, &read.B, &read.E, &read.C, &read.F};
    std::size_t next = 0;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || next >= parameters.size())
            continue;
        *parameters[next++] = line.toDouble();   // not a number: 0
    }
    if (loadWorldFileImage(path, read) != 0)
        return -1;
    chart = std::move(read);
    return 0;
}

int loadWorldFileImage(const QString& path, BaseChartData& chart)
{
    const QFileInfo world(path);
    const QString suffix = rasterSuffixFor(world.completeSuffix());
    if (suffix.isEmpty()) {
        SYS_LOG(debug) << "Unsupported world file raster format " << path.toStdString();
        return -1;
    }
    // baseName ends at the first dot, where completeSuffix begins: "a.tfw" gives "a.tif", but
    // "a.b.tfw" has the suffix "b.tfw" and was refused above.
    const QString raster = world.absolutePath() + QLatin1Char('/') + world.baseName() + QLatin1Char('.') + suffix;
    chart.rasterFile = raster.toStdString();
    chart.pixmap = std::make_shared<QPixmap>(raster);
    return 0;
}

} // namespace gui
