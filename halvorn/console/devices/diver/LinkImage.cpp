#include "console/devices/diver/LinkImage.h"

#include "LumoraComms/LumoraComms.h"

#include <algorithm>
#include <cstring>

namespace console {
namespace diverlink {

namespace {

// Where the main plane's fields sit in the flat record: after the 21-byte
// header come its version, range compression, encoding word, then the
// first and last beam and range line.
constexpr size_t kMainEncodingAt = 25;
constexpr size_t kMainGeometryEnd = 47;
constexpr size_t kRecordLengthAt = 2;

// Room for the access unit of one plane; the encoder reports when it did not fit.
constexpr size_t kMinimumEncodeRoom = 64 * 1024;

uint32_t span(uint32_t first, uint32_t last) { return last > first ? last - first : 0; }

// Appends the plane's access unit at `used`; returns the bytes added (0 when it could not be encoded).
uint32_t appendEncoded(const VQF::GImage& plane, uint16_t codecId, std::vector<uint8_t>& buffer, uint32_t used)
{
    const int32_t width = static_cast<int32_t>(span(plane.firstBeam, plane.lastBeam));
    const int32_t rows = static_cast<int32_t>(span(plane.firstRangeLine, plane.lastRangeLine));
    const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(rows);
    if (count == 0 || plane.pixels.size() < count)
        return 0;
    const size_t room = std::max<size_t>(count, kMinimumEncodeRoom);
    if (buffer.size() < used + room)
        buffer.resize(used + room, 0);
    uint32_t length = static_cast<uint32_t>(room);
    if (LMRX_EncodeH264Image(codecId, plane.pixels.data(), &length, buffer.data() + used, &rows, &width) != 1)
        return 0;
    return length <= room ? length : 0;
}

// The record itself carries the pixels of a zlib (0) or raw (1) plane; a
// plane of another encoding the reader takes as raw pixels after it.
bool recordCarriesPixels(uint16_t encoding) { return encoding == 0 || encoding == 1; }

// Appends the plane's pixels as they are at `used`; returns the bytes added
// (0 when it holds fewer than its geometry).
uint32_t appendRaw(const VQF::GImage& plane, std::vector<uint8_t>& buffer, uint32_t used)
{
    const uint64_t count = plane.pixelCount();
    if (count == 0 || plane.pixels.size() < count || count > UINT32_MAX - used)
        return 0;
    if (buffer.size() < used + count)
        buffer.resize(used + count, 0);
    std::memcpy(buffer.data() + used, plane.pixels.data(), count);
    return static_cast<uint32_t>(count);
}

size_t flatBound(const VQF::GLogTargetImage& image)
{
    // The main plane writes one bearing per beam of its geometry, whatever the bearing table holds.
    const uint64_t beams = span(image.mainImage.firstBeam, image.mainImage.lastBeam);
    size_t bound = sizeof(VQF::GCiHeader) + image.mainImage.flatSizeBound() + beams * 8 + 64;
    bound += image.zoomImage.zoomEnabled ? image.zoomImage.flatSizeBound() + 16 : 16;
    return bound;
}

} // namespace

uint32_t writeLinkImage(const VQF::GLogTargetImage& image, uint16_t codecId, std::vector<uint8_t>& buffer)
{
    buffer.assign(flatBound(image), 0);
    uint32_t used = image.CopyTo(buffer.data());
    if (image.mainImage.compression == kH264Encoding)
        used += appendEncoded(image.mainImage, codecId, buffer, used);
    else if (!recordCarriesPixels(image.mainImage.compression))
        used += appendRaw(image.mainImage, buffer, used);
    if (image.zoomImage.zoomEnabled && image.zoomImage.compression == kH264Encoding)
        used += appendEncoded(image.zoomImage, codecId, buffer, used);
    std::memcpy(buffer.data() + kRecordLengthAt, &used, sizeof used);
    return used;
}

bool readLinkImage(const uint8_t* data, uint32_t length, uint16_t codecId, VQF::GLogTargetImage& image)
{
    if (!data || length < kMainGeometryEnd)
        return false;
    uint16_t encoding = 0;
    std::memcpy(&encoding, data + kMainEncodingAt, sizeof encoding);
    // An encoded main plane follows the record, which stores no pixels of it.
    const bool h264 = encoding == kH264Encoding;

    VQF::GLogTargetImage record;
    const uint32_t used = record.CopyFrom(data, length);
    if (used == 0)
        return false;
    // The decoder takes its input as writable bytes.
    std::vector<uint8_t> restBytes(data + used, data + length);
    uint8_t* rest = restBytes.data();
    const uint32_t restLength = length - used;
    VQF::GMainImage& main = record.mainImage;
    const uint32_t firstLine = main.firstRangeLine, lastLine = main.lastRangeLine;

    if (h264) {
        const uint32_t beams = span(main.firstBeam, main.lastBeam);
        const uint32_t lines = span(firstLine, lastLine);
        if (beams == 0 || lines == 0 || restLength == 0)
            return false;
        uint8_t* picture = nullptr;   // the codec's own buffer, valid until its next decode
        int32_t width = 0, height = 0;
        if (LMRX_DecodeH264Image(codecId, rest, restLength, &picture, &width, &height) != 1 || !picture ||
            width <= 0 || height <= 0)
            return false;
        const uint32_t columns = std::min(beams, static_cast<uint32_t>(width));
        const uint32_t rows = std::min(lines, static_cast<uint32_t>(height));
        main.pixels.resize(static_cast<size_t>(columns) * rows);
        for (uint32_t r = 0; r < rows; ++r)
            std::memcpy(main.pixels.data() + static_cast<size_t>(r) * columns,
                        picture + static_cast<size_t>(r) * static_cast<uint32_t>(width), columns);
        main.firstRangeLine = firstLine;
        main.lastRangeLine = firstLine + rows;
        main.lastBeam = main.firstBeam + columns;
        if (main.bearings.size() > columns)
            main.bearings.resize(columns);
    } else {
        const uint64_t count = main.pixelCount();
        if (count > 0 && restLength >= count)
            main.pixels.assign(rest, rest + count);
    }

    VQF::copyHeader(image.header, record.header);
    image.mainImage = std::move(record.mainImage);
    image.zoomImage = std::move(record.zoomImage);
    return true;
}

} // namespace diverlink
} // namespace console
