// The altimeter's waterfall drawn off-screen: a second-generation model fed
// with scans whose echo lies at a known range draws its palette's echo
// colour there and its background elsewhere, with the altitude line in the
// plot colour; columns of one sample or an empty window draw nothing and do
// not fail. The plot goes through a target of the plot's size; the range
// labels stand in the label column and the time labels below the plot. The
// picture is kept beside the test results.
#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/records/AltimeterRecords.h"
#include "devices/altimeter/render/DeviceAltiRenderer.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"

#include "opengl/testsupport/OffscreenGL.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr int kBins = 200;

int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

class AltimeterRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(offscreen.valid());
        altimeter->getStatus().onSetEnabled(true);
        altimeter->onSetProperty(gui::DeviceAltimeter::RangeMetres, 20.0);
    }
    VQF::AltimeterDataRecordMk2 ping(int i, std::uint32_t bins = kBins, std::uint32_t endMm = 20000) const
    {
        VQF::AltimeterDataRecordMk2 r;
        r.reading.valid = 1;
        r.reading.altitudeM = 5.0;
        r.reading.timeOfDayMs = 36000000u + static_cast<std::uint32_t>(i) * 100u;
        r.scanLength = bins;
        r.startMm = 0;
        r.endMm = endMm;
        for (std::uint32_t b = 0; b < bins; ++b)
            r.scan[b] = b >= 90 && b <= 110 ? 255 : 10;   // the echo between 9 and 11 m
        return r;
    }
    QImage paint(opengl::DeviceAltiRenderer& renderer)
    {
        offscreen.begin(Qt::black);
        renderer.paintGL(offscreen.gl());
        return offscreen.read().convertToFormat(QImage::Format_RGB32);
    }
    // The view pixel at a column `fromNewest` back and a range in millimetres (scan data: range downward).
    QPoint at(const opengl::DeviceAltiRenderer& renderer, int fromNewest, double mm) const
    {
        const QRect plot = renderer.plotRect();
        const int x = plot.x() + plot.width() - (fromNewest * renderer.traceWidth()) - renderer.traceWidth() / 2 - 1;
        const int yUp = plot.y() + plot.height() - static_cast<int>(mm / renderer.rangeMm() * plot.height());
        return QPoint(x, kHeight - 1 - yUp);
    }

    opengl::test::OffscreenGL offscreen{QSize(kWidth, kHeight)};
    std::shared_ptr<gui::DeviceAltimeter> altimeter = std::make_shared<gui::DeviceAltimeter>(
        gui::DeviceCatalogue().findType(gui::DeviceAltimeter::kMk2TypeId));
    QDateTime now{QDate(2026, 12, 27), QTime(10, 0), Qt::UTC};
};

TEST_F(AltimeterRender, TheEchoWaterfallShowsTheEchoWhereTheScanHasIt)
{
    opengl::DeviceAltiRenderer renderer(altimeter, [this] { return now; });
    renderer.initialiseGL(offscreen.gl());
    renderer.resizeGL(offscreen.gl(), kWidth, kHeight);
    for (int i = 0; i < 61; ++i) {
        now = now.addMSecs(100);
        altimeter->onProcessAltimeterRecordMk2(ping(i));
    }
    ASSERT_EQ(renderer.data().mk2().count(), 60) << "the first record sets the time base";
    const QImage image = paint(renderer);
    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/altimeter");
    QDir().mkpath(folder);
    image.save(folder + QStringLiteral("/mk2-waterfall.png"));

    const QColor echo(image.pixel(at(renderer, 10, 10000)));
    const QColor background(image.pixel(at(renderer, 10, 16000)));
    const QColor beyondHistory(image.pixel(at(renderer, 80, 10000)));
    EXPECT_GT(distance(echo, background), 40) << echo.name().toStdString() << " " << background.name().toStdString();
    EXPECT_LE(distance(beyondHistory, Qt::black), 2) << "no columns older than the history";
    const QColor line(image.pixel(at(renderer, 20, 5000)));
    EXPECT_LE(distance(line, altimeter->settings().plotColour), 60) << line.name().toStdString();
    renderer.cleanup(offscreen.gl());
}

