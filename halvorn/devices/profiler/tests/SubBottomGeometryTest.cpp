// The profiler view's data side without a GL context: traces taken from
// replies (one or two channels, cut at 1500 samples), the 6000-trace ring,
// the incremental strip geometry (batches, links, the one-second gap, the
// index wrap), the build rule of the renderer with its clock, the pane
// layout, the grid, the zoom, and which trace each pixel column shows.
#include "framework/base/DeviceCatalogue.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/profiler/render/DeviceSubBottomRenderer.h"
#include "devices/profiler/render/ProfilerTraceRing.h"
#include "devices/profiler/render/SubBottomColumnMap.h"
#include "devices/profiler/render/SubBottomLayout.h"
#include "devices/profiler/render/SubBottomWaterfallGeometry.h"

#include "devices/mechanical/records/Replies.h"

#include <gtest/gtest.h>

#include <numeric>

using sbp::ProfilerTrace;
using sbp::SubBottomWaterfallGeometry;
using sbp::TraceRing;

namespace {

sbp::SonarDataReplyMsg reply(std::vector<std::uint8_t> bytes, bool dual, std::uint16_t interval = 100,
                             std::size_t claimed = SIZE_MAX)
{
    sbp::SonarDataReplyMsg r;
    mechsonar::putAt<std::uint16_t>(r.head.data(), 13, dual ? sbp::kDualChannelBit : 0);
    mechsonar::putAt<std::uint16_t>(r.head.data(), 28, interval);
    mechsonar::putAt<std::uint16_t>(r.head.data(), 37,
                                    static_cast<std::uint16_t>(claimed == SIZE_MAX ? bytes.size() : claimed));
    r.data = std::move(bytes);
    return r;
}

std::vector<std::uint8_t> counting(std::size_t n)
{
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint8_t>(i % 251);
    return v;
}

ProfilerTrace trace(std::uint32_t time, std::uint32_t samples, std::uint8_t level = 7, bool dual = false)
{
    ProfilerTrace t;
    t.time = time;
    t.sampleInterval = 0.5f;
    t.sampleCount = samples;
    t.dual = dual;
    t.channel1.assign(sbp::kMaxTraceSamples, level);
    t.channel2.assign(sbp::kMaxTraceSamples, dual ? static_cast<std::uint8_t>(level + 1) : 0);
    return t;
}

struct TraceCase {
    const char* what;
    std::size_t bytes;
    bool dual;
    std::size_t claimed;
    std::uint32_t samples;
};

} // namespace

TEST(ProfilerTrace, SplitsChannelsAndCutsAtFifteenHundredSamples)
{
    const TraceCase cases[] = {
        {"one channel", 10, false, SIZE_MAX, 10},
        {"two channels interleaved", 10, true, SIZE_MAX, 5},
        {"one channel cut", 4000, false, SIZE_MAX, 1500},
        {"two channels cut", 4000, true, SIZE_MAX, 1500},
        {"a count beyond the bytes held", 6, false, 600, 6},
    };
    for (const TraceCase& c : cases) {
        const std::vector<std::uint8_t> bytes = counting(c.bytes);
        const ProfilerTrace t = ProfilerTrace::fromReply(reply(bytes, c.dual, 100, c.claimed), 42);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(t.sampleCount, c.samples);
        EXPECT_EQ(t.time, 42u);
        EXPECT_FLOAT_EQ(t.sampleInterval, 0.064f);   // 100 x 640 ns
        EXPECT_EQ(t.dual, c.dual ? 1 : 0);
        ASSERT_EQ(t.channel1.size(), sbp::kMaxTraceSamples);
        ASSERT_EQ(t.channel2.size(), sbp::kMaxTraceSamples);
        for (std::uint32_t i = 0; i < t.sampleCount; ++i) {
            EXPECT_EQ(t.channel1[i], c.dual ? bytes[2 * i] : bytes[i]);
            EXPECT_EQ(t.channel2[i], c.dual ? bytes[2 * i + 1] : 0);
        }
    }
}

TEST(ProfilerTrace, TheRingKeepsTheNewestSixThousand)
{
    TraceRing ring;
    for (std::uint32_t i = 0; i < 6005; ++i)
        ring.push(trace(i, 1));
    const auto r = ring.read();
    ASSERT_EQ(r.count(), 6000);
    EXPECT_EQ(r.back(0).time, 6004u);
    EXPECT_EQ(r.back(5999).time, 5u);
}

