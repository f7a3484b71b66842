// The second-generation altimeter's echo waterfall drawn off-screen, pixel
// for pixel against pictures kept in golden/: scans of many lengths and scan
// windows (full scans cut to the plot's rows, short scans stretched over
// them, windows inside and across the range), painted every few records as
// a view would be and over more than one turn of the kept picture, then
// after a change of range, of palette, of dynamic range and flips. Only the
// plot is compared, without the altitude line, so the text's font does not
// decide the result. The pictures were drawn from the columns as geometry,
// whose levels the rasteriser interpolated; the columns are now made from
// the scans per pixel, and a level that falls within float rounding of a
// palette step or of the dynamic range's lower limit may land on the other
// side of it. Such pixels are few and scattered: at most 0.5 % of the plot
// and 4 % of any pixel column's rows, where a column drawn at the wrong
// place, with the wrong scan or window would differ in most of its rows.
#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/render/DeviceAltiRenderer.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"

#include "opengl/palettes/Palettes.h"
#include "opengl/testsupport/OffscreenGL.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <memory>

namespace {

constexpr int kImageWidth = 520;
constexpr int kImageHeight = 330;

// Record i: a scan whose length, window and echoes change from record to record.
VQF::AltimeterDataRecordMk2 scanAt(int i)
{
    VQF::AltimeterDataRecordMk2 r;
    r.reading.valid = 1;
    r.reading.altitudeM = 8.0 + 3.0 * std::sin(i * 0.05);
    r.reading.timeOfDayMs = 36000000u + static_cast<std::uint32_t>(i) * 100u;
    static constexpr std::uint32_t kLengths[] = {1024, 200, 731, 1024, 57, 400};
    static constexpr std::uint32_t kStarts[] = {0, 0, 2500, 0, 1000, 0};
    static constexpr std::uint32_t kEnds[] = {20000, 20000, 17333, 26000, 9000, 20000};
    const int kind = (i / 7) % 6;
    r.scanLength = kLengths[kind];
    r.startMm = kStarts[kind];
    r.endMm = kEnds[kind];
    const double echo = r.scanLength * (0.3 + 0.25 * std::sin(i * 0.031));
    for (std::uint32_t b = 0; b < r.scanLength; ++b) {
        const double d = std::abs(b - echo);
        const int level = d < 6 ? 240 - static_cast<int>(d * 20) : static_cast<int>((b * 37u + i * 11u) % 61u);
        r.scan[b] = static_cast<std::uint8_t>(level);
    }
    return r;
}

struct Difference {
    int pixels = 0;
    int mostInOneColumn = 0;
    QPoint first;
};

Difference differenceOf(const QImage& a, const QImage& b)
{
    Difference d;
    for (int x = 0; x < a.width(); ++x) {
        int inColumn = 0;
        for (int y = 0; y < a.height(); ++y) {
            if (a.pixel(x, y) == b.pixel(x, y))
                continue;
            if (d.pixels++ == 0)
                d.first = QPoint(x, y);
            ++inColumn;
        }
        d.mostInOneColumn = std::max(d.mostInOneColumn, inColumn);
    }
    return d;
}

class AltimeterWaterfallPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(off.valid()) << "no off-screen OpenGL";
        altimeter->getStatus().onSetEnabled(true);
        altimeter->onSetProperty(gui::DeviceAltimeter::RangeMetres, 20.0);
        renderer = std::make_unique<opengl::DeviceAltiRenderer>(altimeter, [this] { return now; });
        renderer->initialiseGL(off.gl());
        renderer->resizeGL(off.gl(), kImageWidth, kImageHeight);
        emit altimeter->setViewAltiLine(false);
    }
    void TearDown() override
    {
        if (renderer)
            renderer->cleanup(off.gl());
    }
    // The plot alone, as the view shows it.
    QImage paint()
    {
        off.begin(Qt::black);
        renderer->paintGL(off.gl());
        const QImage view = off.read().convertToFormat(QImage::Format_RGB32);
        const QRect plot = renderer->plotRect();
        return view.copy(plot.x(), kImageHeight - plot.y() - plot.height(), plot.width(), plot.height());
    }
    // Records 100 ms apart, painted every few as a view would be.
    void feed(int from, int to)
    {
        for (int i = from; i < to; ++i) {
            now = now.addMSecs(100);
            altimeter->onProcessAltimeterRecordMk2(scanAt(i));
            if (i % 5 == 0)
                paint();
        }
    }
    void expectGolden(const QImage& image, const QString& name)
    {
        const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/altimeter");
        QDir().mkpath(folder);
        image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        const QImage golden = QImage(QStringLiteral(HALVORN_ALTIMETER_GOLDEN "/") + name + QStringLiteral(".png"))
                                  .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(golden.isNull()) << "missing golden picture " << name.toStdString();
        ASSERT_EQ(golden.size(), image.size());
        const Difference d = differenceOf(image, golden);
        const std::string at = name.toStdString() + ": " + std::to_string(d.pixels) + " pixels differ, the first at " +
                               std::to_string(d.first.x()) + "," + std::to_string(d.first.y());
        EXPECT_LE(d.pixels, image.width() * image.height() / 200) << at;
        EXPECT_LE(d.mostInOneColumn, image.height() / 25) << at;
    }

    opengl::test::OffscreenGL off{QSize(kImageWidth, kImageHeight)};
    std::shared_ptr<gui::DeviceAltimeter> altimeter = std::make_shared<gui::DeviceAltimeter>(
        gui::DeviceCatalogue().findType(gui::DeviceAltimeter::kMk2TypeId));
    QDateTime now{QDate(2026, 12, 27), QTime(10, 0), Qt::UTC};
    std::unique_ptr<opengl::DeviceAltiRenderer> renderer;
};

TEST_F(AltimeterWaterfallPixels, NewColumnsAfterMoreThanATurnOfThePictureAreDrawnAsKept)
{
    feed(0, 400);
    ASSERT_GT(renderer->data().mk2().count(), renderer->plotRect().width() / renderer->traceWidth())
        << "more records than columns in view";
    expectGolden(paint(), QStringLiteral("waterfall-stream"));
}

TEST_F(AltimeterWaterfallPixels, EveryColumnIsDrawnAgainAsKeptAfterEachChangeOfLook)
{
    feed(0, 300);
    altimeter->onSetProperty(gui::DeviceAltimeter::RangeMetres, 23.0);
    feed(300, 303);
    expectGolden(paint(), QStringLiteral("waterfall-new-range"));

    ASSERT_TRUE(opengl::Palettes().hasPalette(QStringLiteral("Spectrum")));
    renderer->onPropertyChanged(gui::DeviceAltimeter::PaletteName, QStringLiteral("Spectrum"));
    altimeter->dynamicRange().setEnabled(true);
    altimeter->dynamicRange().setLimits(20, 100);
    emit altimeter->updated();
    expectGolden(paint(), QStringLiteral("waterfall-palette-dynamic"));

    emit altimeter->flipHorizontalRange(true);
    emit altimeter->flipVerticalRange(true);
    feed(303, 311);
    expectGolden(paint(), QStringLiteral("waterfall-flipped"));
}

} // namespace