// Readings arriving faster than the view paints: each one reaches the
// waterfall's history as it came, the view is asked to repaint at most once
// per 62 ms, and the statistics announced with each reading are those of
// that reading, the dynamic range's limits those of its scans fed one by one.
TEST_F(AltimeterRender, ABurstOfReadingsReachesTheWaterfallWholeWithEachReadingsStatistics)
{
    opengl::DeviceAltiRenderer renderer(altimeter, [this] { return now; });
    renderer.initialiseGL(offscreen.gl());
    renderer.resizeGL(offscreen.gl(), kWidth, kHeight);
    altimeter->dynamicRange().setAuto(true);
    std::vector<std::pair<int, QVariant>> announced;
    QObject::connect(altimeter.get(), &gui::DeviceBase::propertyChanged, [&](int key, QVariant value) {
        if (key == gui::DeviceAltimeter::ScanMeanPeak || key == gui::DeviceAltimeter::DynamicLimits)
            announced.emplace_back(key, value);
    });
    int repaints = 0;
    QObject::connect(&renderer, &opengl::GLRendererBase::update, [&] { ++repaints; });
    paint(renderer);
    repaints = 0;

    app::DynamicRange oneByOne(400);
    oneByOne.setAuto(true);
    std::vector<std::pair<int, QVariant>> expected;
    std::vector<VQF::AltimeterDataRecordMk2> sent;
    const std::uint32_t lengths[] = {kBins, 6, 17, 5, 1024, 0, 1023, 31};
    std::uint32_t seed = 12345;
    for (int i = 0; i < 200; ++i) {
        VQF::AltimeterDataRecordMk2 r = ping(i, lengths[i % 8]);
        for (std::uint32_t b = 0; b < r.scanLength; ++b) {
            seed = seed * 1103515245u + 12345u;
            r.scan[b] = static_cast<std::uint8_t>(seed >> 25);   // below 128: no echo
        }
        if (i >= 190 && r.scanLength >= 20)   // the newest columns' echo between 9 and 11 m
            std::memset(r.scan + r.scanLength * 45 / 100, 255, r.scanLength / 10 + 1);
        now = now.addMSecs(1);   // 200 readings in 200 ms
        altimeter->onProcessAltimeterRecordMk2(r);
        sent.push_back(r);
        if (const auto stats = gui::altimeter::scanStatistics(r.scan, r.scanLength)) {
            expected.emplace_back(gui::DeviceAltimeter::ScanMeanPeak, QVariantList{stats->mean, stats->peak});
            oneByOne.addSamples(static_cast<int>(stats->mean), static_cast<int>(stats->peak), true);
            expected.emplace_back(gui::DeviceAltimeter::DynamicLimits,
                                  QVariantList{static_cast<uint>(oneByOne.minimum()), static_cast<uint>(oneByOne.maximum())});
        }
    }
    ASSERT_EQ(announced.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(announced[k].first, expected[k].first) << k;
        EXPECT_EQ(announced[k].second.toList(), expected[k].second.toList()) << k;
    }
    EXPECT_EQ(repaints, 3) << "at 62, 124 and 186 ms";
    const std::vector<std::uint8_t> lastScan(sent.back().scan, sent.back().scan + sent.back().scanLength);
    EXPECT_EQ(altimeter->scanData(), lastScan);

    const auto& history = renderer.data().mk2();
    ASSERT_EQ(history.count(), 199) << "the first reading sets the time base";
    for (int d = 0; d < history.count(); ++d) {
        const VQF::AltimeterDataRecordMk2& r = sent[sent.size() - 1 - static_cast<std::size_t>(d)];
        const gui::altimeter::Mk2Sample& column = history.back(d);
        ASSERT_EQ(column.sampleCount, static_cast<int>(r.scanLength)) << d;
        EXPECT_EQ(column.sequence, 198 - d);
        EXPECT_EQ(std::memcmp(column.samples.data(), r.scan, r.scanLength), 0) << d;
    }
    // The painted waterfall has the newest readings' echo, and not the older ones'.
    const QImage image = paint(renderer);
    const QColor echo(image.pixel(at(renderer, 1, 10000)));
    const QColor older(image.pixel(at(renderer, 40, 10000)));
    EXPECT_GT(distance(echo, older), 40) << echo.name().toStdString() << " " << older.name().toStdString();
    renderer.cleanup(offscreen.gl());
}

