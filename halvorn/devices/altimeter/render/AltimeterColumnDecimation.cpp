#include "devices/altimeter/render/AltimeterColumnDecimation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gui::altimeter {

int columnPointCount(int samples, double rows)
{
    if (samples < 2)
        return 0;
    if (!(rows < static_cast<double>(samples)))   // also NaN and infinity: every sample
        return samples;
    const int wanted = static_cast<int>(std::ceil(std::max(rows, 0.0))) + 1;
    return std::clamp(wanted, 2, samples);
}

void peakLevels(const std::uint8_t* samples, int count, int points, std::uint8_t* levels)
{
    if (count < 2 || points < 2 || points > count)
        return;
    if (points == count) {
        std::memcpy(levels, samples, static_cast<std::size_t>(count));
        return;
    }
    std::memset(levels, 0, static_cast<std::size_t>(points));
    // Sample j lies at point j * (points - 1) / (count - 1), rounded to the
    // nearest (halves up): k = (2j(points - 1) + count - 1) / (2(count - 1)),
    // kept as a whole part and a remainder, with no division per sample.
    const int advance = 2 * (points - 1);
    const int whole = 2 * (count - 1);
    int remainder = count - 1;
    int k = 0;
    for (int j = 0; j < count; ++j) {
        std::uint8_t& level = levels[k];
        level = std::max(level, samples[j]);
        remainder += advance;
        if (remainder >= whole) {   // advance <= whole: one point at most
            remainder -= whole;
            ++k;
        }
    }
}

} // namespace gui::altimeter
