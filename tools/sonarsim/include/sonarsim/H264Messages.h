#pragma once
// H.264-coded pings: the fragment message 0xDC that carries a coded frame in
// pieces, and the simulator's own encoder of 8-bit sonar images (libavcodec
// with libx264; FFmpeg stays out of this header).

#include "sonarsim/Wire.h"

#include <memory>

namespace sonarsim {

namespace type {
constexpr uint8_t H264Fragment = 0xDC;
} // namespace type

constexpr std::size_t kH264FragmentHeaderSize = 36;
// The host collects a frame in a buffer of this size.
constexpr std::size_t kH264FrameBufferSize = 131072;

struct H264Fragment {
    CommonHeader header { type::H264Fragment, 1, 0, 0, node::Host, node::Node2 };
    uint32_t frameNumber = 0;     // 8: the low byte is the ping id
    uint16_t fragmentIndex = 0;   // 12: 0 = first fragment of a frame
    uint16_t frameFlags = 1;      // 14: must be nonzero; bit 1 = table-load toggle
    uint16_t word16 = 0;          // bits 0-3 range compression factor (lines per image row)
    uint16_t word18 = 0;          // bits 0-6 decimation − 1
    uint32_t word20 = 0;
    uint32_t word24 = 0;
    uint32_t totalLength = 0;     // 32: the whole coded frame
    Bytes data;                   // from 36; its size is the length word at 28
};
Bytes encode(const H264Fragment& m);
// Type 0xDC, at least 36 bytes, and the length word at 28 must equal the
// bytes that follow the header.
std::optional<H264Fragment> decodeH264Fragment(const uint8_t* data, std::size_t size);
inline std::optional<H264Fragment> decodeH264Fragment(const Bytes& b) { return decodeH264Fragment(b.data(), b.size()); }

// Cuts one coded frame into fragments of at most `maxFragmentData` bytes,
// each a copy of `first` with its index, lengths and data filled in.
std::vector<H264Fragment> fragmentFrame(const Bytes& frame, const H264Fragment& first, std::size_t maxFragmentData);

// Encodes 8-bit images (rows of `width` bytes) into H.264 access units, one
// intra frame each, luma from the image and neutral chroma. Lossless mode
// (quantiser 0) lets a decoder give back the exact samples.
class H264ImageEncoder {
public:
    struct Options {
        bool lossless = true;
        int crf = 13;   // quality when not lossless
    };
    H264ImageEncoder();
    explicit H264ImageEncoder(Options options);
    ~H264ImageEncoder();
    H264ImageEncoder(const H264ImageEncoder&) = delete;
    H264ImageEncoder& operator=(const H264ImageEncoder&) = delete;

    // Width and height must be even and nonzero and image.size() == width * height;
    // throws std::invalid_argument otherwise and std::runtime_error when the codec fails.
    // A new size opens a new encoder.
    Bytes encode(const std::vector<uint8_t>& image, int width, int height);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Decodes one access unit into its luma plane (rows of width bytes), for
// tests that check what was encoded; nullopt when FFmpeg cannot decode it.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> luma;
};
std::optional<DecodedImage> decodeH264Image(const Bytes& accessUnit);

} // namespace sonarsim