TEST_F(AltimeterRender, DegenerateColumnsDrawNothingAndDoNotFail)
{
    opengl::DeviceAltiRenderer renderer(altimeter, [this] { return now; });
    renderer.initialiseGL(offscreen.gl());
    renderer.resizeGL(offscreen.gl(), kWidth, kHeight);
    emit altimeter->setViewAltiLine(false);
    for (int i = 0; i < 20; ++i) {
        now = now.addMSecs(100);
        VQF::AltimeterDataRecordMk2 r = ping(i, i % 2 ? 1u : kBins, 0);   // one sample, or start equal to end
        altimeter->onProcessAltimeterRecordMk2(r);
    }
    const QImage image = paint(renderer);
    EXPECT_LE(distance(QColor(image.pixel(at(renderer, 3, 10000))), Qt::black), 2);
    renderer.cleanup(offscreen.gl());
}

TEST_F(AltimeterRender, ThePlotGoesThroughItsOwnTargetAndIsLabelled)
{
    opengl::DeviceAltiRenderer renderer(altimeter, [this] { return now; });
    renderer.initialiseGL(offscreen.gl());
    renderer.resizeGL(offscreen.gl(), kWidth, kHeight);
    emit altimeter->displayUTC(true);
    for (int i = 0; i < 121; ++i) {
        now = now.addMSecs(100);
        altimeter->onProcessAltimeterRecordMk2(ping(i));
    }
    const QImage image = paint(renderer);
    const QRect plot = renderer.plotRect();
    EXPECT_EQ(renderer.screen().width(), plot.width());
    EXPECT_EQ(renderer.screen().height(), plot.height());
    EXPECT_NE(renderer.screen().framebuffer(), 0u);

    const QStringList& labels = renderer.drawnLabels();
    ASSERT_GE(labels.size(), 3);
    EXPECT_EQ(labels.last(), "20.0m") << labels.join(' ').toStdString();
    EXPECT_TRUE(labels.contains("0.0m")) << labels.join(' ').toStdString();
    // The newest column holds the 121st record, 12 s after 10:00 (the first only set the time base).
    EXPECT_EQ(labels.first(), "10:00:12.000") << labels.join(' ').toStdString();
    ASSERT_FALSE(renderer.timeLabels().labels().empty());
    EXPECT_EQ(renderer.timeLabels().labels().front(), renderer.data().latestSequence());

    // White text in the label column and in the bottom margin, none in the left margin.
    auto whiteIn = [&image](QRect area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += distance(QColor(image.pixel(x, y)), Qt::white) < 60;
        return n;
    };
    const int plotRight = plot.x() + plot.width();
    EXPECT_GT(whiteIn(QRect(plotRight + 2, 0, kWidth - plotRight - 2, kHeight)), 20);
    EXPECT_GT(whiteIn(QRect(plot.x(), kHeight - plot.y() + 2, plot.width(), plot.y() - 2)), 20);
    EXPECT_EQ(whiteIn(QRect(0, 0, plot.x() - 2, kHeight)), 0);
    // The frame round the plot in the grid's grey.
    EXPECT_LE(distance(QColor(image.pixel(plot.x(), kHeight - 1 - (plot.y() + plot.height() / 2))), Qt::gray), 40);
    renderer.cleanup(offscreen.gl());
    EXPECT_EQ(renderer.screen().framebuffer(), 0u);
}

