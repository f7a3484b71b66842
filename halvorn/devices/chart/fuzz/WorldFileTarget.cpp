// Any bytes as a world file and the raster beside it. The first byte picks
// the world file's suffix (one beyond the known ones has no raster), the
// next two (little-endian) the length of the world file's text; the rest
// is the raster. A refused load leaves the chart as it was; a load keeps
// the world file's path and names the raster of the same base name.

#include "devices/chart/model/WorldFileLoading.h"
#include "charts/records/ChartData.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

const char* const kSuffixes[] = {"jgw", "jpgw", "jpegw", "bpw", "bmpw", "pgw", "pngw", "tfw", "tifw", "tiffw", "txt"};
constexpr int kSuffixCount = sizeof kSuffixes / sizeof kSuffixes[0];

// Removed with everything in it at exit.
std::unique_ptr<QTemporaryDir> g_folder;

bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void write(const QString& path, const char* data, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data, size) != size)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The raster loads into a pixmap, which needs a GUI application; no
    // display is used. It lives as long as the process, which ends without
    // taking it down.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "chart_fuzz_world_file";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* const app = new QGuiApplication(argc, argv);
    (void)app;
    g_folder = std::make_unique<QTemporaryDir>();
    if (!g_folder->isValid())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const char* const suffix = kSuffixes[data[0] % kSuffixCount];
    const size_t textLength = std::min<size_t>(data[1] | (size_t(data[2]) << 8), size - 3);
    const char* const text = reinterpret_cast<const char*>(data + 3);
    const QDir folder(g_folder->path());
    const QString worldPath = folder.filePath(QStringLiteral("chart.") + QLatin1String(suffix));
    const QString rasterSuffix = gui::rasterSuffixFor(QLatin1String(suffix));
    const QString rasterPath = folder.filePath(QStringLiteral("chart.") + rasterSuffix);
    write(worldPath, text, static_cast<qint64>(textLength));
    if (!rasterSuffix.isEmpty())
        write(rasterPath, text + textLength, static_cast<qint64>(size - 3 - textLength));

    WorldFileData chart;
    chart.A = 1.5;
    chart.worldFile = "before";
    const int result = gui::loadWorldFile(worldPath, chart);
    if (result != 0 && (chart.worldFile != "before" || !sameNumber(chart.A, 1.5) || chart.pixmap))
        std::abort();
    if (result == 0 && (rasterSuffix.isEmpty() || chart.worldFile != worldPath.toStdString() ||
                        chart.rasterFile != rasterPath.toStdString() || !chart.pixmap))
        std::abort();
    QFile::remove(worldPath);
    if (!rasterSuffix.isEmpty())
        QFile::remove(rasterPath);
    return 0;
}
