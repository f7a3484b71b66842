#include "ping/LineCoding.h"

#include <algorithm>
#include <cstring>

namespace lmr::ping {

size_t decodeRunLength(const uint8_t* coded, size_t n, uint8_t* out, size_t beamCount)
{
    size_t in = 0, k = 0;
    while (in < n && k < beamCount) {
        const uint8_t b = coded[in];
        if (b == 0 && in + 1 < n && coded[in + 1] != 0) {
            const size_t run = std::min<size_t>(coded[in + 1], beamCount - k);
            std::memset(out + k, 0, run);
            k += run;
            in += 2;
        } else {
            out[k++] = b == 1 ? 0 : b;
            ++in;
        }
    }
    return k;
}

void applySaturationFilter(uint8_t* samples, size_t count, const SaturationSettings& settings)
{
    if (count == 0)
        return;
    uint64_t sum = 0;
    int top = 0;
    for (size_t i = 0; i < count; ++i) {
        sum += samples[i];
        top = std::max<int>(top, samples[i]);
    }
    const double mean = static_cast<double>(sum) / static_cast<double>(count);
    if (top <= 128 || mean <= 30.0)
        return;
    const int64_t threshold = int64_t{top} * settings.levelTenths / 10;
    const int64_t keep = 10 - int64_t{settings.attenuationTenths};
    for (size_t i = 0; i < count; ++i)
        if (samples[i] < threshold)
            samples[i] = static_cast<uint8_t>(std::clamp<int64_t>(keep * samples[i] / 10, 0, 255));
}

} // namespace lmr::ping
