// The profiler's panes drawn off-screen: dual-channel traces with a
// reflector at one depth in the first channel and another in the second
// show each reflector in its own pane's waterfall and nowhere else, the
// wiggle pane shows the newest trace's amplitude at the reflector, the
// flipped view puts the newest traces at the left, and a view without
// labels draws no text, and traces gone from the ring leave their columns
// black. The pictures are kept beside the test results.
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/profiler/render/DeviceSubBottomRenderer.h"

#include "devices/mechanical/records/Replies.h"

#include "opengl/testsupport/OffscreenGL.h"
#include "application/units/AppUnits.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kWidth = 468;
constexpr int kHeight = 433;
constexpr int kSamples = 400;
constexpr std::uint16_t kInterval = 104;   // 0.06656 ms a sample
constexpr int kLfEcho = 100;               // first channel's reflector, samples 100..110
constexpr int kHfEcho = 250;               // second channel's, samples 250..260
constexpr std::uint8_t kEchoLevel = 200;
constexpr std::uint8_t kFloor = 10;

int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

sbp::SonarDataReplyMsg dualTrace()
{
    sbp::SonarDataReplyMsg r;
    mechsonar::putAt<std::uint16_t>(r.head.data(), 13, sbp::kDualChannelBit);
    mechsonar::putAt<std::uint16_t>(r.head.data(), 28, kInterval);
    mechsonar::putAt<std::uint16_t>(r.head.data(), 37, 2 * kSamples);
    r.data.assign(2 * kSamples, kFloor);
    for (int j = 0; j <= 10; ++j) {
        r.data[2 * (kLfEcho + j)] = kEchoLevel;
        r.data[2 * (kHfEcho + j) + 1] = kEchoLevel;
    }
    return r;
}

int differingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

void keep(const QImage& image, const char* name)
{
    QDir().mkpath(HALVORN_TEST_ARTEFACTS);
    image.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/%1.png").arg(name));
}

class ProfilerRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(offscreen.valid());
        model->getStatus().onSetEnabled(true);
        model->dynamicRange().setEnabled(false);
        model->onSetTimeRangeIndex(0);   // one minute
    }
    // Forty traces a second apart, so that the columns fill two thirds of the window.
    void feed(opengl::DeviceSubBottomRenderer& renderer, int traces = 41)
    {
        for (int i = 0; i < traces; ++i) {
            renderer.onProcessSonarDataReplyMsg(dualTrace());
            now += 1000;
        }
    }
    QImage paint(opengl::DeviceSubBottomRenderer& renderer)
    {
        offscreen.begin(Qt::black);
        renderer.paintGL(offscreen.gl());
        return offscreen.read().convertToFormat(QImage::Format_RGB32);
    }
    // The image pixel of a pane at a fraction across (0 left) and an echo time.
    QPoint at(const opengl::DeviceSubBottomRenderer& r, const sbp::PaneRect& pane, double across, double echoMs) const
    {
        const sbp::EchoWindow w = r.window();
        const double drawable = kWidth - 30;
        const int x = static_cast<int>((pane.left + across * pane.width()) * drawable);
        const double down = (echoMs - w.top) / w.span;
        const double yUp = (pane.top - down * pane.height()) * kHeight;
        return QPoint(x, kHeight - 1 - static_cast<int>(yUp));
    }
    static double echoOf(int sample) { return (sample + 1 + 5) * kInterval * 640.0 / 1e6; }   // mid-reflector

    opengl::test::OffscreenGL offscreen{QSize(kWidth, kHeight)};
    std::shared_ptr<gui::DeviceSubBottomProfiler> model =
        std::make_shared<gui::DeviceSubBottomProfiler>(gui::DeviceCatalogue().findType(25));
    std::int64_t now = 1'800'000'000'000;
};

} // namespace

