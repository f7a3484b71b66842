// Fuzz target: any bytes as an image record from the diver link, read at the
// surface as the display reads them (H.264 planes decoded under the sonar's
// id). A record that reads holds no more pixels than its geometry, and one
// of raw pixels, written back in the link's form and read again, gives the
// same image.

#include "console/devices/diver/LinkImage.h"

extern "C" {
#include <libavutil/log.h>
}

#include <boost/log/core/core.hpp>

#include <cstdlib>
#include <vector>

namespace {

constexpr uint16_t kCodecId = 0x1234;

volatile uint32_t g_sum = 0;

uint64_t span(uint32_t first, uint32_t last) { return last > first ? last - first : 0; }

} // namespace

// The codec's worker threads start with its first picture and live on: they
// start here, before the first input, so that what they keep is no leak of it.
// The logging core and FFmpeg's log lines are off, as in the sonar library's
// targets: a decoder restarted by a damaged unit starts new worker threads,
// and the per-thread state of the log lines they write (the line buffer, the
// logging core's thread data) is freed when the thread ends, but between two
// inputs the leak check has reported it as lost while such a thread still ran.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    boost::log::core::get()->set_logging_enabled(false);
    av_log_set_level(AV_LOG_QUIET);
    VQF::GLogTargetImage image;
    image.header.deviceId = kCodecId;
    image.mainImage.compression = console::diverlink::kH264Encoding;
    image.mainImage.lastBeam = 64;
    image.mainImage.lastRangeLine = 48;
    image.mainImage.bearings.assign(64, 0.0);
    image.mainImage.pixels.assign(64 * 48, 0x55);
    std::vector<uint8_t> bytes;
    const uint32_t length = console::diverlink::writeLinkImage(image, kCodecId, bytes);
    VQF::GLogTargetImage decoded;
    console::diverlink::readLinkImage(bytes.data(), length, kCodecId, decoded);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that a read past the record is caught.
    const std::vector<uint8_t> record(data, data + size);
    VQF::GLogTargetImage image;
    if (!console::diverlink::readLinkImage(record.empty() ? nullptr : record.data(),
                                           static_cast<uint32_t>(record.size()), kCodecId, image))
        return 0;
    const VQF::GMainImage& main = image.mainImage;
    if (main.compression == console::diverlink::kH264Encoding &&
        main.pixels.size() != span(main.firstBeam, main.lastBeam) * span(main.firstRangeLine, main.lastRangeLine))
        std::abort();
    for (uint8_t pixel : main.pixels)
        g_sum = g_sum + pixel;
    for (double bearing : main.bearings)
        g_sum = g_sum + static_cast<uint32_t>(bearing != 0.0);
    using console::diverlink::kH264Encoding;
    if (main.compression == kH264Encoding || image.zoomImage.compression == kH264Encoding)
        return 0;
    std::vector<uint8_t> again;
    const uint32_t length = console::diverlink::writeLinkImage(image, kCodecId, again);
    if (length > again.size())
        std::abort();
    VQF::GLogTargetImage reread;
    if (!console::diverlink::readLinkImage(again.data(), length, kCodecId, reread))
        std::abort();   // what the link writes it must read
    if (reread.mainImage.pixels != main.pixels || reread.mainImage.bearings.size() != main.bearings.size() ||
        reread.mainImage.firstBeam != main.firstBeam || reread.mainImage.lastBeam != main.lastBeam ||
        reread.mainImage.firstRangeLine != main.firstRangeLine || reread.mainImage.lastRangeLine != main.lastRangeLine)
        std::abort();
    return 0;
}