TEST(ProfilerGeometry, BatchesJoinTheirColumnsAndTheNewestEndsOnItself)
{
    TraceRing ring;
    SubBottomWaterfallGeometry g;
    for (std::uint32_t t : {100u, 200u, 300u})
        ring.push(trace(t, 10));
    // A first build: every stored trace but the newest becomes a column.
    ASSERT_TRUE(g.build(ring.read(), 3));
    EXPECT_EQ(g.batchVertices(), 40u);
    EXPECT_EQ(g.batchIndexCount(), 44u);
    EXPECT_EQ(g.indexWrite(), 0u);
    EXPECT_EQ(g.highWater(), 44u);
    EXPECT_EQ(g.indices()[20], 19u);   // link to the next column
    EXPECT_EQ(g.indices()[21], 20u);
    EXPECT_EQ(g.indices()[42], 39u);   // the newest column ends on itself
    EXPECT_EQ(g.indices()[43], 39u);
    EXPECT_FLOAT_EQ(g.positions()[0], 100.0f);
    EXPECT_FLOAT_EQ(g.positions()[1], 0.5f);   // (j + 1) x interval
    EXPECT_FLOAT_EQ(g.positions()[2], 200.0f);

    for (std::uint32_t t : {400u, 500u})
        ring.push(trace(t, 10));
    // The next batch starts at the patched last index and joins the previous newest trace.
    ASSERT_TRUE(g.build(ring.read(), 2));
    EXPECT_EQ(g.vertexWrite(), 40u);
    EXPECT_EQ(g.indexWrite(), 43u);
    EXPECT_EQ(g.batchIndexCount(), 45u);
    EXPECT_EQ(g.indices()[0], 40u);
    EXPECT_EQ(g.indices()[1], 40u);
    EXPECT_FLOAT_EQ(g.positions()[0], 300.0f);
    EXPECT_EQ(g.highWater(), 88u);
    EXPECT_EQ(g.firstEnd(), 88u);
    // Not yet taken by the view: both batches wait, each for its own place.
    ASSERT_EQ(g.staged().size(), 2u);
    EXPECT_EQ(g.staged()[0].indexStart, 0u);
    EXPECT_EQ(g.staged()[1].indexStart, 43u);
    EXPECT_EQ(g.staged()[1].vertexStart, 40u);
    g.uploaded();
    EXPECT_FALSE(g.uploadPending());
}

TEST(ProfilerGeometry, AColumnIsAtMostOneSecondWide)
{
    TraceRing ring;
    SubBottomWaterfallGeometry g;
    for (std::uint32_t t : {100u, 1500u, 1700u})
        ring.push(trace(t, 2));
    ASSERT_TRUE(g.build(ring.read(), 3));
    const std::vector<float> expectedX = {100, 1100, 100, 1100, 1500, 1700, 1500, 1700};
    ASSERT_EQ(g.positions().size(), 16u);
    for (std::size_t v = 0; v < 8; ++v)
        EXPECT_FLOAT_EQ(g.positions()[2 * v], expectedX[v]) << v;
}

TEST(ProfilerGeometry, TwoChannelIntensitiesTravelAsPairs)
{
    TraceRing ring;
    SubBottomWaterfallGeometry g;
    ring.push(trace(0, 3, 50, true));
    ring.push(trace(10, 3, 90, false));
    ring.push(trace(20, 3, 10, false));
    ASSERT_TRUE(g.build(ring.read(), 3));
    const std::vector<std::uint8_t> expected = {50, 51, 50, 51, 50, 51, 50, 51, 50, 51, 50, 51,
                                                90, 0,  90, 0,  90, 0,  90, 0,  90, 0,  90, 0};
    EXPECT_EQ(g.intensities(), expected);
}

