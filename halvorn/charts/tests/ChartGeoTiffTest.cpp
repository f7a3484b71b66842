// The exported chart picture and its world file, read back by GDAL.

#include "Iso8211FixtureWriter.h"
#include "ProjTool.h"

#include "charts/records/ChartData.h"
#include "charts/records/TiffImage.h"
#include "support/ChildProgram.h"
#include "support/ProgramOnPath.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>

#include <gtest/gtest.h>

using chartstest::TempFolder;

namespace {

// Runs one command-line tool and gives back what it printed. A missing tool, a run not done within
// 60 seconds or a non-zero exit marks the calling test as failed but does not stop it: gtest's
// ASSERT macros cannot be used in a function that returns a value. Callers must therefore cope
// with empty or partial output.
std::string runGdal(const std::string& name, const std::vector<std::string>& arguments)
{
    const std::string program = testsupport::programOnPath(name);
    EXPECT_FALSE(program.empty()) << name << " (packages gdal-bin and libtiff-tools) is needed";
    if (program.empty())
        return {};
    testsupport::ChildProgram child(program, arguments);
    const auto status = child.finish(std::chrono::seconds(60));
    EXPECT_TRUE(status.has_value() && *status == 0) << name << ": " << child.err();
    return child.out();
}

// The placeholder keeps a file that cannot be opened apart from an empty one, so a vanished file
// does not compare equal to empty contents.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A failed ASSERT leaves only this helper, not the test that called it. The bytes are flushed when
// the file object goes out of scope, so the next reader sees them.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The three colour channels depend on x and y in different ways, so swapped bands or shifted rows
// show up: (17, 23) has red 119, green 299 % 256 = 43 and blue 40. The picture needs at least
// three columns because the pixels at x = 1 and x = 2 are set by hand.
QImage testPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba((x * 7) % 256, (y * 13) % 256, (x + y) % 256, 255));
    image.setPixel(1, 0, 0x00000000u);   // fully transparent black: exported opaque black
    image.setPixel(2, 0, 0x40112233u);   // see-through but not fully transparent black: kept as it is
    image.setPixel(w - 1, h - 1, 0x80FF0000u);
    return image;
}

// An unrotated placement at half a unit per pixel; E is negative because rows run down while the
// world's y grows upwards. These numbers are exact in binary, so the half-pixel sums in the tests
// lose nothing. QPixmap needs a QGuiApplication to exist by now.
WorldFileData placedChart(const QImage& image)
{
    WorldFileData chart;
    chart.pixmap = std::make_shared<QPixmap>(QPixmap::fromImage(image));
    chart.A = 0.5;
    chart.D = 0.0;
    chart.B = 0.0;
    chart.E = -0.5;
    chart.C = 452311.25;
    chart.F = 5500000.75;
    return chart;
}

} // namespace

TEST(ChartGeoTiff, GdalReadsThePicturePixelForPixelWithItsWorldFilePlacement)
{
    TempFolder folder;
    const QImage image = testPicture(64, 40);
    WorldFileData chart = placedChart(image);
    const QString world = QString::fromStdString(folder.path() + "/survey.tfw");
    const QString picture = QString::fromStdString(folder.path() + "/survey.tif");
    // The export is given the world file's name and puts the picture beside it, with .tif in place
    // of .tfw.
    ASSERT_TRUE(chart.exportGeoTiff(world));
    // The picture as the record holds it (a pixmap keeps its colours premultiplied).
    const QImage held = chart.pixmap->toImage().convertToFormat(QImage::Format_ARGB32);
    // If the pixmap had dropped its alpha, the see-through pixels would test nothing. Expected
    // colours come from the held picture because premultiplying rounds: 0x11 at alpha 0x40 is
    // stored as about 4 and comes back near 16, not 17.
    ASSERT_EQ(qAlpha(held.pixel(2, 0)), 0x40);

    const std::string info = runGdal("gdalinfo", {"-json", picture.toStdString()});
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(info)).object();
    // Output that does not parse gives an empty object, whose members would then read as zeros and
    // empty strings.
    ASSERT_FALSE(json.isEmpty()) << info;
    EXPECT_EQ(json["driverShortName"].toString(), "GTiff");
    EXPECT_EQ(json["size"].toArray().at(0).toInt(), image.width());
    EXPECT_EQ(json["size"].toArray().at(1).toInt(), image.height());
    EXPECT_EQ(json["bands"].toArray().size(), 4);
    // libtiff's own reader walks every directory and strip of the file and finds it whole.
    const std::string tiff = runGdal("tiffinfo", {"-D", picture.toStdString()});
    EXPECT_NE(tiff.find("Image Width: " + std::to_string(image.width()) +
                        " Image Length: " + std::to_string(image.height())),
              std::string::npos)
        << tiff;
    // GDAL takes the world file beside the picture; its numbers name pixel centres.
    const QJsonArray transform = json["geoTransform"].toArray();
    ASSERT_EQ(transform.size(), 6);
    // GDAL's transform names the outer corner of the top-left pixel, half a pixel from its centre:
    // 452311.25 - 0.25 = 452311.0 here, and 5500000.75 + 0.25 = 5500001.0 for the top edge.
    EXPECT_DOUBLE_EQ(transform.at(0).toDouble(), chart.C - chart.A / 2 - chart.B / 2);
    EXPECT_DOUBLE_EQ(transform.at(1).toDouble(), chart.A);
    EXPECT_DOUBLE_EQ(transform.at(3).toDouble(), chart.F - chart.D / 2 - chart.E / 2);
    EXPECT_DOUBLE_EQ(transform.at(5).toDouble(), chart.E);

    struct Pixel {
        int x, y;
        QRgb expected;
    };
    const std::vector<Pixel> pixels{
        {0, 0, held.pixel(0, 0)},
        {1, 0, 0xFF000000u},
        {2, 0, held.pixel(2, 0)},
        {33, 0, held.pixel(33, 0)},   // the pixels nearest the export mark's bytes
        {34, 0, held.pixel(34, 0)},
        {17, 23, held.pixel(17, 23)},
        {image.width() - 1, image.height() - 1, held.pixel(image.width() - 1, image.height() - 1)},
    };
    for (const Pixel& p : pixels) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        const std::vector<std::string> values = testsupport::linesOf(runGdal(
            "gdallocationinfo", {"-valonly", picture.toStdString(), std::to_string(p.x), std::to_string(p.y)}));
        // The tool prints one line per band; the count has to be right before the lines are
        // indexed.
        ASSERT_EQ(values.size(), 4u);
        EXPECT_EQ(std::stoi(values[0]), qRed(p.expected));
        EXPECT_EQ(std::stoi(values[1]), qGreen(p.expected));
        EXPECT_EQ(std::stoi(values[2]), qBlue(p.expected));
        EXPECT_EQ(std::stoi(values[3]), qAlpha(p.expected));
    }

    const QByteArray bytes = contents(picture);
    ASSERT_GT(bytes.size(), exportMarkOffset + 4);
    EXPECT_EQ(bytes[exportMarkOffset], exportMarkLetters[0]);
    EXPECT_EQ(bytes[exportMarkOffset + 1], exportMarkLetters[1]);
    // The number is stored low byte first. Without the uchar casts, a byte of 0x80 or more could
    // be sign-extended and fill the upper bits.
    const unsigned mark = uchar(bytes[exportMarkOffset + 2]) | uchar(bytes[exportMarkOffset + 3]) << 8;
    // The mark keeps the low 16 bits of the pixel count after division; this picture has 64 * 40 =
    // 2560 pixels.
    EXPECT_EQ(mark, (unsigned(image.width() * image.height()) / exportMarkDivisor) & 0xFFFF);
}

