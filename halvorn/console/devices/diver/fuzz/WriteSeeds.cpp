// Writes the seed inputs of the diver link's image target: image records as
// the diver end writes them onto the link, of raw pixels and of H.264
// planes, with and without the zoom plane.
//
//   diver_fuzz_write_seeds <link_image corpus folder>

#include "console/devices/diver/LinkImage.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kCodecId = 0x1234;

// The first beam and first range line keep their defaults, and the pixel table is sized as beams
// times lines to agree with the geometry.
VQF::GLogTargetImage image(uint16_t encoding, uint32_t beams, uint32_t lines, bool zoom)
{
    VQF::GLogTargetImage record;
    record.header.deviceId = kCodecId;
    auto& main = record.mainImage;
    main.compression = encoding;
    main.lastBeam = beams;
    main.lastRangeLine = lines;
    main.pingWord1 = 77;
    main.bearings.resize(beams);
    // Spreads the bearings from -60 degrees towards +60 and stores them in radians; with 32 beams
    // the step is 3.75 degrees and the last is 56.25.
    for (uint32_t b = 0; b < beams; ++b)
        main.bearings[b] = (-60.0 + b * 120.0 / beams) * M_PI / 180.0;
    main.pixels.resize(static_cast<size_t>(beams) * lines);
    // i % beams is the column and i / beams the row; the values stay within 128 plus or minus 90,
    // so the cast to a byte never wraps.
    for (size_t i = 0; i < main.pixels.size(); ++i)
        main.pixels[i] = static_cast<uint8_t>(128 + 90 * std::sin((i % beams) / 11.0) * std::cos((i / beams) / 17.0));
    if (zoom) {
        auto& z = record.zoomImage;
        z.zoomEnabled = 1;
        z.compression = encoding;
        // Half the main plane each way: 24 beams by 30 lines give a zoom plane of 12 by 15, 180
        // pixels.
        z.lastBeam = beams / 2;
        z.lastRangeLine = lines / 2;
        z.pixels.assign(static_cast<size_t>(z.lastBeam) * z.lastRangeLine, 0x40);
    }
    return record;
}

void write(const std::string& folder, const std::string& name, const VQF::GLogTargetImage& record)
{
    std::vector<uint8_t> bytes;
    const uint32_t length = console::diverlink::writeLinkImage(record, kCodecId, bytes);
    // Writes the returned length, not bytes.size(), because the buffer is sized to an upper bound
    // and can end in unused zeros.
    std::ofstream(folder + "/seed-" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(length));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: diver_fuzz_write_seeds <link_image corpus folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    write(folder, "raw-32-beams", image(0, 32, 40, false));
    write(folder, "raw-with-zoom", image(0, 24, 30, true));
    write(folder, "h264-64-beams", image(console::diverlink::kH264Encoding, 64, 48, false));
    write(folder, "h264-with-zoom", image(console::diverlink::kH264Encoding, 64, 48, true));
    return 0;
}
