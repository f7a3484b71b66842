// Two preparations a sonar does before it sends a large block of flash or
// upload data, each beside the simple work that it cannot go below (median
// and minimum of five passes each after one warm-up, the page cache warm):
//   - the modifier upload image of an early head (21 zones, 256 beams,
//     96 channels), beside a plain loop of the same sines and cosines;
//   - loading a scrambled firmware file (descrambling, header, bit order),
//     beside reading the same file into a buffer.
//
//   build/release/bench/lumoracomms/lmr_firmware_bench [image MiB, default 8]

#include "firmware/FirmwareImage.h"
#include "geometry/LumoraModifierVars.h"
#include "head/LmrHeadParameters.h"
#include "modifiers/LumoraModifiers.h"

#include "support/Spread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

volatile double g_sink;

// The trigonometry of the coefficients alone: one distance, sine and cosine
// per (zone, channel, beam), summed so that nothing is left out.
double trigonometryOnly(const lmr::CLumoraModifierVars& set, const lmr::LmrHeadParameters& head, int zones)
{
    const auto& angles = set.table[0];
    const double centre = (head.channels() - 1) / 2.0;
    const double wavelength = 1500.0 / head.carrier();
    double sum = 0;
    for (int z = 0; z < zones; ++z) {
        const double x = 0.25 + 0.1 * z;
        for (int i = 0; i < head.channels(); ++i) {
            const double y = (i - centre) * head.elementPitch();
            for (int k = 0; k < head.beams(); ++k) {
                const double X = x * std::cos(angles[k]);
                const double Y = x * std::sin(angles[k]) - y;
                const double phi = (std::sqrt(X * X + Y * Y) - x) * 2.0 * M_PI / wavelength;
                sum += std::sin(phi) + std::cos(phi);
            }
        }
    }
    return sum;
}

std::string writeScrambledFile(size_t bytes)
{
    char path[] = "/tmp/lmr_firmware_benchXXXXXX.rqz";
    const int fd = mkstemps(path, 4);
    if (fd < 0)
        return {};
    std::vector<uint8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i)
        data[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
    const ssize_t written = write(fd, data.data(), data.size());
    close(fd);
    return written == static_cast<ssize_t>(bytes) ? std::string(path) : std::string();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf("usage: lmr_firmware_bench [image MiB, default 8]\n"
                    "Times the modifier upload image of an early head beside a plain loop of the same sines and\n"
                    "cosines, and loading a scrambled firmware file of [image MiB] beside reading it into a\n"
                    "buffer; five passes each after a warm-up, median and minimum milliseconds, ratio of medians.\n");
        return 0;
    }
    const size_t imageMiB = argc > 1 ? static_cast<size_t>(std::max(1, std::atoi(argv[1]))) : 8;

    lmr::LmrHeadParameters head;
    head.configure(3);
    lmr::CLumoraModifierVars set;
    set.resizeRow(0, head.beams());
    set.startAngle[0] = -65.0 * M_PI / 180.0;
    set.endAngle[0] = 65.0 * M_PI / 180.0;
    lmr::computeRowAngles(set, 0, 3);
    lmr::CLumoraModifiers modifiers;
    modifiers.setHead(lmr::ModifierHead::from(head));

    // Pass 0 faults the buffers in and is not counted.
    constexpr int Passes = 5;
    bool built = true;
    std::vector<double> imageMs, trigMs;
    Clock::time_point start;
    for (int pass = 0; pass <= Passes; ++pass) {
        start = Clock::now();
        built = modifiers.Calculate(set, 0) && built;
        const double image = millisecondsSince(start);
        start = Clock::now();
        g_sink = trigonometryOnly(set, head, modifiers.zoneCount());
        const double trig = millisecondsSince(start);
        if (pass > 0) {
            imageMs.push_back(image);
            trigMs.push_back(trig);
        }
    }
    const bench::Spread imageTime = bench::spreadOf(imageMs), trigTime = bench::spreadOf(trigMs);
    std::printf("ms median / minimum\n");
    std::printf("modifier image (%d zones, %zu bytes): %8.1f / %8.1f  trigonometry alone: %8.1f / %8.1f  ratio %5.2f%s\n",
                modifiers.zoneCount(), modifiers.uploadImage().size(), imageTime.median, imageTime.minimum,
                trigTime.median, trigTime.minimum, imageTime.median / trigTime.median,
                built ? "" : "  (calculation failed)");

    const std::string path = writeScrambledFile(imageMiB << 20);
    if (path.empty()) {
        std::printf("cannot write the firmware file\n");
        return 1;
    }
    lmr::FirmwareReadOptions options;
    options.region.size = static_cast<uint32_t>((imageMiB << 20) + 4096);
    options.region.skipBitstreamHeader = true;
    const lmr::FirmwareScrambleKey key = lmr::FirmwareSettings::defaultKey();
    std::vector<uint8_t> image;
    std::vector<uint8_t> plain(options.region.size);
    std::vector<double> loadMs, readMs;
    for (int pass = 0; pass <= Passes; ++pass) {
        start = Clock::now();
        lmr::loadFirmwareImage(path, options, key, image);
        const double load = millisecondsSince(start);

        start = Clock::now();
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
        const size_t n = file ? std::fread(plain.data(), 1, plain.size(), file.get()) : 0;
        const double read = millisecondsSince(start);
        g_sink = static_cast<double>(n + plain[n / 2]);
        if (pass > 0) {
            loadMs.push_back(load);
            readMs.push_back(read);
        }
    }
    std::remove(path.c_str());
    const bench::Spread loadTime = bench::spreadOf(loadMs), readTime = bench::spreadOf(readMs);
    std::printf("firmware load (%zu MiB .rqz):        %8.2f / %8.2f  plain read:          %8.2f / %8.2f  ratio %5.2f\n",
                imageMiB, loadTime.median, loadTime.minimum, readTime.median, readTime.minimum,
                loadTime.median / readTime.median);
    return 0;
}
