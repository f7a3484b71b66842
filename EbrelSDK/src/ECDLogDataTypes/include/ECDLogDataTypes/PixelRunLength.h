#pragma once
// Run-length coding of the pixel block of a stored ping record: pixels below
// 3 count as zero and are coded as runs, the end is marked by 02 02.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ecd {

// Appends the coded form of size pixels, end marker included, to out.
void encodePixelRuns(const uint8_t* pixels, size_t size, std::vector<uint8_t>& out);

// Decodes into exactly outSize bytes; pixels the input does not reach are 0.
// After a run of 255 the next byte is a pixel of its own, so a run of 255
// low pixels followed by a pixel of value 255 survives the round trip.
void decodePixelRuns(const uint8_t* coded, size_t codedSize, uint8_t* out, size_t outSize);

// Largest pixel count a coded block of codedSize bytes can describe.
inline uint64_t maxPixelsForCodedSize(uint64_t codedSize) { return codedSize * 128; }

} // namespace ecd