TEST(ProfilerGeometry, TheIndexSpaceWrapsAndKeepsTheOlderPassAsASecondRange)
{
    TraceRing ring;
    SubBottomWaterfallGeometry g(100);
    std::uint32_t t = 0;
    const auto push = [&](int n) {
        for (int i = 0; i < n; ++i)
            ring.push(trace(t += 100, 10));
    };
    push(3);
    ASSERT_TRUE(g.build(ring.read(), 3));   // 44 indices
    push(2);
    ASSERT_TRUE(g.build(ring.read(), 2));   // appended to 88
    EXPECT_EQ(g.highWater(), 88u);
    push(1);
    ASSERT_TRUE(g.build(ring.read(), 1));   // 22 more would pass 100
    EXPECT_EQ(g.indexWrite(), 0u);
    EXPECT_EQ(g.vertexWrite(), 0u);
    EXPECT_EQ(g.indices()[0], 0u);
    EXPECT_EQ(g.batchIndexCount(), 22u);
    EXPECT_EQ(g.firstEnd(), 22u);
    EXPECT_EQ(g.highWater(), 88u);
    push(1);
    ASSERT_TRUE(g.build(ring.read(), 1));   // after a wrap batches append again
    EXPECT_EQ(g.indexWrite(), 21u);
    EXPECT_EQ(g.indices()[0], 20u);
    EXPECT_EQ(g.firstEnd(), 44u);
    EXPECT_EQ(g.highWater(), 88u);
}

TEST(ProfilerGeometry, ABatchLargerThanTheIndexSpaceKeepsItsNewestColumns)
{
    TraceRing ring;
    SubBottomWaterfallGeometry g(50);
    for (std::uint32_t t = 1; t <= 5; ++t)
        ring.push(trace(t * 100, 10));
    ASSERT_TRUE(g.build(ring.read(), 5));   // four columns of 22 do not fit in 50
    EXPECT_EQ(g.batchIndexCount(), 44u);
    EXPECT_FLOAT_EQ(g.positions()[0], 300.0f);
    EXPECT_LE(g.highWater(), g.indexCapacity());
}

TEST(ProfilerGeometry, TheFullBuffersHaveTheirFixedSizes)
{
    EXPECT_EQ(SubBottomWaterfallGeometry::kVertexBufferBytes, 180'300'000u);
    EXPECT_EQ(SubBottomWaterfallGeometry::kIndexBufferBytes, 36'108'080u);
    EXPECT_EQ(SubBottomWaterfallGeometry().indexCapacity(), 9'027'020u);
}

namespace {

class ProfilerRendererData : public ::testing::Test {
protected:
    void feed(std::int64_t at, std::size_t samples = 10)
    {
        now = at;
        renderer.onProcessSonarDataReplyMsg(reply(counting(samples), false));
    }
    std::shared_ptr<gui::DeviceSubBottomProfiler> model =
        std::make_shared<gui::DeviceSubBottomProfiler>(gui::DeviceCatalogue().findType(25));
    std::int64_t now = 1'800'000'000'000;
    opengl::DeviceSubBottomRenderer renderer{model, [this] { return now; }};
};

} // namespace

TEST_F(ProfilerRendererData, BuildsAtMostEveryEighthOfASecondWithEnoughTraces)
{
    const std::int64_t t0 = now;
    struct Step {
        std::int64_t at;
        int ring;
        int pending;
        std::size_t highWater;
    };
    const Step steps[] = {
        {0, 0, 0, 0},       // the first reply only starts the clock
        {40, 1, 1, 0},
        {80, 2, 2, 0},
        {130, 3, 0, 44},    // 125 ms passed, 3 pending, 3 stored: two columns
        {170, 4, 1, 44},
        {210, 5, 2, 44},    // less than 125 ms since the last check
        {260, 6, 0, 110},   // three columns appended after the patched link
        {400, 7, 1, 110},   // only one pending: checked, nothing built
        {450, 8, 2, 110},
    };
    for (const Step& s : steps) {
        feed(t0 + s.at);
        SCOPED_TRACE(s.at);
        EXPECT_EQ(renderer.ring().count(), s.ring);
        EXPECT_EQ(renderer.pending(), s.pending);
        EXPECT_EQ(renderer.geometry().highWater(), s.highWater);
    }
}

TEST_F(ProfilerRendererData, AClockGoingBackEmptiesTheWaterfall)
{
    const std::int64_t t0 = now;
    for (std::int64_t at : {0, 100, 200, 300, 400})
        feed(t0 + at);
    ASSERT_NE(renderer.geometry().highWater(), 0u);
    feed(t0 + 350);
    EXPECT_EQ(renderer.ring().count(), 1);
    EXPECT_EQ(renderer.pending(), 1);
    EXPECT_EQ(renderer.geometry().highWater(), 0u);
    EXPECT_EQ(renderer.ring().read().back(0).time, 350u);
    // The next check is 125 ms after the reset.
    feed(t0 + 400);
    feed(t0 + 480);
    EXPECT_EQ(renderer.geometry().highWater(), 44u);
}

