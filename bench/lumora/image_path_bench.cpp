// The sonar frame's road in the GUI at three geometries (512 x 1500,
// 512 x 3617 and 1024 x 2000 pixels), per frame on the GUI thread, through
// the real node and model:
//  - the node's decoding of the back end's image record into the frame it
//    keeps, handed to the model by reference,
//  - the model's image path: validation, frame rate, current image, the
//    persistence filter at level 4, what the frame announces, and the
//    hand-off to a stub tracker (which copies the frame in `post`, as every
//    tracker does, and answers at once).
// Beside it, memcpy of the frame's bytes four times (the road's copies
// when the signal still copied the frame: decode, signal, current image,
// tracker; kept for comparison with earlier runs), and the share of one
// core that 20 frames/s of the geometry would take. Every frame the model
// takes as its current image is checked against the record, sample for
// sample, outside the timing, and the frames the stub tracker was handed
// are counted.

#include "framework/base/DeviceCatalogue.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/node/DeviceLumoraNode.h"

#include "console/recorders/TargetImageRecord.h"
#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"
#include "support/Rounds.h"
#include "support/Spread.h"

#include <QCoreApplication>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrames = 200;
constexpr int kCopies = 4;
int g_faults = 0;

class StubTracker : public gui::lumora::TargetTracking {
public:
    StubTracker(StatusSink sink, int& posted) : m_sink(std::move(sink)), m_posted(posted) {}
    void reset() override {}
    void setParameters(const gui::lumora::TrackerParameters&) override {}
    void selectTarget(const CTgtImg&, const QPointF&) override {}
    void setTemplateImage(const gui::lumora::TemplateImage&) override {}
    void setShowDetectedTargets(bool) override {}
    void setTrackingMode(unsigned) override {}
    void setMatchTemplateMethod(unsigned) override {}
    void setSelectTemplate(bool) override {}
    void setRegionTransform(const std::array<float, 16>&) override {}
    bool post(const CTgtImg& image, std::uint32_t frameId) override
    {
        m_kept = image;
        ++m_posted;
        TargetTrackingStatus status;
        status.frameId = frameId;
        m_sink(status);
        return true;
    }
    void stop() override {}

private:
    StatusSink m_sink;
    int& m_posted;
    CTgtImg m_kept;
};

VQF::GLogTargetImage recordOf(std::uint32_t beams, std::uint32_t lines)
{
    VQF::GLogTargetImage record;
    VQF::GMainImage& main = record.mainImage;
    main.firstBeam = 0;
    main.lastBeam = beams;
    main.firstRangeLine = 0;
    main.lastRangeLine = lines;
    main.rangeCompression = 1;
    main.pingWord2 = 40000;
    main.pingScale = 1500.0f;
    main.pixels.resize(std::size_t(beams) * lines);
    std::mt19937 speckle(beams * 7919u + lines);
    for (auto& p : main.pixels)
        p = std::uint8_t(speckle() & 0xFF);
    main.bearings.resize(beams);
    for (std::uint32_t b = 0; b < beams; ++b)
        main.bearings[b] = 1.0471975511965976 - 2.0 * 1.0471975511965976 * b / (beams - 1);
    return record;
}

struct Figures {
    bench::Spread pathMs;
    bench::Spread memcpyMs;
    int unlike = 0;   // current images not the record's geometry and samples
    int posted = 0;   // frames handed to the tracker
};

Figures measure(std::uint32_t beams, std::uint32_t lines, bool filtersOn)
{
    VQF::GLogTargetImage record = recordOf(beams, lines);
    auto model = std::make_shared<gui::DeviceLumora>(gui::DeviceCatalogue().findType(41));
    gui::DeviceLumoraNode node(model, 7);
    node.attach();
    int posted = 0;
    model->imageFlow().setTrackerFactory([&posted](int, gui::lumora::TargetTracking::StatusSink sink) {
        return std::make_unique<StubTracker>(std::move(sink), posted);
    });
    model->onSetTargetTrackingState(true);
    model->setDisplayFiltersEnabled(filtersOn);
    model->setFilterPersistence(4);
    std::vector<double> pathMs;
    std::vector<double> memcpyMs;
    const std::size_t bytes = record.mainImage.pixels.size();
    std::vector<std::uint8_t> target(bytes);
    int unlike = 0;
    for (int i = 0; i < kFrames; ++i) {
        record.mainImage.pingValue = 1.0 + 0.05 * i;
        const auto start = Clock::now();
        node.onMessage(7, 32, sizeof record, reinterpret_cast<const char*>(&record));
        pathMs.push_back(bench::secondsSince(start) * 1000.0);
        const CTgtImg& current = model->currentImage();
        if (current.m_beamCount != beams || current.m_rangeCount != lines || current.m_pixels != record.mainImage.pixels)
            ++unlike;

        const auto copyStart = Clock::now();
        for (int c = 0; c < kCopies; ++c) {
            std::memcpy(target.data(), record.mainImage.pixels.data(), bytes);
            record.mainImage.pixels[std::size_t(c)] ^= target[bytes - 1 - std::size_t(c)];
        }
        memcpyMs.push_back(bench::secondsSince(copyStart) * 1000.0);
    }
    if (model->droppedFrames() != 0 || model->imageCount() != kFrames)
        std::printf("  !! %llu frames refused, %d delivered\n", static_cast<unsigned long long>(model->droppedFrames()),
                    model->imageCount());
    return {bench::spreadOf(pathMs), bench::spreadOf(memcpyMs), unlike, posted};
}

void report(std::uint32_t beams, std::uint32_t lines)
{
    const double megabytes = double(beams) * lines / 1e6;
    std::printf("%u beams x %u range lines (%.2f MB per frame), %d frames:\n", beams, lines, megabytes, kFrames);
    for (bool filtersOn : {true, false}) {
        const Figures f = measure(beams, lines, filtersOn);
        std::printf("  %-34s %7.3f ms/frame median %7.3f minimum (%7.1f frames/s median), %5.1f %% of a core at 20 "
                    "frames/s\n",
                    filtersOn ? "node + path, persistence 4" : "node + path, filters off", f.pathMs.median,
                    f.pathMs.minimum, 1000.0 / f.pathMs.median, f.pathMs.median * 20.0 / 10.0);
        std::printf("  %-34s %d of %d frames the record's, sample for sample; %d handed to the tracker\n", "",
                    kFrames - f.unlike, kFrames, f.posted);
        if (f.unlike != 0 || f.posted != kFrames)
            ++g_faults;
        if (filtersOn) {
            std::printf("  %-34s %7.3f ms/frame median %7.3f minimum\n", "memcpy x 4 (the copies made)",
                        f.memcpyMs.median, f.memcpyMs.minimum);
            std::printf("  ratio path / memcpy bound, medians: %.2f\n", f.pathMs.median / f.memcpyMs.median);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Any argument: the larger geometry first (to see warm-up effects).
    bench::printUptime("before");
    if (argc > 1)
        report(1024, 2000);
    report(512, 1500);
    report(512, 3617);
    report(1024, 2000);
    bench::printUptime("after");
    return g_faults == 0 ? 0 : 1;
}