TEST_F(AltimeterRender, EachPaintWritesOnlyTheNewColumnsAndAFlipWritesNone)
{
    opengl::DeviceAltiRenderer renderer(altimeter, [this] { return now; });
    renderer.initialiseGL(offscreen.gl());
    renderer.resizeGL(offscreen.gl(), kWidth, kHeight);
    EXPECT_EQ(renderer.gpuBytesHeld(), AltimetersObjects::WaterfallMk2::kGpuBytes) << "the waterfall's scans, allocated once";
    int i = 0;
    for (; i < 41; ++i)
        altimeter->onProcessAltimeterRecordMk2(ping(i));
    paint(renderer);
    EXPECT_EQ(renderer.waterfall().lastWritten(), 40);
    for (; i < 46; ++i)
        altimeter->onProcessAltimeterRecordMk2(ping(i));
    paint(renderer);
    EXPECT_EQ(renderer.waterfall().lastWritten(), 5);
    emit altimeter->flipHorizontalRange(true);
    const QImage flipped = paint(renderer);
    EXPECT_EQ(renderer.waterfall().lastWritten(), 0);
    // Flipped, the newest column is at the left: the echo shows there.
    const QRect plot = renderer.plotRect();
    const int x = plot.x() + renderer.traceWidth() / 2 + 1;
    const int y = kHeight - 1 - (plot.y() + plot.height() / 2);   // 10 m of 20, downward
    EXPECT_GT(distance(QColor(flipped.pixel(x, y)), QColor(flipped.pixel(x, y + plot.height() / 4))), 40);

    // A record older than the last empties the plot: the next paint writes from an empty history.
    VQF::AltimeterDataRecordMk2 back = ping(0);
    altimeter->onProcessAltimeterRecordMk2(back);
    altimeter->onProcessAltimeterRecordMk2(ping(1));
    altimeter->onProcessAltimeterRecordMk2(ping(2));
    paint(renderer);
    EXPECT_EQ(renderer.data().mk2().count(), 2);
    EXPECT_EQ(renderer.waterfall().lastWritten(), 2) << "sequence 0 and 1 after the restart, written as new";
    renderer.cleanup(offscreen.gl());
    EXPECT_EQ(renderer.gpuBytesHeld(), 0u);
}

TEST_F(AltimeterRender, AFullScanIsDrawnAtAPointPerPixelRowWithItsOneSampleEchoKept)
{
    opengl::DeviceAltiRenderer renderer(altimeter, [this] { return now; });
    renderer.initialiseGL(offscreen.gl());
    renderer.resizeGL(offscreen.gl(), kWidth, kHeight);
    emit altimeter->setViewAltiLine(false);
    for (int i = 0; i < 31; ++i) {
        VQF::AltimeterDataRecordMk2 r = ping(i, 1024);
        for (std::uint32_t b = 0; b < 1024; ++b)
            r.scan[b] = 10;
        r.scan[358] = 255;   // one sample of 1024: 7.0 m of 20, clear of the grid line at 10 m
        altimeter->onProcessAltimeterRecordMk2(r);
    }
    const QImage image = paint(renderer);
    image.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/altimeter/mk2-one-sample-echo.png"));
    const QPoint echoAt = at(renderer, 10, 358.0 / 1023.0 * 20000.0);
    const QColor background(image.pixel(at(renderer, 10, 16000)));
    int nearest = 0;
    // at() rounds the row down: the echo's row is within two of it.
    for (int dy = -2; dy <= 2; ++dy)
        nearest = std::max(nearest, distance(QColor(image.pixel(echoAt + QPoint(0, dy))), background));
    EXPECT_GT(nearest, 40) << "the echo's sample is drawn at its row";
    const std::int32_t latest = renderer.data().latestSequence();
    EXPECT_EQ(renderer.waterfall().pointsOf(latest), renderer.plotRect().height() + 1)
        << "a point per row boundary, not per sample";
    renderer.cleanup(offscreen.gl());
}

TEST_F(AltimeterRender, ColumnsInViewAreWrittenAgainForANewHeightOrRangeAndNotForAFlip)
{
    opengl::DeviceAltiRenderer renderer(altimeter, [this] { return now; });
    renderer.initialiseGL(offscreen.gl());
    renderer.resizeGL(offscreen.gl(), kWidth, kHeight);
    for (int i = 0; i < 21; ++i) {
        VQF::AltimeterDataRecordMk2 r = ping(i, 1024);
        for (std::uint32_t b = 0; b < 1024; ++b)
            r.scan[b] = static_cast<std::uint8_t>(b / 4);   // a level a pixel row: nothing to leave out
        altimeter->onProcessAltimeterRecordMk2(r);
    }
    const auto& mesh = renderer.waterfall();
    const std::int32_t latest = renderer.data().latestSequence();
    paint(renderer);
    EXPECT_EQ(mesh.lastWritten(), 20);
    // The scan spans the 20 m range: a point per row boundary of the plot.
    const int rows = renderer.plotRect().height();
    ASSERT_LT(rows, 1023);
    EXPECT_EQ(mesh.pointsOf(latest), rows + 1);

    renderer.resizeGL(offscreen.gl(), kWidth, kHeight - 100);
    paint(renderer);
    EXPECT_EQ(mesh.lastWritten(), 0);
    EXPECT_EQ(mesh.lastRewritten(), 20);
    EXPECT_EQ(renderer.plotRect().height(), rows - 100);
    for (std::int32_t s = latest - 19; s <= latest; ++s)
        EXPECT_EQ(mesh.pointsOf(s), rows - 100 + 1) << "column " << s;

    // 20 m of scan in a 40 m range covers half the rows.
    altimeter->onSetProperty(gui::DeviceAltimeter::RangeMetres, 40.0);
    ASSERT_EQ(renderer.rangeMm(), 40000);
    paint(renderer);
    EXPECT_EQ(mesh.lastRewritten(), 20);
    EXPECT_EQ(mesh.pointsOf(latest), static_cast<int>(std::ceil((rows - 100) / 2.0)) + 1);

    emit altimeter->flipHorizontalRange(true);
    paint(renderer);
    EXPECT_EQ(mesh.lastWritten(), 0);
    EXPECT_EQ(mesh.lastRewritten(), 0) << "a flip changes only the projection";
    renderer.cleanup(offscreen.gl());
}