TEST_F(ProfilerRendererData, ZoomStopsAtTwentyStepsAndResets)
{
    // A range whose two-way time is 100 ms.
    renderer.onPropertyChanged(gui::DeviceSubBottomProfiler::KeyRange,
                               100.0 * gui::DeviceSubBottomProfiler::environmentSpeedOfSound() / 2000.0);
    for (int i = 0; i < 21; ++i)
        renderer.zoomIn();
    EXPECT_EQ(renderer.zoomSteps(), 20);
    EXPECT_NEAR(renderer.window().top, 40.0, 1e-9);
    EXPECT_NEAR(renderer.window().span, 60.0, 1e-9);
    renderer.zoomOut();
    EXPECT_EQ(renderer.zoomSteps(), 19);
    EXPECT_NEAR(renderer.window().top, 38.0, 1e-9);
    renderer.zoomReset();
    EXPECT_EQ(renderer.zoomSteps(), 0);
    EXPECT_DOUBLE_EQ(renderer.window().top, 0.0);
    EXPECT_DOUBLE_EQ(renderer.window().span, 100.0);
}

TEST_F(ProfilerRendererData, FollowsTheModelsRangeAndTimeWindow)
{
    const double sos = gui::DeviceSubBottomProfiler::environmentSpeedOfSound();
    renderer.onPropertyChanged(gui::DeviceSubBottomProfiler::KeyRange, 7.5);
    EXPECT_DOUBLE_EQ(renderer.rangeMs(), 7.5 * 2000.0 / sos);
    renderer.onPropertyChanged(gui::DeviceSubBottomProfiler::KeyRange, QVariant());
    EXPECT_DOUBLE_EQ(renderer.rangeMs(), 7.5 * 2000.0 / sos);
    model->onSetTimeRangeIndex(0);
    EXPECT_DOUBLE_EQ(renderer.timeRangeMs(), 60000.0);
    model->onSetTimeRangeIndex(4);
    EXPECT_DOUBLE_EQ(renderer.timeRangeMs(), 300000.0);
    model->onSetFlipHorizontal(true);
    EXPECT_TRUE(renderer.flipped());
    model->onSetViewWiggle(false);
    EXPECT_FALSE(renderer.viewWiggle());
    model->onSetDisplayLFandHF(false);
    EXPECT_FALSE(renderer.bothChannels());
}

namespace {
struct LayoutCase {
    bool labels, wiggle, both;
    sbp::PaneRect lf, lfWiggle, hf, hfWiggle;
};
void expectRect(const sbp::PaneRect& got, const sbp::PaneRect& want, const char* which)
{
    SCOPED_TRACE(which);
    EXPECT_EQ(got.shown, want.shown);
    if (!want.shown)
        return;
    EXPECT_NEAR(got.left, want.left, 1e-6);
    EXPECT_NEAR(got.top, want.top, 1e-6);
    EXPECT_NEAR(got.right, want.right, 1e-6);
    EXPECT_NEAR(got.bottom, want.bottom, 1e-6);
}
} // namespace

TEST(ProfilerLayout, PanesWithAndWithoutLabelsForOneAndTwoChannels)
{
    const sbp::PaneRect none{};
    const LayoutCase cases[] = {
        // labels: T .04, L .03, R .06, G .04, B .06, H = .43
        {true, true, true, {true, .03f, .96f, .76f, .53f}, {true, .80f, .96f, .94f, .53f},
         {true, .03f, .49f, .76f, .06f}, {true, .80f, .49f, .94f, .06f}},
        {true, false, false, {true, .03f, .96f, .94f, .06f}, none, none, none},
        {true, true, false, {true, .03f, .96f, .76f, .06f}, {true, .80f, .96f, .94f, .06f}, none, none},
        // no labels: all margins .01, H = .485
        {false, false, true, {true, .01f, .99f, .99f, .505f}, none, {true, .01f, .495f, .99f, .01f}, none},
        {false, true, true, {true, .01f, .99f, .84f, .505f}, {true, .85f, .99f, .99f, .505f},
         {true, .01f, .495f, .84f, .01f}, {true, .85f, .495f, .99f, .01f}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.labels << c.wiggle << c.both);
        const sbp::PaneLayout l = sbp::layoutPanes(c.labels, c.wiggle, c.both, 0.06f);
        expectRect(l.lfWaterfall, c.lf, "LF");
        expectRect(l.lfWiggle, c.lfWiggle, "LF wiggle");
        expectRect(l.hfWaterfall, c.hf, "HF");
        expectRect(l.hfWiggle, c.hfWiggle, "HF wiggle");
        if (c.both) {   // the gap between the panes is the top margin
            EXPECT_NEAR(l.lfWaterfall.bottom - l.hfWaterfall.top, l.margins.top, 1e-6);
        }
    }
}

