// The sonar's image filter: frames through the node into the model come out
// as the project's chosen filter makes them, computed on the filter's own
// worker, and equal to what that filter gives when called directly.

#include "framework/base/DeviceCatalogue.h"
#include "devices/lumora/imagepath/tests/TestFrames.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/node/DeviceLumoraNode.h"

#include "application/project/ProjectSettings.h"
#include "devicesettings/ImageFilteringSettings.h"
#include "console/recorders/TargetImageRecord.h"
#include "tracking/filters/ImageFiltering.h"

#include <boost/property_tree/ptree.hpp>

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace gui;
using devset::ImageFilteringSettings;
using ::lumora::testing::makeFrame;

namespace {

// The node is built with this number and its messages are delivered under it, so a record reaches
// the node the bench made.
constexpr rdx::UInt16 kNode = 7;
constexpr int kImageFilteringKey = 73;

// Members are built in the order they are declared and destroyed in reverse: the project's
// settings exist before the model and outlast it, and the node goes before the model it was made
// with.
struct Bench {
    Bench() : model(std::make_shared<DeviceLumora>(DeviceCatalogue().findType(41))), node(model, kNode)
    {
        model->setDeviceID(300);
        node.attach();
    }
    // Turns the frame into a log record and hands its raw bytes to the node, so the conversion and
    // the node's decoding are tested along with the model.
    void deliver(const CTgtImg& frame)
    {
        VQF::GLogTargetImage record;
        console::pingRecordFromTargetImage(frame, record);
        node.onMessage(kNode, 32, sizeof record, reinterpret_cast<const char*>(&record));
    }
    // Runs the GUI thread's events until the condition holds.
    template <typename Condition>
    static bool processUntil(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!condition()) {
            // Past the deadline the condition is asked one last time, so a result that came in
            // just before still counts. Otherwise false comes back and the caller's assertion
            // fails instead of the test hanging.
            if (std::chrono::steady_clock::now() > deadline)
                return condition();
            // The waiting thread has to run its own event loop here: a result the filter's worker
            // queues to this thread is not handled while the thread merely sleeps.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::yieldCurrentThread();
        }
        return true;
    }
    // Both parts are needed: the serial shows that a new image has arrived, the zero count that no
    // frame is still at the filter. Take the serial before delivering the frame.
    bool waitForShown(std::uint64_t serial)
    {
        return processUntil([&] { return model->imageSerial() >= serial && model->framesAtImageFilter() == 0; });
    }

    app::ProjectSettings project;   // the settings the filter is chosen from
    std::shared_ptr<DeviceLumora> model;
    DeviceLumoraNode node;
};

// A frame with structure every filter changes: stripes and a bright spot.
CTgtImg texturedFrame(double pingTime, int seed = 0)
{
    CTgtImg f = makeFrame(64, 100, 0, pingTime);
    for (std::uint32_t line = 0; line < 100; ++line)
        for (std::uint32_t beam = 0; beam < 64; ++beam)
            ::lumora::testing::pixel(f, line, beam) =
                std::uint8_t(((line * 37 + beam * 11 + seed * 5) % 97) + ((line / 10 + beam / 8) % 2) * 120);
    ::lumora::testing::pixel(f, 50, 30) = 255;
    return f;
}

// What the filter of the project's settings makes of the frame, called directly.
std::vector<std::uint8_t> filteredDirectly(const ImageFilteringSettings& s, const CTgtImg& frame)
{
    std::vector<std::uint8_t> pixels;
    // The callback writes into a local that is returned right after post(), so this depends on the
    // filter made here answering before post() returns. With no answer the result stays empty,
    // which the size check in the first test would catch.
    auto filter = tracking::makeImageFilter(
        s.type, [&pixels](const CTgtImg& out, void*) { pixels = out.m_pixels; }, true);
    // Each kind takes its own block of the settings, so the direct filter must be given the one
    // that belongs to the chosen type or the comparison means nothing.
    switch (s.type) {
    case ImageFilteringSettings::eConvolution2D: filter->setParameters(s.convolution2D); break;
    case ImageFilteringSettings::eAverage: filter->setParameters(s.average); break;
    case ImageFilteringSettings::eGaussian: filter->setParameters(s.gaussian); break;
    case ImageFilteringSettings::eMedian: filter->setParameters(s.median); break;
    case ImageFilteringSettings::eBilateral: filter->setParameters(s.bilateral); break;
    case ImageFilteringSettings::eNonLocalMeansDenoising: filter->setParameters(s.nonLocalMeans); break;
    case ImageFilteringSettings::eBackgroundEstimation: filter->setParameters(s.background); break;
    }
    filter->post(frame, nullptr);
    return pixels;
}

struct KindCase {
    const char* name;
    ImageFilteringSettings::EImageFilteringType kind;
    std::uint32_t kernel;
};

} // namespace