TEST_F(AltimeterRender, PaintsThatDrawOnlyTheNewColumnsShowWhatOneWholeDrawingShows)
{
    auto record = [this](int i) {
        VQF::AltimeterDataRecordMk2 r = ping(i);
        for (int b = 0; b < kBins; ++b)
            r.scan[b] = static_cast<std::uint8_t>(b % 60 == (i * 7) % 60 ? 250 : 10 + (b + i) % 30);
        return r;
    };
    opengl::DeviceAltiRenderer kept(altimeter, [this] { return now; });
    kept.initialiseGL(offscreen.gl());
    kept.resizeGL(offscreen.gl(), kWidth, kHeight);
    emit altimeter->setViewAltiLine(false);
    // More records than the view has columns, so that the kept picture's ring goes round.
    const int columns = kept.plotRect().width() / kept.traceWidth();
    int i = 0;
    while (i < columns * 3 / 2) {
        for (const int end = i + 13; i < end; ++i)
            altimeter->onProcessAltimeterRecordMk2(record(i));
        paint(kept);
        if (i > 13) {
            EXPECT_EQ(kept.waterfallColumnsDrawn(), 13) << "after record " << i;
        }
    }
    const QImage keptImage = paint(kept);
    EXPECT_EQ(kept.waterfallColumnsDrawn(), 0);
    // The picture: a place of a trace's width for each column in view, the plot's rows, RGB.
    EXPECT_EQ(kept.waterfallLayer().width(), columns * kept.traceWidth());
    EXPECT_EQ(kept.waterfallLayer().height(), kept.plotRect().height());
    EXPECT_EQ(kept.gpuBytesHeld(), AltimetersObjects::WaterfallMk2::kGpuBytes +
                                       std::size_t(columns * kept.traceWidth()) * kept.plotRect().height() * 3);

    // A second renderer of the same altimeter takes the same records and draws them at once.
    auto other = std::make_shared<gui::DeviceAltimeter>(gui::DeviceCatalogue().findType(gui::DeviceAltimeter::kMk2TypeId));
    other->getStatus().onSetEnabled(true);
    other->onSetProperty(gui::DeviceAltimeter::RangeMetres, 20.0);
    opengl::DeviceAltiRenderer whole(other, [this] { return now; });
    whole.initialiseGL(offscreen.gl());
    whole.resizeGL(offscreen.gl(), kWidth, kHeight);
    emit other->setViewAltiLine(false);
    for (int j = 0; j < i; ++j)
        other->onProcessAltimeterRecordMk2(record(j));
    const QImage wholeImage = paint(whole);
    EXPECT_EQ(whole.waterfallColumnsDrawn(), columns);
    ASSERT_EQ(kept.data().latestSequence(), whole.data().latestSequence());

    // The waterfall's pixels of the plot (the grid's lines, which follow the
    // time labels' own placement, left out), `mirrored` read right to left.
    const QRect plot = kept.plotRect();
    const QRgb grid = qRgb(0xa1, 0xa1, 0xa3);
    auto differing = [&](const QImage& a, const QImage& b, bool mirrored) {
        int n = 0;
        for (int y = kHeight - plot.y() - plot.height(); y < kHeight - plot.y(); ++y)
            for (int x = plot.x(); x < plot.x() + plot.width(); ++x) {
                const QRgb pa = a.pixel(x, y);
                const QRgb pb = b.pixel(mirrored ? 2 * plot.x() + plot.width() - 1 - x : x, y);
                n += pa != pb && (pa & 0xffffff) != (grid & 0xffffff) && (pb & 0xffffff) != (grid & 0xffffff);
            }
        return n;
    };
    EXPECT_EQ(differing(keptImage, wholeImage, false), 0);
    // Each column shows its own record's echo: the ring's places are read from the oldest column on.
    for (const int back : {0, 1, 2, 30, columns / 2}) {
        const int echoBin = ((i - 1 - back) * 7) % 60;
        const QPoint echoAt = at(kept, back, echoBin * 20000.0 / (kBins - 1));
        const QColor quiet(keptImage.pixel(at(kept, back, (echoBin + 30) * 20000.0 / (kBins - 1))));
        int nearest = 0;
        for (int dy = -2; dy <= 2; ++dy)
            nearest = std::max(nearest, distance(QColor(keptImage.pixel(echoAt + QPoint(0, dy))), quiet));
        EXPECT_GT(nearest, 40) << "the echo of the column " << back << " back from the newest";
    }
    keptImage.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/altimeter/mk2-kept-picture.png"));

    // Flipped, the kept picture is only mirrored into the plot.
    emit altimeter->flipHorizontalRange(true);
    const QImage keptFlipped = paint(kept);
    EXPECT_EQ(kept.waterfallColumnsDrawn(), 0);
    EXPECT_EQ(differing(keptFlipped, keptImage, true), 0);
    EXPECT_GT(differing(keptFlipped, keptImage, false), plot.width() * plot.height() / 4) << "the flip changed the picture";
    kept.cleanup(offscreen.gl());
    whole.cleanup(offscreen.gl());
}