TEST(ProfilerLayout, GridTimesFollowTheNewestTrace)
{
    const sbp::EchoWindow w = sbp::echoWindow(0.0, 10.0, 0.0, 0.0);
    // On a step: the line at now is listed but not drawn, the window's start listed last.
    sbp::WaterfallGrid g = sbp::buildWaterfallGrid(120000, 120000, 6, 4, w);
    EXPECT_EQ(g.times, (std::vector<double>{120000, 100000, 80000, 60000, 40000, 20000, 0}));
    EXPECT_EQ(g.lines.size(), (3u + 5u) * 4u);
    g = sbp::buildWaterfallGrid(125000, 120000, 6, 4, w);
    EXPECT_EQ(g.times, (std::vector<double>{120000, 100000, 80000, 60000, 40000, 20000}));
    EXPECT_EQ(g.lines.size(), (3u + 6u) * 4u);
    EXPECT_EQ(g.echoTimes, (std::vector<double>{0, 2.5, 5, 7.5, 10}));
    const std::vector<float> wiggle = sbp::buildWiggleGrid(255, 4, w);
    ASSERT_EQ(wiggle.size(), 16u);
    EXPECT_FLOAT_EQ(wiggle[12], 127.5f);
}

namespace {

struct MapCase {
    const char* name;
    sbp::ScrollWindow window;
    std::vector<sbp::HeldColumn> columns;
    std::vector<int> shown;   // per ring place, -1 where no trace covers it
};

} // namespace

// A pixel column shows the trace whose column holds its centre time; a
// centre on a column's left edge belongs to it, one on its right edge to the
// next; a gap, a column of no width, and the time before the first trace show
// nothing; a window that reaches past the ring's end wraps to its first place.
TEST(ProfilerColumnMap, EachPlaceShowsTheTraceUnderItsCentre)
{
    const auto column = [](double left, double right, int slot) {
        return sbp::HeldColumn{left, right, slot, 10, 0.5f};
    };
    // Ten ms a pixel: column c's centre is at 10c + 5.
    const MapCase cases[] = {
        {"edges", {4, 10.0, 4}, {column(5, 15, 1), column(15, 25, 2), column(25, 35, 3)}, {1, 2, 3, -1}},
        {"gap and empty", {4, 10.0, 4}, {column(0, 12, 7), column(20, 20, 8), column(25, 1000, 9)}, {7, -1, 9, 9}},
        // Columns -2 to 1: the two before the first trace lie at places 2 and 3.
        {"before the first", {4, 10.0, 2}, {column(0, 10, 5), column(10, 20, 6)}, {5, 6, -1, -1}},
        // Columns 2 to 5 of a ring of 4 places: 4 and 5 lie at places 0 and 1.
        {"wrapped", {4, 10.0, 6}, {column(20, 40, 1), column(40, 60, 2)}, {2, 2, 1, 1}},
        {"none held", {3, 10.0, 3}, {}, {-1, -1, -1}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<sbp::PlaceTrace> places;
        sbp::mapColumns(c.window, c.columns, places);
        ASSERT_EQ(places.size(), c.shown.size());
        for (std::size_t i = 0; i < places.size(); ++i) {
            SCOPED_TRACE(i);
            if (c.shown[i] < 0) {
                EXPECT_EQ(places[i].covered, 0.0f);
            } else {
                EXPECT_EQ(places[i].covered, 1.0f);
                EXPECT_EQ(places[i].slot, static_cast<float>(c.shown[i]));
                EXPECT_EQ(places[i].samples, 10.0f);
                EXPECT_EQ(places[i].sampleInterval, 0.5f);
            }
        }
    }
}
