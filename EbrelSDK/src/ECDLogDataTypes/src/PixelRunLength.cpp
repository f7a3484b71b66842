/*
 * Run-length codes pixel bytes, with 0, 1 and 2 reserved as control codes: lower values than 3
 * become runs of zero and the rest are copied. A pixel of 1 or 2 therefore decodes as 0.
 */
#include "ECDLogDataTypes/PixelRunLength.h"

#include <algorithm>
#include <cstring>

namespace ecd {

namespace {

constexpr uint8_t kThreshold = 3;

void flushRun(size_t& run, std::vector<uint8_t>& out)
{
    while (run > 0) {
        if (run == 1) {
            out.push_back(0x01);
            run = 0;
        } else {
            // A run of 300 becomes 00 FF 00 2D; a remainder of one takes the single-byte form.
            size_t n = std::min<size_t>(run, 255);
            out.push_back(0x00);
            out.push_back(uint8_t(n));
            run -= n;
        }
    }
}

} // namespace

void encodePixelRuns(const uint8_t* pixels, size_t size, std::vector<uint8_t>& out)
{
    size_t run = 0;
    for (size_t i = 0; i < size; ++i) {
        if (pixels[i] < kThreshold) {
            ++run;
            continue;
        }
        flushRun(run, out);
        out.push_back(pixels[i]);
    }
    flushRun(run, out);
    out.push_back(0x02);
    out.push_back(0x02);
}

void decodePixelRuns(const uint8_t* coded, size_t codedSize, uint8_t* out, size_t outSize)
{
    size_t in = 0;
    size_t produced = 0;
    // Stopping at a full output keeps the closing 0x02 pair from being read as pixels.
    while (in < codedSize && produced < outSize) {
        uint8_t b = coded[in++];
        if (b == 0x00 && in < codedSize) {
            size_t n = std::min<size_t>(coded[in++], outSize - produced);
            std::memset(out + produced, 0, n);
            produced += n;
            continue;
        }
        out[produced++] = b == 0x01 ? 0 : b;
    }
    // Coded data that ends early leaves the remaining pixels zero.
    if (produced < outSize)
        std::memset(out + produced, 0, outSize - produced);
}

} // namespace ecd
