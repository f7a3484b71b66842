#pragma once
// The stored form of a camera frame in both recorders: columns, rows, element
// size and type (each a little-endian 32-bit word), then the pixels row by
// row, the whole through zlib (or, for the uncompressed form, as it is).

#include <opencv2/core/mat.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace console {

// The largest frame a recording may hold: 3840 x 2160 pixels of 4 bytes.
constexpr size_t kMaxVideoFrameBytes = size_t(3840) * 2160 * 4;
constexpr int kDefaultVideoCompression = -1;   // zlib's default level

// The frame deflated at `level` (-1..9). Empty for an image without pixels,
// of more than two dimensions or larger than kMaxVideoFrameBytes.
std::vector<uint8_t> compressVideoFrame(const cv::Mat& image, int level = kDefaultVideoCompression);

// The frame read back into `image`, reused when it already has the stored
// size and type. False, with `image` untouched, when the stream is damaged,
// names a type or element size that do not agree, holds fewer or more pixel
// bytes than it states, or states a frame larger than kMaxVideoFrameBytes.
bool decompressVideoFrame(const uint8_t* data, size_t size, cv::Mat& image);
// The same for the uncompressed form.
bool readUncompressedVideoFrame(const uint8_t* data, size_t size, cv::Mat& image);

} // namespace console