// An export that cannot finish leaves the pair from before exactly as it was.
TEST(ChartGeoTiff, AFailedExportLeavesTheEarlierFilesAsTheyWere)
{
    TempFolder folder;
    const QString dir = QString::fromStdString(folder.path());
    struct Case {
        const char* what;
        QString world;
        bool withPicture;
    };
    QDir().mkpath(dir + "/blocked.tif");   // a folder where the picture would go
    write(dir + "/blocked.tfw", "earlier world file\n");
    const std::vector<Case> cases{
        {"no picture loaded", dir + "/earlier.tfw", false},
        {"no .tfw in the name", dir + "/earlier", true},
        {"picture cannot be replaced", dir + "/blocked.tfw", true},
    };
    write(dir + "/earlier.tif", "earlier picture");
    write(dir + "/earlier.tfw", "earlier world file\n");
    write(dir + "/earlier", "a file named without suffix");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldFileData chart = placedChart(testPicture(8, 8));
        if (!c.withPicture)
            chart.pixmap.reset();
        // Read afresh for each case, since the three names lead to different files.
        const QByteArray worldBefore = contents(c.world);
        EXPECT_FALSE(chart.exportGeoTiff(c.world));
        // For the blocked picture this means that the new world file must not be in place once the
        // picture has failed.
        EXPECT_EQ(contents(c.world), worldBefore);
        EXPECT_EQ(contents(dir + "/earlier.tif"), "earlier picture");
        EXPECT_TRUE(QFileInfo(dir + "/blocked.tif").isDir());
    }
    // A null picture is refused too, as is the world file's write into a missing folder.
    WorldFileData chart = placedChart(testPicture(8, 8));
    // Here the pointer is set but the pixmap has no size, unlike the reset pointer in the table
    // above.
    chart.pixmap = std::make_shared<QPixmap>();
    EXPECT_FALSE(chart.exportGeoTiff(dir + "/earlier.tfw"));
    EXPECT_EQ(contents(dir + "/earlier.tfw"), "earlier world file\n");
}

TEST(ChartGeoTiff, ASecondExportReplacesBothFilesWhole)
{
    TempFolder folder;
    const QString world = QString::fromStdString(folder.path() + "/chart.tfw");
    // The larger export comes first, so that anything left over from it would show after the
    // smaller one.
    WorldFileData big = placedChart(testPicture(50, 30));
    ASSERT_TRUE(big.exportGeoTiff(world));
    WorldFileData small = placedChart(testPicture(6, 4));
    small.C = 1.0;
    ASSERT_TRUE(small.exportGeoTiff(world));
    const std::string info = runGdal("gdalinfo", {"-json", folder.path() + "/chart.tif"});
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(info)).object();
    EXPECT_EQ(json["size"].toArray().at(0).toInt(), 6);
    EXPECT_EQ(json["size"].toArray().at(1).toInt(), 4);
    // B is zero and drops out, leaving 1.0 - 0.25 = 0.75.
    EXPECT_DOUBLE_EQ(json["geoTransform"].toArray().at(0).toDouble(), 1.0 - small.A / 2);
    // Six newlines, one for each world-file number; a remainder of the longer first text could add
    // more.
    EXPECT_EQ(contents(world).count('\n'), 6);
}
