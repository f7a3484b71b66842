/*
 * Turns a sonar image record into the bytes sent over a RemV4 link and reads such bytes back.
 * Writing sets the planes' encoding words, lets the record write its flat form, appends the
 * encoded plane behind it and finally stores the total in the length word. Reading looks at the
 * main plane's encoding word first, because it decides whether the pixels lie inside the record or
 * behind it. Both directions work out a plane's size from its beam and range line bounds. No state
 * is kept here between calls.
 */
#include "devices/remv4/RemV4ImageWire.h"

#include "logger/Log.h"

#include <algorithm>
#include <cstring>

namespace console::remv4wire {

namespace {

// Offsets in the flat form: the 21-byte header, then the main plane's geometry.
constexpr size_t kLengthWord = 2;
constexpr size_t kMainCompression = 21 + 4;
// readImage asks for these 47 bytes before it touches the encoding word at offsets 25 and 26.
constexpr size_t kMainGeometryEnd = 21 + 26;
// Fixed bytes of the flat form beside the planes' bounds: header, the main
// plane's ping fields, the second plane's zoom fields.
constexpr size_t kFixedBytes = 21 + 31 + 11;
// Keeps the per-beam part of the size bound small: 65536 beams of 8 bytes are 524288 bytes.
constexpr uint64_t kMaxBeams = 65536;

// The last index is exclusive, so 10 to 106 gives 96; an empty or reversed range gives 0. The
// 64-bit result lets two spans be multiplied without wrapping.
uint64_t span(uint32_t first, uint32_t last) { return last > first ? uint64_t(last) - first : 0; }

void writeU32(uint8_t* p, uint32_t value) { std::memcpy(p, &value, sizeof value); }

// Appends the encoded plane of `image` to `buffer` at `n`; returns the new n.
uint32_t appendEncoded(const VQF::GImage& image, uint16_t sonarId, ImagePlaneCodec& codec,
                       std::vector<uint8_t>& buffer, uint32_t n)
{
    const uint64_t columns = span(image.firstBeam, image.lastBeam);
    const uint64_t rows = span(image.firstRangeLine, image.lastRangeLine);
    const uint64_t bytes = columns * rows;
    // Returning n unchanged leaves the plane out. The pixel count is checked because the encoder
    // gets only a pointer and the dimensions.
    if (bytes == 0 || bytes > kMaxPlaneBytes || image.pixels.size() < bytes)
        return n;
    std::vector<uint8_t> encoded;
    if (!codec.encode(sonarId, image.pixels.data(), static_cast<uint32_t>(rows), static_cast<uint32_t>(columns),
                      encoded)) {
        SYS_LOG(debug) << "A sonar image plane could not be encoded; it is sent without it";
        return n;
    }
    if (uint64_t(n) + encoded.size() > UINT32_MAX)
        return n;
    // Growing may move the storage, so the write position is taken from data() afterwards.
    if (buffer.size() < n + encoded.size())
        buffer.resize(n + encoded.size());
    std::memcpy(buffer.data() + n, encoded.data(), encoded.size());
    return static_cast<uint32_t>(n + encoded.size());
}

} // namespace

uint32_t writeImage(VQF::GLogTargetImage& image, uint32_t imageMode, uint16_t sonarId, ImagePlaneCodec& codec,
                    std::vector<uint8_t>& buffer)
{
    const uint64_t beams = span(image.mainImage.firstBeam, image.mainImage.lastBeam);
    if (beams > kMaxBeams)
        return 0;
    // Saved here and put back before returning, as the caller goes on using the image. The return
    // above comes before any change.
    const uint16_t mainWord = image.mainImage.compression;
    const uint16_t zoomWord = image.zoomImage.compression;
    image.mainImage.compression = static_cast<uint16_t>(imageMode);
    image.zoomImage.compression = static_cast<uint16_t>(imageMode == kH264 ? 1 : imageMode);

    // CopyTo gets no buffer size, so the room has to be there before it runs.
    const size_t bound =
        kFixedBytes + image.mainImage.flatSizeBound() + beams * 8 + image.zoomImage.flatSizeBound();
    uint32_t n = 0;
    if (bound <= UINT32_MAX) {
        if (buffer.size() < bound)
            buffer.assign(bound, 0);
        n = image.CopyTo(buffer.data());
        if (image.mainImage.compression == kH264)
            n = appendEncoded(image.mainImage, sonarId, codec, buffer, n);
        if (image.zoomImage.zoomEnabled && image.zoomImage.compression == kH264)
            n = appendEncoded(image.zoomImage, sonarId, codec, buffer, n);
        // Written last, since only now is the total known: a 500-byte record with a 300-byte
        // encoded plane gives 800.
        writeU32(buffer.data() + kLengthWord, n);
    }
    image.mainImage.compression = mainWord;
    image.zoomImage.compression = zoomWord;
    return n;
}

bool readImage(const uint8_t* data, size_t length, uint16_t sonarId, ImagePlaneCodec& codec,
               VQF::GLogTargetImage& image)
{
    if (!data || length < kMainGeometryEnd)
        return false;
    uint16_t compression;
    std::memcpy(&compression, data + kMainCompression, sizeof compression);
    if (compression != kH264)
        return image.CopyFrom(data, length) != 0;

    // The record holds no pixels of an encoded main plane: they follow it.
    const uint32_t used = image.CopyFrom(data, length);
    if (used == 0)
        return false;
    VQF::GMainImage& main = image.mainImage;
    const uint64_t columns = span(main.firstBeam, main.lastBeam);
    const uint64_t rows = span(main.firstRangeLine, main.lastRangeLine);
    const uint64_t bytes = columns * rows;
    main.pixels.clear();
    // The bounds come from the received bytes, so they are checked before they size the
    // allocation. Something must also follow the record, which keeps length - used above zero.
    if (bytes == 0 || bytes > kMaxPlaneBytes || used >= length)
        return false;
    main.pixels.assign(bytes, 0);
    if (!codec.decode(sonarId, data + used, length - used, main.pixels.data(), static_cast<uint32_t>(rows),
                      static_cast<uint32_t>(columns))) {
        main.pixels.clear();
        return false;
    }
    return true;
}

} // namespace console::remv4wire
