// Two preparations a sonar does before it sends a large block of flash or
// upload data, each beside the simple work that it cannot go below (best of
// three passes for the image and five for the file, the page cache warm):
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

    // Best of three passes each: the first pass also faults in the buffers.
    bool built = true;
    double imageMs = 1e30, trigMs = 1e30;
    Clock::time_point start;
    for (int pass = 0; pass < 3; ++pass) {
        start = Clock::now();
        built = modifiers.Calculate(set, 0) && built;
        imageMs = std::min(imageMs, millisecondsSince(start));
        start = Clock::now();
        g_sink = trigonometryOnly(set, head, modifiers.zoneCount());
        trigMs = std::min(trigMs, millisecondsSince(start));
    }
    std::printf("modifier image (%d zones, %zu bytes): %9.1f ms  trigonometry alone: %9.1f ms  ratio %5.2f%s\n",
                modifiers.zoneCount(), modifiers.uploadImage().size(), imageMs, trigMs, imageMs / trigMs,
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
    double loadMs = 1e30, readMs = 1e30;
    for (int pass = 0; pass < 5; ++pass) {
        start = Clock::now();
        lmr::loadFirmwareImage(path, options, key, image);
        loadMs = std::min(loadMs, millisecondsSince(start));

        start = Clock::now();
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
        const size_t n = file ? std::fread(plain.data(), 1, plain.size(), file.get()) : 0;
        readMs = std::min(readMs, millisecondsSince(start));
        g_sink = static_cast<double>(n + plain[n / 2]);
    }
    std::remove(path.c_str());
    std::printf("firmware load (%zu MiB .rqz):        %9.2f ms  plain read:          %9.2f ms  ratio %5.2f\n",
                imageMiB, loadMs, readMs, loadMs / readMs);
    return 0;
}
