// The vehicle node's cost per ping of an attached 512-beam imaging sonar, at
// 1,500, 2,500 and 3,617 range lines: reading the ping image message's few
// fields and turning them into the field of view, beside a memcpy of one
// frame's pixels of the same size (what a node that queued a copy of every
// image would pay at the least). At 20 pings/s the cost per second is twenty
// times either. Prints the medians and the ratio (goal: the node under 5 %
// of the copy), and what the node delivered: a field of view for every ping
// handed in, with the ping's range lines and the range they make.

#include "support/Spread.h"

#include "devices/vehicle/model/VehicleSourceRules.h"
#include "devices/vehicle/node/VehicleMessageDecoder.h"

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kBeams = 512;
constexpr int kPings = 2000;
constexpr int kRounds = 15;
constexpr float kSpeedOfSound = 1500.0f;
constexpr std::uint32_t kSampleRate = 30000;

volatile double g_sink = 0;

class FovSink : public gui::vehicle::VehicleMessageSink {
public:
    void sonarFields(const gui::VehicleSonarFields& fields) override
    {
        const gui::vehicle::FovGeometry fov = gui::vehicle::fovGeometry(fields);
        g_sink = g_sink + fov.range + fov.startAngle;
        ++delivered;
        lastLines = fields.rangeLines;
        lastRange = fov.range;
    }
    long delivered = 0;
    std::uint32_t lastLines = 0;
    double lastRange = 0;
};

// Returns false when the node did not deliver what each ping holds.
bool measure(int ranges)
{
    VQF::GLogTargetImage image;
    VQF::GMainImage& main = image.mainImage;
    main.lastBeam = kBeams;
    main.lastRangeLine = static_cast<std::uint32_t>(ranges);
    main.pixels.assign(static_cast<std::size_t>(kBeams) * static_cast<std::size_t>(ranges), 0x5A);
    main.pingScale = kSpeedOfSound;
    main.pingWord2 = kSampleRate;
    const float aperture = 130.0f;
    std::memcpy(&main.pingWord3, &aperture, sizeof aperture);
    for (int b = 0; b < kBeams; ++b)
        main.bearings.push_back((65.0 - 130.0 * b / (kBeams - 1)) * M_PI / 180.0);
    std::vector<std::uint8_t> copy(main.pixels.size());

    gui::vehicle::VehicleMessageContext context;
    context.ownNode = 20;
    FovSink sink;
    std::vector<double> node;
    std::vector<double> plain;
    for (int round = 0; round < kRounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPings; ++i)
            gui::vehicle::decodeVehicleMessage(context, 13, 32, sizeof image, reinterpret_cast<const char*>(&image),
                                               sink);
        node.push_back(bench::secondsSince(start) / kPings * 1e9);

        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPings; ++i) {
            main.pixels[static_cast<std::size_t>(i) % main.pixels.size()] = static_cast<std::uint8_t>(i);
            std::memcpy(copy.data(), main.pixels.data(), copy.size());
            g_sink = g_sink + copy[static_cast<std::size_t>(i) % copy.size()];
        }
        plain.push_back(bench::secondsSince(start) / kPings * 1e9);
    }
    const bench::Spread fields = bench::spreadOf(node);
    const bench::Spread frame = bench::spreadOf(plain);
    const long handed = static_cast<long>(kPings) * kRounds;
    const double range = kSpeedOfSound * 0.5 * ranges / kSampleRate;
    const bool whole = sink.delivered == handed && sink.lastLines == static_cast<std::uint32_t>(ranges) &&
        std::fabs(sink.lastRange - range) < 1e-9;
    std::printf("%d x %d:\n", kBeams, ranges);
    std::printf("  node per ping:          median %8.0f ns (min %.0f)\n", fields.median, fields.minimum);
    std::printf("  memcpy of one frame:    median %8.0f ns (min %.0f)\n", frame.median, frame.minimum);
    std::printf("  ratio node / copy: %.4f (goal: under 0.05)\n", fields.median / frame.median);
    std::printf("  delivered: %ld fields of view of %ld pings, %u range lines, range %.3f m (%.3f expected): %s\n",
                sink.delivered, handed, sink.lastLines, sink.lastRange, range, whole ? "ok" : "WRONG");
    return whole;
}

} // namespace

int main()
{
    bool whole = true;
    for (const int ranges : {1500, 2500, 3617})
        whole = measure(ranges) && whole;
    return whole ? 0 : 1;
}
