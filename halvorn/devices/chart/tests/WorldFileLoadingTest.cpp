// World files read into a chart with the raster beside them; the fixture
// files and images are made here.
#include "devices/chart/model/WorldFileLoading.h"

#include "charts/records/ChartData.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

namespace gui {
namespace {

// Writes small world files into a temporary folder, loads them with loadWorldFile and checks the
// result code, the six numbers, the paths and the picture in WorldFileData. A load returns 0 when
// the world file was accepted, even without an image beside it, and -1 when it was refused or
// absent. The charts are often filled with a known value first, to show what a load leaves alone.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(WorldFiles, TheWorldFilesSuffixNamesTheRasterBesideIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* world;
        const char* raster;   // empty: unsupported
    };
    const Case cases[] = {
        {"chart.tfw", "chart.tif"},  {"chart.tifw", "chart.tif"}, {"chart.tiffw", "chart.tiff"},
        {"chart.jgw", "chart.jpg"},  {"chart.jpgw", "chart.jpg"}, {"chart.jpegw", "chart.jpeg"},
        {"chart.bpw", "chart.bmp"},  {"chart.bmpw", "chart.bmp"}, {"chart.pgw", "chart.png"},
        {"chart.pngw", "chart.png"}, {"chart.TFW", ""},           {"chart.a.tfw", ""},
        {"chart.wld", ""},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.world);
        // Each case gets the same six valid numbers, so a refusal can only come from the file's
        // name. The suffix is case-sensitive and has to follow the name's only dot.
        writeText(path, "1\n0\n0\n-1\n500000\n6300000\n");
        WorldFileData chart;
        chart.rasterFile = "before";
        const int result = loadWorldFile(path, chart);
        if (*c.raster == '\0') {
            EXPECT_EQ(result, -1) << c.world;
            EXPECT_EQ(chart.rasterFile, "before") << c.world;
            // F takes the sixth number, so 6300000 would show here if the numbers were stored
            // before the suffix was checked.
            EXPECT_EQ(chart.F, WorldFileData().F) << "a refused file changes nothing: " << c.world;
            EXPECT_TRUE(chart.worldFile.empty()) << c.world;
        } else {
            EXPECT_EQ(result, 0) << c.world;
            EXPECT_EQ(QString::fromStdString(chart.rasterFile), QFileInfo(dir.filePath(c.raster)).absoluteFilePath())
                << c.world;
            ASSERT_TRUE(chart.pixmap);
            EXPECT_TRUE(chart.pixmap->isNull()) << "no image there: the path is kept all the same";
        }
    }
}

TEST(WorldFiles, NumbersFillInOrderPastBlankLinesAndTheImageLoads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 220));
    ASSERT_TRUE(image.save(dir.filePath("harbour.png")));
    // The numbers go to A, D, B, E, C and F in turn. Blank lines, also those with only spaces,
    // take no place, but text does: "not a number" sets C to 0. Were it skipped, -5.25 would land
    // in C and 99 in F; as it is, 99 comes seventh and is ignored.
    writeText(dir.filePath("harbour.pgw"), "0.5\r\n\r\n0.01\n  \n-0.02\n-0.5\nnot a number\n-5.25\n99\n");

    WorldFileData chart;
    ASSERT_EQ(loadWorldFile(dir.filePath("harbour.pgw"), chart), 0);
    EXPECT_EQ(chart.A, 0.5);
    EXPECT_EQ(chart.D, 0.01);
    EXPECT_EQ(chart.B, -0.02);
    EXPECT_EQ(chart.E, -0.5);
    EXPECT_EQ(chart.C, 0.0) << "text that is no number";
    EXPECT_EQ(chart.F, -5.25);
    EXPECT_EQ(QString::fromStdString(chart.worldFile), dir.filePath("harbour.pgw"));
    ASSERT_TRUE(chart.pixmap);
    EXPECT_EQ(chart.pixmap->size(), QSize(40, 30));
    EXPECT_EQ(chart.pixmap->toImage().pixelColor(5, 5), QColor(20, 120, 220));

    WorldFileData shortFile;
    shortFile.F = 7;
    writeText(dir.filePath("short.pgw"), "2\n3\n");
    // Two numbers are enough for success: they set A and D, and the rest stays as it was.
    EXPECT_EQ(loadWorldFile(dir.filePath("short.pgw"), shortFile), 0);
    EXPECT_EQ(shortFile.D, 3.0);
    EXPECT_EQ(shortFile.F, 7.0) << "missing numbers keep their values";

    WorldFileData untouched;
    EXPECT_EQ(loadWorldFile(dir.filePath("absent.pgw"), untouched), -1);
    EXPECT_TRUE(untouched.worldFile.empty());
}

} // namespace
} // namespace gui
