#pragma once
// zlib streams of pixel blocks: deflate level 1, window 15, memory level 8.
// Inflating takes libdeflate's whole-buffer decoder when the block is one
// complete stream of the expected size (about 1.7 times zlib's speed), zlib
// otherwise.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VQF {

void deflatePixels(const uint8_t* data, size_t size, std::vector<uint8_t>& out);
// Fills exactly outSize bytes from the stream; throws when it yields fewer.
void inflatePixels(const uint8_t* data, size_t size, uint8_t* out, size_t outSize);

} // namespace VQF