TEST(LumoraImageFiltering, AFrameShownIsTheChosenFiltersOutputForEachKind)
{
    const KindCase cases[] = {
        {"2-D convolution", ImageFilteringSettings::eConvolution2D, 3},
        {"average", ImageFilteringSettings::eAverage, 6},
        {"Gaussian", ImageFilteringSettings::eGaussian, 6},
        {"median", ImageFilteringSettings::eMedian, 4},
        {"bilateral", ImageFilteringSettings::eBilateral, 5},
        {"non-local means", ImageFilteringSettings::eNonLocalMeansDenoising, 0},
    };
    // A new bench for each kind keeps the previous filter, image and serial out of the next case.
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        // This is a reference into the bench's project, so what is written here is what
        // filteredDirectly() reads further down. The values are set before the filter is switched
        // on.
        ImageFilteringSettings& s = bench.project.record<ImageFilteringSettings>();
        s.type = c.kind;
        // One number goes to all the kernel sizes, though the direct filter is given just the
        // chosen kind's block. Non-local means has its strength set instead, hence the 0 in its
        // case.
        s.convolution2D.kernelSize = s.average.kernelSize = s.gaussian.kernelSize = s.median.kernelSize =
            s.bilateral.kernelSize = c.kernel;
        s.nonLocalMeans.filterStrength = 12.0f;

        bench.model->onSetProperty(kImageFilteringKey, true);
        ASSERT_TRUE(bench.model->hasImageFilter());
        EXPECT_TRUE(bench.model->onGetProperty(kImageFilteringKey).toBool());

        const CTgtImg frame = texturedFrame(1.0);
        const std::vector<std::uint8_t> expected = filteredDirectly(s, frame);
        ASSERT_EQ(expected.size(), frame.m_pixels.size());
        // Without this check a model that passed frames through untouched could satisfy the final
        // comparison.
        ASSERT_NE(expected, frame.m_pixels);   // the filter changes this frame

        // Read before delivery, so the wait is for an image newer than the one already counted.
        const std::uint64_t serial = bench.model->imageSerial() + 1;
        bench.deliver(frame);
        ASSERT_TRUE(bench.waitForShown(serial));
        EXPECT_EQ(bench.model->currentImage().m_pixels, expected);
    }
}

TEST(LumoraImageFiltering, ABurstOfFramesLeavesNoneAtTheFilterAndTheNewestIsShownFiltered)
{
    Bench bench;
    bench.project.record<ImageFilteringSettings>().type = ImageFilteringSettings::eMedian;
    bench.model->enableImageFiltering(true);
    CTgtImg last;
    for (int i = 0; i < 12; ++i) {
        // The seed changes with the ping time, so an older frame's filtered pixels cannot pass for
        // the newest one's.
        last = texturedFrame(1.0 + 0.1 * i, i);
        bench.deliver(last);
    }
    // At most one frame at the filter and one waiting: older waiting ones give way.
    EXPECT_LE(bench.model->framesAtImageFilter(), 2u);
    // Waits on the ping time and not on a serial, because waiting frames may be replaced and the
    // number of images shown is not fixed.
    ASSERT_TRUE(Bench::processUntil([&] {
        return bench.model->framesAtImageFilter() == 0 &&
               bench.model->currentImage().m_header.m_pingTime == last.m_header.m_pingTime;
    }));
    EXPECT_EQ(bench.model->currentImage().m_pixels, filteredDirectly(bench.project.record<ImageFilteringSettings>(), last));
}

// Switching the filter off, or to another kind, while frames are at it must
// not leave the path waiting for answers the old filter will never give.
TEST(LumoraImageFiltering, ReplacingOrRemovingTheFilterKeepsFramesFlowing)
{
    Bench bench;
    ImageFilteringSettings& s = bench.project.record<ImageFilteringSettings>();
    s.type = ImageFilteringSettings::eMedian;
    bench.model->enableImageFiltering(true);
    for (int i = 0; i < 4; ++i)
        bench.deliver(texturedFrame(1.0 + 0.1 * i, i));

    // Writing the type changes the settings alone; the call after it is what tells the model to
    // replace its filter. The four median frames have been delivered with no event loop run by the
    // test in between.
    s.type = ImageFilteringSettings::eGaussian;
    bench.model->onSetImageFilteringTypeChanged();
    ASSERT_TRUE(bench.model->hasImageFilter());
    const CTgtImg gaussianFrame = texturedFrame(2.0, 9);
    bench.deliver(gaussianFrame);
    ASSERT_TRUE(Bench::processUntil([&] {
        return bench.model->framesAtImageFilter() == 0 &&
               bench.model->currentImage().m_header.m_pingTime == gaussianFrame.m_header.m_pingTime;
    }));
    EXPECT_EQ(bench.model->currentImage().m_pixels, filteredDirectly(s, gaussianFrame));

    bench.deliver(texturedFrame(2.1, 3));
    // The frame delivered just before may still be at the filter. The count has to be zero as soon
    // as the switch returns, with no events run in between.
    bench.model->onSetProperty(kImageFilteringKey, false);
    EXPECT_FALSE(bench.model->hasImageFilter());
    EXPECT_EQ(bench.model->framesAtImageFilter(), 0u);
    const CTgtImg plain = texturedFrame(3.0, 4);
    bench.deliver(plain);   // shown at once, unfiltered
    // No wait comes before this check: with the filter gone, the frame has to be shown within the
    // deliver() call.
    EXPECT_EQ(bench.model->currentImage().m_pixels, plain.m_pixels);
}

TEST(LumoraImageFiltering, TheSwitchIsKeptWithTheSonarsSettingsAndBuildsTheFilterOnLoad)
{
    Bench saved;
    saved.model->enableImageFiltering(true);
    boost::property_tree::ptree node;
    saved.model->saveSettings(node);
    EXPECT_TRUE(node.get<bool>("device_lumora_settings.image_filtering_enabled"));

    Bench loaded;
    // A new model starts without a filter, so the one found after loading can come from nothing
    // but the stored switch.
    ASSERT_FALSE(loaded.model->hasImageFilter());
    loaded.model->loadSettings(node);
    EXPECT_TRUE(loaded.model->imageFilteringEnabled());
    EXPECT_TRUE(loaded.model->hasImageFilter());

    // Loading a false switch into a model that already has a filter must take that filter away,
    // not just leave the flag changed.
    node.put("device_lumora_settings.image_filtering_enabled", false);
    loaded.model->loadSettings(node);
    EXPECT_FALSE(loaded.model->hasImageFilter());
}