TEST_F(ProfilerRender, EachChannelsReflectorStandsInItsOwnPane)
{
    opengl::DeviceSubBottomRenderer renderer(model, [this] { return now; });
    renderer.initialiseGL(offscreen.gl());
    renderer.resizeGL(offscreen.gl(), kWidth, kHeight);
    feed(renderer);
    ASSERT_TRUE(renderer.bothChannels());
    ASSERT_TRUE(renderer.viewWiggle());
    const QImage image = paint(renderer);
    keep(image, "profiler_two_channels");
    const auto& l = renderer.layout();
    ASSERT_TRUE(l.hfWaterfall.shown);

    for (const double across : {0.55, 0.75, 0.95}) {
        SCOPED_TRACE(across);
        const QColor lfEcho = image.pixelColor(at(renderer, l.lfWaterfall, across, echoOf(kLfEcho)));
        const QColor lfAtHf = image.pixelColor(at(renderer, l.lfWaterfall, across, echoOf(kHfEcho)));
        const QColor hfEcho = image.pixelColor(at(renderer, l.hfWaterfall, across, echoOf(kHfEcho)));
        const QColor hfAtLf = image.pixelColor(at(renderer, l.hfWaterfall, across, echoOf(kLfEcho)));
        EXPECT_GT(distance(lfEcho, lfAtHf), 60) << lfEcho.name().toStdString() << " " << lfAtHf.name().toStdString();
        EXPECT_GT(distance(hfEcho, hfAtLf), 60) << hfEcho.name().toStdString() << " " << hfAtLf.name().toStdString();
        EXPECT_LE(distance(lfEcho, hfEcho), 8);   // the same level in both panes
        EXPECT_LE(distance(lfAtHf, hfAtLf), 8);
    }
    // Before the first trace the window is empty: the oldest third is the background.
    const QColor empty = image.pixelColor(at(renderer, l.lfWaterfall, 0.1, echoOf(kLfEcho)));
    EXPECT_LE(distance(empty, Qt::black), 8) << empty.name().toStdString();

    // The wiggle line of the newest trace reaches 200/255 of its pane at the reflector.
    const QPoint row = at(renderer, l.lfWiggle, 0.0, echoOf(kLfEcho));
    int rightmost = -1;
    for (int x = row.x(); x < static_cast<int>(l.lfWiggle.right * (kWidth - 30)); ++x)
        if (distance(image.pixelColor(x, row.y()), QColor(Qt::yellow)) < 60)
            rightmost = x;
    const double reach = (rightmost - l.lfWiggle.left * (kWidth - 30)) / (l.lfWiggle.width() * (kWidth - 30));
    EXPECT_NEAR(reach, 200.0 / 255.0, 0.06);
    EXPECT_TRUE(renderer.drawnLabels().contains(QStringLiteral("Low Frequency")));
    EXPECT_TRUE(renderer.drawnLabels().contains(QStringLiteral("High Frequency")));
    EXPECT_TRUE(renderer.drawnLabels().contains(QStringLiteral("Intensity")));
}

TEST_F(ProfilerRender, FlippedTheNewestTracesStandAtTheLeft)
{
    model->onSetFlipHorizontal(true);
    model->onSetDisplayLFandHF(false);
    opengl::DeviceSubBottomRenderer renderer(model, [this] { return now; });
    renderer.initialiseGL(offscreen.gl());
    renderer.resizeGL(offscreen.gl(), kWidth, kHeight);
    feed(renderer);
    const QImage image = paint(renderer);
    keep(image, "profiler_flipped");
    const auto& l = renderer.layout();
    EXPECT_FALSE(l.hfWaterfall.shown);
    const QColor nearNewest = image.pixelColor(at(renderer, l.lfWaterfall, 0.1, echoOf(kLfEcho)));
    const QColor oldest = image.pixelColor(at(renderer, l.lfWaterfall, 0.9, echoOf(kLfEcho)));
    const QColor floor = image.pixelColor(at(renderer, l.lfWaterfall, 0.1, echoOf(kHfEcho)));
    EXPECT_GT(distance(nearNewest, floor), 60);
    EXPECT_LE(distance(oldest, Qt::black), 8);
}

TEST_F(ProfilerRender, WithoutLabelsNoTextIsDrawnAndThePanesReachTheEdges)
{
    model->setDrawLabels(false);
    opengl::DeviceSubBottomRenderer renderer(model, [this] { return now; });
    renderer.initialiseGL(offscreen.gl());
    renderer.resizeGL(offscreen.gl(), kWidth, kHeight);
    feed(renderer, 5);
    const QImage image = paint(renderer);
    EXPECT_TRUE(renderer.drawnLabels().isEmpty());
    EXPECT_NEAR(renderer.layout().lfWaterfall.top, 0.99f, 1e-6);
    EXPECT_NEAR(renderer.layout().margins.left, 0.01f, 1e-6);
}

