#include "console/recorders/video/VideoFrameCodec.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace console {
namespace {

constexpr size_t kFieldsBytes = 16;
// Older recordings stored the element size as a 64-bit word: its high half
// reads as a type of 0 and the type follows it.
constexpr size_t kWideFieldsBytes = 24;
constexpr size_t kBufferBytes = 4096;

void putWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t wordAt(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The raw form: fields and pixels. Empty when the image cannot be stored.
bool rawFrame(const cv::Mat& image, std::vector<uint8_t>& raw)
{
    if (image.empty() || image.dims != 2)
        return false;
    const size_t rowBytes = size_t(image.cols) * image.elemSize();
    if (rowBytes * size_t(image.rows) > kMaxVideoFrameBytes)
        return false;
    raw.clear();
    raw.reserve(kFieldsBytes + rowBytes * size_t(image.rows));
    putWord(raw, uint32_t(image.cols));
    putWord(raw, uint32_t(image.rows));
    putWord(raw, uint32_t(image.step[1]));
    putWord(raw, uint32_t(image.flags & 0xFFF));
    // Row by row: an image that is a view into a larger one is not continuous.
    for (int r = 0; r < image.rows; ++r) {
        const uint8_t* row = image.ptr<uint8_t>(r);
        raw.insert(raw.end(), row, row + rowBytes);
    }
    return true;
}

bool frameFromRaw(const uint8_t* raw, size_t size, cv::Mat& image)
{
    if (size < kFieldsBytes)
        return false;
    const uint32_t cols = wordAt(raw);
    const uint32_t rows = wordAt(raw + 4);
    const uint32_t elementSize = wordAt(raw + 8);
    uint32_t type = wordAt(raw + 12);
    size_t fields = kFieldsBytes;
    if (cols == 0 || rows == 0 || elementSize == 0 || elementSize > 4 * 8)
        return false;
    const uint64_t pixels = uint64_t(cols) * rows * elementSize;
    if (pixels > kMaxVideoFrameBytes)
        return false;
    // A type of 0 is also a one-channel 8-bit image: the byte count tells
    // which of the two forms the stream is.
    if (type == 0 && size == kWideFieldsBytes + pixels) {
        type = wordAt(raw + 16);
        fields = kWideFieldsBytes;
    }
    if (size != fields + pixels || type > 0xFFF || CV_ELEM_SIZE(type) != elementSize ||
        CV_MAT_DEPTH(type) > CV_16F)
        return false;
    const int matType = static_cast<int>(type);
    if (!(image.dims == 2 && image.rows == int(rows) && image.cols == int(cols) && image.type() == matType &&
          image.isContinuous()))
        image.create(int(rows), int(cols), matType);
    std::memcpy(image.data, raw + fields, size_t(pixels));
    return true;
}

} // namespace

std::vector<uint8_t> compressVideoFrame(const cv::Mat& image, int level)
{
    std::vector<uint8_t> raw;
    if (!rawFrame(image, raw))
        return {};
    z_stream stream {};
    if (deflateInit2(&stream, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::vector<uint8_t> out;
    out.reserve(raw.size() / 2 + kBufferBytes);
    uint8_t buffer[kBufferBytes];
    stream.next_in = raw.data();
    stream.avail_in = static_cast<uInt>(raw.size());
    int status = Z_OK;
    do {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        status = deflate(&stream, Z_FINISH);
        if (status == Z_STREAM_ERROR)
            break;
        out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
    } while (status != Z_STREAM_END);
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        return {};
    return out;
}

bool decompressVideoFrame(const uint8_t* data, size_t size, cv::Mat& image)
{
    if (!data || size == 0)
        return false;
    z_stream stream {};
    if (inflateInit2(&stream, 15) != Z_OK)
        return false;
    size_t consumed = 0;
    // Inflates into out until it is full or the stream ends; the bytes written.
    auto inflateInto = [&](uint8_t* out, size_t room, int& status) {
        size_t produced = 0;
        status = Z_OK;
        while (status == Z_OK && produced < room) {
            const size_t chunk = std::min<size_t>(size - consumed, 1u << 30);
            stream.next_in = const_cast<uint8_t*>(data + consumed);
            stream.avail_in = static_cast<uInt>(chunk);
            stream.next_out = out + produced;
            stream.avail_out = static_cast<uInt>(std::min<size_t>(room - produced, 1u << 30));
            const size_t before = stream.avail_out;
            status = inflate(&stream, Z_NO_FLUSH);
            consumed += chunk - stream.avail_in;
            produced += before - stream.avail_out;
            if (status == Z_BUF_ERROR && consumed == size)
                break;   // the stream stops short
        }
        return produced;
    };
    // The fields first: they say how many bytes may follow.
    std::vector<uint8_t> raw(kFieldsBytes);
    int status = Z_OK;
    bool ok = inflateInto(raw.data(), kFieldsBytes, status) == kFieldsBytes && status != Z_STREAM_END;
    if (ok) {
        const uint64_t pixels = uint64_t(wordAt(raw.data())) * wordAt(raw.data() + 4) * wordAt(raw.data() + 8);
        ok = pixels > 0 && pixels <= kMaxVideoFrameBytes;
        if (ok) {
            // Room for the wider form's extra word and one byte more, which
            // only a stream longer than it states fills.
            const size_t room = size_t(pixels) + (kWideFieldsBytes - kFieldsBytes) + 1;
            raw.resize(kFieldsBytes + room);
            const size_t rest = inflateInto(raw.data() + kFieldsBytes, room, status);
            ok = status == Z_STREAM_END && rest < room;
            raw.resize(kFieldsBytes + rest);
        }
    }
    inflateEnd(&stream);
    return ok && frameFromRaw(raw.data(), raw.size(), image);
}

bool readUncompressedVideoFrame(const uint8_t* data, size_t size, cv::Mat& image)
{
    return data && frameFromRaw(data, size, image);
}

} // namespace console
