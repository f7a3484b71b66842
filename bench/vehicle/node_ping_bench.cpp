// The vehicle node's cost per ping of an attached 512 x 1500 imaging sonar:
// reading the ping image message's few fields and turning them into the
// field of view, beside a memcpy of one frame's pixels (what a node that
// queued a copy of every image would pay at the least). At 20 pings/s the
// cost per second is twenty times either. Prints the medians and the ratio
// (goal: the node under 5 % of the copy).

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
constexpr int kRanges = 1500;
constexpr int kPings = 2000;
constexpr int kRounds = 15;

volatile double g_sink = 0;

class FovSink : public gui::vehicle::VehicleMessageSink {
public:
    void sonarFields(const gui::VehicleSonarFields& fields) override
    {
        const gui::vehicle::FovGeometry fov = gui::vehicle::fovGeometry(fields);
        g_sink = g_sink + fov.range + fov.startAngle;
    }
};

} // namespace

int main()
{
    VQF::GLogTargetImage image;
    VQF::GMainImage& main = image.mainImage;
    main.lastBeam = kBeams;
    main.lastRangeLine = kRanges;
    main.pixels.assign(static_cast<std::size_t>(kBeams) * kRanges, 0x5A);
    main.pingScale = 1500.0f;
    main.pingWord2 = 30000;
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
    std::printf("node per ping (%d x %d): median %.0f ns (min %.0f)\n", kBeams, kRanges, fields.median,
                fields.minimum);
    std::printf("memcpy of one frame:       median %.0f ns (min %.0f)\n", frame.median, frame.minimum);
    std::printf("ratio node / copy: %.4f (goal: under 0.05)\n", fields.median / frame.median);
    return 0;
}