// The echo labels at the right: the window's top and bottom in milliseconds in
// time mode, else as depths in the program's unit of length, which a change of
// the unit system repaints.
TEST_F(ProfilerRender, EchoLabelsReadInTimeOrInTheProgramsUnitOfDepth)
{
    struct Restore {
        ~Restore() { gui::AppUnits::instance()->onSetUnitSystem(units::metric); }
    } restore;
    gui::AppUnits::instance()->onSetUnitSystem(units::metric);
    opengl::DeviceSubBottomRenderer renderer(model, [this] { return now; });
    renderer.initialiseGL(offscreen.gl());
    renderer.resizeGL(offscreen.gl(), kWidth, kHeight);
    feed(renderer, 5);
    // 20 m at 1500 m/s: a window of 26.7 ms.
    const struct {
        bool time;
        units::UnitSystem system;
        QString top, bottom;
    } cases[] = {
        {true, units::metric, "0.0ms", "26.7ms"},
        {false, units::metric, "0.0m", "20.0m"},
        {false, units::imperial, "0.0ft", "65.6ft"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bottom.toStdString());
        model->onSetTimeVerticalUnit(c.time);
        QSignalSpy repaint(&renderer, &opengl::GLRendererBase::update);
        gui::AppUnits::instance()->onSetUnitSystem(c.system);
        if (c.system != units::metric) {
            EXPECT_GE(repaint.count(), 1) << "a change of the unit system repaints";
        }
        paint(renderer);
        EXPECT_TRUE(renderer.drawnLabels().contains(c.top)) << renderer.drawnLabels().join(' ').toStdString();
        EXPECT_TRUE(renderer.drawnLabels().contains(c.bottom)) << renderer.drawnLabels().join(' ').toStdString();
    }
}

TEST_F(ProfilerRender, APaintWithoutNewTracesStillShowsWhatChangedOutsideTheRenderer)
{
    opengl::DeviceSubBottomRenderer renderer(model, [this] { return now; });
    renderer.initialiseGL(offscreen.gl());
    renderer.resizeGL(offscreen.gl(), kWidth, kHeight);
    feed(renderer);
    const QImage first = paint(renderer);
    EXPECT_EQ(paint(renderer), first) << "nothing changed, the same picture";
    const auto& l = renderer.layout();
    const QPoint echo = at(renderer, l.lfWaterfall, 0.9, echoOf(kLfEcho));
    const QPoint wiggleRow = at(renderer, l.lfWiggle, 0.0, echoOf(kLfEcho));
    const auto lineSeen = [&](const QImage& image, QColor colour) {
        for (int x = wiggleRow.x(); x < static_cast<int>(l.lfWiggle.right * (kWidth - 30)); ++x)
            if (distance(image.pixelColor(x, wiggleRow.y()), colour) < 60)
                return true;
        return false;
    };
    ASSERT_TRUE(lineSeen(first, Qt::yellow));

    renderer.onSetLineColour(Qt::cyan);
    const QImage recoloured = paint(renderer);
    EXPECT_TRUE(lineSeen(recoloured, Qt::cyan));
    EXPECT_FALSE(lineSeen(recoloured, Qt::yellow));

    // The model's dynamic range raises its floor above the echo: the echo drops to the palette's foot.
    model->dynamicRange().setEnabled(true);
    model->dynamicRange().setLimits(210, 255);
    const QImage narrowed = paint(renderer);
    EXPECT_GT(distance(narrowed.pixelColor(echo), recoloured.pixelColor(echo)), 20)
        << narrowed.pixelColor(echo).name().toStdString() << " " << recoloured.pixelColor(echo).name().toStdString();
}

// The waterfall shows the traces the ring holds: once more than 6000 have
// come, the oldest columns still inside the window turn black, both when the
// new columns alone are drawn and when the whole pane is.
TEST_F(ProfilerRender, TracesGoneFromTheRingLeaveTheirColumnsBlack)
{
    opengl::DeviceSubBottomRenderer renderer(model, [this] { return now; });
    renderer.initialiseGL(offscreen.gl());
    renderer.resizeGL(offscreen.gl(), kWidth, kHeight);
    constexpr int kTraces = sbp::TraceRing::kCapacity + 300;   // 5 ms apart: the first 1.5 s are gone
    for (int i = 0; i < kTraces; ++i) {
        renderer.onProcessSonarDataReplyMsg(dualTrace());
        now += 5;
        if (i % 500 == 0)
            paint(renderer);
    }
    const double newest = renderer.ring().read().back(0).time;
    const double oldestKept = renderer.ring().read().back(sbp::TraceRing::kCapacity - 1).time;
    ASSERT_GT(oldestKept, 1000.0);
    const auto across = [&](double ms) { return (ms - (newest - renderer.timeRangeMs())) / renderer.timeRangeMs(); };
    const auto& l = renderer.layout();
    const QImage columns = paint(renderer);
    renderer.onSetTimeRangeIndex(0);
    const QImage whole = paint(renderer);
    keep(whole, "profiler_ring_evicted");
    for (const QImage* image : {&columns, &whole}) {
        const QColor gone = image->pixelColor(at(renderer, l.lfWaterfall, across(oldestKept / 2.0), echoOf(kLfEcho)));
        const QColor kept = image->pixelColor(at(renderer, l.lfWaterfall, across(oldestKept + 1500.0), echoOf(kLfEcho)));
        EXPECT_LE(distance(gone, Qt::black), 8) << gone.name().toStdString();
        EXPECT_GT(distance(kept, Qt::black), 60) << kept.name().toStdString();
    }
    EXPECT_EQ(differingPixels(columns, whole), 0);
}