TEST_F(AltimeterRender, TheFirstGenerationsAreaIsShadedBetweenTheAltitudeAndTheRangeEnd)
{
    auto mk1 = std::make_shared<gui::DeviceAltimeter>(gui::DeviceCatalogue().findType(gui::DeviceAltimeter::kTypeId));
    mk1->getStatus().onSetEnabled(true);
    opengl::DeviceAltiRenderer renderer(mk1, [this] { return now; });
    renderer.initialiseGL(offscreen.gl());
    renderer.resizeGL(offscreen.gl(), kWidth, kHeight);
    emit mk1->setOriginAltiInMm(0);
    emit mk1->setAreaAboveCurve(true);
    emit mk1->displayArea(true);
    emit mk1->setAltitudeColour(QColor(0, 255, 0));
    for (int i = 0; i < 61; ++i) {
        VQF::AltimeterDataRecord r;
        r.valid = 1;
        r.altitudeM = 40.0;
        r.timeOfDayMs = 36000000u + static_cast<std::uint32_t>(i) * 100u;
        mk1->onProcessAltimeterRecord(r);
    }
    const QImage image = paint(renderer);
    image.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/altimeter/mk1-area.png"));
    // Range upward (no scan data): 40 m of 100 at 40 % of the plot, the area above it up to 100 m.
    const QRect plot = renderer.plotRect();
    const int x = plot.x() + plot.width() - 10 * renderer.traceWidth();
    auto rowAt = [&](double mm) { return kHeight - 1 - (plot.y() + static_cast<int>(mm / 100000.0 * plot.height())); };
    const QColor above(image.pixel(x, rowAt(70000)));
    const QColor below(image.pixel(x, rowAt(20000)));
    EXPECT_GT(above.green(), 40) << above.name().toStdString();
    EXPECT_LE(distance(below, Qt::black), 2) << below.name().toStdString();
    EXPECT_EQ(renderer.strip().highWater(), 120) << "a pair of vertices a column";

    // Off again, the area goes; the strip is kept.
    emit mk1->displayArea(false);
    const QImage plain = paint(renderer);
    EXPECT_LE(distance(QColor(plain.pixel(x, rowAt(70000))), Qt::black), 2);
    renderer.cleanup(offscreen.gl());
}

} // namespace