namespace {

// A reflector that climbs and sinks from trace to trace over a layered floor,
// so that a column drawn in the wrong place or twice shows.
sbp::SonarDataReplyMsg movingTrace(int n, int samples)
{
    sbp::SonarDataReplyMsg r;
    mechsonar::putAt<std::uint16_t>(r.head.data(), 13, sbp::kDualChannelBit);
    mechsonar::putAt<std::uint16_t>(r.head.data(), 28, kInterval);
    mechsonar::putAt<std::uint16_t>(r.head.data(), 37, static_cast<std::uint16_t>(2 * samples));
    r.data.resize(2 * samples);
    const int bed = samples / 4 + static_cast<int>(samples / 8 * std::sin(n * 0.05));
    for (int s = 0; s < samples; ++s) {
        const int level = s < bed ? 8 + (n * 7 + s) % 13 : 60 + (s * 5 + n * 3) % 190;
        r.data[2 * s] = static_cast<std::uint8_t>(level);
        r.data[2 * s + 1] = static_cast<std::uint8_t>(255 - level);
    }
    return r;
}

struct ScrollCase {
    const char* name;
    bool flip;
    int samples;
    int msApart;
    std::vector<int> checkAfter;   // traces fed before each comparison
    bool wraps;                    // the geometry's index space has wrapped by the last one
};

void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class ProfilerScroll : public ProfilerRender, public ::testing::WithParamInterface<ScrollCase> {};

} // namespace

// A live view draws only a new batch's columns into its waterfall textures;
// the picture is the one a whole redraw of the same traces gives, pixel for
// pixel, while the window scrolls, once the ring of columns has gone round,
// and once the oldest columns' geometry has been overwritten by the newest.
TEST_P(ProfilerScroll, DrawingOnlyTheNewColumnsGivesTheWholeRedrawsPicture)
{
    const ScrollCase& c = GetParam();
    model->onSetFlipHorizontal(c.flip);
    opengl::DeviceSubBottomRenderer renderer(model, [this] { return now; });
    renderer.initialiseGL(offscreen.gl());
    renderer.resizeGL(offscreen.gl(), kWidth, kHeight);
    int fed = 0;
    for (const int until : c.checkAfter) {
        SCOPED_TRACE(until);
        const int columnDrawsBefore = renderer.columnWaterfallDraws();
        while (fed < until) {
            renderer.onProcessSonarDataReplyMsg(movingTrace(fed++, c.samples));
            now += c.msApart;
            if (fed % 8 == 0) {
                offscreen.begin(Qt::black);
                renderer.paintGL(offscreen.gl());
            }
        }
        const QImage columns = paint(renderer);
        ASSERT_GT(renderer.columnWaterfallDraws(), columnDrawsBefore) << "the new columns alone were drawn";
        const int wholeBefore = renderer.wholeWaterfallDraws();
        renderer.onSetTimeRangeIndex(0);   // the same window, drawn whole
        const QImage whole = paint(renderer);
        ASSERT_EQ(renderer.wholeWaterfallDraws(), wholeBefore + 1);
        const int differing = differingPixels(columns, whole);
        if (differing) {
            keep(columns, (std::string("profiler_scroll_columns_") + c.name).c_str());
            keep(whole, (std::string("profiler_scroll_whole_") + c.name).c_str());
        }
        EXPECT_EQ(differing, 0);
    }
    const auto& g = renderer.geometry();
    EXPECT_EQ(g.highWater() > g.firstEnd(), c.wraps) << "the older pass is still drawn after the index space wrapped";
    keep(paint(renderer), (std::string("profiler_scroll_") + c.name).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfilerScroll,
    ::testing::Values(
        // 300 ms columns go round the ring of pixel columns (about 300 of them) in a minute and a half.
        ScrollCase{"scrolling", false, kSamples, 300, {60, 200, 330}, false},
        // 1.5 s apart: each column stops after a second and leaves a gap.
        ScrollCase{"flipped_with_gaps", true, kSamples, 1500, {20, 50, 90}, false},
        // 1500 samples: the index space holds about 3,000 columns, so the newest overwrite the oldest.
        ScrollCase{"wrapped", false, 1500, 12, {400, 3100, 3600}, true},
        // 5 ms apart: more than the ring's 6000 traces inside the window, its oldest columns turn black.
        ScrollCase{"ring_evicted", false, 100, 5, {3000, 6100, 6600}, false}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });
